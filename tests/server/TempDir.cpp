/*
 * Makes a uniquely named folder on construction and removes it on destruction.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace rd::server::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rdefence-server-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temp folder");
    }
    path = pattern;
}

TempDir::~TempDir()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace rd::server::test
