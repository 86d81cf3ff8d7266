#pragma once

#include <optional>
#include <string>
#include <string_view>

struct sockaddr;

namespace orvo::server {

/// @brief The group of client addresses that limits count together: one person or household usually holds a whole
/// IPv4 /24 or IPv6 /64, so counting single addresses would let one of them act as many.
///
/// Every loopback address (127.0.0.0/8, ::1, and their IPv4-mapped forms) is one block, "loopback"; IPv4 gives
/// "a.b.c.0/24", IPv6 "x:x:x:x::/64" and IPv4-mapped IPv6 counts as its IPv4 address.
std::string addressBlock(const sockaddr& address);

/// The block of a numeric address as text ("192.0.2.7", "::1"); nothing when the text is not one.
std::optional<std::string> addressBlockOf(std::string_view numericAddress);

/// The numeric address of a socket address, for messages; empty for other families.
std::string numericAddress(const sockaddr& address);

/// True for "localhost" and numeric loopback addresses: only these keep a listener off every network.
bool isLoopbackHost(std::string_view host);

} // namespace orvo::server
