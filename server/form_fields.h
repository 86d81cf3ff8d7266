#pragma once

#include <string>
#include <string_view>

namespace orvo::server {

/// The decoded value of a field of an application/x-www-form-urlencoded body ("+" as a blank, "%XX" as that
/// byte); empty when the field is missing.
std::string formField(std::string_view body, std::string_view name);

} // namespace orvo::server
