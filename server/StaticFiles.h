#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rd::server {

/// Files of one folder (the web build), and nothing outside it: no "..", no symbolic link leading out, no
/// file with a second hard link. A file may lie beside its compressed copies (name.br, name.gz), which are
/// sent in its place to a browser that takes them.
class StaticFiles {
public:
    /// Largest file served; the web build's WebAssembly is a few megabytes.
    static constexpr std::uintmax_t maxFileSize = 256u << 20;
    /// What a name with a content hash in it is sent with: it never changes, so it is kept for a year.
    static constexpr std::string_view cacheForever = "public, max-age=31536000, immutable";
    /// What every other name is sent with: kept, but asked after before each use.
    static constexpr std::string_view cacheRevalidate = "no-cache";

    /// A file found inside the folder, in the encoding chosen for the browser; its body is read apart.
    struct File {
        std::filesystem::path path;
        std::string contentType;
        /// "br", "gzip", or empty for the file as it is.
        std::string contentEncoding;
        std::string etag;
        std::string lastModified;
        std::string cacheControl;
    };

    /// Serves root, which must be an existing folder; throws std::runtime_error otherwise.
    explicit StaticFiles(const std::filesystem::path& root);

    /// The file at a decoded request path below the mount point ("" or "/" is index.html); nothing when
    /// it does not exist, is not a regular file of a single link, or would lie outside the folder.
    /// acceptEncoding is the request's Accept-Encoding.
    std::optional<File> Find(std::string_view relative, std::string_view acceptEncoding = {}) const;

    /// The bytes of a found file; nothing when it can no longer be read.
    static std::optional<std::string> Read(const File& file);

    /// Whether a browser's copy is still this file, by its If-None-Match, or else its If-Modified-Since.
    static bool NotModified(const File& file, std::string_view ifNoneMatch, std::string_view ifModifiedSince);

    /// The media type by file name ending; WebAssembly needs its own for streaming compilation.
    static std::string ContentType(const std::filesystem::path& file);

    /// Whether a file name carries a content hash ("rdefence.0123abcd4567ef89.wasm").
    static bool IsVersioned(const std::filesystem::path& file);

    /// The weight an Accept-Encoding gives a coding, 0 to 1 ("*" stands for any other).
    static double Quality(std::string_view acceptEncoding, std::string_view coding);

private:
    /// The real path of a file inside the folder that may be served, or nothing.
    std::optional<std::filesystem::path> Inside(const std::filesystem::path& path) const;

    std::filesystem::path root;
};

} // namespace rd::server
