// The store's sign-in and sign-out operations.

#include "accounts/signin.h"

#include "accounts/authapi.h"
#include "core/state.h"
#include "platform/scheduler.h"

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The failure is rethrown so its type can be tested. Both coded kinds give their own code, such as
// "phone_invalid" or "email_taken".
QString codeOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &error) {
        return error.code();
    } catch (const AuthApiException &error) {
        return error.code();
    } catch (...) {
        // No connection, a body that is not JSON, a value of the wrong kind: the user can only try again.
        return u"failed"_s;
    }
}

// Returns what step threw, or null when it finished, so a network callback hands its outcome to
// one SignInEnd instead of throwing.
template <typename Step> std::exception_ptr attempt(Step step)
{
    try {
        step();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

// Khmer digits do not count: the server reads ASCII digits only.
qsizetype asciiDigits(const QString &text)
{
    // Counts digits anywhere in the text: "+855 12-345-678" has 11, and the separators are
    // ignored.
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<QString> devCodeOf(const AuthJson &reply)
{
    // An absent or null devCode means no code; any other kind that is not a string fails the
    // attempt.
    const auto found = reply.find("devCode");
    if (found == reply.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw AuthException(u"failed"_s);
    return QString::fromStdString(found->get_ref<const std::string &>());
}

QString localDisplayName(const QString &handle, const QString &method, const std::optional<QString> &name)
{
    // A name of only spaces falls through to the method's label.
    if (name && !name->trimmed().isEmpty())
        return name->trimmed();
    if (method == u"google")
        return u"Google demo"_s;
    if (method == u"facebook")
        return u"Facebook demo"_s;
    if (method == u"wechat")
        return u"WeChat demo"_s;
    if (method == u"email")
        return handle.trimmed().section(u'@', 0, 0);
    return handle.trimmed();
}

AuthJson objectOf(std::initializer_list<std::pair<const char *, QString>> fields)
{
    AuthJson body = AuthJson::object();
    // Keys keep the order they are listed in; a repeated key overwrites the earlier value.
    for (const auto &[key, value] : fields)
        body[key] = value.toStdString();
    return body;
}

} // namespace

void KivoState::setAuthServer(const AuthServer &server)
{
    m_authServer = server;
    // Screens re-read whether sign-in is live, as SignInForm's configured does.
    Q_EMIT changed();
}

void KivoState::signIn(const QString &handle, const QString &method, const std::optional<QString> &code,
    const std::optional<QString> &name, const std::optional<QString> &password, bool registerAccount)
{
    // Clearing the old error first means a running attempt never shows the last attempt's message.
    m_authError.reset();
    m_busy = true;
    Q_EMIT changed();

    // Whichever way the attempt ends, it ends once: one more notification, and busy is off again.
    auto ended = std::make_shared<bool>(false);
    // Every copy of end shares one flag. std::exchange returns the flag's earlier value, so any
    // call after the first returns at once.
    SignInEnd end = [this, ended](std::exception_ptr failure) {
        if (std::exchange(*ended, true))
            return;
        // Only a failure sets a code; a success leaves the error cleared at the start.
        if (failure)
            m_authError = codeOf(failure);
        m_busy = false;
        Q_EMIT changed();
    };
    try {
        if (m_authServer.configured)
            liveSignIn(handle, method, code, name, password, registerAccount, end);
        else
            localSignIn(handle, method, name, end);
    } catch (...) {
        // Checks thrown before any request, such as phone_invalid or handle_empty, end the attempt
        // here with their code.
        end(std::current_exception());
    }
}

void KivoState::liveSignIn(const QString &handle, const QString &method, const std::optional<QString> &code,
    const std::optional<QString> &name, const std::optional<QString> &password, bool registerAccount,
    SignInEnd end)
{
    // The api is built for each call from the current platform and server, and its callbacks keep
    // their own copies.
    const AuthApi api(m_platform, m_authServer);
    const auto toSession = [this, end](const AuthResult &result) {
        // get() rethrows the request's failure and takeSession() may throw its own; attempt()
        // catches either one for end.
        end(attempt([&] { takeSession(result.get()); }));
    };

    if (method == u"email") {
        const AuthJson body = objectOf({ { "email", handle }, { "password", password.value_or(QString()) },
            { "name", name.value_or(QString()) } });
        // A missing password or name is sent as an empty string.
        api.post(registerAccount ? u"/v1/auth/email/register"_s : u"/v1/auth/email/login"_s, body, this, toSession);
        return;
    }

    if (method == u"phone") {
        if (asciiDigits(handle) < 8)
            throw AuthException(u"phone_invalid"_s);
        // On the first phone call a code is requested and the attempt ends without a session; the
        // next call verifies.
        if (!m_codeSent) {
            api.post(u"/v1/auth/phone/start"_s, objectOf({ { "phone", handle } }), this,
                [this, end](const AuthResult &result) {
                    end(attempt([&] {
                        const AuthJson &reply = result.get();
                        m_codeSent = true;
                        // m_codeSent is set before devCodeOf() runs, so a devCode of the wrong
                        // kind fails the attempt but leaves the code marked as sent.
                        m_devCode = devCodeOf(reply);
                    }));
                });
            return;
        }
        const QString trimmed = code.value_or(QString()).trimmed();
        // The code is trimmed before the check: " 12 " becomes "12", two characters, and fails as
        // code_invalid, like an absent code.
        if (!code || trimmed.size() < 4)
            throw AuthException(u"code_invalid"_s);
        api.post(u"/v1/auth/phone/verify"_s, objectOf({ { "phone", handle }, { "code", trimmed } }), this, toSession);
        return;
    }

    // Every other method goes to the provider flow, and the handle is not sent.
    api.finishProvider(method, this, toSession);
}

void KivoState::localSignIn(
    const QString &handle, const QString &method, const std::optional<QString> &name, SignInEnd end)
{
    // The same checks the screen would meet on a server, then a session of this device only.
    if (handle.trimmed().isEmpty())
        throw AuthException(u"handle_empty"_s);
    if (method == u"phone" && asciiDigits(handle) < 8)
        throw AuthException(u"phone_invalid"_s);
    // The session is built now and applied only after the delay.
    const Session session(method, localDisplayName(handle, method, name), handle);
    m_platform.scheduler->after(localSignInDelay, this, [this, end, session] {
        m_session = session;
        m_codeSent = false;
        m_devCode.reset();
        // Resetting the phone step here means the next phone sign-in starts by requesting a code.
        end(nullptr);
    });
}

void KivoState::takeSession(const AuthJson &reply)
{
    // The reply must hold a user object; anything else is "failed".
    const auto user = reply.find("user");
    if (user == reply.end() || !user->is_object())
        throw AuthException(u"failed"_s);
    const std::optional<QString> method = AuthApi::textOf(*user, "method");
    const std::optional<QString> displayName = AuthApi::textOf(*user, "displayName");
    const std::optional<QString> handle = AuthApi::textOf(*user, "handle");
    // textOf() also takes numbers, so a numeric handle becomes its decimal text; a null or absent
    // field fails.
    if (!method || !displayName || !handle)
        throw AuthException(u"failed"_s);
    // The user's id and the token stay behind: no later request carries them, so nothing keeps them.
    m_session = Session(*method, *displayName, *handle);
    m_codeSent = false;
    m_devCode.reset();
}

void KivoState::signOut()
{
    // Clears every per-user list and setting, then the cart, and notifies once at the end.
    m_session.reset();
    m_businesses.clear();
    m_shopItems.clear();
    m_messages.clear();
    m_replySeconds.clear();
    m_vehicles.clear();
    m_suspendedPartners.clear();
    m_tripShares.clear();
    m_reports.clear();
    m_driverProfile.reset();
    m_fareAsk.reset();
    m_ridePartner.reset();
    m_codeSent = false;
    m_devCode.reset();
    m_authError.reset();
    clearCart();
    Q_EMIT changed();
}
