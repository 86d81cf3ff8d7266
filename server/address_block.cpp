/*
 * Reduces peer addresses to a block key: an IPv4 address to its /24, an IPv6 address to its /64,
 * and loopback, IPv4-mapped loopback and non-IP sockets to one shared "loopback" key. Socket
 * addresses and numeric text go through the same two builders, so both forms of one address give
 * the same key.
 */
#include "address_block.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstring>
#include <netinet/in.h>

namespace orvo::server {

namespace {

constexpr std::string_view loopbackBlock = "loopback";

bool isIpv4Mapped(const in6_addr& address)
{
    // Ten zero bytes then 0xff 0xff is the standard ::ffff:0:0/96 prefix of IPv4-mapped addresses.
    static constexpr std::array<unsigned char, 12> prefix { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff };
    return std::equal(prefix.begin(), prefix.end(), address.s6_addr);
}

std::string ipv4Block(const unsigned char* octets)
{
    if (octets[0] == 127)
        return std::string(loopbackBlock);
    return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' + std::to_string(octets[2]) + ".0/24";
}

std::string ipv6Block(const in6_addr& address)
{
    if (isIpv4Mapped(address))
        return ipv4Block(address.s6_addr + 12);
    if (IN6_IS_ADDR_LOOPBACK(&address))
        return std::string(loopbackBlock);
    // Only the first 8 bytes are kept, so 2001:db8:1:2::5 becomes "2001:db8:1:2::/64".
    in6_addr prefix {};
    std::memcpy(prefix.s6_addr, address.s6_addr, 8);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &prefix, text, sizeof text);
    return std::string(text) + "/64";
}

} // namespace

std::string addressBlock(const sockaddr& address)
{
    if (address.sa_family == AF_INET) {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
        return ipv4Block(reinterpret_cast<const unsigned char*>(&ipv4.sin_addr.s_addr));
    }
    if (address.sa_family == AF_INET6)
        return ipv6Block(reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
    // A Unix socket or the like reaches only this machine.
    return std::string(loopbackBlock);
}

std::optional<std::string> addressBlockOf(std::string_view numericAddress)
{
    const std::string text(numericAddress);
    in_addr ipv4 {};
    if (inet_pton(AF_INET, text.c_str(), &ipv4) == 1)
        return ipv4Block(reinterpret_cast<const unsigned char*>(&ipv4.s_addr));
    in6_addr ipv6 {};
    if (inet_pton(AF_INET6, text.c_str(), &ipv6) == 1)
        return ipv6Block(ipv6);
    return std::nullopt;
}

std::string numericAddress(const sockaddr& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    // Any other family leaves the buffer zeroed and returns an empty string.
    return text;
}

bool isLoopbackHost(std::string_view host)
{
    std::string lower(host);
    // ASCII-only lowercasing, so "LocalHost" matches too.
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    if (lower == "localhost")
        return true;
    // Matches 127.x, ::1 and mapped 127.x; text that is not an address gives nullopt and never
    // matches.
    return addressBlockOf(lower) == loopbackBlock;
}

} // namespace orvo::server
