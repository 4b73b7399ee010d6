/*
 * Collects the stage and score of each run and works out the figures on request, so they can be
 * asked for at any point in the series.
 */
#include "app/RunSummary.h"

#include <algorithm>
#include <fmt/format.h>

namespace rd {

void RunSummary::Add(const HeadlessRunner::Result& run)
{
    stages.push_back(run.stage);
    scoreSum += run.score;
}

int RunSummary::StagePercentile(int p) const
{
    if (stages.empty())
        return 0;
    // Sorts a copy, so the method stays const.
    std::vector<int> sorted = stages;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest value with at least p percent of the runs at or below it.
    std::size_t n = sorted.size();
    // Adding 99 rounds the division up: for 5 runs and p = 50, (250 + 99) / 100 is 3, the third
    // smallest. p = 0 gives rank 0, which is raised to 1 below.
    std::size_t rank = (static_cast<std::size_t>(std::clamp(p, 0, 100)) * n + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

double RunSummary::MeanScore() const { return stages.empty() ? 0 : scoreSum / static_cast<double>(stages.size()); }

std::string RunSummary::ToJson() const
{
    return fmt::format(R"({{"runs":{},"p10":{},"median":{},"p90":{},"meanScore":{:.1f},"wallSeconds":{:.3f}}})", runs(),
                       StagePercentile(10), StagePercentile(50), StagePercentile(90), MeanScore(),
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

} // namespace rd
