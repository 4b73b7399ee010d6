#include "ConnectionCounter.h"

#include <utility>

namespace rd::server {

ConnectionCounter::Ticket::Ticket(ConnectionCounter& counter, std::string address)
    : counter(&counter), address(std::move(address))
{
}

ConnectionCounter::Ticket::~Ticket()
{
    if (counter) {
        counter->Release(address);
    }
}

ConnectionCounter::Ticket::Ticket(Ticket&& other) noexcept
    : counter(std::exchange(other.counter, nullptr)), address(std::move(other.address))
{
}

ConnectionCounter::ConnectionCounter(std::size_t maxTotal, std::size_t maxPerAddress)
    : maxTotal(maxTotal), maxPerAddress(maxPerAddress)
{
}

std::optional<ConnectionCounter::Ticket> ConnectionCounter::Acquire(const std::string& address)
{
    std::lock_guard lock(mutex);
    if (total >= maxTotal) {
        return std::nullopt;
    }
    std::size_t& mine = perAddress[address];
    if (mine >= maxPerAddress) {
        return std::nullopt;
    }
    ++mine;
    ++total;
    return std::optional<Ticket>(std::in_place, *this, address);
}

void ConnectionCounter::Release(const std::string& address)
{
    std::lock_guard lock(mutex);
    --total;
    auto found = perAddress.find(address);
    if (--found->second == 0) {
        perAddress.erase(found);
    }
}

} // namespace rd::server
