#include "grid/workbook/ZentryDocTemplate.h"

#include <optional>

#include "foundation/FileUtility.h"

#include <QApplication>
#include <QWidget>

#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocManager.h"
#include "grid/workbook/ZqUrl.h"
#include "platform/files/File.h"
#include "platform/framework/Archive.h"
#include "platform/gui/DocView.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WinApp.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"
#include "settings/PersistableWindow.h"
#include "settings/WorkspaceManager.h"
#include "settings/WorkspaceServices.h"

namespace
{
// A file opened for reading (others may read it, not write it) with the
// stream over it.
class CWorkbookFileStream : public platform::ByteStream
{
public:
    CWorkbookFileStream(platform::FileHandle file, const std::wstring& path) : m_file(std::move(file)), m_stream(m_file)
    {
        SetFilePath(path);
        m_stream.SetFilePath(path);
    }
    size_t Read(void* buffer, size_t size) override { return m_stream.Read(buffer, size); }
    void Write(const void* buffer, size_t size) override { m_stream.Write(buffer, size); }
    size_t Remaining() const override { return m_stream.Remaining(); }
    uint64_t GetFileLength() const override { return m_stream.GetFileLength(); }

private:
    platform::FileHandle m_file;
    platform::FileStream m_stream;
};

std::wstring TemplateText(uint32_t id, const wchar_t* fallback)
{
    std::wstring text = gui::LoadResourceString(id);
    return text.empty() ? std::wstring(fallback) : text;
}

CWorkspaceManager* TemplateWorkspaceManager() { return dynamic_cast<CWorkspaceManager*>(GetWorkspaceServices()); }

bool TemplateSingleFrameMode()
{
    const IWorkspaceServices* services = GetWorkspaceServices();
    return services && services->IsSingleFrameMode();
}

bool IsRestoringWorkspace()
{
    const CWorkspaceManager* manager = TemplateWorkspaceManager();
    return manager && manager->IsRestoring();
}

CZentryDoc* FrameDocument(IZentryWorkbookFrame& frame)
{
    return dynamic_cast<CZentryDoc*>(frame.GetFrameWnd().GetActiveDocument());
}

QWidget* FrameWindow(IZentryWorkbookFrame& frame) { return &frame.GetFrameWnd(); }

std::wstring PersistNameOf(IZentryWorkbookFrame& frame)
{
    const auto* persisted = dynamic_cast<const IPersistableWindow*>(&frame);
    return persisted ? persisted->GetPersistName() : std::wstring();
}
} // namespace

// The main frame that single frame mode reuses, and its persist name from
// before the load.
struct CZentryDocTemplate::CReuse
{
    bool stop = false;
    CZentryDoc* result = nullptr;
    IZentryWorkbookFrame* frame = nullptr;
    std::wstring persistName;
};

CZentryDocTemplate::CZentryDocTemplate(std::unique_ptr<IServerWorkbookAccess> servers, FrameFactory frames)
    : IZentryDocTemplate(
          kWorkbookDocStringsId, [] { return new CZentryDoc(); }, frames,
          [](QWidget* parent) { return new gui::CView(parent); }),
      m_servers(std::move(servers)), m_frames(std::move(frames))
{
}

CZentryDocTemplate::~CZentryDocTemplate() = default;

gui::CFrameWnd* CZentryDocTemplate::CreateFrameObject() { return m_frames ? m_frames() : nullptr; }

QWidget* CZentryDocTemplate::GetMainWindow() const
{
    const gui::CWinApp* application = gui::CWinApp::Get();
    return application ? application->GetMainWnd() : nullptr;
}

gui::CDocument* CZentryDocTemplate::OpenDocumentFile(const std::wstring& path, bool makeVisible)
{
    return OpenWorkbook(path, makeVisible, nullptr, false, nullptr, false);
}

CZentryDoc* CZentryDocTemplate::OpenWorkbook(const std::wstring& text, bool, Accounts::CAccount* connection, bool force,
                                             IWorkbookFrame* frame, bool newFrame)
{
    try
    {
        return Open(text, connection, force, frame, newFrame);
    }
    catch (const CZqUrl::XMalformed&)
    {
        platform::MessageBox(TemplateText(kInvalidFileNameStringId, L"Invalid file name."),
                             platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONWARNING,
                             GetMainWindow());
        return nullptr;
    }
}

CZentryDoc* CZentryDocTemplate::Open(const std::wstring& text, Accounts::CAccount* connection, bool force,
                                     IWorkbookFrame* requested, bool newFrame)
{
    const CZqUrl link = text.empty() ? CZqUrl() : CZqUrl(text);
    if (link.IsEmpty() && !link.path.empty())
        throw CZqUrl::XMalformed();
    if (link.IsFileLink() && !kx::file::FileExists(link.path))
    {
        platform::MessageBox(kFailedToLoad + link.path, platform::GetApplicationTitle(), platform::MB_OK,
                             GetMainWindow());
        return nullptr;
    }

    CReuse reuse;
    IZentryWorkbookFrame* frame = nullptr;
    bool load = false;
    // The persist name of a frame that takes over another workbook, from
    // before it did.
    std::optional<std::wstring> takenOver;
    if (TemplateSingleFrameMode())
    {
        if (!ReuseMainFrame(link, text, reuse))
            return reuse.result;
        frame = reuse.frame;
        load = frame != nullptr;
        if (load)
            takenOver = reuse.persistName;
    }
    else
    {
        if (!newFrame)
            frame = requested ? dynamic_cast<IZentryWorkbookFrame*>(requested) : ChooseFrameForLink(link);
        if (frame)
        {
            CZentryDoc* document = FrameDocument(*frame);
            if (document && !document->IsFresh() && !force)
            {
                ShowLinkTarget(link, *frame);
                return document;
            }
            uint32_t question = 0;
            if (link.openMode == CZqUrl::OpenPrompt)
                question = kReplaceFrameStringId;
            else if (document && document->IsModified() && !link.IsEmpty() && link.openMode != CZqUrl::OpenCurrentFrame)
                question = kReplaceModifiedStringId;
            load = true;
            if (question != 0)
            {
                const int answer =
                    platform::MessageBox(TemplateText(question, L"Replace the workbook in this frame?"), link.linkText,
                                         platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, FrameWindow(*frame));
                if (answer == platform::IDCANCEL)
                    return document;
                if (answer == platform::IDYES)
                {
                    if (document && !document->SaveModified())
                        return document;
                }
                else
                {
                    frame = nullptr;
                    load = false;
                }
            }
            else if (document && !document->SaveModified())
            {
                // A modified workbook is never replaced without the
                // chance to keep its changes.
                return document;
            }
            if (load)
                takenOver = PersistNameOf(*frame);
        }
    }

    // A workbook for a new frame is reached first, so that a link that
    // cannot be opened (or that the user declines) leaves no frame behind.
    std::unique_ptr<platform::ByteStream> early;
    if (!load)
    {
        if (!link.IsEmpty())
        {
            early = OpenWorkbookStream(link, GetMainWindow(), connection);
            if (!early)
                return nullptr;
        }
        frame = CreateNewWorkbook(nullptr);
        if (!frame)
        {
            platform::MessageBox(TemplateText(kFailedToCreateDocStringId, L"Failed to create empty document."),
                                 platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR,
                                 GetMainWindow());
            return nullptr;
        }
        frame->GetFrameWnd().showNormal();
    }

    if (link.IsEmpty())
        ++m_untitledCount;
    else if (early ? !LoadWorkbookIntoFrame(*frame, *early, &link, connection)
                   : !OpenLinkIntoFrame(link, *frame, connection, force))
        return nullptr;
    ShowLinkTarget(link, *frame);
    if (CWorkspaceManager* manager = TemplateWorkspaceManager())
    {
        auto* persisted = dynamic_cast<IPersistableWindow*>(frame);
        manager->SetCurrentWorkbookFrame(persisted);
        // The workbook the frame showed before has left the screen: an open
        // workspace no longer reopens it.
        if (persisted && takenOver && *takenOver != persisted->GetPersistName())
            manager->OnWindowReopened(*persisted, *takenOver);
    }
    return FrameDocument(*frame);
}

IZentryWorkbookFrame* CZentryDocTemplate::MainWorkbookFrame() const
{
    return dynamic_cast<IZentryWorkbookFrame*>(GetMainWindow());
}

IZentryWorkbookFrame* CZentryDocTemplate::ChooseFrameForLink(const CZqUrl& link) const
{
    switch (link.openMode)
    {
    case CZqUrl::OpenNewFrame:
        return nullptr;
    case CZqUrl::OpenCurrentFrame:
        return MainWorkbookFrame();
    case CZqUrl::OpenPrompt:
        if (IZentryWorkbookFrame* found = FindFrameForLink(link))
            return found;
        return MainWorkbookFrame();
    default:
        return FindFrameForLink(link);
    }
}

IZentryWorkbookFrame* CZentryDocTemplate::FindFrameForLink(const CZqUrl& link) const
{
    const CZentryDoc* fallback = nullptr;
    if (IZentryWorkbookFrame* main = MainWorkbookFrame())
        if (const CZentryDoc* document = FrameDocument(*main))
        {
            if ((!document->IsFresh() || document->IsModified()) &&
                platform::EqualIgnoringCase(document->GetTitle(), link.linkText))
                return main;
            if (document->IsFresh() && !document->IsModified())
                fallback = document;
        }

    const CZentryDoc* answer = nullptr;
    for (const auto& held : GetDocuments())
    {
        const auto* document = dynamic_cast<const CZentryDoc*>(held.get());
        if (!document)
            continue;
        if (!fallback && document->IsFresh() && !document->IsModified())
        {
            fallback = document;
            continue;
        }
        if (platform::EqualIgnoringCase(document->GetTitle(), link.linkText))
        {
            answer = document;
            break;
        }
    }
    const CZentryDoc* chosen = answer ? answer : fallback;
    if (!chosen)
        return nullptr;
    auto* frame = dynamic_cast<IZentryWorkbookFrame*>(chosen->GetWorkbookFrame());
    if (frame && frame->GetFrameWnd().isEnabled() && frame->GetFrameWnd().isVisible())
        return frame;
    return nullptr;
}

bool CZentryDocTemplate::ReuseMainFrame(const CZqUrl& link, const std::wstring& text, CReuse& reuse)
{
    IZentryWorkbookFrame* main = MainWorkbookFrame();
    // A workspace being restored opens its workbook in a frame of its own:
    // the frame shown so far waits, hidden, until the load has succeeded,
    // and comes back as it was when the load fails.
    if (!main || IsRestoringWorkspace())
        return true;
    gui::CFrameWnd& window = main->GetFrameWnd();
    // A modal dialog (which may work on the workbook shown) blocks the window
    // without disabling it.
    if (!window.isEnabled() || QApplication::activeModalWidget())
    {
        platform::MessageBox(kDialogOpen, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONWARNING,
                             &window);
        reuse.result = nullptr;
        return false;
    }
    CZentryDoc* document = FrameDocument(*main);
    if (document)
    {
        reuse.result = document;
        // Whether the workbook goes at all is asked first: its changes are
        // offered for saving only when it is to be replaced.
        const uint32_t question = text.empty() ? kReplaceOnlyFrameNewStringId : kReplaceOnlyFrameStringId;
        if (!document->IsFresh() && !platform::EqualIgnoringCase(document->GetTitle(), link.linkText) &&
            platform::MessageBox(TemplateText(question, kReplaceFrameCaption), kReplaceFrameCaption,
                                 platform::MB_YESNO | platform::MB_ICONQUESTION, &window) != platform::IDYES)
            return false;
        if (!document->SaveModified())
            return false;
    }
    reuse.persistName = PersistNameOf(*main);
    if (text.empty() && !CreateNewWorkbook(main))
    {
        reuse.result = nullptr;
        return false;
    }
    reuse.frame = main;
    window.show();
    return true;
}

IZentryWorkbookFrame* CZentryDocTemplate::CreateNewWorkbook(IZentryWorkbookFrame* frame)
{
    auto document = std::make_unique<CZentryDoc>();
    const bool made = document->OnNewDocument();
    std::wstring title;
    if (made)
    {
        title = kNewTitleFormat + std::to_wstring(m_untitledCount);
        document->SetTitle(title);
    }

    IZentryWorkbookFrame* target = frame;
    std::unique_ptr<gui::CFrameWnd> madeFrame;
    if (!target)
    {
        madeFrame.reset(CreateFrameObject());
        target = dynamic_cast<IZentryWorkbookFrame*>(madeFrame.get());
        if (!target)
            return nullptr;
    }
    if (!made)
    {
        // A frame made for the document goes with it; a frame that was
        // asked for keeps its workbook.
        return nullptr;
    }
    CZentryDoc& shown = *document;
    AddDocument(std::move(document));
    madeFrame.release();
    // A new workbook has no file the frame could be named by (a workspace
    // could not open it again by its title).
    target->ReplaceDocument(shown, std::wstring());
    InitialUpdateFrame(*target, shown, true);
    return target;
}

void CZentryDocTemplate::InitialUpdateFrame(IZentryWorkbookFrame& frame, CZentryDoc& document, bool visible)
{
    frame.ShowDocument(document, visible);
}

bool CZentryDocTemplate::OpenLinkIntoFrame(const CZqUrl& link, IZentryWorkbookFrame& frame,
                                           Accounts::CAccount* connection, bool force)
{
    const CZentryDoc* document = FrameDocument(frame);
    if (!IsRestoringWorkspace() && document && !document->IsModified() && !force)
    {
        const bool otherFile = link.IsFileLink() && !platform::EqualIgnoringCase(link.path, document->GetPathName());
        if (!otherFile && platform::EqualIgnoringCase(document->GetTitle(), link.linkText))
            return true;
    }
    QWidget* owner = frame.GetFrameWnd().isVisible() ? FrameWindow(frame) : GetMainWindow();
    std::unique_ptr<platform::ByteStream> stream = OpenWorkbookStream(link, owner, connection);
    if (!stream)
        return false;
    return LoadWorkbookIntoFrame(frame, *stream, &link, connection);
}

std::unique_ptr<platform::ByteStream> CZentryDocTemplate::OpenWorkbookStream(const CZqUrl& link, void* owner,
                                                                             Accounts::CAccount*& connection)
{
    if (link.IsFileLink())
    {
        platform::FileHandle file = platform::FileHandle::Open(
            link.path, platform::kGenericRead, platform::kFileShareRead, nullptr, platform::kOpenExisting, 0);
        if (!file)
        {
            platform::MessageBox(kUnableToOpen + link.path, std::wstring(), platform::MB_OK | platform::MB_ICONERROR,
                                 owner);
            return nullptr;
        }
        return std::make_unique<CWorkbookFileStream>(std::move(file), link.path);
    }
    if (!m_servers)
        return nullptr;
    Accounts::CAccount* account = m_servers->ConnectForLink(link, connection, owner);
    if (!account)
        return nullptr;
    connection = account;
    auto memory = std::make_unique<platform::MemoryStream>();
    std::wstring error;
    if (!m_servers->FetchWorkbook(*account, link.path, *memory, error))
    {
        platform::MessageBox(error, link.host, platform::MB_OK | platform::MB_ICONERROR, owner);
        return nullptr;
    }
    memory->SeekToBegin();
    return memory;
}

bool CZentryDocTemplate::LoadWorkbookIntoFrame(IZentryWorkbookFrame& frame, platform::ByteStream& stream,
                                               const CZqUrl* link, Accounts::CAccount* connection)
{
    auto document = std::make_unique<CZentryDoc>();
    if (!document->LoadFromStream(stream))
        return false;
    CZentryDoc& shown = *document;
    AddDocument(std::move(document));
    if (link)
    {
        frame.ReplaceDocument(shown, link->GetOpenName());
        if (link->IsFileLink())
            shown.SetPathName(link->path, false);
        else
            shown.SetPathName(TemplateText(gui::kUntitledStringId, L"Untitled"), false);
        shown.SetTitle(link->linkText);
        gui::AddToRecentFileList(link->GetOpenName());
    }
    else
    {
        const std::wstring title = TemplateText(gui::kUntitledStringId, L"Untitled");
        shown.SetTitle(title);
        frame.ReplaceDocument(shown, std::wstring());
    }
    shown.SetModifiedFlag(false);
    shown.SetViewModeFlag(false);
    if (connection && m_servers)
        shown.SetLinkAccountId(m_servers->GetAccountId(*connection));
    return true;
}

CZentryDoc* CZentryDocTemplate::LoadWorkbookFromFile(IZentryWorkbookFrame& frame, platform::ByteStream& file)
{
    return LoadWorkbookIntoFrame(frame, file, nullptr, nullptr) ? FrameDocument(frame) : nullptr;
}

void CZentryDocTemplate::ShowLinkTarget(const CZqUrl& link, IZentryWorkbookFrame& frame)
{
    if (!link.tabName.empty())
        frame.SwitchToTabByLabel(link.tabName);
    else if (link.sheet != -1)
        frame.SwitchToTab(link.sheet);
    frame.ActivateFrame();
    frame.OnUpdateFrameTitle(true);
}

bool CZentryDocTemplate::NotifyWorkbookUpdated(const std::wstring& text, IWorkbookFrame& target)
{
    auto* frame = dynamic_cast<IZentryWorkbookFrame*>(&target);
    try
    {
        const CZqUrl link(text);
        if ((!link.IsEmpty() || link.path.empty()) && !(link.IsFileLink() && !kx::file::FileExists(link.path)))
        {
            platform::MessageBox(
                TemplateText(kUpdatedWorkbookStringId, L"A newer version of this workbook is available."),
                kUpdatedCaption, platform::MB_OK, frame ? FrameWindow(*frame) : GetMainWindow());
            return true;
        }
    }
    catch (const CZqUrl::XMalformed&)
    {
    }
    return false;
}
