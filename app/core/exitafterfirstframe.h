#pragma once

#include <QCoreApplication>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

/// For the start-up benchmark (the app and the bare window it is measured against): once @p window has shown
/// its first frame, writes "first frame MICROSECONDS" on the standard output, read from the wall clock that
/// `date +%s%N` reads, then ends the event loop. The time is taken when the frame is swapped, so neither the
/// hop to the UI thread nor tearing the process down counts towards it.
inline void exitAfterFirstFrameOf(QQuickWindow &window)
{
    auto written = std::make_shared<std::atomic_bool>(false);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [written] {
            if (written->exchange(true))
                return;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first frame %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            std::fflush(stdout);
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
}
