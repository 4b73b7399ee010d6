#pragma once
#include "app/HeadlessRunner.h"

#include <functional>

namespace rd {

// Plays a series of headless runs with seeds seed..seed+runs-1. Each run of a series gets a forked
// child, so that several can play side by side; the parent only reads their progress and results
// from pipes.
class RunSeries {
public:
    struct Options {
        // The first run's options; the others differ only in their seed.
        HeadlessRunner::Options run;
        int runs = 1;
        // Runs played at the same time (always 1 with a data folder).
        int jobs = 1;
        // Report each cleared stage on stderr.
        bool progress = false;
    };

    // Plays the runs and hands each result over in seed order; false when a run's process failed.
    static bool Play(const Options& options, const std::function<void(const HeadlessRunner::Result&)>& onResult);

private:
    static bool PlayForked(const Options& options, const std::function<void(const HeadlessRunner::Result&)>& onResult);
};

} // namespace rd
