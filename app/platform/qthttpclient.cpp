#include "qthttpclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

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
    if (request.timeout.count() > 0)
        netRequest.setTransferTimeout(int(request.timeout.count()));
    // Credentials must not silently follow a redirect to another host or down to http.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply *reply = request.method == "POST" ? m_manager->post(netRequest, request.body)
                                                    : m_manager->get(netRequest);
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QObject::connect(reply, &QNetworkReply::finished, this, [reply, guard, guarded, done = std::move(done)] {
        reply->deleteLater();
        if (guarded && !guard)
            return;
        HttpReply result;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int error = reply->error();
        // Codes below 200 are the connection's own failures (refused, TLS, time limit); from 200 on they only
        // restate an HTTP status whose reply is complete.
        const bool transportFailed = error > 0 && error < 200;
        if (status.isValid() && !transportFailed) {
            // An HTTP error status still is a completed exchange: its body says why.
            result.status = status.toInt();
            result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            result.body = reply->readAll();
        } else {
            result.transportError = reply->errorString();
            if (result.transportError.isEmpty())
                result.transportError = QStringLiteral("failed");
        }
        done(result);
    });
}
