#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace rd::server {

/// Open connections in all and per client address, so one address cannot take every slot.
class ConnectionCounter {
public:
    /// One open connection's place; gives it back when destroyed.
    class Ticket {
    public:
        Ticket(ConnectionCounter& counter, std::string address);
        ~Ticket();
        Ticket(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        Ticket& operator=(Ticket&&) = delete;

    private:
        ConnectionCounter* counter;
        std::string address;
    };

    ConnectionCounter(std::size_t maxTotal, std::size_t maxPerAddress);

    /// A place for one more connection from address; nothing when either cap is reached.
    std::optional<Ticket> Acquire(const std::string& address);
private:
    void Release(const std::string& address);

    std::size_t maxTotal;
    std::size_t maxPerAddress;
    std::mutex mutex;
    std::size_t total = 0;
    std::unordered_map<std::string, std::size_t> perAddress;
};

} // namespace rd::server
