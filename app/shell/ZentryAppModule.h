#pragma once
// The program's application object. It reads the command line, loads the
// resource package "config" beside the program and checks its version,
// shows the splash window, starts the core module, creates the document
// manager, the recent-file list and the shell registration, runs the shell
// command or opens the configured default workbook, and at exit closes the
// core module's windows and stops it. A later start of the program with the
// same configuration folder hands its file or link to the running one (or
// brings it to the front) and ends. Apart from start-up and shut-down it
// routes a fixed set of application commands.

#include <deque>
#include <memory>
#include <string>

#include "app/shell/HtmlPopupWnd.h"
#include "app/shell/ZentryCommandLineInfo.h"
#include "app/shell/ZentryGuiEnvironment.h"
#include "app/shell/ZentryModule.h"
#include "platform/gui/WinApp.h"

class CSplashScreen;
class IWorkbookServices;
class CStandardApplicationFrameContext;
class CZentryRecentFileList;
class QSocketNotifier;
class QTimer;
namespace platform
{
class SingleInstanceLock;
}

class CZentryAppModule : public gui::CWinApp, public CZentryGuiEnvironment, public CZentryModule
{
public:
    // Resource ids the application object uses.
    static constexpr uint32_t kSplashStatusString = 2017;
    static constexpr uint32_t kRegistryKeyString = 2015;
    static constexpr uint32_t kAboutIcon = 128;
    static constexpr int kRecentFiles = 5;

    // Application commands.
    enum ECommand : uint32_t
    {
        kFileNew = 32826,
        kFrameworkFileNew = 57600,
        kOpenWorkbook = 32840,
        kReloadWorkbooks = 32984,
        kExit = 57665,
        kAbout = 57664,
        kPrintSetup = 57606,
        kAccounts = 32872,
        kConnect = 33066,
        kDisconnect = 33070,
        kKeyboardShortcuts = 32909,
        kToolsOptions = 32977,
        kSaveWorkspaceAs = 32979,
        kSaveWorkspace = 32980,
        kOpenWorkspace = 32978,
        kReloadWorkspace = 33047,
        kSetDefaultWorkspace = 33111,
        kMarketEvents = 33073,
    };

    static constexpr const wchar_t* kConfigMissingText = L"Could not find config.dll. The application will now exit.";
    static constexpr const wchar_t* kConfigVersionText =
        L"The file config.dll is either corrupt or is not compatible with this application.";
    static constexpr const wchar_t* kNoWorkbookText = L"Failed to load any workbooks. The application will now exit.";
    static constexpr const wchar_t* kUnknownPrinterText =
        L"The printer \"%1%\" was not found. The workbook \"%2%\" was not printed.";
    static constexpr const wchar_t* kNotPrintedText =
        L"The workbook \"%1%\" was not printed: the printer could not start or the workbook has no sheet to print.";

    // The command line is the process's arguments (argv[0] the program).
    CZentryAppModule(int& argc, char** argv);
    ~CZentryAppModule() override;

    bool InitInstance() override;
    int ExitInstance() override;
    // The file as a workbook, or the workbook link it holds.
    gui::CDocument* OpenDocumentFile(const std::wstring& path) override;

    // CZentryGuiEnvironment and CZentryModule
    QWidget* GetMainWindow() const override { return GetMainWnd(); }
    QWidget* GetOwnerWindow() const override { return CZentryModule::GetOwnerWindow(); }
    CWebPagePopupLauncher* GetWebPopupLauncher() const override { return m_launcher.get(); }
    bool ControlsOwnerWindow() const override { return false; }
    CZentryDocManager* GetDocManager() override { return m_docManager.get(); }
    const CZentryDocManager* GetDocManager() const override { return m_docManager.get(); }

    // True while the program is the running one of its configuration folder.
    bool HoldsInstanceLock() const noexcept { return m_instanceLock != nullptr; }
    // True when this start handed its request to the running program.
    bool HandedOver() const noexcept { return m_handedOver; }
    // True when this start printed its workbook (a print start then ends).
    bool Printed() const noexcept { return m_printed; }
    CZentryRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }

    // Runs the shell command (or a DDE open of a file) after start-up.
    bool OpenDefaultWorkbook(platform::CCommandLineInfo& commandLine);

private:
    void RegisterCommands();
    bool AcquireInstanceLock(const platform::CCommandLineInfo& commandLine, bool& handedOver);
    void OnInstanceRequest();
    // Opens the next file a later start handed over, unless a dialog is
    // open; then it waits for the dialog to close.
    void OpenHandedOverFile();
    bool ProcessShellCommand(platform::CCommandLineInfo& commandLine);
    // Opens the workbook and prints its sheets on the program's printer, or
    // on the printer of that name when one is given (looked up before the
    // workbook is opened); a failure is told to the user.
    bool PrintWorkbookFile(const std::wstring& path, const std::wstring* printerName);
    void OnOpenWorkbook();
    void OnAbout();
    void OnReloadWorkbooks();
    void OnReloadWorkspace();
    void OnOpenWorkspace();
    void ShowStartupError(const std::wstring& text);

    std::vector<std::wstring> m_arguments;
    std::unique_ptr<CStandardApplicationFrameContext> m_frameContext;
    std::unique_ptr<CWebPagePopupLauncher> m_launcher;
    bool m_defaultWorkbookAllowed = true;
    std::unique_ptr<CZentryDocManager> m_docManager;
    std::unique_ptr<CZentryRecentFileList> m_recentFiles;
    std::unique_ptr<IWorkbookServices> m_plainWorkbooks;
    bool m_handedOver = false;
    bool m_printed = false;
    std::unique_ptr<platform::SingleInstanceLock> m_instanceLock;
    QSocketNotifier* m_instanceNotifier = nullptr;
    // Files later starts handed over, not yet opened, and what looks again
    // whether they may be.
    std::deque<std::wstring> m_handedOverFiles;
    std::unique_ptr<QTimer> m_handOverRetry;
    CHtmlPopupWnd::CLauncher::CMyFactory m_launcherFactory;
    class CLocaleChangeWatch;
    std::unique_ptr<CLocaleChangeWatch> m_localeWatch;
};
