#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <shared_mutex>
#include <vector>

namespace rd::server {

/// Ranks of every stored player in memory, so a rank costs O(log n) instead of counting everyone ahead in SQLite.
/// It mirrors what is committed; the SQLite file stays the truth and rebuilds it at start.
class RankIndex {
public:
    /// Highest `reached` sequence that fits in a key; billions of improvements.
    static constexpr std::uint64_t maxReached = (std::uint64_t{1} << 33) - 1;

    /// The position key: higher scores first, then earlier `reached` first.
    static std::uint64_t Key(std::int32_t score, std::uint64_t reached);

    /// Adds a player at its key.
    void Insert(std::uint64_t key);
    /// Replaces every player with keys (the operator changed rows underneath).
    void Assign(const std::vector<std::uint64_t>& keys);
    /// Moves a player from one key to another (an improved best).
    void Move(std::uint64_t from, std::uint64_t to);
    /// 1-based rank of the player at key.
    std::int64_t Rank(std::uint64_t key) const;
    /// How many players are indexed.
    std::size_t Size() const;

private:
    using Tree = __gnu_pbds::tree<std::uint64_t, __gnu_pbds::null_type, std::less<std::uint64_t>,
                                  __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update>;

    mutable std::shared_mutex mutex;
    Tree tree;
};

} // namespace rd::server
