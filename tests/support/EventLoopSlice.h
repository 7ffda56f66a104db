#pragma once
// Waiting in a Qt program for what its events bring.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace testsupport
{
// Processes the thread's events for the given time, asleep while none is
// pending. A wait made of processEvents with a time limit keeps a processor
// busy, since that call returns at once when nothing is pending: on a
// machine of few cores the tests beside it lose that processor. As with
// processEvents, deletions posted for later are left to the loop they were
// posted in.
inline void RunEventLoopFor(int milliseconds)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(milliseconds);
    while (wake.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Processes the thread's events until the condition holds (asked every
// 20 ms) or the limit passes; whether it holds.
inline bool RunEventLoopUntil(const std::function<bool()>& condition, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < limitMs)
        RunEventLoopFor(20);
    return condition();
}
}
