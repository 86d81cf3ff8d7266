#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace orvo::server {

class AccountStore;
struct Account;

/// A fresh, unguessable account id.
std::string newAccountId();

/// {"id", "method", "displayName", "handle"}: the user as the client reads it.
nlohmann::json userJson(const Account& account);

/// Starts a session for the account and returns the sign-in reply: {"user": {...}, "token": ...}.
/// Only the token's digest is stored.
nlohmann::json openSession(AccountStore& store, const Account& account);

} // namespace orvo::server
