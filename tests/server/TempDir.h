#pragma once

#include <filesystem>

namespace rd::server::test {

/// A fresh folder under the system's temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder.
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

} // namespace rd::server::test
