#include "routes_auth.h"

#include "http_json.h"
#include "server_context.h"
#include "sessions.h"
#include "validation.h"

#include <variant>

namespace orvo::server {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t maximumPhoneLength = 64;

// One failure for both: telling a missing account from a wrong password would let anyone test addresses.
JsonReply credentialsInvalid() { return failure(401, "credentials_invalid"); }
JsonReply rateLimited() { return failure(429, "rate_limited"); }

bool peerMayTry(ServerContext& context, const httplib::Request& request)
{
    return context.peerAttempts.tryAttempt("peer:" + request.remote_addr, Clock::now());
}

bool accountMayTry(ServerContext& context, const std::string& accountKey)
{
    return context.accountAttempts.tryAttempt(accountKey, Clock::now());
}

JsonReply registerWithEmail(ServerContext& context, const httplib::Request& request, const nlohmann::json& body)
{
    const auto email = requiredText(body, "email");
    const auto password = requiredText(body, "password");
    const auto name = optionalText(body, "name");
    if (!email || !password || !name)
        return failure(400, "failed");
    const auto key = emailAccountKey(*email);
    if (!key)
        return failure(400, "email_invalid");
    if (!passwordLongEnough(*password))
        return failure(400, "password_short");
    const auto displayName = displayNameForRegistration(*name, *email);
    if (!displayName)
        return failure(400, "failed");
    // Counted per address only: a register attempt guesses nothing, but each one costs a hash.
    if (!peerMayTry(context, request))
        return rateLimited();
    if (context.store.findAccount("email", *key))
        return failure(409, "email_taken");

    const Account account { newAccountId(), "email", *key, std::string(trimmed(*email)), *displayName,
        context.passwords.hash(*password) };
    if (!context.store.insertAccount(account))
        return failure(409, "email_taken"); // registered by a parallel request since the check above
    return JsonReply { 201, openSession(context.store, account) };
}

JsonReply logInWithEmail(ServerContext& context, const httplib::Request& request, const nlohmann::json& body)
{
    // "name" is accepted and ignored: the account's name was set when it was made.
    const auto email = requiredText(body, "email");
    const auto password = requiredText(body, "password");
    if (!email || !password || !optionalText(body, "name"))
        return failure(400, "failed");
    const auto key = emailAccountKey(*email);
    if (!key)
        return failure(400, "email_invalid");
    if (!peerMayTry(context, request) || !accountMayTry(context, "email:" + *key))
        return rateLimited();

    const auto account = context.store.findAccount("email", *key);
    if (!account || !account->passwordHash) {
        context.passwords.verifyAgainstNothing(*password);
        return credentialsInvalid();
    }
    if (!context.passwords.verify(*account->passwordHash, *password))
        return credentialsInvalid();
    if (context.passwords.needsRehash(*account->passwordHash))
        context.store.replacePasswordHash(account->id, context.passwords.hash(*password));
    return JsonReply { 200, openSession(context.store, *account) };
}

// The phone number checks shared by start and verify; the digits on success.
std::variant<std::string, JsonReply> checkedPhone(ServerContext& context, const std::optional<std::string>& phone)
{
    // There is no text-message gateway; only development mode, which shows the code, can sign in by phone.
    if (!context.options.developmentMode)
        return failure(503, "sms_unconfigured");
    std::string digits = phoneDigits(*phone);
    if (phone->size() > maximumPhoneLength || !phoneDigitsValid(digits))
        return failure(400, "phone_invalid");
    return digits;
}

JsonReply startPhone(ServerContext& context, const httplib::Request& request, const nlohmann::json& body)
{
    const auto phone = requiredText(body, "phone");
    if (!phone)
        return failure(400, "failed");
    auto checked = checkedPhone(context, phone);
    if (auto* reply = std::get_if<JsonReply>(&checked))
        return *reply;
    const std::string& digits = std::get<std::string>(checked);
    if (!peerMayTry(context, request) || !accountMayTry(context, "phone:" + digits))
        return rateLimited();

    const auto code = context.phoneCodes.issue(digits, Clock::now());
    if (!code)
        return rateLimited();
    nlohmann::json reply { { "status", "sent" } };
    reply["devCode"] = *code; // checkedPhone let only development mode through
    return JsonReply { 200, std::move(reply) };
}

JsonReply verifyPhone(ServerContext& context, const httplib::Request& request, const nlohmann::json& body)
{
    const auto phone = requiredText(body, "phone");
    const auto code = requiredText(body, "code");
    if (!phone || !code)
        return failure(400, "failed");
    auto checked = checkedPhone(context, phone);
    if (auto* reply = std::get_if<JsonReply>(&checked))
        return *reply;
    const std::string& digits = std::get<std::string>(checked);
    if (!peerMayTry(context, request) || !accountMayTry(context, "phone:" + digits))
        return rateLimited();
    if (!context.phoneCodes.redeem(digits, trimmed(*code), Clock::now()))
        return failure(401, "code_invalid");

    const std::string handle(trimmed(*phone));
    const Account account
        = context.store.findOrInsertAccount(Account { newAccountId(), "phone", digits, handle, handle, std::nullopt });
    return JsonReply { 200, openSession(context.store, account) };
}

} // namespace

void registerAuthRoutes(httplib::Server& http, ServerContext& context)
{
    const auto bound = [&context](auto handler) {
        return [&context, handler](const httplib::Request& request, const nlohmann::json& body) {
            return handler(context, request, body);
        };
    };
    postJson(http, "/v1/auth/email/register", bound(registerWithEmail));
    postJson(http, "/v1/auth/email/login", bound(logInWithEmail));
    postJson(http, "/v1/auth/phone/start", bound(startPhone));
    postJson(http, "/v1/auth/phone/verify", bound(verifyPhone));
}

} // namespace orvo::server
