#pragma once

#include <span>
#include <string_view>

namespace orvo::server {

/// @brief A sign-in provider whose consent this server stands in for, with the one demo account it signs in.
struct Provider {
    std::string_view method; // as the client names it
    std::string_view title; // as a person reads it
    std::string_view demoHandle;
    std::string_view demoDisplayName;
};

std::span<const Provider> knownProviders();

/// Null when the name is not one of the known providers.
const Provider* findProvider(std::string_view method);

} // namespace orvo::server
