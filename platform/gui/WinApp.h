#pragma once
// The application object of the framework over QApplication: its event loop
// is the window-thread loop, its prompter shows every message box, and it is
// the last target of command routing. The program derives from it and
// overrides InitInstance and ExitInstance.

#include <memory>

#include "platform/gui/CmdTarget.h"
#include "platform/gui/DocView.h"
#include "platform/gui/FileDialogPrompter.h"
#include "platform/gui/MessageBoxPrompter.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/ScreenPlacement.h"
#include "platform/gui/WindowThreadLoop.h"

class QApplication;
class QPrinter;
class QWidget;

namespace gui
{
class CWinApp : public CCmdTarget
{
public:
    // Makes the QApplication (unless one exists; a CGuardedApplication, so
    // that an exception out of an event handler does not end the program) and
    // the window-thread loop, and installs the message box prompter and the
    // file chooser (unless ones are installed), the desktop's metrics, the
    // menu platform and the placement that keeps every window it shows on
    // the screen.
    CWinApp(int& argc, char** argv);
    ~CWinApp() override;

    // False ends the program before its loop runs.
    virtual bool InitInstance() { return true; }
    // The program's exit code.
    virtual int ExitInstance() { return 0; }
    // InitInstance, the event loop until the last window closes or Quit, then
    // ExitInstance.
    int Run();
    void Quit(int code = 0);

    CWindowThreadLoop& GetLoop() { return *m_loop; }
    CDocManager& GetDocManager() { return m_docManager; }
    // Opens a document file as the program opens its files (a file dropped
    // on a window, one handed over by a later start): through the framework's
    // document manager unless the program has its own.
    virtual CDocument* OpenDocumentFile(const std::wstring& path) { return m_docManager.OpenDocumentFile(path); }
    QWidget* GetMainWnd() const { return m_mainWnd; }
    void SetMainWnd(QWidget* window) { m_mainWnd = window; }

    // The printer the program prints on: its windows print and preview
    // there, so the page and printer chosen in Print Setup hold for all.
    QPrinter& GetPrinter();
    // The framework's Print Setup: the print setup dialog on that printer,
    // owned by the main window; whether the user confirmed it.
    bool OnFilePrintSetup();

    static CWinApp* Get() { return s_instance; }

private:
    std::unique_ptr<QApplication> m_ownApplication;
    std::unique_ptr<CWindowThreadLoop> m_loop;
    CMessageBoxPrompter m_prompter;
    platform::IPrompter* m_previousPrompter = nullptr;
    CFileDialogPrompter m_fileDialog;
    platform::IFileDialog* m_previousFileDialog = nullptr;
    CQtWindowMetrics m_metrics;
    CQtMenuPlatform m_menus;
    CDocManager m_docManager;
    QWidget* m_mainWnd = nullptr;
    CScreenPlacement m_placement;
    std::unique_ptr<QPrinter> m_printer;
    static CWinApp* s_instance;
};
}
