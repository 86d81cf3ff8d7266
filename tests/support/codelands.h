#pragma once

#include "payments/paycontroller.h"

#include <QTest>

/// Waits until the build of @p pay has come back. The waits before a build run on virtual time, but its QR
/// matrix is drawn on a worker thread in real time.
inline bool codeLands(const PayController &pay)
{
    return QTest::qWaitFor([&pay] { return pay.phase() != PayController::QrPhase::loading; });
}
