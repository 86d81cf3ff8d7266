#pragma once

#include <string>
#include <string_view>

namespace orvo::server {

/// The text with every byte that could forge or hide a log line written as an escape: controls and bytes that are
/// not UTF-8 as \xNN, bidi formatting as \u{NNNN}, and the backslash itself as \\, so an escape in the log was
/// always made here.
std::string escapedForLog(std::string_view text);

/// Writes one line to standard error in a single write, so the lines of parallel requests stay apart.
void writeLogLine(std::string_view line);

} // namespace orvo::server
