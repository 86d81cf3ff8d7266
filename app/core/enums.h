#pragma once

#include <QObject>

namespace Orvo {
Q_NAMESPACE

/// What a booking pays for.
enum class BookKind { ride, rent, send, goods };
Q_ENUM_NS(BookKind)

/// The two languages of the window.
enum class LocaleCode { km, en };
Q_ENUM_NS(LocaleCode)

/// How a payment rail is paid.
enum class RailKind { stripe, khqr, generic, cash };
Q_ENUM_NS(RailKind)

} // namespace Orvo

using Orvo::BookKind;
using Orvo::LocaleCode;
using Orvo::RailKind;
