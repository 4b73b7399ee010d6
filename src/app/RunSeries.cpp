/*
 * Plays one run directly in this process, or a longer series in forked children that write text
 * lines into a pipe each. The parent loops over three steps: fill the free places with new
 * children, poll their pipes, and pass on the results that are next in seed order. End of file on
 * a pipe marks the end of its run, after which the child is reaped and its place is free again.
 */
#include "app/RunSeries.h"

#include "app/ProgressReport.h"

#include <cstdio>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rd {

namespace {
// A run playing in a child process, and what its pipe has delivered so far.
struct Child {
    int run = 0;
    pid_t pid = -1;
    int fd = -1;
    // Holds the bytes after the last newline, since a read can end in the middle of a line.
    std::string pending;
    // Stays empty until the R line arrives, which is how a child that died early is told apart.
    std::optional<HeadlessRunner::Result> result;
};

// In the child: plays one run, writing "S <stage>" per cleared stage and the result line last.
[[noreturn]] void PlayInChild(HeadlessRunner::Options run, int fd, bool progress)
{
    if (progress)
        run.onStageCleared = [fd](int stage) { dprintf(fd, "S %d\n", stage); };
    HeadlessRunner::Result result = HeadlessRunner::Run(run);
    dprintf(fd, "R %s\n", result.ToJson().c_str());
    close(fd);
    // Leaves without running the exit handlers or flushing the stdio buffers that the fork copied
    // from the parent.
    _exit(0);
}
} // namespace

bool RunSeries::Play(const Options& options, const std::function<void(const HeadlessRunner::Result&)>& onResult)
{
    if (options.runs > 1)
        return PlayForked(options, onResult);
    HeadlessRunner::Options one = options.run;
    ProgressReport report(1);
    if (options.progress)
        one.onStageCleared = [&report, seed = one.seed](int stage) { report.StageCleared(0, seed, stage); };
    HeadlessRunner::Result result = HeadlessRunner::Run(one);
    report.Finish();
    onResult(result);
    return true;
}

bool RunSeries::PlayForked(const Options& options, const std::function<void(const HeadlessRunner::Result&)>& onResult)
{
    // Text still buffered at a fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    // Runs that share a data folder build on one another's bests, so they go one after another.
    int jobs = options.run.dataDir ? 1 : options.jobs;
    ProgressReport report(options.runs);
    std::map<int, HeadlessRunner::Result> finished;
    std::vector<Child> playing;
    int started = 0;
    int handedOver = 0;
    bool ok = true;
    while (handedOver < options.runs) {
        while (started < options.runs && static_cast<int>(playing.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0)
                return false;
            HeadlessRunner::Options one = options.run;
            one.seed = options.run.seed + static_cast<std::uint32_t>(started);
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                // The child also inherits the read ends of the runs already playing, which belong
                // to the parent alone.
                for (const Child& other : playing)
                    close(other.fd);
                PlayInChild(one, fds[1], options.progress);
            }
            // While the parent held this write end open, reading the pipe would never report end
            // of file.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                return false;
            }
            playing.push_back({started++, pid, fds[0], {}, std::nullopt});
        }
        std::vector<pollfd> polled;
        for (const Child& c : playing)
            polled.push_back({c.fd, POLLIN, 0});
        if (poll(polled.data(), polled.size(), -1) < 0)
            continue;
        // Going backwards keeps polled[i] and playing[i] matched: erasing an entry moves only
        // those already visited.
        for (std::size_t i = playing.size(); i-- > 0;) {
            if (polled[i].revents == 0)
                continue;
            Child& c = playing[i];
            char buffer[4096];
            ssize_t n = read(c.fd, buffer, sizeof buffer);
            if (n > 0) {
                c.pending.append(buffer, static_cast<std::size_t>(n));
                // One read may bring several lines or a part of one: "S 3\nS" reports stage 3 and
                // keeps "S" for the next read.
                for (std::size_t eol; (eol = c.pending.find('\n')) != std::string::npos;) {
                    std::string line = c.pending.substr(0, eol);
                    c.pending.erase(0, eol + 1);
                    if (line.starts_with("S ") && options.progress)
                        report.StageCleared(c.run, options.run.seed + static_cast<std::uint32_t>(c.run), std::stoi(line.substr(2)));
                    else if (line.starts_with("R "))
                        c.result = HeadlessRunner::Result::FromJson(line.substr(2));
                }
                continue;
            }
            // The child is done: its pipe is closed.
            close(c.fd);
            int status = 0;
            waitpid(c.pid, &status, 0);
            // A run counts only with both a result and a clean exit. A failed one still gets an
            // empty result, because the handover below waits for every index in turn.
            if (!c.result || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "rdefence: run %d (seed %u) failed\n", c.run + 1,
                             options.run.seed + static_cast<unsigned>(c.run));
                ok = false;
                c.result = HeadlessRunner::Result{};
            }
            finished[c.run] = *c.result;
            report.RunFinished();
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // If run 2 ends before run 1, it waits in the map; once run 1 arrives, both are handed
        // over in this loop.
        for (auto it = finished.find(handedOver); it != finished.end(); it = finished.find(handedOver)) {
            report.Finish();
            onResult(it->second);
            finished.erase(it);
            ++handedOver;
        }
    }
    report.Finish();
    return ok;
}

} // namespace rd
