#pragma once

#include <QScopedPointer>

class QThread;

/// @brief Loads the OpenGL driver on a worker thread while the window's contents are being built.
///
/// Loading a driver (with a software renderer, its whole compiler) takes tens of milliseconds, and the scene
/// graph would otherwise do it on the UI thread and then on its render thread, after the contents exist and
/// before the first frame. Making one throwaway context early lets both find the driver loaded. Nothing is done
/// when the scene graph will not draw with OpenGL (Direct3D on Windows, for one). The destructor waits for the
/// worker, so the process never ends under it.
class GraphicsWarmUp final
{
public:
    GraphicsWarmUp();
    ~GraphicsWarmUp();

    GraphicsWarmUp(const GraphicsWarmUp &) = delete;
    GraphicsWarmUp &operator=(const GraphicsWarmUp &) = delete;

private:
    QScopedPointer<QThread> m_worker;
};
