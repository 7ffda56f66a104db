#include "app/shell/ZentryDocManager.h"

#include <algorithm>
#include <cctype>

#include "app/shell/WorkbookFrame.h"
#include "app/shell/WorkbookServices.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocTemplate.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/DesktopIntegration.h"
#include "platform/windowing/Prompter.h"
#include "platform/registry/Registry.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/Text.h"
#include "platform/gui/DocView.h"
#include "settings/WorkbookAccountMapMngr.h"
#include "settings/WorkspaceManager.h"
#include "settings/WorkspaceServices.h"

#include <QApplication>

namespace
{
CZentryDocManager* g_current = nullptr;

bool LoadResourceString(uint32_t id, std::wstring& text)
{
    const auto package = platform::GetResourcePackage();
    return package && package->LoadString(id, text);
}

bool WriteShellString(platform::RegistryKey root, const std::wstring& subKey, const std::wstring& name,
                      const std::wstring& data)
{
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey key = 0;
    if (registry.CreateKey(root, subKey, platform::kKeySetValue, key) != platform::kRegistryOk)
        return false;
    std::string bytes = platform::ToUtf16LE(data);
    bytes.append(2, '\0');
    const bool written = registry.SetValue(key, name, platform::kRegSz, bytes.data(), bytes.size()) ==
                         platform::kRegistryOk;
    registry.CloseKey(key);
    return written;
}

// A string value of the shell's classes: the machine's classes first, the
// user's own when that fails (failures there are ignored).
void SetShellValue(const std::wstring& subKey, const std::wstring& name, const std::wstring& data)
{
    if (!WriteShellString(platform::kHkeyClassesRoot, subKey, name, data))
        WriteShellString(platform::kHkeyCurrentUser, L"Software\\Classes\\" + subKey, name, data);
}

std::string LowerAscii(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// The MIME type the desktop gives files of an extension.
std::string MimeTypeOfExtension(const std::wstring& extension)
{
    return "application/x-" + LowerAscii(platform::ToUtf8(extension.substr(extension.starts_with(L".") ? 1 : 0)));
}

// A window under which a dialog is open: disabled itself, or blocked by a
// modal dialog of the application or of that window.
bool IsWindowDisabled(const QWidget& window)
{
    if (!window.isEnabled())
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &window)
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    return modal->parentWidget() && modal->parentWidget()->window() == &window;
}

struct CReloadRecord
{
    std::wstring text;
    IWorkbookFrame* frame;
    Accounts::CAccount* account;
};
}

bool GetWorkbookDocString(std::wstring& text, int index)
{
    if (const CZentryDocManager* manager = CZentryDocManager::GetCurrent())
        return manager->GetDocString(text, index);
    std::wstring strings;
    return LoadResourceString(kWorkbookDocStringsId, strings) && gui::GetStringPart(strings, index, text);
}

bool IsWorkbookLink(const std::wstring& text)
{
    std::wstring scheme;
    if (!GetWorkbookDocString(scheme, gui::CDocTemplate::regFileTypeId))
        return false;
    scheme += L':';
    return text.size() >= scheme.size() && platform::EqualIgnoringCase(text.substr(0, scheme.size()), scheme);
}

CZentryDocManager::CZentryDocManager(IMwiMarshaller& marshaller, Accounts::IAccountList& accounts,
                                     CClientCore* clientCore, CZentryFrameContext* frameContext,
                                     CWorkbookAccountMapMngr& workbookAccounts)
    : m_marshaller(marshaller), m_accounts(accounts), m_clientCore(clientCore), m_workbookAccounts(workbookAccounts)
{
    if (frameContext)
    {
        std::unique_ptr<IZentryDocTemplate> workbookTemplate = GetWorkbookServices().CreateDocTemplate(
            std::wstring(), *frameContext, m_accounts, m_clientCore, 0, m_marshaller);
        m_defaultTemplate = workbookTemplate.get();
        AddDocTemplate(std::move(workbookTemplate));
    }
    m_accounts.SetNotificationSink(this);
    g_current = this;
}

CZentryDocManager::~CZentryDocManager()
{
    if (g_current == this)
        g_current = nullptr;
    // The account list may outlive the manager: it must not call it later.
    m_accounts.SetNotificationSink(nullptr);
    RemoveDocTemplate(m_defaultTemplate).reset();
    m_defaultTemplate = nullptr;
}

CZentryDocManager* CZentryDocManager::GetCurrent() noexcept { return g_current; }

bool CZentryDocManager::GetDocString(std::wstring& text, int index) const
{
    if (m_defaultTemplate)
        return m_defaultTemplate->GetDocString(text, index);
    std::wstring strings;
    return LoadResourceString(kWorkbookDocStringsId, strings) && gui::GetStringPart(strings, index, text);
}

std::wstring CZentryDocManager::DocString(int index) const
{
    std::wstring text;
    GetDocString(text, index);
    return text;
}

gui::CDocument* CZentryDocManager::OpenDocumentFile(const std::wstring& text)
{
    if (!text.empty())
        return OpenWorkbook(text, nullptr, false, nullptr, false);
    return m_defaultTemplate ? m_defaultTemplate->OpenDocumentFile(std::wstring(), true) : nullptr;
}

void CZentryDocManager::OnFileNew()
{
    if (m_defaultTemplate)
        m_defaultTemplate->OpenDocumentFile(std::wstring(), true);
}

CZentryDoc* CZentryDocManager::OpenWorkbook(const std::wstring& text, Accounts::CAccount* account, bool replace,
                                            IWorkbookFrame* frame, bool newFrame)
{
    IZentryDocTemplate* workbookTemplate = m_defaultTemplate;
    if (!workbookTemplate || frame)
        workbookTemplate = frame ? dynamic_cast<IZentryDocTemplate*>(frame->GetDocTemplate()) : nullptr;
    if (!workbookTemplate)
        return nullptr;

    std::wstring extension;
    if (GetWorkspaceExtension(extension) && text.find(extension) != std::wstring::npos)
    {
        std::wstring path;
        bool local = false;
        try
        {
            local = GetWorkbookServices().IsLocalFileLink(text, path);
        }
        catch (const XMalformedWorkbookLink&)
        {
            // Not a link at all: the template reports it.
        }
        if (local)
        {
            // A workspace link: its workspace is loaded.
            const size_t slash = path.rfind(L'/');
            if (slash == std::wstring::npos || slash == 0)
                return nullptr;
            if (IWorkspaceServices* workspace = GetWorkspaceServices())
                workspace->LoadWorkspace(path.substr(0, slash), path.substr(slash + 1));
            const auto& documents = workbookTemplate->GetDocuments();
            return documents.empty() ? nullptr : dynamic_cast<CZentryDoc*>(documents.front().get());
        }
    }
    m_workbookAccounts.SetCurrentWorkbook(text);
    return workbookTemplate->OpenWorkbook(text, true, account, replace, frame, newFrame);
}

CZentryDoc* CZentryDocManager::OpenWorkbookInNewFrame(const std::wstring& text)
{
    return OpenWorkbook(text, nullptr, true, nullptr, true);
}

bool CZentryDocManager::OnDDECommand(const std::wstring& command)
{
    static constexpr std::wstring_view kOpen = L"[open(\"";
    static constexpr std::wstring_view kClose = L"\")]";
    if (command.size() < kOpen.size() + kClose.size() ||
        !platform::EqualIgnoringCase(std::wstring_view(command).substr(0, kOpen.size()), kOpen) ||
        !command.ends_with(kClose))
        return false;
    const std::wstring target = command.substr(kOpen.size(), command.size() - kOpen.size() - kClose.size());
    if (target.empty())
        return false;
    OpenDocumentFile(target);
    return true;
}

void CZentryDocManager::AutoConnectAccounts(void* parent)
{
    for (Accounts::CAccount* account : m_accounts.GetAccounts())
        if (auto* own = dynamic_cast<QuintrelServers::IKxAccount*>(account); own && own->GetAutoConnect())
            own->Connect(parent, true);
}

bool CZentryDocManager::ForEachWorkbookFrame(const std::function<int(IWorkbookFrame&)>& callback)
{
    bool refused = false;
    for (gui::CFrameWnd* window : m_marshaller.GetApplicationFrames())
    {
        auto* frame = dynamic_cast<IWorkbookFrame*>(window);
        if (!frame)
            continue;
        const int answer = callback(*frame);
        if (answer == 0)
            continue;
        refused = true;
        if (answer == 2)
            break;
    }
    return !refused;
}

void CZentryDocManager::ReloadWorkbooks()
{
    std::vector<CReloadRecord> records;
    for (gui::CFrameWnd* window : m_marshaller.GetApplicationFrames())
    {
        auto* frame = dynamic_cast<IWorkbookFrame*>(window);
        auto* document = window ? dynamic_cast<CZentryDoc*>(window->GetActiveDocument()) : nullptr;
        if (!frame || !document)
            continue;
        if (IsWindowDisabled(*window))
        {
            std::wstring caption;
            LoadResourceString(kWarningCaptionStringId, caption);
            platform::MessageBox(kDialogOpenWarning, caption,
                                 platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TASKMODAL);
            return;
        }
        if (IsWorkbookLink(document->GetTitle()))
        {
            for (Accounts::CAccount* account : m_accounts.GetAccounts())
                if (account->key == document->GetLinkAccountId() &&
                    account->GetTypeId() == QuintrelServers::kKxAccountTypeId)
                    records.push_back({document->GetTitle(), frame, account});
        }
        else if (!document->GetPathName().empty())
            records.push_back({document->GetPathName(), frame, nullptr});
    }
    for (const CReloadRecord& record : records)
        OpenWorkbook(record.text, record.account, true, record.frame, false);
}

void CZentryDocManager::OnAccountConnectionChanged(Accounts::CAccount& account, int32_t autoConnect)
{
    auto* own = dynamic_cast<QuintrelServers::IKxAccount*>(&account);
    if (autoConnect != 1 || !own)
        return;
    std::wstring text;
    if (!own->GetStartupWorkbook(text))
        return;
    if (text.empty())
        text = GetFileTypeId() + L"://" + own->GetServerName();
    OpenWorkbook(text, &account, false, nullptr, false);
}

void CZentryDocManager::OnServerWorkbooksUpdated(Accounts::CAccount& account)
{
    if (!dynamic_cast<QuintrelServers::IKxAccount*>(&account))
        return;
    std::vector<CReloadRecord> records;
    for (gui::CFrameWnd* window : m_marshaller.GetApplicationFrames())
    {
        auto* frame = dynamic_cast<IWorkbookFrame*>(window);
        auto* document = window ? dynamic_cast<CZentryDoc*>(window->GetActiveDocument()) : nullptr;
        if (frame && document && IsWorkbookLink(document->GetTitle()) && document->GetLinkAccountId() >= 0 &&
            document->GetLinkAccountId() == account.key)
            records.push_back({document->GetTitle(), frame, &account});
    }
    for (const CReloadRecord& record : records)
        if (auto* workbookTemplate = dynamic_cast<IZentryDocTemplate*>(record.frame->GetDocTemplate()))
            if (workbookTemplate->NotifyWorkbookUpdated(record.text, *record.frame))
                break;
}

void CZentryDocManager::RegisterShellFileTypes(bool compat)
{
    const std::string executable = platform::ExecutablePath();
    if (executable.empty() || !m_defaultTemplate)
        return;
    const std::wstring typeId = GetFileTypeId();
    if (typeId.empty())
        return;
    std::wstring typeName = GetFileTypeName();
    if (typeName.empty())
        typeName = typeId;
    const std::wstring modulePath = L"\"" + platform::FromUtf8(executable) + L"\"";
    std::wstring ddeName = platform::FromUtf8(executable.substr(executable.rfind('/') + 1));
    if (const size_t dot = ddeName.rfind(L'.'); dot != std::wstring::npos && dot != 0)
        ddeName.resize(dot);

    SetShellValue(typeId, L"", typeName);
    SetShellValue(typeId, L"URL Protocol", L"");
    SetShellValue(typeId + L"\\shell\\open\\command", L"", modulePath + L" /dde");
    SetShellValue(typeId + L"\\shell\\open\\ddeexec", L"", kDdeOpenCommand);
    SetShellValue(typeId + L"\\shell\\open\\ddeexec\\application", L"", ddeName);
    if (compat)
    {
        SetShellValue(typeId + L"\\DefaultIcon", L"", modulePath + L",0");
        SetShellValue(typeId + L"\\shell\\print\\command", L"", modulePath + L" /p \"%1\"");
        SetShellValue(typeId + L"\\shell\\print\\ddeexec\\application", L"", ddeName);
        SetShellValue(typeId + L"\\shell\\printto\\command", L"",
                      modulePath + L" /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        SetShellValue(typeId + L"\\shell\\printto\\ddeexec\\application", L"", ddeName);
    }

    platform::DesktopHandler handler;
    handler.id = LowerAscii(platform::ToUtf8(ddeName));
    handler.name = platform::GetApplicationTitle();
    handler.executable = executable;
    handler.arguments = {"/dde"};
    handler.scheme = typeId;
    const std::wstring workbookExtension = GetFilterExtension();
    if (!workbookExtension.empty())
    {
        SetShellValue(workbookExtension, L"", typeId);
        if (compat)
            SetShellValue(workbookExtension + L"\\ShellNew", L"NullFile", L"");
        handler.fileTypes.push_back({workbookExtension, MimeTypeOfExtension(workbookExtension), typeName});
    }
    if (std::wstring workspaceExtension; GetWorkspaceExtension(workspaceExtension))
    {
        SetShellValue(workspaceExtension, L"", typeId);
        if (compat)
            SetShellValue(workspaceExtension + L"\\ShellNew", L"NullFile", L"");
        handler.fileTypes.push_back({workspaceExtension, MimeTypeOfExtension(workspaceExtension), typeName});
    }
    platform::RegisterDesktopHandler(handler);
}
