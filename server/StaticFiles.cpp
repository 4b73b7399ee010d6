#include "StaticFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace rd::server {

namespace fs = std::filesystem;

StaticFiles::StaticFiles(const fs::path& folder)
{
    std::error_code error;
    root = fs::canonical(folder, error);
    if (error || !fs::is_directory(root, error)) {
        throw std::runtime_error("the web folder " + folder.string() + " is not a folder");
    }
}

std::optional<StaticFiles::File> StaticFiles::Find(std::string_view relative) const
{
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    fs::path path = root;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = std::min(relative.find('/', start), relative.size());
        std::string_view part = relative.substr(start, end - start);
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            path /= std::string(part);
        }
        start = end + 1;
    }
    std::error_code error;
    if (fs::is_directory(path, error)) {
        path /= "index.html";
    }
    // Resolving links last catches one that points out of the folder.
    fs::path real = fs::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    // A second hard link may be a name for a file outside the folder, which no path check can see.
    auto inside = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (inside.first != root.end() || !fs::is_regular_file(real, error) || fs::hard_link_count(real, error) != 1) {
        return std::nullopt;
    }
    auto size = fs::file_size(real, error);
    if (error || size > maxFileSize) {
        return std::nullopt;
    }
    std::ifstream in(real, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    File file;
    file.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.contentType = ContentType(real);
    return file;
}

std::string StaticFiles::ContentType(const fs::path& file)
{
    static const std::array<std::pair<std::string_view, std::string_view>, 14> types{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [ending, type] : types) {
        if (extension == ending) {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

} // namespace rd::server
