#include "qthttpclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// What one exchange has read so far, and why the client cut it short if it did.
struct Exchange
{
    QByteArray body;
    QString cutShort;
};

bool bodyTooBig(const QByteArray &body)
{
    return body.size() > HttpClient::maxReplyBytes;
}

} // namespace

QtHttpClient::QtHttpClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

void QtHttpClient::send(const HttpRequest &request, QObject *context, Done done)
{
    QNetworkRequest netRequest(request.url);
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value);
    // A redirect must not carry the body (a password) to a server the caller did not name, nor down to http.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply *reply = request.method == "POST" ? m_manager->post(netRequest, request.body)
                                                    : m_manager->get(netRequest);
    auto exchange = std::make_shared<Exchange>();
    // abort() finishes the reply at once, so the reason has to be set before it.
    const auto cut = [reply, exchange](const QString &why) {
        if (exchange->cutShort.isEmpty())
            exchange->cutShort = why;
        reply->abort();
    };
    const QString tooBig = u"reply body over %1 bytes"_s.arg(maxReplyBytes);

    // The transfer timeout of QNetworkRequest only measures silence: a server that trickles a byte now and then
    // would never reach it.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [cut] { cut(u"no reply within the time limit"_s); });
    if (request.deadline.count() > 0)
        deadline->start(request.deadline);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cut, tooBig] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxReplyBytes)
            cut(tooBig);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, exchange, cut, tooBig] {
        exchange->body += reply->read(maxReplyBytes + 1 - exchange->body.size());
        if (bodyTooBig(exchange->body))
            cut(tooBig);
    });

    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QObject::connect(reply, &QNetworkReply::finished, this,
        [reply, deadline, exchange, tooBig, guard, guarded, done = std::move(done)] {
            deadline->stop();
            reply->deleteLater();
            if (guarded && !guard)
                return;
            HttpReply result;
            if (exchange->cutShort.isEmpty()) {
                exchange->body += reply->read(maxReplyBytes + 1 - exchange->body.size());
                if (bodyTooBig(exchange->body))
                    exchange->cutShort = tooBig;
            }
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const QNetworkReply::NetworkError error = reply->error();
            // Qt turns a status of 400 or more into an error of its own; any other error means the exchange broke
            // (refused, TLS, cut off, a redirect to another origin), whatever status came before it.
            const bool statusOnly = error == QNetworkReply::NoError
                || (status.toInt() >= 400 && error >= QNetworkReply::ContentAccessDenied);
            if (exchange->cutShort.isEmpty() && status.isValid() && statusOnly) {
                // An HTTP error status still is a completed exchange: its body says why.
                result.status = status.toInt();
                result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
                result.body = exchange->body;
            } else {
                result.transportError = !exchange->cutShort.isEmpty() ? exchange->cutShort : reply->errorString();
                if (result.transportError.isEmpty())
                    result.transportError = u"failed"_s;
            }
            done(result);
        });
}
