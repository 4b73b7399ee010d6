#pragma once
#include "app/HeadlessRunner.h"

#include <chrono>
#include <string>
#include <vector>

namespace rd {

// The balance figures of many runs: where the stage reached lies (10th percentile, median, 90th
// percentile, nearest rank), the mean score and the wall time since the summary began.
class RunSummary {
public:
    // Takes one finished run.
    void Add(const HeadlessRunner::Result& run);
    // Runs taken so far.
    int runs() const { return static_cast<int>(stages.size()); }
    // The stage reached that p percent of the runs do not exceed (nearest rank); 0 without runs.
    int StagePercentile(int p) const;
    // Mean score of the runs; 0 without runs.
    double MeanScore() const;
    // {"runs":…,"p10":…,"median":…,"p90":…,"meanScore":…,"wallSeconds":…}
    std::string ToJson() const;

private:
    std::vector<int> stages;
    double scoreSum = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

} // namespace rd
