/*
 * Default file access for a data folder, built on POSIX calls, together with the volume mapping
 * and an HTTP client that fails its requests. A file name passes CheckName before it is joined to
 * DataFolder(), which the backend supplies. Changes become durable in a fixed order: temp file
 * written and synced, renamed over the target, then the folder synced. Failures are logged where
 * they happen and reach the caller as false or an empty optional.
 */
#include "core/Platform.h"

#include "core/Debug.h"
#include "core/HttpClient.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rd {

namespace {

// For backends without a network: every request fails at the next poll.
class NoHttpClient : public HttpClient {
public:
    std::shared_ptr<HttpRequest> Get(const std::string& url) override { return Queue(url); }
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm&) override { return Queue(url); }
    // Requests fail here rather than in Queue, so the caller already holds the request when it
    // fails. Clearing drops only this client's share of each one.
    void Poll() override
    {
        for (auto& request : pending)
            request->Fail("this platform has no HTTP");
        pending.clear();
    }

private:
    std::shared_ptr<HttpRequest> Queue(const std::string& url)
    {
        Debug::LogWarning("No HTTP on this platform: " + url + " fails");
        return pending.emplace_back(std::make_shared<HttpRequest>());
    }
    std::vector<std::shared_ptr<HttpRequest>> pending;
};

// Data file names come from our own code, but a slip must never reach outside the data folder.
bool CheckName(std::string_view name, std::string_view action)
{
    // "." needs its own test because the search for ".." misses it. That search also refuses
    // harmless names such as "a..b". An embedded NUL would cut the path short once it is passed as
    // a C string.
    bool ok = !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
              name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
              name.find("..") == std::string_view::npos;
    if (!ok)
        Debug::LogError("Cannot " + std::string(action) + " data file \"" + std::string(name) +
                        "\": not a plain file name");
    return ok;
}

std::string ErrorText(int error) { return std::strerror(error); }

void LogFailure(std::string_view what, const std::filesystem::path& file, int error)
{
    Debug::LogError(std::string(what) + " " + file.string() + ": " + ErrorText(error));
}

// A signal can interrupt open before it finishes, so EINTR means try again. The mode matters only
// when the flags create a file.
int OpenRetrying(const char* file, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(file, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        // write may take fewer bytes than offered: if 4096 of 10000 go out, the next round offers
        // the remaining 5904. Empty content succeeds without a call.
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Without this a rename can be lost on power failure even though the file's own data was synced.
bool SyncFolder(const std::filesystem::path& folder)
{
    int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        LogFailure("Cannot open the data folder", folder, errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok)
        LogFailure("Cannot sync the data folder", folder, errno);
    ::close(fd);
    return ok;
}

} // namespace

float Platform::OutputGain(float volume)
{
    // Written as a negated test so that NaN, which fails every comparison, also ends up silent.
    if (!(volume > 0))
        return 0;
    // With the loudest scale at 2, 0.25 gives 0.125, and 3 gives 1.5, which is held at 1.
    return std::min(volume / kLoudestVolume, 1.0f);
}

HttpClient& Platform::Http()
{
    static NoHttpClient none;
    return none;
}

std::optional<std::string> Platform::ReadDataFile(std::string_view name)
{
    if (!CheckName(name, "read"))
        return std::nullopt;
    std::filesystem::path file = DataFolder() / name;
    int fd = OpenRetrying(file.c_str(), O_RDONLY);
    if (fd < 0) {
        // A missing file is an ordinary answer and stays out of the log; other errors are
        // reported.
        if (errno != ENOENT)
            LogFailure("Cannot read", file, errno);
        return std::nullopt;
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // Zero bytes means end of file, so an existing empty file returns an empty string, not an
        // empty optional.
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            LogFailure("Cannot read", file, errno);
            ::close(fd);
            // What was read so far is dropped, so a caller never gets part of a file as if it were
            // whole.
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

bool Platform::WriteDataFile(std::string_view name, std::string_view content)
{
    if (!CheckName(name, "write"))
        return false;
    std::filesystem::path folder = DataFolder();
    std::filesystem::path target = folder / name;
    // One fixed temp name per file: a crash leaves at most one stale temp, replaced by the next write.
    std::filesystem::path temp = folder / (std::string(name) + ".tmp");

    ::unlink(temp.c_str());
    // O_EXCL refuses any existing entry, even a symbolic link, so a leftover temp has to be
    // unlinked first. The temp sits beside the target because rename cannot cross file systems.
    int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        LogFailure("Cannot create", temp, errno);
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power failure could leave the
    // target's name on incomplete content.
    bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    // Saved at once, since close may overwrite errno.
    int error = errno;
    // close can report a delayed write error. Its error counts only if everything before it
    // worked, so the first cause is the one logged.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        LogFailure("Cannot write", temp, error);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        LogFailure("Cannot replace", target, errno);
        ::unlink(temp.c_str());
        return false;
    }
    // False from here means the new content is already in place, but its rename may not survive a
    // power failure.
    return SyncFolder(folder);
}

bool Platform::RenameDataFile(std::string_view from, std::string_view to)
{
    if (!CheckName(from, "rename") || !CheckName(to, "rename"))
        return false;
    std::filesystem::path folder = DataFolder();
    std::filesystem::path source = folder / from;
    std::filesystem::path target = folder / to;
    if (::rename(source.c_str(), target.c_str()) != 0) {
        Debug::LogError("Cannot rename " + source.string() + " to " + target.string() + ": " + ErrorText(errno));
        return false;
    }
    return SyncFolder(folder);
}

bool Platform::HasDataFile(std::string_view name)
{
    if (!CheckName(name, "look for"))
        return true;
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link still counts as taken. Only ENOENT
    // proves the name free.
    return ::lstat((DataFolder() / name).c_str(), &info) == 0 || errno != ENOENT;
}

std::optional<std::string> Platform::FreeAsideName(std::string_view name)
{
    constexpr int kMaxCopies = 1000;
    // If "save.damaged-1" exists, "save" yields "save.damaged-2". The name is only looked up, not
    // reserved.
    for (int n = 1; n <= kMaxCopies; ++n) {
        std::string aside = fmt::format("{}.damaged-{}", name, n);
        if (!HasDataFile(aside))
            return aside;
    }
    return std::nullopt;
}

} // namespace rd
