/*
 * Takes a server URL apart and finds out which of its host's addresses belong to this machine.
 * Parsing is purely textual and touches no network; the name is resolved only when the local
 * addresses are asked for. Each resolved address is turned into numeric text, and that text serves
 * both to drop duplicates and to compare with the machine's interfaces.
 */
#include "app/ServerAddress.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <cstring>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace rd {

namespace {

// Turns a socket address into its numeric text without a name lookup; empty when that fails.
std::string Numeric(const sockaddr* address, socklen_t length)
{
    char text[NI_MAXHOST] = {};
    if (getnameinfo(address, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return text;
}

bool IsLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        // The address is stored in network byte order; once converted, its top byte is the first
        // number, so all of 127.x.x.x counts as loopback.
        auto ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        return (ip >> 24) == 127;
    }
    return address->sa_family == AF_INET6 &&
           IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
}

// The numeric addresses of this machine's interfaces.
std::vector<std::string> InterfaceAddresses()
{
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        // An interface can be listed without an address, and other families have no host and port
        // form to compare.
        if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
            continue;
        socklen_t length = address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        found.push_back(Numeric(address, length));
    }
    freeifaddrs(list);
    return found;
}

} // namespace

std::optional<ServerAddress> ServerAddress::Parse(std::string_view url)
{
    constexpr std::string_view scheme = "http://";
    if (url.size() < scheme.size() || !std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        }))
        return std::nullopt;
    std::string_view authority = url.substr(scheme.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // An address with user information before the host is refused, so the host can't be mistaken
    // for it.
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    ServerAddress address;
    std::string_view portText;
    // An IPv6 literal has colons of its own, so the brackets mark where the host ends:
    // "[::1]:8080" gives host "::1" and port text "8080".
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        address.hostName = authority.substr(1, close - 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return std::nullopt;
        portText = rest.empty() ? rest : rest.substr(1);
    } else {
        auto colon = authority.find(':');
        address.hostName = authority.substr(0, colon);
        portText = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    }
    if (address.hostName.empty())
        return std::nullopt;
    if (!portText.empty()) {
        auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), address.portNumber);
        // The number must use up the whole text, so "80x" is refused even though it starts with a
        // valid port.
        if (error != std::errc() || end != portText.data() + portText.size() || address.portNumber < 1 ||
            address.portNumber > 65535)
            return std::nullopt;
    }
    return address;
}

std::vector<std::string> ServerAddress::LocalAddresses() const
{
    std::vector<std::string> local;
    addrinfo hints{};
    // Asking for one socket type keeps the resolver from listing an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* resolved = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &resolved) != 0)
        return local;
    std::vector<std::string> interfaces;
    bool interfacesRead = false;
    for (addrinfo* entry = resolved; entry; entry = entry->ai_next) {
        std::string numeric = Numeric(entry->ai_addr, entry->ai_addrlen);
        if (numeric.empty() || std::find(local.begin(), local.end(), numeric) != local.end())
            continue;
        if (!IsLoopback(entry->ai_addr)) {
            // The interfaces are read at most once, and only when an address isn't loopback.
            if (!interfacesRead) {
                interfaces = InterfaceAddresses();
                interfacesRead = true;
            }
            if (std::find(interfaces.begin(), interfaces.end(), numeric) == interfaces.end())
                continue;
        }
        local.push_back(numeric);
    }
    freeaddrinfo(resolved);
    // Only IPv6 text contains a colon. The stable partition keeps the resolver's order within each
    // family.
    std::stable_partition(local.begin(), local.end(), [](const std::string& a) { return a.find(':') == std::string::npos; });
    return local;
}

} // namespace rd
