#include "app/shell/ZentryAppModule.h"

#include "app/shell/WebPageLoad.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <boost/format.hpp>

#include <QApplication>
#include <QEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "ZentryVersionTable.h"
#include "app/shell/PlainWorkbookServices.h"
#include "app/shell/StandardApplicationFrameContext.h"
#include "app/shell/SplashScreen.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocManager.h"
#include "app/shell/ZentryFrameMenuManager.h"
#include "app/shell/ZentryRecentFileList.h"
#include "app/shell/ZentryStatusBar.h"
#include "app/shell/ZentryToolbarsManager.h"
#include "foundation/CrashReporter.h"
#include "foundation/Exception.h"
#include "platform/system/ChildProcess.h"
#include "platform/files/File.h"
#include "platform/gui/Document.h"
#include "platform/windowing/FileDialog.h"
#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "platform/system/SingleInstanceLock.h"
#include "platform/text/Text.h"
#include "platform/gui/QtText.h"
#include "records/RecordTypes.h"
#include "session/ClientCore.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/MarketEventManager.h"
#include "settings/ConfigurationFolder.h"
#include "settings/FileReader.h"
#include "settings/PersistableDispatch.h"
#include "settings/OpenDlg.h"
#include "settings/ToolsOptionsDialog.h"
#include "settings/ToolsOptionsManager.h"
#include "ui/dialogs/KXAboutBox.h"

namespace
{
// Files handed over by later starts wait at most that many at a time, and
// look again that often whether they may be opened.
constexpr size_t kMostHandedOverFiles = 32;
constexpr int kHandOverRetryMs = 100;

// The caption of start-up messages: the program file's name.
std::wstring ProgramName()
{
    const std::string path = platform::ExecutablePath();
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name.empty() ? std::wstring(L"Zentry8") : platform::FromUtf8(name);
}

std::vector<std::wstring> Arguments(int argc, char** argv)
{
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(platform::FromUtf8(argv[i]));
    return arguments;
}

// The folder and named location the command line asks for (the named
// location first); each invalid value is reported and ignored. Run once the
// framework's application object exists, as its message boxes need it.
CZentryModule::CStartLocation ScanCommandLine(int argc, char** argv)
{
    const std::vector<std::wstring> arguments = Arguments(argc, argv);
    CZentryModule::CStartLocation result;

    CZentryCommandLineInfo namedScan;
    platform::ParseCommandLine(namedScan, arguments);
    if (namedScan.HasNamedConfigDirectory())
    {
        const std::wstring name = namedScan.GetNamedConfigDirectory();
        if (IsValidNamedConfigLocation(name))
            result.namedLocation = name;
        else
            platform::MessageBox(L"The Named Config Location \"" + name + L"\" is not valid.", ProgramName(),
                                 platform::MB_OK);
    }

    CZentryCommandLineInfo pathScan;
    platform::ParseCommandLine(pathScan, arguments);
    if (pathScan.HasFilePath() && !pathScan.GetFilePath().empty())
    {
        std::wstring folder = pathScan.GetFilePath();
        std::error_code error;
        if (std::filesystem::is_directory(platform::ToNativePath(folder), error))
        {
            if (folder.back() != L'/' && folder.back() != L'\\')
                folder += L'/';
            result.configurationFolder = folder;
        }
        else
            platform::MessageBox(L"The path \"" + folder + L"\" specified on the command line does not exist.",
                                 ProgramName(), platform::MB_OK);
    }
    return result;
}


// Reads the resource package; null when it cannot be read or parsed.
std::shared_ptr<platform::CResourcePackage> ReadPackage(const std::wstring& path)
{
    std::ifstream file(platform::ToNativePath(path), std::ios::binary);
    if (path.empty() || !file)
        return nullptr;
    std::ostringstream text;
    text << file.rdbuf();
    auto package = std::make_shared<platform::CResourcePackage>();
    std::wstring error;
    if (!package->Parse(text.str(), error))
        return nullptr;
    return package;
}

CToolsOptionsManager& Options()
{
    return CToolsOptionsManager::Instance(GetConfigurationFolder().c_str(), GetProgramDefaultsFolder().c_str());
}

// Keeps the effective SaveWorkspaceOnExit and switches it off while a
// reload runs; puts it back however the reload ends.
class CSaveWorkspaceOnExitOff
{
public:
    CSaveWorkspaceOnExitOff() : m_settings(Options().GetGeneralSettings()), m_kept(m_settings.GetSaveWorkspaceOnExit())
    {
        m_settings.SetSaveWorkspaceOnExit(false);
    }
    ~CSaveWorkspaceOnExitOff() { m_settings.SetSaveWorkspaceOnExit(m_kept); }
    CSaveWorkspaceOnExitOff(const CSaveWorkspaceOnExitOff&) = delete;
    CSaveWorkspaceOnExitOff& operator=(const CSaveWorkspaceOnExitOff&) = delete;

private:
    CGeneralSettings& m_settings;
    bool m_kept;
};
}

// Turns the toolkit's locale change into the hidden data window's settings
// change of the "intl" section.
class CZentryAppModule::CLocaleChangeWatch : public QObject
{
public:
    explicit CLocaleChangeWatch(CZentryAppModule& application) : m_application(application)
    {
        qApp->installEventFilter(this);
    }
    ~CLocaleChangeWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange && watched == qApp)
            if (CHiddenDataWnd* window = m_application.GetHiddenDataWindow())
                window->SendSettingChange(0, L"intl");
        return QObject::eventFilter(watched, event);
    }

private:
    CZentryAppModule& m_application;
};

CZentryAppModule::CZentryAppModule(int& argc, char** argv)
    : gui::CWinApp(argc, argv), CZentryGuiEnvironment(),
      CZentryModule(std::wstring(), ScanCommandLine(argc, argv)),
      m_arguments(Arguments(argc, argv))
{
    // The folder a relative default workbook is taken from.
    GetStartupDirectory();
    CStandardApplicationFrameContext::CFactoryMakers makers;
    makers.frameMenu = [] { return std::make_unique<CMfcBasedFrameMenuManager::CMyFactory>(); };
    makers.statusBar = [] { return std::make_unique<CMfcStatusBar::CMyFactory>(); };
    makers.toolbars = [] { return std::make_unique<CMfcBasedZentryToolbarsManager::CMyFactory>(); };
    m_frameContext = std::make_unique<CStandardApplicationFrameContext>(&GetShortcutMapper(), makers);
    m_launcher = std::make_unique<CHtmlPopupWnd::CLauncher>();
    RegisterCommands();
}

CZentryAppModule::~CZentryAppModule()
{
    gui::SetRecentFileListAdder(nullptr);
    Stop();
    m_docManager.reset();
    if (m_plainWorkbooks && HasWorkbookServices() && &GetWorkbookServices() == m_plainWorkbooks.get())
        SetWorkbookServices(nullptr);
    m_launcher.reset();
    m_frameContext.reset();
}

void CZentryAppModule::RegisterCommands()
{
    OnCommand(kFileNew, [this] {
        if (m_docManager)
            m_docManager->OnFileNew();
    });
    OnCommand(kFrameworkFileNew, [this] {
        if (m_docManager)
            m_docManager->OnFileNew();
    });
    OnCommand(kOpenWorkbook, [this] { OnOpenWorkbook(); });
    OnCommand(kReloadWorkbooks, [this] { OnReloadWorkbooks(); });
    OnCommand(kExit, [this] {
        if (QueryExit())
            GetMarshaller().CloseAllFrames();
    });
    OnCommand(kAbout, [this] { OnAbout(); });
    OnCommand(kPrintSetup, [this] { OnFilePrintSetup(); });
    OnCommand(kAccounts, [this] { OnAccounts(); });
    OnCommand(kConnect, [this] { OnConnect(); });
    OnCommand(kDisconnect, [this] { OnDisconnect(); });
    OnCommand(kKeyboardShortcuts, [this] { OnKeyboardShortcuts(); });
    OnCommand(kToolsOptions, [] { Options().ShowDialog(4, nullptr); });
    OnCommand(kSaveWorkspaceAs, [this] {
        if (CheckWorkbooksHaveFiles())
            OnSaveWorkspaceAs();
    });
    OnCommand(kSaveWorkspace, [this] {
        if (CheckWorkbooksHaveFiles())
            OnSaveWorkspace();
    });
    OnCommand(kOpenWorkspace, [this] { OnOpenWorkspace(); });
    OnCommand(kReloadWorkspace, [this] { OnReloadWorkspace(); });
    OnCommand(kSetDefaultWorkspace, [] {
        CWorkspaceManager::Instance().SetAsDefaultWorkspace();
    });
    // The market events window, for a user who may see the events of one
    // of the sessions.
    OnCommand(kMarketEvents, [this] { ReopenMarketEvents(L""); });
    OnUpdateCommandUI(kMarketEvents, [this](gui::CCmdUI& ui) {
        bool mayView = false;
        if (CClientCore* core = GetClientCore())
            for (const auto& [key, session] : core->GetSessionCollection().GetSessions())
                mayView = mayView || (session && CMarketEventManager::CanViewMarketEvents(
                                                     session->GetTradingDB().GetPermissions()));
        ui.Enable(mayView);
    });
}

void CZentryAppModule::ShowStartupError(const std::wstring& text)
{
    platform::MessageBox(text, ProgramName(), platform::MB_OK | platform::MB_ICONERROR);
}

bool CZentryAppModule::InitInstance()
{
    // 1-2. Record types and the crash reports' folder. A configuration
    // folder that cannot be made ends the start with its reason.
    InitialiseRecordTypes(GetClientManifest());
    std::wstring configurationFolder;
    try
    {
        configurationFolder = GetConfigurationFolder();
    }
    catch (const std::exception& e)
    {
        ShowStartupError(GetExceptionMessage(e));
        return false;
    }
    CCrashReporter::Instance().SetReportFolder(configurationFolder);

    // 3-5. The resource package beside the program, of the program's version.
    const std::wstring programFolder = GetApplicationFolder();
    std::shared_ptr<platform::CResourcePackage> package =
        programFolder.empty() ? nullptr : ReadPackage(MakeFilePath(programFolder, L"config", L".res"));
    if (!package)
    {
        ShowStartupError(kConfigMissingText);
        return false;
    }
    platform::SetResourcePackage(package);
    if (package->GetProductVersion() != ZENTRY_VERSION_TEXT)
    {
        ShowStartupError(kConfigVersionText);
        return false;
    }
    // 6. The application's title (string 0xE000) names the program from now on.
    if (std::wstring title; TryLoadStringResource(platform::kApplicationTitleStringId, title))
        QCoreApplication::setApplicationName(gui::ToQString(title));

    // 8. The command line.
    CZentryCommandLineInfo commandLine;
    platform::ParseCommandLine(commandLine, m_arguments);

    // One running program per configuration folder: a later start hands over
    // its file or link and ends.
    bool handedOver = false;
    AcquireInstanceLock(commandLine, handedOver);
    if (handedOver)
    {
        m_handedOver = true;
        return false;
    }
    // A run that crashed left its report: the user learns where it is.
    if (const std::wstring report = CCrashReporter::Instance().TakeEarlierReport(); !report.empty())
        platform::MessageBox(ProgramName() + L" ended unexpectedly the last time it ran. A report of what happened "
                                            L"was written to\n" + report,
                             ProgramName(), platform::MB_OK | platform::MB_ICONWARNING);

    // 9. The splash window.
    CSplashScreen* splash = nullptr;
    if (commandLine.m_bShowSplash)
    {
        splash = new CSplashScreen();
        std::wstring status;
        if (TryLoadStringResource(kSplashStatusString, status))
            splash->SetStatusText(status);
        else
            splash->HideTexts();
        if (splash->Create(nullptr))
            splash->repaint();
        else
        {
            delete splash;
            splash = nullptr;
        }
    }

    // 10-11. The core module, its sockets, hidden window and timed-callback
    // thread; the saved state even when they failed.
    bool good = Start(nullptr, &m_launcherFactory);
    if (good)
        good = StartSockets(0);
    LoadSavedState();

    // The desktop's regional settings changed: what WM_WININICHANGE with
    // "intl" tells the hidden data window.
    if (good)
        m_localeWatch = std::make_unique<CLocaleChangeWatch>(*this);

    // 12-13. The connection message box and the document manager.
    if (good)
    {
        CreateConnectionMsgBox();
        if (!HasWorkbookServices())
        {
            m_plainWorkbooks = std::make_unique<CPlainWorkbookServices>();
            SetWorkbookServices(m_plainWorkbooks.get());
        }
        m_docManager = CreateDocManager(m_frameContext.get());
        std::wstring product;
        TryLoadStringResource(kRegistryKeyString, product);
        const std::wstring profileKey = L"Software\\" + product + L"\\" + platform::GetApplicationTitle();
        std::wstring scheme;
        std::wstring extension;
        GetWorkbookDocString(scheme, gui::CDocTemplate::regFileTypeId);
        GetWorkbookDocString(extension, gui::CDocTemplate::filterExt);
        m_recentFiles = CreateRecentFileList(kRecentFiles, profileKey, scheme, extension);
        // Every workbook saved or opened joins the list, which is written at
        // once, so that it outlives a crash as well as a restart.
        gui::SetRecentFileListAdder([list = m_recentFiles.get()](const std::wstring& name) {
            list->Add(name);
            list->WriteList();
        });
        m_docManager->RegisterShellFileTypes(true);
        InstallToolsOptionsDialog(Options(), {m_recentFiles.get(), m_docManager.get()});
    }

    // 14. The splash goes, good or not.
    if (splash)
        splash->close();

    // 15-16. The shell command, then the auto-connect accounts of a new-file
    // start.
    if (good)
    {
        const bool newFile = commandLine.m_nShellCommand == platform::CCommandLineInfo::FileNew;
        std::wstring ddeFile;
        if (commandLine.m_nShellCommand == platform::CCommandLineInfo::FileDDE)
        {
            ddeFile = commandLine.m_strFileName;
            commandLine.m_nShellCommand = platform::CCommandLineInfo::FileNew;
            commandLine.m_strFileName.clear();
            m_defaultWorkbookAllowed = false;
        }
        const bool openFile = commandLine.m_nShellCommand == platform::CCommandLineInfo::FileOpen;
        if (OpenDefaultWorkbook(commandLine) && !ProcessShellCommand(commandLine))
            good = openFile && GetMainWnd();
        // The file of a shell open arrives as the open command it would send.
        if (good && !ddeFile.empty())
            m_docManager->OnDDECommand(L"[open(\"" + ddeFile + L"\")]");
        if (good && newFile)
        {
            m_docManager->AutoConnectAccounts(GetMainWnd());
            if (!GetMainWnd())
            {
                ShowStartupError(kNoWorkbookText);
                good = false;
            }
            else if (!GetMainWnd()->hasFocus())
            {
                GetMainWnd()->activateWindow();
                GetMainWnd()->setFocus();
            }
        }
    }

    // 17. Settings are saved at stop only after a complete start.
    SetStartupCompleted(good);
    return good;
}

bool CZentryAppModule::AcquireInstanceLock(const platform::CCommandLineInfo& commandLine, bool& handedOver)
{
    handedOver = false;
    // A print start prints and ends on its own: the running program would
    // only open the file.
    if (commandLine.m_nShellCommand == platform::CCommandLineInfo::FilePrint ||
        commandLine.m_nShellCommand == platform::CCommandLineInfo::FilePrintTo)
        return false;
    std::wstring target;
    if (commandLine.m_nShellCommand != platform::CCommandLineInfo::FileNew)
        target = commandLine.m_strFileName;
    auto lock = std::make_unique<platform::SingleInstanceLock>();
    switch (lock->Acquire(platform::ToNativePath(GetConfigurationFolder()), target))
    {
    case platform::SingleInstanceLock::EResult::HandedOver: handedOver = true; return false;
    case platform::SingleInstanceLock::EResult::Failed:
        // Another user's or an unsafe runtime folder: run alone, take nothing.
        return false;
    case platform::SingleInstanceLock::EResult::Primary: break;
    }
    m_instanceLock = std::move(lock);
    m_instanceNotifier = new QSocketNotifier(m_instanceLock->GetDescriptor(), QSocketNotifier::Read, qApp);
    QObject::connect(m_instanceNotifier, &QSocketNotifier::activated, [this] { OnInstanceRequest(); });
    return true;
}

void CZentryAppModule::OnInstanceRequest()
{
    std::wstring target;
    if (!m_instanceLock || !m_instanceLock->ReceiveRequest(target))
        return;
    if (QWidget* main = GetMainWnd())
    {
        if (main->isMinimized())
            main->showNormal();
        main->raise();
        main->activateWindow();
    }
    if (target.empty() || !m_docManager || m_handedOverFiles.size() >= kMostHandedOverFiles)
        return;
    m_handedOverFiles.push_back(target);
    OpenHandedOverFile();
}

void CZentryAppModule::OpenHandedOverFile()
{
    if (m_handedOverFiles.empty() || !m_docManager)
        return;
    // A dialog open (or its loop still unwinding) may work on the workbook
    // the file would replace.
    if (!m_handOverRetry)
    {
        m_handOverRetry = std::make_unique<QTimer>();
        m_handOverRetry->setSingleShot(true);
        QObject::connect(m_handOverRetry.get(), &QTimer::timeout, [this] { OpenHandedOverFile(); });
    }
    QWidget* main = GetMainWnd();
    if (QApplication::activeModalWidget() || (main && !main->isEnabled()) ||
        QThread::currentThread()->loopLevel() > 1)
    {
        m_handOverRetry->start(kHandOverRetryMs);
        return;
    }
    const std::wstring target = std::move(m_handedOverFiles.front());
    m_handedOverFiles.pop_front();
    m_docManager->OnDDECommand(L"[open(\"" + target + L"\")]");
    if (!m_handedOverFiles.empty())
        m_handOverRetry->start(0);
}

bool CZentryAppModule::ProcessShellCommand(platform::CCommandLineInfo& commandLine)
{
    switch (commandLine.m_nShellCommand)
    {
    case platform::CCommandLineInfo::FileNew:
        m_docManager->OnFileNew();
        return true;
    case platform::CCommandLineInfo::FileOpen: return OpenDocumentFile(commandLine.m_strFileName) != nullptr;
    case platform::CCommandLineInfo::FilePrint:
    case platform::CCommandLineInfo::FilePrintTo:
        // A print start prints the workbook and ends: its start never
        // completes, whether the print succeeded or not.
        m_printed = PrintWorkbookFile(commandLine.m_strFileName,
                                      commandLine.m_nShellCommand == platform::CCommandLineInfo::FilePrintTo
                                          ? &commandLine.m_strPrinterName
                                          : nullptr);
        return false;
    case platform::CCommandLineInfo::FileDDE: return true;
    }
    return true;
}

bool CZentryAppModule::PrintWorkbookFile(const std::wstring& path, const std::wstring* printerName)
{
    QPrinter& printer = GetPrinter();
    if (printerName)
    {
        const QPrinterInfo named = QPrinterInfo::printerInfo(gui::ToQString(*printerName));
        if (printerName->empty() || named.isNull())
        {
            ShowStartupError((boost::wformat(kUnknownPrinterText) % *printerName % path).str());
            return false;
        }
        printer.setPrinterName(named.printerName());
    }
    // The document manager tells the user why a workbook does not open.
    auto* workbook = dynamic_cast<CZentryDoc*>(OpenDocumentFile(path));
    if (!workbook)
        return false;
    if (workbook->GetServices().PrintWorkbook(*workbook, printer) > 0)
        return true;
    ShowStartupError((boost::wformat(kNotPrintedText) % path).str());
    return false;
}

bool CZentryAppModule::OpenDefaultWorkbook(platform::CCommandLineInfo& commandLine)
{
    if (!m_defaultWorkbookAllowed || commandLine.m_nShellCommand != platform::CCommandLineInfo::FileNew)
        return true;
    const std::wstring setting = Options().GetGeneralSettings().GetDefaultWorkbook();
    if (setting.empty())
        return true;
    gui::CDocument* opened = m_docManager->OpenDocumentFile(std::wstring());
    // The framework's step has nothing left to do.
    commandLine.m_nShellCommand = platform::CCommandLineInfo::FileDDE;
    auto* workbook = dynamic_cast<CZentryDoc*>(opened);
    if (!workbook || !workbook->GetWorkbookFrame())
        return true;
    const std::wstring location = ResolveRelativeLocation(GetStartupDirectory(), setting);
    return m_docManager->OpenWorkbook(location, nullptr, false, workbook->GetWorkbookFrame(), false) == nullptr;
}

int CZentryAppModule::ExitInstance()
{
    m_localeWatch.reset();
    CloseModelessWindows();
    // The pop-ups' page loads run on the thread pool that the end of the
    // program waits for: none of them goes on fetching.
    CWebPageLoad::StopAll();
    Stop();
    gui::SetRecentFileListAdder(nullptr);
    if (m_recentFiles)
        m_recentFiles->WriteList();
    return m_handedOver || m_printed || IsStartupCompleted() ? 0 : 1;
}

gui::CDocument* CZentryAppModule::OpenDocumentFile(const std::wstring& path)
{
    if (!m_docManager)
        return nullptr;
    return m_docManager->OpenWorkbook(path, nullptr, false, nullptr, false);
}

void CZentryAppModule::OnOpenWorkbook()
{
    for (;;)
    {
        std::vector<std::wstring> recentFiles;
        if (m_recentFiles)
            for (int i = 0; i < m_recentFiles->GetSize(); ++i)
                recentFiles.push_back((*m_recentFiles)[i]);
        COpenDlg dialog(&recentFiles, m_docManager.get(), GetMainWnd());
        if (dialog.DoModal() != gui::IDOK)
            return;
        if (OpenDocumentFile(dialog.GetPath()))
            return;
    }
}

void CZentryAppModule::OnAbout()
{
    CKXAboutBox about(GetApplicationFolder());
    if (std::wstring title; TryLoadStringResource(platform::kApplicationTitleStringId, title))
        about.setWindowTitle(gui::ToQString(L"About " + title));
    about.SetIcon(kAboutIcon);
    about.DoModal();
}

void CZentryAppModule::OnReloadWorkbooks()
{
    if (!m_docManager)
        return;
    CSaveWorkspaceOnExitOff off;
    m_docManager->ReloadWorkbooks();
}

bool CZentryAppModule::AllWorkbookFramesMayClose()
{
    if (!m_docManager)
        return true;
    return m_docManager->ForEachWorkbookFrame([](IWorkbookFrame& frame) {
        auto* window = dynamic_cast<gui::CFrameWnd*>(&frame);
        gui::CDocument* document = window ? window->GetActiveDocument() : nullptr;
        return !document || document->CanCloseFrame(window) ? 0 : 2;
    });
}

void CZentryAppModule::OnReloadWorkspace()
{
    CSaveWorkspaceOnExitOff off;
    if (!AllWorkbookFramesMayClose())
        return;
    CWorkspaceManager::Instance().ReloadWorkspace();
}

void CZentryAppModule::OnOpenWorkspace()
{
    if (AllWorkbookFramesMayClose())
        ShowWorkspaceDialog(true);
}
