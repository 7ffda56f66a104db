#pragma once
// The workbook document template: every workbook is opened or made through
// it. It chooses the workbook frame for a request (a new frame, the main
// frame, the frame that already shows the workbook or one with a blank
// workbook), asks before a modified workbook is replaced, reads the workbook
// from its file or fetches it from a trading server, numbers new workbooks
// and tells the user when a server has a newer version of a workbook a frame
// shows.
//
// Frames are reached through IZentryWorkbookFrame and made by the frame
// factory; trading servers through IServerWorkbookAccess. Window thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/WorkbookFrame.h"
#include "app/shell/ZentryDocTemplate.h"

class QWidget;
namespace platform
{
class ByteStream;
class MemoryStream;
} // namespace platform
namespace gui
{
class CFrameWnd;
}
namespace Accounts
{
class CAccount;
}
class CZentryDoc;
class CZqUrl;

// What the template asks of a workbook frame.
class IZentryWorkbookFrame : public IWorkbookFrame
{
public:
    virtual gui::CFrameWnd& GetFrameWnd() = 0;
    // The document takes the place of the frame's workbook (which closes):
    // its sheets become the frame's tabs and the frame is titled. The URL
    // is the one the workbook was opened from, empty for one without a file.
    virtual void ReplaceDocument(CZentryDoc& document, const std::wstring& workbookUrl) = 0;
    // The first showing of the frame's document: its views' initial update,
    // and the frame made visible when asked.
    virtual void ShowDocument(CZentryDoc& document, bool visible) = 0;
    // Selects the tab; false when there is none such.
    virtual bool SwitchToTabByLabel(const std::wstring& label) = 0;
    virtual bool SwitchToTab(int index) = 0;
    // Brings the frame forward.
    virtual void ActivateFrame() = 0;
    virtual void OnUpdateFrameTitle(bool addToTitle) = 0;
};

// How the template reaches the trading server of a server workbook.
class IServerWorkbookAccess
{
public:
    virtual ~IServerWorkbookAccess() = default;
    // The connected account through which the link's workbook is fetched:
    // the connection when one is given, else the user's account for the
    // link's host, account and user. Null when there is none, the user
    // declined or the connect failed (it has told the user why).
    virtual Accounts::CAccount* ConnectForLink(const CZqUrl& link, Accounts::CAccount* connection, void* owner) = 0;
    // The workbook at the server path into file; false with the server's
    // error text.
    virtual bool FetchWorkbook(Accounts::CAccount& account, const std::wstring& path, platform::MemoryStream& file,
                               std::wstring& error) = 0;
    // The id a document records for the account it came through.
    virtual int32_t GetAccountId(const Accounts::CAccount& account) const = 0;
};

class CZentryDocTemplate : public IZentryDocTemplate
{
public:
    // String resources of the template's questions and of the framework's
    // messages it shows.
    static constexpr uint32_t kReplaceFrameStringId = 57;
    // The same question in single frame mode, where No keeps the workbook,
    // for a workbook opened and for a new one.
    static constexpr uint32_t kReplaceOnlyFrameStringId = 64;
    static constexpr uint32_t kReplaceOnlyFrameNewStringId = 67;
    static constexpr uint32_t kReplaceModifiedStringId = 196;
    static constexpr uint32_t kInvalidFileNameStringId = 0xF100;
    static constexpr uint32_t kFailedToCreateDocStringId = 0xF104;
    static constexpr const wchar_t* kFailedToLoad = L"Failed to load workbook : ";
    static constexpr const wchar_t* kUnableToOpen = L"Unable to open file ";
    static constexpr const wchar_t* kDialogOpen =
        L"Can't load the new workbook as there is a dialog open. Close all dialogs and try again.";
    static constexpr const wchar_t* kReplaceFrameCaption = L"Replace current frame?";
    static constexpr const wchar_t* kUpdatedCaption = L"Updated Workbook Available";
    static constexpr const wchar_t* kNewTitleFormat = L"Workbook";

    using FrameFactory = std::function<gui::CFrameWnd*()>;

    // frames makes a new workbook frame (an IZentryWorkbookFrame) for each
    // request that needs one.
    CZentryDocTemplate(std::unique_ptr<IServerWorkbookAccess> servers, FrameFactory frames);
    ~CZentryDocTemplate() override;

    // Opens the text (a file path or workbook link; empty: a new workbook)
    // into the frame the request and the link's open mode choose: frame
    // null lets the template choose, newFrame forces a new one, force
    // reloads a workbook the frame already shows. The document shown, or
    // null.
    CZentryDoc* OpenWorkbook(const std::wstring& text, bool visible, Accounts::CAccount* connection, bool force,
                             IWorkbookFrame* frame, bool newFrame) override;
    gui::CDocument* OpenDocumentFile(const std::wstring& path, bool makeVisible = true) override;
    // Reads a workbook from an open file into the frame, without a link;
    // the frame's document, or null.
    CZentryDoc* LoadWorkbookFromFile(IZentryWorkbookFrame& frame, platform::ByteStream& file);
    // Tells the frame's user that the server has a newer version of the
    // linked workbook; false for a link that is not valid.
    bool NotifyWorkbookUpdated(const std::wstring& link, IWorkbookFrame& frame) override;
    void InitialUpdateFrame(IZentryWorkbookFrame& frame, CZentryDoc& document, bool visible);

    // The number the next new workbook is titled with.
    int32_t GetUntitledCount() const noexcept { return m_untitledCount; }

protected:
    // A new workbook frame, or null.
    virtual gui::CFrameWnd* CreateFrameObject();
    // The application's main window, or null.
    virtual QWidget* GetMainWindow() const;

private:
    struct CReuse;

    IZentryWorkbookFrame* MainWorkbookFrame() const;
    IZentryWorkbookFrame* ChooseFrameForLink(const CZqUrl& link) const;
    IZentryWorkbookFrame* FindFrameForLink(const CZqUrl& link) const;
    bool ReuseMainFrame(const CZqUrl& link, const std::wstring& text, CReuse& reuse);
    IZentryWorkbookFrame* CreateNewWorkbook(IZentryWorkbookFrame* frame);
    bool OpenLinkIntoFrame(const CZqUrl& link, IZentryWorkbookFrame& frame, Accounts::CAccount* connection, bool force);
    std::unique_ptr<platform::ByteStream> OpenWorkbookStream(const CZqUrl& link, void* owner,
                                                             Accounts::CAccount*& connection);
    bool LoadWorkbookIntoFrame(IZentryWorkbookFrame& frame, platform::ByteStream& stream, const CZqUrl* link,
                               Accounts::CAccount* connection);
    void ShowLinkTarget(const CZqUrl& link, IZentryWorkbookFrame& frame);
    CZentryDoc* Open(const std::wstring& text, Accounts::CAccount* connection, bool force, IWorkbookFrame* frame,
                     bool newFrame);

    std::unique_ptr<IServerWorkbookAccess> m_servers;
    FrameFactory m_frames;
    int32_t m_untitledCount = 1;
};
