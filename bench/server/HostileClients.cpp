/*
 * Puts two kinds of load on an HTTP port over loopback. Tricklers keeps many connections open from
 * one thread, which runs from construction until the destructor raises the atomic stopping flag
 * and joins it. HeaderFlood::Run blocks its caller while a thread per client sends a long header
 * and another samples this process's memory.
 */
#include "HostileClients.h"

#include <chrono>
#include <fmt/format.h>
#include <fstream>
#include <string>

namespace rd::server::bench {

namespace {

using namespace std::chrono_literals;

std::string TricklerAddress(std::size_t index)
{
    return fmt::format("127.0.1.{}", 1 + index % 50);
}

// VmRSS is in kB, so 20480 comes back as 20; without such a line the result is 0.
double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stod(line.substr(6)) / 1024;
        }
    }
    return 0;
}

} // namespace

Tricklers::Tricklers(int port, std::size_t count) : port(port), connections(count)
{
    // Connected from the thread: a server that stops accepting makes each connect wait.
    thread = std::thread([this] { Run(); });
}

Tricklers::~Tricklers()
{
    stopping = true;
    thread.join();
}

void Tricklers::Run()
{
    // Half stay silent; the others start a request and never end its header.
    const std::string head = "GET /Version HTTP/1.1\r\nHost: x\r\nX-Slow: ";
    std::vector<std::size_t> sent(connections.size(), 0);
    while (!stopping) {
        for (std::size_t i = 0; i < connections.size() && !stopping; ++i) {
            auto& connection = connections[i];
            bool alive = connection && connection->Connected() && !connection->ClosedWithin(0ms);
            // Odd indexes send one byte per pass: the 40 of head, then 'x' without end. The null
            // pointers of the first pass count as not alive, so first connects and reconnects
            // share one path.
            if (alive && i % 2 == 1) {
                char byte = sent[i] < head.size() ? head[sent[i]] : 'x';
                alive = connection->Send(std::string_view(&byte, 1));
                ++sent[i];
            }
            if (!alive) {
                connection = std::make_unique<test::RawConnection>(port, TricklerAddress(i).c_str());
                sent[i] = 0;
            }
        }
        std::this_thread::sleep_for(100ms);
    }
}

HeaderFlood::Memory HeaderFlood::Run(int port, std::size_t clients, std::size_t headerBytes)
{
    std::atomic<bool> done{false};
    Memory memory;
    std::thread sampler([&] {
        while (!done) {
            memory.peakMb = std::max(memory.peakMb, ResidentMb());
            std::this_thread::sleep_for(20ms);
        }
    });
    std::vector<std::thread> senders;
    for (std::size_t c = 0; c < clients; ++c) {
        senders.emplace_back([port, headerBytes] {
            test::RawConnection connection(port, "127.0.0.3");
            const std::string line = "X-Pad: " + std::string(1000, 'p') + "\r\n";
            bool open = connection.Send("GET /Version HTTP/1.1\r\nHost: x\r\n");
            for (std::size_t sent = 0; open && sent < headerBytes; sent += line.size()) {
                open = connection.Send(line);
            }
            if (open) {
                connection.Send("\r\n");
                connection.Next(10s);
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    // The sampler alone writes memory until this join, so the struct is read only after it.
    done = true;
    sampler.join();
    std::this_thread::sleep_for(500ms);
    memory.afterMb = ResidentMb();
    return memory;
}

} // namespace rd::server::bench
