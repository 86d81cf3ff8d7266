/*
 * Starts a worker thread that creates a throwaway OpenGL context; finish() and the destructor join
 * it.
 */
#include "graphicswarmup.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>

#if QT_CONFIG(opengl)
#include <QOpenGLContext>
#endif

GraphicsWarmUp::GraphicsWarmUp()
{
#if QT_CONFIG(opengl)
    // Returning here leaves m_worker null, so finish() does nothing.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    m_worker.reset(QThread::create([] {
        // The context is destroyed when the lambda ends; only the driver load matters.
        QOpenGLContext context;
        context.create();
    }));
    m_worker->start();
#endif
}

GraphicsWarmUp::~GraphicsWarmUp()
{
    finish();
}

void GraphicsWarmUp::finish()
{
    if (m_worker)
        m_worker->wait();
}
