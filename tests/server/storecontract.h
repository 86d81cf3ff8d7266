// What every storage backend must do, whether it keeps its state in memory, in SQLite or in PostgreSQL: each
// check runs against a fresh store made with the rules it names, and reports through QTest.

#pragma once

#include "servertesttext.h"

#include "account_store.h"
#include "attempt_limiter.h"
#include "pending_signin_store.h"
#include "phone_code_store.h"

#include <QString>
#include <string_view>

namespace storecontract {

using namespace std::chrono_literals;

/// Rules for checkPhoneCodes: three codes at most, two per block, three guesses.
inline constexpr orvo::server::PhoneCodeRules phoneCodeRules { 5min, 3, 3, 2 };
void checkPhoneCodes(orvo::server::PhoneCodeStore& codes);

/// Rules for checkPendingSignIns: three sign-ins at most, two per block.
inline constexpr orvo::server::PendingSignInRules pendingSignInRules { 10min, 3, 2 };
void checkPendingSignIns(orvo::server::PendingSignInStore& pending);

/// Rules for checkAttempts: two attempts a minute.
inline constexpr orvo::server::AttemptRules attemptRules { 2, 60s };
void checkAttempts(orvo::server::AttemptLimiter& limiter);

/// Any store; it must hold no account "u_contract" yet.
void checkSessions(orvo::server::AccountStore& store);

} // namespace storecontract
