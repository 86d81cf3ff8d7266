#pragma once

#include "httpclient.h"

class QNetworkAccessManager;

/// @brief HTTP over QNetworkAccessManager, on the UI thread's event loop.
class QtHttpClient final : public QObject, public HttpClient
{
public:
    explicit QtHttpClient(QObject *parent = nullptr);

    void send(const HttpRequest &request, QObject *context, Done done) override;

private:
    QNetworkAccessManager *m_manager;
};
