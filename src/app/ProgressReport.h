#pragma once
#include <cstdint>
#include <cstdio>

namespace rd {

// Progress of a series of headless runs on a stream: a line per cleared stage, or, when the
// stream is a terminal, one bar redrawn in place.
class ProgressReport {
public:
    // A series of some runs, reported on out.
    explicit ProgressReport(int runs, std::FILE* out = stderr);
    // Run index (from 0), with its seed, has cleared a stage.
    void StageCleared(int run, std::uint32_t seed, int stage);
    // One more run of the series is over.
    void RunFinished() { ++done; }
    // Ends the bar's line, if one is drawn.
    void Finish();

private:
    int runs;
    std::FILE* out;
    bool terminal;
    bool drawn = false;
    int done = 0;
};

} // namespace rd
