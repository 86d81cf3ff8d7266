#pragma once

#include <QList>
#include <QString>

#include <utility>

/// Splits a text of data objects (two-digit id, two-digit length, value) into (id, value) pairs, in order.
/// An empty list means the text is not a clean sequence of data objects.
inline QList<std::pair<QString, QString>> readTlv(const QString &text)
{
    QList<std::pair<QString, QString>> objects;
    qsizetype at = 0;
    while (at < text.size()) {
        if (at + 4 > text.size())
            return {};
        bool ok = false;
        const int length = text.mid(at + 2, 2).toInt(&ok);
        if (!ok || at + 4 + length > text.size())
            return {};
        objects.append({ text.mid(at, 2), text.mid(at + 4, length) });
        at += 4 + length;
    }
    return objects;
}

inline QStringList idsOf(const QList<std::pair<QString, QString>> &objects)
{
    QStringList ids;
    for (const auto &object : objects)
        ids.append(object.first);
    return ids;
}

inline QString valueOf(const QList<std::pair<QString, QString>> &objects, const QString &id)
{
    for (const auto &object : objects) {
        if (object.first == id)
            return object.second;
    }
    return QString();
}
