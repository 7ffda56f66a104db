#pragma once
// The program's document manager. It owns the workbook document template,
// opens what the user, the shell or a command names (a workbook file, a
// workbook link or a workspace link), makes new workbooks, reloads the open
// workbooks, registers the workbook and workspace file types and the
// workbook link scheme with the shell and the desktop, connects the accounts
// marked for auto-connect, and hears the accounts' notifications: it opens an
// account's start-up workbook when the account connects and tells the user
// when a workbook that an account's server serves has been updated.
//
// The one manager of the process registers itself while it lives (see
// GetCurrent). Window thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "app/accounts/Account.h"
#include "platform/gui/DocTemplate.h"

class CClientCore;
class CWorkbookAccountMapMngr;
class CZentryDoc;
class CZentryFrameContext;
class IMwiMarshaller;
class IWorkbookFrame;
class IZentryDocTemplate;

// String resources the document manager and the workbook document use.
inline constexpr uint32_t kWorkbookDocStringsId = 128;
inline constexpr uint32_t kUpdatedWorkbookStringId = 188;
inline constexpr uint32_t kWorkspaceExtensionStringId = 2011;
inline constexpr uint32_t kWarningCaptionStringId = 2033;

class CZentryDocManager : public gui::CDocManager, public Accounts::CNotificationSink
{
public:
    static constexpr const wchar_t* kDialogOpenWarning =
        L"One or more workbooks have a dialog open. Close all dialogs and reload again.";
    // The shell's open command, sent to the running program.
    static constexpr const wchar_t* kDdeOpenCommand = L"[open(\"%1\")]";

    // With a frame context the workbook template is made (through the
    // installed workbook services) and entered in the template list. The
    // manager then becomes the account list's notification sink and the
    // process's manager.
    CZentryDocManager(IMwiMarshaller& marshaller, Accounts::IAccountList& accounts, CClientCore* clientCore,
                      CZentryFrameContext* frameContext, CWorkbookAccountMapMngr& workbookAccounts);
    // Removes and deletes the workbook template first, then the others.
    ~CZentryDocManager() override;
    CZentryDocManager(const CZentryDocManager&) = delete;
    CZentryDocManager& operator=(const CZentryDocManager&) = delete;

    // The process's manager, or null.
    static CZentryDocManager* GetCurrent() noexcept;

    IZentryDocTemplate* GetDefaultTemplate() const noexcept { return m_defaultTemplate; }
    // The template's document string, or without a template the part of
    // string resource 128; false when missing. Indexes as the framework's:
    // 3 filter name, 4 workbook extension, 5 file type id (the workbook link
    // scheme), 6 file type name.
    bool GetDocString(std::wstring& text, int index) const;
    std::wstring GetFilterName() const { return DocString(3); }
    std::wstring GetFilterExtension() const { return DocString(4); }
    std::wstring GetFileTypeId() const { return DocString(5); }
    std::wstring GetFileTypeName() const { return DocString(6); }

    // A non-empty text is opened as a workbook (OpenWorkbook with no account,
    // no replace, no frame); no text makes a new workbook.
    gui::CDocument* OpenDocumentFile(const std::wstring& text) override;
    void OnFileNew() override;
    // A workspace link loads its workspace and answers the template's first
    // document; anything else is opened by the template. Null on failure.
    CZentryDoc* OpenWorkbook(const std::wstring& text, Accounts::CAccount* account, bool replace,
                             IWorkbookFrame* frame, bool newFrame);
    CZentryDoc* OpenWorkbookInNewFrame(const std::wstring& text);
    // The file types and link scheme in the registry (HKEY_CLASSES_ROOT,
    // else the user's classes); compat adds the icon and "new file" values. Then the desktop entry and MIME types of the user's data
    // folder. Nothing without the program's path or a file type id.
    void RegisterShellFileTypes(bool compat);
    // The shell's command handed over by a later start of the program:
    // [open("path or link")] opens it. False for another command.
    bool OnDDECommand(const std::wstring& command);
    // Connects every account of the program's own type that is marked for
    // auto-connect, in key order.
    void AutoConnectAccounts(void* parent);
    // Calls the callback for every workbook frame of the marshaller: 0 fine,
    // 2 refused and stop, anything else refused; true when none refused.
    bool ForEachWorkbookFrame(const std::function<int(IWorkbookFrame&)>& callback);
    // Reopens every open workbook from its file or link, in its frame; a
    // workbook frame with a dialog open stops it with a warning.
    void ReloadWorkbooks();

    void OnAccountConnectionChanged(Accounts::CAccount& account, int32_t autoConnect) override;
    void OnServerWorkbooksUpdated(Accounts::CAccount& account) override;

private:
    std::wstring DocString(int index) const;

    IMwiMarshaller& m_marshaller;
    Accounts::IAccountList& m_accounts;
    CClientCore* m_clientCore;
    CWorkbookAccountMapMngr& m_workbookAccounts;
    IZentryDocTemplate* m_defaultTemplate = nullptr;
};

// Document string index of the process's document manager (string resource
// 128 without one).
bool GetWorkbookDocString(std::wstring& text, int index);
// True when the text begins, ignoring case, with the workbook link scheme
// followed by ":".
bool IsWorkbookLink(const std::wstring& text);
