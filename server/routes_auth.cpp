/*
 * Handles e-mail registration and login and phone-code sign-in as JSON POST handlers bound to one
 * ServerContext. Each handler checks its body first, then the per-address-block limiter, and,
 * where a secret is guessed, the per-account failure counter, before it reads accounts. The e-mail
 * handlers return a lambda that captures copies of the checked values and holds the password
 * hashing and account write. Those routes are registered to run on the hashing pool. Every success
 * ends in openSession, which returns the user and a fresh token.
 */
#include "routes_auth.h"

#include "http_json.h"
#include "server_context.h"
#include "sessions.h"
#include "validation.h"

#include <variant>

namespace orvo::server {

namespace {

constexpr std::size_t maximumPhoneLength = 64;

// One failure for both: telling a missing account from a wrong password would let anyone test addresses.
JsonReply credentialsInvalid() { return failure(401, "credentials_invalid"); }
JsonReply rateLimited() { return failure(429, "rate_limited"); }

// Every handler here calls this only after its input checks pass, so a malformed body uses up none
// of the block's allowance.
bool blockMayTry(ServerContext& context, const HttpRequest& request)
{
    return context.storage.blockAttempts->tryAttempt(request.addressBlock, Clock::now());
}

// Counted per account and address block: failures from elsewhere never lock the owner out.
std::string attemptKey(std::string_view accountKey, const HttpRequest& request)
{
    // For example, key "email:k" from block "B" gives "email:k|B".
    return std::string(accountKey) + '|' + request.addressBlock;
}

JsonOutcome registerWithEmail(ServerContext& context, const HttpRequest& request, const nlohmann::json& body)
{
    const auto email = requiredText(body, "email");
    const auto password = requiredText(body, "password");
    const auto name = optionalText(body, "name");
    // A failure in any of the three text checks gets the same generic 400.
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
    if (!displayNameAllowed(*displayName))
        return failure(400, "name_invalid");
    // Counted per block only: a register attempt guesses nothing, but each one costs a hash.
    if (!blockMayTry(context, request))
        return rateLimited();
    // This early check spares a hash for an address already taken. The insert below still catches
    // a race.
    if (context.storage.accounts->findAccount("email", *key))
        return failure(409, "email_taken");

    // Values are captured by copy because the lambda runs after this function returns. Only
    // context is captured by reference, so it must outlive the lambda.
    return [&context, key = *key, handle = std::string(trimmed(*email)), displayName = *displayName,
               password = *password]() -> JsonReply {
        const Account account { newAccountId(), "email", key, handle, displayName, context.passwords.hash(password) };
        if (!context.storage.accounts->insertAccount(account))
            return failure(409, "email_taken"); // registered by a parallel request since the check above
        return JsonReply { 201, openSession(*context.storage.accounts, account) };
    };
}

JsonOutcome logInWithEmail(ServerContext& context, const HttpRequest& request, const nlohmann::json& body)
{
    // "name" is accepted and ignored: the account's name was set when it was made.
    const auto email = requiredText(body, "email");
    const auto password = requiredText(body, "password");
    if (!email || !password || !optionalText(body, "name"))
        return failure(400, "failed");
    const auto key = emailAccountKey(*email);
    if (!key)
        return failure(400, "email_invalid");
    // The "email:" prefix keeps these keys apart from the phone keys in the same failure store.
    const std::string failures = attemptKey("email:" + *key, request);
    // hasRoom only checks the count. A failure is recorded only after a wrong password, so correct
    // logins never use up the account's allowance.
    if (!blockMayTry(context, request) || !context.storage.accountFailures->hasRoom(failures, Clock::now()))
        return rateLimited();

    return [&context, key = *key, password = *password, failures]() -> JsonReply {
        AccountStore& accounts = *context.storage.accounts;
        const auto account = accounts.findAccount("email", key);
        // With no account, or an account without a hash (phone and provider accounts),
        // verifyAgainstNothing still runs and the result is forced to false. The caller then gets
        // the same credentialsInvalid reply either way.
        const bool right = account && account->passwordHash ? context.passwords.verify(*account->passwordHash, password)
                                                            : (context.passwords.verifyAgainstNothing(password), false);
        if (!right) {
            context.storage.accountFailures->record(failures, Clock::now());
            return credentialsInvalid();
        }
        // right is true only when passwordHash exists, so dereferencing it here is valid.
        if (context.passwords.needsRehash(*account->passwordHash))
            accounts.replacePasswordHash(account->id, context.passwords.hash(password));
        return JsonReply { 200, openSession(accounts, *account) };
    };
}

// The phone number checks shared by start and verify; the digits on success.
std::variant<std::string, JsonReply> checkedPhone(ServerContext& context, const std::string& phone)
{
    // There is no text-message gateway; only development mode, which shows the code, can sign in by phone.
    if (!context.options.developmentMode)
        return failure(503, "sms_unconfigured");
    std::string digits = phoneDigits(phone);
    // The raw text is bounded at 64 characters and the extracted digits are checked separately.
    if (phone.size() > maximumPhoneLength || !phoneTextAllowed(phone) || !phoneDigitsValid(digits))
        return failure(400, "phone_invalid");
    return digits;
}

JsonOutcome startPhone(ServerContext& context, const HttpRequest& request, const nlohmann::json& body)
{
    const auto phone = requiredText(body, "phone");
    if (!phone)
        return failure(400, "failed");
    auto checked = checkedPhone(context, *phone);
    if (auto* reply = std::get_if<JsonReply>(&checked))
        return *reply;
    const std::string& digits = std::get<std::string>(checked);
    // Every code asked for counts: each one would be a text message to that number.
    if (!blockMayTry(context, request)
        || !context.storage.accountFailures->tryAttempt(attemptKey("phone-start:" + digits, request), Clock::now()))
        return rateLimited();

    nlohmann::json reply { { "status", "sent" } };
    // checkedPhone let only development mode through.
    reply["devCode"] = context.storage.phoneCodes->issue(digits, request.addressBlock, Clock::now());
    return JsonReply { 200, std::move(reply) };
}

JsonOutcome verifyPhone(ServerContext& context, const HttpRequest& request, const nlohmann::json& body)
{
    const auto phone = requiredText(body, "phone");
    const auto code = requiredText(body, "code");
    if (!phone || !code)
        return failure(400, "failed");
    auto checked = checkedPhone(context, *phone);
    if (auto* reply = std::get_if<JsonReply>(&checked))
        return *reply;
    const std::string& digits = std::get<std::string>(checked);
    const std::string failures = attemptKey("phone:" + digits, request);
    if (!blockMayTry(context, request) || !context.storage.accountFailures->hasRoom(failures, Clock::now()))
        return rateLimited();
    // Surrounding whitespace in the code is trimmed before it is compared. A rejected code counts
    // against the phone key for this block.
    if (!context.storage.phoneCodes->redeem(digits, trimmed(*code), Clock::now())) {
        context.storage.accountFailures->record(failures, Clock::now());
        return failure(401, "code_invalid");
    }

    const std::string handle(trimmed(*phone));
    // Looked up or created under method "phone" with the digits as login key. The trimmed text
    // serves as both handle and display name, and there is no password hash.
    const Account account = context.storage.accounts->findOrInsertAccount(
        Account { newAccountId(), "phone", digits, handle, handle, std::nullopt });
    return JsonReply { 200, openSession(*context.storage.accounts, account) };
}

} // namespace

void registerAuthRoutes(Router& router, ServerContext& context)
{
    // Adapts the three-argument handlers to postJson's (request, body) form. The captured context
    // must outlive the router.
    const auto bound = [&context](auto handler) {
        return [&context, handler](
                   const HttpRequest& request, const nlohmann::json& body) { return handler(context, request, body); };
    };
    postJson(router, "/v1/auth/email/register", bound(registerWithEmail), Router::Runs::OnStorageThreadThenHashing);
    postJson(router, "/v1/auth/email/login", bound(logInWithEmail), Router::Runs::OnStorageThreadThenHashing);
    // The phone routes hash no passwords, so they keep the default storage thread.
    postJson(router, "/v1/auth/phone/start", bound(startPhone));
    postJson(router, "/v1/auth/phone/verify", bound(verifyPhone));
}

} // namespace orvo::server
