#pragma once

#include "photopicker.h"

/// @brief The system's own file chooser (QtQuick.Dialogs, which falls back to a Qt Quick chooser where the platform
/// has none) for one image; the chosen file is read on a worker thread, so a large file never stalls the window.
/// The chooser belongs to the window of @p context, which QML must have made.
class QtPhotoPicker final : public PhotoPicker
{
public:
    void pick(QObject *context, Done done) override;
};
