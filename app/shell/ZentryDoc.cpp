#include "app/shell/ZentryDoc.h"

#include "app/shell/WorkbookFrame.h"
#include "app/shell/WorkbookServices.h"
#include "app/shell/ZentryDocManager.h"
#include "platform/files/File.h"
#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/DocView.h"
#include "platform/gui/WaitCursor.h"
#include "platform/gui/WinApp.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"

namespace
{
constexpr const wchar_t* kUnexpectedFormat = L"Unexpected file format";
constexpr const wchar_t* kCannotSave =
    L"Cannot save the requested file.\nEither an invalid extension has been used or the filename is too long";

std::wstring LoadResourceString(uint32_t id)
{
    std::wstring text;
    if (const auto package = platform::GetResourcePackage())
        package->LoadString(id, text);
    return text;
}

void* MainWindow()
{
    const gui::CWinApp* application = gui::CWinApp::Get();
    return application ? static_cast<QWidget*>(application->GetMainWnd()) : nullptr;
}

// The extension of a path's file name from its last dot, dot included.
std::wstring ExtensionOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos || dot < nameStart ? std::wstring() : path.substr(dot);
}
}

CZentryDoc::CMetaRollback::~CMetaRollback()
{
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it)
        (*it)->Undo(m_map);
}

void CZentryDoc::CMetaRollback::Set(const std::wstring& key, const CDataField& value)
{
    const auto it = m_map.find(key);
    if (it == m_map.end())
    {
        m_log.push_back(std::make_unique<InsertTransaction>(key));
        m_map.emplace(key, value);
    }
    else
    {
        m_log.push_back(std::make_unique<UpdateTransaction>(key, it->second));
        it->second = value;
    }
}

void CZentryDoc::CMetaRollback::Clear()
{
    for (const auto& [key, value] : m_map)
        m_log.push_back(std::make_unique<UpdateTransaction>(key, value));
    m_map.clear();
}

CZentryDoc::CZentryDoc() : CZentryDoc(GetWorkbookServices()) {}

CZentryDoc::CZentryDoc(IWorkbookServices& services)
    : m_services(services), m_sources(services.CreateInstrumentSourceRegistry()),
      m_standardSource(services.CreateStandardSource()), m_listScrollingSource(services.CreateListScrollingSource()),
      m_pictures(services.CreatePictureRegistry()), m_sheets(services),
      m_macros(services.CreateMacroSet([this] { SetModifiedFlag(true); })),
      m_filters(services.CreateFilterManager())
{
    m_sources->RegisterSource(*m_standardSource);
    m_sources->RegisterSource(*m_listScrollingSource);
}

CZentryDoc::~CZentryDoc()
{
    m_savedPath.clear();
    m_meta.clear();
    m_filters.reset();
    m_macros.reset();
    m_sheets.DeleteAll();
    m_pictures.reset();
    m_listScrollingSource.reset();
    m_standardSource.reset();
    m_sources.reset();
}

bool CZentryDoc::OnNewDocument()
{
    if (!gui::CDocument::OnNewDocument())
        return false;
    CMetaRollback rollback(m_meta);
    rollback.Clear();
    SetMetaGroup(rollback, L"creation.");
    rollback.Commit();
    AddGridSheet();
    return true;
}

bool CZentryDoc::OnOpenDocument(const std::wstring& path)
{
    platform::FileHandle file = platform::FileHandle::Open(path, platform::kGenericRead, platform::kFileShareRead,
                                                           nullptr, platform::kOpenExisting, 0);
    if (!file)
    {
        ReportSaveLoadException(path, nullptr, false, gui::kFailedToOpenStringId);
        return false;
    }
    uint64_t length = 0;
    const bool empty = file.GetSize(length) && length == 0;
    platform::FileStream stream(file);
    stream.SetFilePath(path);
    const bool read = ReadWorkbookStream(stream, empty);
    SetPathName(path);
    return read;
}

bool CZentryDoc::LoadFromStream(platform::ByteStream& stream)
{
    return ReadWorkbookStream(stream, stream.Remaining() == 0);
}

bool CZentryDoc::ReadWorkbookStream(platform::ByteStream& stream, bool empty)
{
    gui::CWaitCursor wait;
    DeleteContents();
    if (empty)
    {
        const bool made = OnNewDocument();
        SetModifiedFlag(false);
        return made;
    }
    SetModifiedFlag(true);
    try
    {
        platform::Archive archive(stream, platform::Archive::Mode::load);
        Serialize(archive);
        SetModifiedFlag(false);
        return true;
    }
    catch (const platform::ArchiveError&)
    {
        DeleteContents();
        std::wstring caption = LoadResourceString(kWarningCaptionStringId);
        platform::MessageBox(kUnexpectedFormat, caption.empty() ? platform::GetApplicationTitle() : caption,
                             platform::MB_OK | platform::MB_ICONWARNING, MainWindow());
    }
    return false;
}

bool CZentryDoc::OnSaveDocument(const std::wstring& path)
{
    if (!path.empty())
    {
        const std::wstring extension = ExtensionOf(path);
        std::wstring workbook;
        std::wstring workspace;
        const bool isWorkbook = GetWorkbookDocString(workbook, gui::CDocTemplate::filterExt) &&
                                platform::EqualIgnoringCase(extension, workbook);
        const bool isWorkspace =
            GetWorkspaceExtension(workspace) && platform::EqualIgnoringCase(extension, workspace);
        if (extension.empty() || !(isWorkbook || isWorkspace))
            throw XMalformedWorkbookLink();
    }
    if (!gui::CDocument::OnSaveDocument(path))
        throw XOnSaveDocumentFailed();
    return true;
}

void* CZentryDoc::GetMessageOwner() const
{
    auto* frame = dynamic_cast<gui::CFrameWnd*>(GetWorkbookFrame());
    return frame ? static_cast<QWidget*>(frame) : nullptr;
}

bool CZentryDoc::SaveWith(bool askForName)
{
    const std::wstring remembered = GetPathName();
    bool saved = false;
    try
    {
        saved = askForName ? DoSave(std::wstring()) : DoFileSave();
    }
    catch (const XMalformedWorkbookLink&)
    {
        platform::MessageBox(kCannotSave, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR,
                             GetMessageOwner());
        return SaveAs();
    }
    catch (const XOnSaveDocumentFailed&)
    {
        return false;
    }
    if (saved && GetPathName() != remembered)
    {
        m_savedPath = GetPathName();
        for (const auto& sheet : m_sheets.GetSheets())
            if (sheet->GetSheetType() == CBaseSheet::GridSheet)
                sheet->SetDocumentPath(m_savedPath);
    }
    return saved;
}

bool CZentryDoc::Save() { return SaveWith(false); }

bool CZentryDoc::SaveAs() { return SaveWith(true); }

bool CZentryDoc::SaveModified()
{
    if (!IsModified())
        return true;
    std::wstring name = GetPathName().empty() ? GetTitle() : gui::GetFileTitle(GetPathName(), 260);
    if (name.empty())
        name = gui::FormatFrameworkString(gui::kUntitledStringId, std::wstring(), L"Untitled");
    if (!GetPathName().empty())
    {
        const CGeneralSettings& general = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
        if (general.GetSingleFrameMode() && general.GetSaveWorkspaceOnExit())
            return Save();
    }
    if (!m_modeFlag && IsWorkbookLink(GetTitle()))
        return true;
    const std::wstring text =
        gui::FormatFrameworkString(gui::kAskToSaveStringId, name, L"Save changes to " + name + L"?");
    switch (platform::MessageBox(text, platform::GetApplicationTitle(),
                                 platform::MB_YESNOCANCEL | platform::MB_ICONWARNING, GetMessageOwner()))
    {
    case platform::IDYES:
        return Save();
    case platform::IDNO:
        return true;
    default:
        return false;
    }
}

bool CZentryDoc::CanCloseFrame(gui::CFrameWnd* frame)
{
    if (dynamic_cast<IDetachedViewFrame*>(frame))
        return true;
    if (const auto* workbookFrame = dynamic_cast<IWorkbookFrame*>(frame); workbookFrame && workbookFrame->RefusesClose())
        return false;
    return SaveModified();
}

void CZentryDoc::SetViewModeFlag(bool flag)
{
    m_modeFlag = flag;
    if (IWorkbookFrame* frame = GetWorkbookFrame())
        frame->OnModeChanged(flag);
    if (flag)
        m_sources->StopSources();
    else
        m_sources->StartSources();
}

IWorkbookFrame* CZentryDoc::GetWorkbookFrame() const
{
    gui::CCmdTarget* frame = GetFirstViewFrame();
    if (auto* workbookFrame = dynamic_cast<IWorkbookFrame*>(frame))
        return workbookFrame;
    if (const auto* detached = dynamic_cast<IDetachedViewFrame*>(frame))
        return detached->GetOwnerFrame();
    return nullptr;
}

std::wstring CZentryDoc::DefaultSheetName() const
{
    return L"Sheet " + std::to_wstring(static_cast<uint64_t>(m_sheets.GetLastSheetNumber()) + 1);
}

CBaseSheet* CZentryDoc::FindSheetById(uint32_t id) const
{
    for (const auto& sheet : m_sheets.GetSheets())
        if (CBaseSheet* found = sheet->FindById(id))
            return found;
    return nullptr;
}

CBaseSheet* CZentryDoc::FindSheetByName(const std::wstring& name) const
{
    for (const auto& sheet : m_sheets.GetSheets())
        if (CBaseSheet* found = sheet->FindByName(name))
            return found;
    return nullptr;
}

CBaseSheet* CZentryDoc::FindTopLevelSheet(const std::wstring& name) const
{
    for (const auto& sheet : m_sheets.GetSheets())
        if (sheet->GetName() == name)
            return sheet.get();
    return nullptr;
}
