#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace orvo::server {

class Store;
struct Account;

/// A fresh, unguessable account id.
std::string newAccountId();

/// Starts a session for the account and returns the sign-in reply: {"user": {...}, "token": ...}.
/// Only the token's digest is stored.
nlohmann::json openSession(Store& store, const Account& account);

} // namespace orvo::server
