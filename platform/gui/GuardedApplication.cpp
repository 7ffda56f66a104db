#include "platform/gui/GuardedApplication.h"

#include <QTimer>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"

namespace gui
{
CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try
    {
        return QApplication::notify(receiver, event);
    }
    catch (const std::exception& error)
    {
        if (closingDown())
            throw;
        OnFailure(QString::fromLocal8Bit(error.what()));
    }
    catch (...)
    {
        if (closingDown())
            throw;
        OnFailure(QStringLiteral("an exception of an unknown kind"));
    }
    return false;
}

void CGuardedApplication::OnFailure(const QString& what)
{
    ++m_failures;
    const QString name = applicationDisplayName();
    std::fprintf(stderr, "%s: an event handler failed, its event was dropped: %s\n", name.toLocal8Bit().constData(),
                 what.toLocal8Bit().constData());
    std::fflush(stderr);
    if (m_failures != 1)
        return;
    // Told from an event of its own: the failed handler may have been in the
    // middle of anything, a message box's loop included.
    const std::wstring text = L"An action of the program could not be completed:\r\n" + FromQString(what) +
                              L"\r\n\r\nThe program goes on. Save your work; errors of this kind are now only "
                              L"logged.";
    QTimer::singleShot(0, this, [text, caption = FromQString(name)] {
        platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONERROR);
    });
}
}
