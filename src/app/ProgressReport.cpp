/*
 * Shows how far a series of runs has come in one of two forms, settled at construction by whether
 * the stream is a terminal: appended lines, or a bar rewritten in place.
 */
#include "app/ProgressReport.h"

#include <fmt/format.h>
#include <string>
#include <unistd.h>

namespace rd {

ProgressReport::ProgressReport(int runs, std::FILE* out) : runs(runs), out(out), terminal(isatty(fileno(out)) != 0) {}

void ProgressReport::StageCleared(int run, std::uint32_t seed, int stage)
{
    if (!terminal) {
        fmt::print(out, "run {}/{} seed {}: stage {} cleared\n", run + 1, runs, seed, stage);
        std::fflush(out);
        return;
    }
    // The bar counts finished runs; the stage tells how far the current one is.
    constexpr int width = 30;
    // Integer division rounds down: with 3 of 10 runs done, 3 * 30 / 10 fills 9 cells.
    int filled = runs > 0 ? done * width / runs : 0;
    fmt::print(out, "\r[{}{}] run {}/{} seed {} stage {}   ", std::string(static_cast<std::size_t>(filled), '#'),
               std::string(static_cast<std::size_t>(width - filled), '.'), run + 1, runs, seed, stage);
    std::fflush(out);
    drawn = true;
}

void ProgressReport::Finish()
{
    // The bar leaves the cursor on its line, so later output would run into it without this
    // newline.
    if (drawn)
        fmt::print(out, "\n");
    drawn = false;
}

} // namespace rd
