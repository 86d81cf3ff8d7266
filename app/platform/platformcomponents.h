#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

/// @brief A platform facility the app registers before its window starts.
struct PlatformComponent
{
    QString name;
    /// Throws std::exception when the component cannot be registered.
    std::function<void()> install;
};

/// The file chooser, the application-information reader and the URL opener, in that order.
QList<PlatformComponent> defaultPlatformComponents();

/// Registers each component on its own: one that fails prints one line naming it and the error to @p out,
/// and the start goes on with the next. Returns the names of those that failed.
QStringList registerPlatformComponents(const QList<PlatformComponent> &components, std::FILE *out = stderr);
