#include "platform/gui/WinApp.h"

#include <QApplication>
#include <QPrinter>
#include <QWidget>

#include "platform/gui/DefaultColormap.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GXGridPrinter.h"
#include "platform/gui/KeyLocks.h"
#include "platform/gui/OwnerWindow.h"
#include "platform/gui/Resources.h"

namespace gui
{
CWinApp* CWinApp::s_instance = nullptr;

CWinApp::CWinApp(int& argc, char** argv)
    : m_placement([]() -> QWidget* { return s_instance ? s_instance->GetMainWnd() : nullptr; })
{
    if (!QApplication::instance())
        m_ownApplication = std::make_unique<CGuardedApplication>(argc, argv);
    UseDesktopIconTheme();
    UseDefaultColormapOnX11();
    UseKeyLocksOfX11();
    TellOwnersOnX11();
    m_loop = std::make_unique<CWindowThreadLoop>();
    // A prompter or chooser installed before (a test's) stays.
    if (!platform::GetPrompter())
        m_previousPrompter = platform::SetPrompter(&m_prompter);
    if (!platform::GetFileDialog())
        m_previousFileDialog = platform::SetFileDialog(&m_fileDialog);
    platform::SetWindowMetricsSource(&m_metrics);
    platform::SetMenuPlatform(&m_menus);
    SetApplicationCmdTarget(this);
    QApplication::instance()->installEventFilter(&m_placement);
    s_instance = this;
}

CWinApp::~CWinApp()
{
    if (QApplication::instance())
        QApplication::instance()->removeEventFilter(&m_placement);
    m_docManager.CloseAllDocuments();
    if (GetApplicationCmdTarget() == this)
        SetApplicationCmdTarget(nullptr);
    if (platform::GetPrompter() == &m_prompter)
        platform::SetPrompter(m_previousPrompter);
    if (platform::GetFileDialog() == &m_fileDialog)
        platform::SetFileDialog(m_previousFileDialog);
    if (platform::GetMenuPlatform() == &m_menus)
        platform::SetMenuPlatform(nullptr);
    if (&platform::GetWindowMetrics() == &m_metrics)
        platform::SetWindowMetricsSource(nullptr);
    m_loop.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

int CWinApp::Run()
{
    if (!InitInstance())
        return ExitInstance();
    // What the start closed or let go (a frame a workspace replaced) goes
    // now, while no loop runs. The toolkit would keep a deletion asked for
    // while an event was delivered before any loop ran (a shown window's
    // close comes that way) until its loop ended, at the exit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::exec();
    return ExitInstance();
}

void CWinApp::Quit(int code) { QApplication::exit(code); }

QPrinter& CWinApp::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool CWinApp::OnFilePrintSetup() { return CGXGridPrinter::PrintSetup(GetPrinter(), m_mainWnd); }
}
