#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rd::server {

/// Files of one folder (the web build), and nothing outside it: no "..", no symbolic link leading out, no
/// file with a second hard link.
class StaticFiles {
public:
    /// Largest file served; the web build's WebAssembly is a few megabytes.
    static constexpr std::uintmax_t maxFileSize = 256u << 20;

    /// A file found inside the folder.
    struct File {
        std::string body;
        std::string contentType;
    };

    /// Serves root, which must be an existing folder; throws std::runtime_error otherwise.
    explicit StaticFiles(const std::filesystem::path& root);

    /// The file at a decoded request path below the mount point ("" or "/" is index.html); nothing when
    /// it does not exist, is not a regular file of a single link, or would lie outside the folder.
    std::optional<File> Find(std::string_view relative) const;

    /// The media type by file name ending; WebAssembly needs its own for streaming compilation.
    static std::string ContentType(const std::filesystem::path& file);

private:
    std::filesystem::path root;
};

} // namespace rd::server
