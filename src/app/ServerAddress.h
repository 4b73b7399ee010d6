#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

// Where the game's score server requests go, as far as starting one of our own needs: a plain HTTP
// host and port, and whether that host is this machine.
class ServerAddress {
public:
    // The host and port of an http:// address ("http://127.0.0.1:15003/", "http://[::1]/"); nothing
    // for another scheme or an address that is not one.
    static std::optional<ServerAddress> Parse(std::string_view url);

    // The host as written, without the brackets of an IPv6 literal.
    const std::string& host() const { return hostName; }
    int port() const { return portNumber; }

    // The numeric addresses the host names that belong to this machine (loopback, or an address of
    // one of its interfaces), IPv4 first; empty for any other machine or a name that does not resolve.
    std::vector<std::string> LocalAddresses() const;

private:
    std::string hostName;
    int portNumber = 80;
};

} // namespace rd
