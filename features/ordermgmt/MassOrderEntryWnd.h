#pragma once
// The program's single mass order entry window: a top-level frame with one
// mass order entry view over one mass order entry document. Its toolbar adds
// and removes rows and sends the working orders of the selected cells:
// Submit inserts or updates them, Firm and Withhold change their price state
// and submit, Delete withdraws them. Each account gets one multi-action
// package, "Zentry: Mass Order Entry" (withheld orders in a package of their
// own, sent first), after every insert and update passed the interactive
// checks; failures are reported in one message box per package. The grid is
// kept in "MoeData.cfg" in the configuration folder and restored on opening.
// Window thread only.

#include "actions/MultiActionRecord.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "features/ordermgmt/MassOrderEntryObj.h"
#include "features/ordermgmt/MassOrderEntrySelectionDlg.h"
#include "platform/gui/DocView.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "session/SessionHandle.h"
#include "settings/FramePersister.h"
#include "settings/PersistableWindow.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class CGeneralSettings;
class CKBShortcutMapper;
class CMassOrderEntryDoc;
class CMassOrderEntryView;
class CMultiActionResult;
class CPersistableDataManager;
class IPriceEntryTools;
class QToolBar;
class QToolButton;
struct CInterestContext;

class CMassOrderEntryWnd : public CZentryCtrlTabSupport<gui::CFrameWnd>,
                           public IPersistableWindow,
                           public CFramePersister,
                           public CMwiTopLevelPopup
{
public:
    enum ECommand : uint32_t
    {
        kAdd = 32938,
        kRemove = 32937,
        kSubmit = 32940,
        kFirm = 33003,
        kWithhold = 32941,
        kDelete = 32939,
        kSelectAll = 33004,
    };
    static constexpr const wchar_t* kPersistName = L"MassOrderEntry";
    static constexpr const wchar_t* kTitle = L"Mass Order Entry";
    static constexpr const wchar_t* kFileName = L"MoeData";
    static constexpr const wchar_t* kFileExtension = L".cfg";
    static constexpr int32_t kDetailsVersion = 1;
    static constexpr const wchar_t* kVersionKey = L"Version";
    static constexpr const wchar_t* kDocumentKey = L"MOEDoc";
    static constexpr uint32_t kWithheldRecordFlag = 0x4;
    static constexpr uint32_t kErrorCaptionId = 2033;
    static constexpr uint32_t kAcceleratorId = 76;
    static constexpr uint32_t kToolBarId = 160;
    static constexpr const wchar_t* kSubmissionErrorCaption = L"Mass Order Entry - Submission Error";
    static constexpr const wchar_t* kErrorsHeader = L"The orders could not be submitted. Errors occurred at:\n\n";
    // A working order changed (a price event, a rolling trigger) while a
    // question about the orders was open: nothing is sent.
    static constexpr const wchar_t* kOrdersChangedText =
        L"The orders could not be submitted: an order changed while the question was open. Check the orders and "
        L"submit them again.";
    static constexpr const wchar_t* kLostConnection =
        L"The orders could not be submitted to the server.\nYou may have lost your connection.";
    static constexpr size_t kShownErrorLines = 7;

    class XNotCreated : public std::runtime_error
    {
    public:
        XNotCreated() : std::runtime_error("The mass order entry window could not be created.") {}
    };

    // A (row, side) of the selection; side 3 for the Account and
    // Instrument columns, which never yield an action.
    using CPair = std::pair<CMassOrderEntryObj*, int32_t>;
    using CPairs = std::set<CPair>;
    using CRows = std::set<gridmodel::ROWCOL>;
    // The package of one account and the pairs of its actions, in order.
    struct CRecordEntry
    {
        boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> record;
        std::vector<CPair> pairs;
        // Each pair's side's edit count when its action was built.
        std::vector<uint64_t> edits;
        // The session the actions were built for: the package goes to it or
        // nowhere.
        Zentry::ServerConnection::COrdoSessionHandle session;
    };
    using CRecordMap = std::map<int32_t, CRecordEntry>;
    enum class EMode
    {
        Submit,
        Delete,
    };

    // What the window reaches outside itself. The selection runs the add
    // dialog (a test answers it); the capacity check asks whether more
    // instruments may be shown.
    struct CServices
    {
        CInterestContext& context;
        const CGeneralSettings& settings;
        IPriceEntryTools& tools;
        CMwiMarshaller* marshaller = nullptr;
        CKBShortcutMapper* mapper = nullptr;
        // The folder of "MoeData.cfg".
        std::wstring folder;
        std::function<bool(CMassOrderEntrySelectionDlg&)> runSelection;
        std::function<bool()> checkCapacity;
    };

    CMassOrderEntryWnd(CServices services, QWidget* parent = nullptr);
    ~CMassOrderEntryWnd() override;

    // The one window of the process, or null.
    static CMassOrderEntryWnd* GetInstance() noexcept;

    CMassOrderEntryView& GetView() const noexcept { return *m_view; }
    CMassOrderEntryDoc& GetDocument() const noexcept { return *m_document; }
    QToolBar& GetToolBar() const noexcept { return *m_toolbar; }
    QToolButton* GetButton(uint32_t command) const;

    // Commands of the toolbar.
    bool RunCommand(uint32_t id);
    bool IsCommandEnabled(uint32_t id) const;
    bool IsSelectAllChecked() const;

    void OnAdd();
    void OnRemove();
    void OnSubmit();
    void OnFirm() { RunStateCommand(ZQS_FIRM, &CMassOrderEntryObj::CanFirm); }
    void OnWithhold() { RunStateCommand(ZQS_WITHHELD, &CMassOrderEntryObj::CanWithhold); }
    void OnDeleteOrders();
    void OnSelectAll();

    // Rows for the selections, after the current cell's row.
    void AddRows(const std::vector<MassOrderEntrySelection>& selections);
    // A row for an account of the context; null without its session.
    std::unique_ptr<CMassOrderEntryObj> CreateRow(gridmodel::ROWCOL gridRow, int32_t accountId,
                                                  const CInstLocator& locator, int32_t firstPeriod,
                                                  int32_t secondPeriod);
    void CollectSelectedPairs(CPairs& pairs) const;
    void CollectSelectedRows(CRows& rows) const;
    // False when a check was refused (nothing is sent then).
    bool BuildActions(const CPairs& pairs, CRecordMap& withheld, CRecordMap& others, EMode mode);
    // True when every package of the map executed.
    bool Submit(CRecordMap& records);
    void ApplyActionResult(const CoreActionTypes::CBaseAction& action, const CMultiActionResult& result,
                           CMassOrderEntryObj& row, bool editedSinceBuilt);
    // The checks of one order about to be inserted or updated; a refusal
    // is shown and answers false.
    bool ValidateOrder(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session,
                       const std::wstring& description);
    // What the user is told of orders whose account is not connected.
    static std::wstring NotConnectedText(size_t orders);
    // "name (Bid)": the order as the messages name it.
    static std::wstring DescribeOrder(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session);

    // Reads the grid back from "MoeData.cfg"; false when nothing was read.
    bool RestoreGrid();
    // Writes the window's details into "MoeData.cfg".
    bool SaveGrid();

    // IPersistableWindow
    std::wstring GetPersistName() const override { return kPersistName; }
    void Save(CPersistableDetails& details) override;
    void Load(const CPersistableDetails& details) override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }

    // CMwiTopLevelPopup: a modal window over the program enables or
    // disables this window, which passes the state on to the main window.
    void OnEnable(bool enable) override { setEnabled(enable); }

protected:
    void OnClose(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;
    void CollectCommandIds(std::set<uint32_t>& ids) const override;

private:
    void BuildToolBar();
    void UpdateButtonStates();
    void RunSubmission(const CPairs& pairs, EMode mode);
    void RunStateCommand(uint32_t state, bool (CMassOrderEntryObj::*allowed)(int32_t) const);
    bool AnyPair(bool (CMassOrderEntryObj::*allowed)(int32_t) const) const;
    // The grid's ranges, widened to the data area for whole rows, columns
    // or the table.
    std::vector<gridmodel::CGXRange> SelectedDataRanges() const;
    bool EndEditing();
    void AttachView(CMassOrderEntryView& view);
    void HideAccountColumn();

    CServices m_services;
    std::unique_ptr<CMassOrderEntryDoc> m_document;
    CMassOrderEntryView* m_view = nullptr;
    QToolBar* m_toolbar = nullptr;
    mutable gui::CWidgetWindowAccess m_access;
    std::unique_ptr<CPersistableDataManager> m_data;
    bool m_saved = false;
};

// Opens the window, or brings the open one to the top (restored when
// minimised).
CMassOrderEntryWnd* OpenMassOrderEntryWindow(CMassOrderEntryWnd::CServices services, QWidget* parent);
bool IsMassOrderEntryWindowOpen();
void CloseMassOrderEntryWindow();
