#pragma once

#include <QScopedPointer>

class QThread;

/// @brief Loads the OpenGL driver on a worker thread while the process prepares its window.
///
/// Loading a driver (with a software renderer, its whole compiler) takes tens of milliseconds, and making the
/// window would otherwise do it on the UI thread, in series with everything else before the first frame. Making
/// one throwaway context early lets the UI thread and the render thread find the driver loaded. Nothing is done
/// when the scene graph will not draw with OpenGL (Direct3D on Windows, for one).
///
/// The platform sets up its OpenGL support on first use without locks, so the UI thread must not touch OpenGL (no
/// window may be made) until finish() has returned. The destructor finishes too, so the process never ends under
/// the worker.
class GraphicsWarmUp final
{
public:
    GraphicsWarmUp();
    ~GraphicsWarmUp();

    /// Waits for the worker, if one runs.
    void finish();

    GraphicsWarmUp(const GraphicsWarmUp &) = delete;
    GraphicsWarmUp &operator=(const GraphicsWarmUp &) = delete;

private:
    QScopedPointer<QThread> m_worker;
};
