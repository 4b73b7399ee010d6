#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rd::server {

/// One ReceiveAll answer: where the asking player stands, and the top of the ranking.
struct Ranking {
    /// One row of the top list.
    struct Row {
        std::string nickname;
        std::int32_t score = 0;
    };

    /// Whether the asking account has a score at all.
    bool known = false;
    /// 1 for the best player; ties go to whoever reached the score first, so no two players share one.
    std::int64_t rank = 0;
    /// The asking account's best score (when known).
    std::int32_t score = 0;
    /// The top rows, best first. Shared and immutable: stores hand the same list to every reader until the
    /// ranking changes, and the server renders it once per change.
    std::shared_ptr<const std::vector<Row>> top = std::make_shared<const std::vector<Row>>();
};

} // namespace rd::server
