/*
 * Sends JSON requests to the auth server through the platform's HTTP client and turns each reply
 * into an AuthResult: the reply object, or the failure as an exception pointer. send() builds the
 * request, and readReply() decodes the body by its charset, parses it and checks its status.
 * finishProvider() posts the start request, checks the page address and the pending id, and opens
 * the browser. poll() then schedules itself once per interval, counting attempts, until the status
 * is ready or error or pollLimit is reached. Each callback captures a copy of the api, so it does
 * not depend on the caller's object.
 */
#include "authapi.h"

#include "accounts/secureaddress.h"
#include "platform/browser.h"
#include "platform/httpclient.h"
#include "platform/scheduler.h"

#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

AuthResult failedWith(const QString &code)
{
    return AuthResult::failure(AuthApiException(code));
}

// Ids go into the poll's path as they are: no escaping, and no "." or ".." to climb out of it.
bool isPendingId(const QString &id)
{
    // Empty ids and ids longer than maxPendingIdLength (128) fail before any character is looked
    // at.
    if (id.isEmpty() || id.size() > AuthApi::maxPendingIdLength)
        return false;
    // The ranges are ASCII, so "a.b", "a/b" and any Khmer letter all fail.
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-';
    });
}

// The charset the content type names; without one, JSON is UTF-8 and anything else Latin-1.
QStringDecoder decoderFor(const QByteArray &contentType)
{
    // Part 0 is the media type and the parameters follow: "application/json; charset=utf-8" splits
    // into the type and " charset=utf-8".
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        // The parameter's name is trimmed and lowered, so " Charset = UTF-8" matches with the
        // value "UTF-8".
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray name = parameter.mid(equals + 1).trimmed();
        // "\"utf-8\"" loses its quotes; a lone quote mark is shorter than 2 and stays as it is.
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        // Qt has no ASCII decoder; Latin-1 reads the same bytes, and a stray high byte is not worth a failure.
        if (name.compare("us-ascii", Qt::CaseInsensitive) == 0)
            return QStringDecoder(QStringConverter::Latin1);
        // The first charset parameter decides. An unknown name gives an invalid decoder, which
        // readReply() reports as an AuthFormatError.
        return QStringDecoder(name.constData());
    }
    if (parts.value(0).trimmed().toLower() == "application/json")
        return QStringDecoder(QStringConverter::Utf8);
    return QStringDecoder(QStringConverter::Latin1);
}

} // namespace

AuthResult AuthResult::success(AuthJson reply)
{
    AuthResult result;
    result.m_reply = std::move(reply);
    return result;
}

// A failure keeps the default empty object as its reply, so reply() can be read without checking
// ok().
AuthResult AuthResult::failure(std::exception_ptr error)
{
    AuthResult result;
    result.m_error = std::move(error);
    return result;
}

// The stored exception is thrown as it was raised, so a catch sees its real type, such as an
// AuthApiException with its code.
const AuthJson &AuthResult::get() const
{
    if (m_error)
        std::rethrow_exception(m_error);
    return m_reply;
}

AuthApi::AuthApi(const Platform &platform, const AuthServer &server)
    : m_platform(platform)
    , m_server(server)
{
}

void AuthApi::post(const QString &path, const AuthJson &body, QObject *context, Done done) const
{
    send(u"POST"_s, path, body, context, std::move(done));
}

void AuthApi::send(const QString &method, const QString &path, const std::optional<AuthJson> &body,
    QObject *context, Done done) const
{
    HttpRequest request;
    request.url = QUrl(m_server.baseAddress + path);
    request.deadline = m_server.timeLimit;
    if (method == u"POST") {
        request.method = "POST";
        request.headers.append(std::pair<QByteArray, QByteArray>("content-type", "application/json"));
        // No body and a JSON null both send "{}".
        const bool empty = !body || body->is_null();
        // Text that is not valid UTF-8 cannot reach here from a QString; replacing keeps dump() from throwing.
        request.body = empty ? QByteArray("{}")
                             : QByteArray::fromStdString(body->dump(-1, ' ', false, AuthJson::error_handler_t::replace));
    } else {
        request.method = "GET";
    }
    // Every reply, completed or not, goes through readReply(), so done also sees transport
    // failures.
    m_platform.http->send(request, context, [done = std::move(done)](const HttpReply &reply) { done(readReply(reply)); });
}

AuthResult AuthApi::readReply(const HttpReply &reply)
{
    if (!reply.completed())
        return AuthResult::failure(AuthTransportError(reply.transportError.toStdString()));

    QStringDecoder decoder = decoderFor(reply.contentType);
    if (!decoder.isValid())
        return AuthResult::failure(AuthFormatError("reply in an unknown charset: " + reply.contentType.toStdString()));
    const QString text = decoder.decode(reply.body);
    if (decoder.hasError())
        return AuthResult::failure(AuthFormatError("reply bytes do not match their charset"));

    // An empty body reads as an empty object. With status 200 it succeeds as {}; with 404 it fails
    // as "failed", because there is no error key.
    AuthJson value = AuthJson::object();
    if (!text.isEmpty()) {
        try {
            value = AuthJson::parse(text.toStdString());
        } catch (...) {
            // A parse error goes on as the JSON reader's own exception, not as an AuthFormatError.
            return AuthResult::failure(std::current_exception());
        }
    }
    // JSON that is not an object, such as an array or a number, fails as "failed" whatever the
    // status.
    if (!value.is_object())
        return failedWith(u"failed"_s);
    // At status 400 and above, the server's "error" text becomes the code: {"error":"email_taken"}
    // gives AuthApiException("email_taken").
    if (reply.status >= 400)
        return failedWith(textOf(value, "error").value_or(u"failed"_s));
    return AuthResult::success(std::move(value));
}

std::optional<QString> AuthApi::textOf(const AuthJson &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    switch (found->type()) {
    case AuthJson::value_t::string:
        return QString::fromStdString(found->get_ref<const std::string &>());
    case AuthJson::value_t::number_integer:
        return QString::number(found->get<qint64>());
    case AuthJson::value_t::number_unsigned:
        // Unsigned values are read as quint64, so a number above the qint64 range prints as it was
        // written.
        return QString::number(found->get<quint64>());
    case AuthJson::value_t::number_float:
        // The JSON writer's shortest form that reads back the same number: 7.0 stays "7.0".
        return QString::fromStdString(found->dump());
    default:
        return std::nullopt;
    }
}

void AuthApi::finishProvider(const QString &provider, QObject *context, Done done) const
{
    AuthJson body = AuthJson::object();
    body["provider"] = provider.toStdString();
    // The callback holds its own copy of the api, with its platform and server.
    post(u"/v1/auth/provider/start"_s, body, context, [api = *this, context, done](const AuthResult &result) {
        if (!result.ok())
            return done(result);
        const std::optional<QString> address = textOf(result.reply(), "url");
        const std::optional<QString> pending = textOf(result.reply(), "pending");
        // A missing url gives an empty QUrl, which isSecureAddress() rejects because it has no
        // host.
        const QUrl url(address.value_or(QString()), QUrl::StrictMode);
        // Both come from the network: the browser gets no file, no other program's scheme and no page in the
        // clear, and the id must stay one plain path segment.
        if (!isSecureAddress(url) || !pending || !isPendingId(*pending))
            return done(failedWith(u"failed"_s));
        if (!api.m_platform.browser->open(url))
            return done(failedWith(u"failed"_s));
        // The first poll is attempt 1 and runs one pollInterval after the browser opens.
        api.poll(u"/v1/auth/pending/"_s + *pending, 1, context, done);
    });
}

void AuthApi::poll(const QString &path, int attempt, QObject *context, Done done) const
{
    // Every GET waits pollInterval first; at 1000 ms and a limit of 180, the sign-in gives up
    // after about three minutes.
    m_platform.scheduler->after(pollInterval, context, [api = *this, path, attempt, context, done] {
        api.send(u"GET"_s, path, std::nullopt, context, [api, path, attempt, context, done](const AuthResult &result) {
            if (!result.ok())
                return done(result);
            const std::optional<QString> status = textOf(result.reply(), "status");
            // A missing or unknown status counts as still pending and leads to another poll.
            if (status == u"ready")
                return done(result);
            if (status == u"error")
                return done(failedWith(textOf(result.reply(), "error").value_or(u"failed"_s)));
            // The poll with attempt 180 that is still pending ends the sign-in, so there are at
            // most 180 GETs.
            if (attempt >= pollLimit)
                return done(failedWith(u"failed"_s));
            // Each round schedules a fresh wait and carries the path, the next count, the context
            // and done.
            api.poll(path, attempt + 1, context, done);
        });
    });
}
