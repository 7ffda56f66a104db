#pragma once
// The program's QApplication. An exception that leaves an event handler
// (an allocation a workbook asked too much of, a failing bus call) reaches
// the event dispatch here instead of ending the program: it is written to the
// standard error, the user is told of the first one in a message box, and the
// event loop goes on with the next event. While the application is closing
// down nothing is left to keep alive, and the exception passes on.

#include <QApplication>

namespace gui
{
class CGuardedApplication : public QApplication
{
public:
    CGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Handlers that failed so far.
    int GetFailureCount() const noexcept { return m_failures; }

private:
    void OnFailure(const QString& what);

    int m_failures = 0;
};
}
