/*
 * Browser and clipboard backed directly by Qt's desktop services and the application clipboard.
 */
#include "qtdesktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

bool QtBrowser::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void QtClipboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}
