#pragma once

#include <QString>
#include <string_view>

/// UTF-8 text from the server's side as a QString, for comparing and printing.
inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
