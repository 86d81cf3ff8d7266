/*
 * Opens a QML FileDialog, built from the inline source below, for one image on the window of the
 * asking item, and reads the chosen file with readPhotoFile on a worker thread. A ChooserVisit,
 * made a child of the asker, owns the dialog and the caller's callback. The dialog's accepted or
 * rejected signal reaches the visit, which calls the callback once with the read result or a
 * cancellation and then deletes itself. If the asker is destroyed first, the visit and the dialog
 * go with it and the callback is never called.
 */
#include "qtphotopicker.h"

#include "photofile.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QtConcurrent>

using namespace Qt::Literals::StringLiterals;

namespace {
// Walks up the parent chain: the first Quick item gives its window, and a window gives itself.
// Returns null when neither is found.
QQuickWindow *windowOf(QObject *object)
{
    for (; object; object = object->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(object))
            return item->window();
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            return window;
    }
    return nullptr;
}

// One visit of the chooser: it lives as long as the dialog and the read, and no longer than the asker.
class ChooserVisit : public QObject
{
    Q_OBJECT

public:
    ChooserVisit(QObject *asker, QObject *dialog, PhotoPicker::Done done)
        : QObject(asker)
        , m_dialog(dialog)
        , m_done(std::move(done))
    {
        // Because the dialog is the visit's child, destroying the asker also destroys an open
        // dialog.
        dialog->setParent(this);
    }

public Q_SLOTS:
    void accepted()
    {
        const QString path = m_dialog->property("selectedFile").toUrl().toLocalFile();
        m_dialog->deleteLater();
        // The watcher is the visit's child, so a read that is still running when the asker dies
        // never reaches finish.
        auto *watcher = new QFutureWatcher<PhotoPicker::Pick>(this);
        connect(watcher, &QFutureWatcher<PhotoPicker::Pick>::finished, this,
            [this, watcher] { finish(watcher->result()); });
        watcher->setFuture(QtConcurrent::run(readPhotoFile, path));
    }
    void rejected()
    {
        m_dialog->deleteLater();
        finish({ PhotoPicker::Outcome::cancelled, {} });
    }

private:
    void finish(const PhotoPicker::Pick &pick)
    {
        deleteLater();
        // std::exchange empties m_done before calling it, so any later finish call does nothing.
        if (m_done)
            std::exchange(m_done, {})(pick);
    }

    QObject *m_dialog;
    PhotoPicker::Done m_done;
};

const char dialogSource[] = R"qml(import QtQuick.Dialogs
FileDialog {
    fileMode: FileDialog.OpenFile
    nameFilters: ["images (*.jpg *.jpeg *.png *.webp)"]
})qml";
} // namespace

// With no QML engine behind the context, or a dialog that fails to build, the pick ends at once as
// cancelled.
void QtPhotoPicker::pick(QObject *context, Done done)
{
    QQmlEngine *engine = qmlEngine(context);
    if (!engine) {
        done({ Outcome::cancelled, {} });
        return;
    }
    QQmlComponent component(engine);
    component.setData(dialogSource, QUrl());
    QObject *dialog = component.create();
    if (!dialog) {
        done({ Outcome::cancelled, {} });
        return;
    }
    // C++ ownership stops the QML engine from collecting the dialog, which has no QML parent.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow *>(windowOf(context))));
    auto *visit = new ChooserVisit(context, dialog, std::move(done));
    // The connections use string signatures because the dialog's type is known only to QML.
    QObject::connect(dialog, SIGNAL(accepted()), visit, SLOT(accepted()));
    QObject::connect(dialog, SIGNAL(rejected()), visit, SLOT(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
}

#include "qtphotopicker.moc"
