/*
 * Keeps one sorted 64-bit key per player, so a rank is the number of smaller keys plus one.
 * Changes take the mutex exclusively, while Rank and Size share it.
 */
#include "RankIndex.h"

#include <mutex>

namespace rd::server {

std::uint64_t RankIndex::Key(std::int32_t score, std::uint64_t reached)
{
    auto below = static_cast<std::uint64_t>(INT32_MAX - score);
    // The score takes the upper bits: 2147483647 gives 0 there and sorts first.
    return (below << 33) | (reached & maxReached);
}

void RankIndex::Insert(std::uint64_t key)
{
    std::unique_lock lock(mutex);
    tree.insert(key);
}

void RankIndex::Assign(const std::vector<std::uint64_t>& keys)
{
    Tree fresh;
    for (std::uint64_t key : keys) {
        fresh.insert(key);
    }
    // The old tree is freed after the lock is let go.
    std::unique_lock lock(mutex);
    tree.swap(fresh);
}

void RankIndex::Move(std::uint64_t from, std::uint64_t to)
{
    // One lock covers both steps, so no reader sees the player missing.
    std::unique_lock lock(mutex);
    tree.erase(from);
    tree.insert(to);
}

std::int64_t RankIndex::Rank(std::uint64_t key) const
{
    std::shared_lock lock(mutex);
    return static_cast<std::int64_t>(tree.order_of_key(key)) + 1;
}

std::size_t RankIndex::Size() const
{
    std::shared_lock lock(mutex);
    return tree.size();
}

} // namespace rd::server
