/*
 * Lists the start-up components and installs each one in turn. A failure is caught and printed,
 * and its name is collected, so the remaining components still install. The checks only confirm
 * that the needed QML modules and the xdg-open program exist, and fill in the application's name
 * and version.
 */
#include "platformcomponents.h"

#include "config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
void installFileChooser()
{
    // The photo picker draws the system's file dialog through QtQuick.Dialogs.
    const QString qmldir = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u"/QtQuick/Dialogs/qmldir"_s;
    // A missing module throws, and registerPlatformComponents turns that into a printed line.
    if (!QFileInfo::exists(qmldir))
        throw std::runtime_error("the QtQuick.Dialogs module is not installed");
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a desktop's own dialog, Qt draws its own, and that lists folders through this module.
    const QString folders = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u"/Qt/labs/folderlistmodel/qmldir"_s;
    // Qt's own dialog is used only on non-macOS Unix, so only there is this module required.
    if (!QFileInfo::exists(folders))
        throw std::runtime_error("the Qt.labs.folderlistmodel module is not installed");
#endif
}

void installApplicationInformation()
{
    // Sets the organization name, the application name and the version that Qt reports.
    QCoreApplication::setOrganizationName(u"Orvo"_s);
    QCoreApplication::setApplicationName(u"Orvo"_s);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ORVO_VERSION));
}

// On other platforms this component never fails.
void installUrlOpener()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt hands addresses to xdg-open on Linux desktops.
    if (QStandardPaths::findExecutable(u"xdg-open"_s).isEmpty())
        throw std::runtime_error("xdg-open was not found");
#endif
}
} // namespace

QList<PlatformComponent> defaultPlatformComponents()
{
    return {
        { u"file chooser"_s, installFileChooser },
        { u"application information"_s, installApplicationInformation },
        { u"URL opener"_s, installUrlOpener },
    };
}

QStringList registerPlatformComponents(const QList<PlatformComponent> &components, std::FILE *out)
{
    QStringList failed;
    for (const PlatformComponent &component : components) {
        try {
            // Only std::exception is caught; any other thrown type leaves the loop.
            component.install();
        } catch (const std::exception &error) {
            failed.append(component.name);
            std::fprintf(out, "Orvo: could not register the %s: %s\n", qPrintable(component.name), error.what());
            // Flushing makes the line appear at once, even if the process stops soon after.
            std::fflush(out);
        }
    }
    return failed;
}
