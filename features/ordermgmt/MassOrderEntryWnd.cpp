#include "features/ordermgmt/MassOrderEntryWnd.h"

#include "actions/FailedActionResult.h"
#include "actions/MultiActionResults.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "features/ordermgmt/MassOrderEntryView.h"
#include "foundation/FileUtility.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/workbook/GridSheet.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/OrderStateName.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/Resources.h"
#include "ui/controls/TrueColourToolbar.h"
#include "platform/windowing/Prompter.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "session/OrdoSession.h"
#include "session/ZQRecordReg.h"
#include "settings/FileReader.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistenceWarning.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "trading/ordermgmt/MassOrderEntryDoc.h"
#include "pricefmt/DefaultAttributeValues.h"
#include "trading/priceentry/GUIPriceSanityChecker.h"
#include "trading/priceentry/HiddenOrderChecks.h"

#include <QCloseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <sstream>

using gridmodel::CGXRange;
using gridmodel::ROWCOL;
using Zentry::ServerConnection::COrdoSession;

namespace
{
CMassOrderEntryWnd* g_window = nullptr;

constexpr int32_t kSanityOutsideRange = 8;
constexpr int32_t kSanityOffMarket = 12;
constexpr uint32_t kInsertPresenceFlag = 0x100;
constexpr int32_t kUpdateKind = 2;
constexpr uint32_t kUserFlagWithheldPackage = 0x4;
constexpr int kButtonStatePeriodMs = 250;

struct CButton
{
    uint32_t command;
    const wchar_t* text;
    bool check;
};
const CButton kButtons[] = {
    {CMassOrderEntryWnd::kAdd, L"Add", false},
    {CMassOrderEntryWnd::kRemove, L"Remove", false},
    {CMassOrderEntryWnd::kSubmit, L"Submit", false},
    {CMassOrderEntryWnd::kFirm, L"Firm", false},
    {CMassOrderEntryWnd::kWithhold, L"Withhold", false},
    {CMassOrderEntryWnd::kDelete, L"Delete", false},
    {CMassOrderEntryWnd::kSelectAll, L"Select all", true},
};

bool IsImmediateOrder(const CZQRecord& order)
{
    const ETimeInForce type = order.GetTimeInForce();
    return type == TIF_FillOrKill || type == TIF_FillAndKill || type == TIF_MarketOrder;
}

// A working order made ready to be sent: the instrument's default attribute
// values for its side, and the insert flag.
std::unique_ptr<CZQRecord> PrepareOrder(const CZQRecord& order, COrdoSession& session)
{
    std::unique_ptr<CZQRecord> prepared = order.Clone();
    const auto& tree = session.GetTradingDB().GetInstrumentProperties().GetTree(order.GetBrokerCompanyId());
    prepared->GetAttributeValuesForChange() = PrcFmt::MakeDefaultAttributeValues(
        tree.GetPriceFormats(order.GetInstLocator()), static_cast<uint8_t>(order.GetSide()));
    prepared->SetPresence(ZQP_ATTRIBUTE_VALUES);
    prepared->SetPresence(kInsertPresenceFlag);
    return prepared;
}

// The grid object factory the window reads its grid with: its rows over the
// window's context, everything else from the program's factory.
class CRowFactory : public IGridObjectFactory
{
public:
    CRowFactory(IGridObjectFactory* next, CMassOrderEntryWnd::CServices& services) : m_next(next), m_services(services)
    {
    }
    std::unique_ptr<CGridDispObj> CreateGridObject(uint32_t typeId, CZentryDoc* document) override
    {
        if (typeId == kMassOrderEntryObjId)
            return std::make_unique<CMassOrderEntryObj>(m_services.context, m_services.settings, m_services.tools);
        return m_next ? m_next->CreateGridObject(typeId, document) : nullptr;
    }
    std::unique_ptr<CGridDispObj> CreateGridObjectAt(gridmodel::CGXGridCore* grid, uint32_t typeId, ROWCOL row,
                                                     ROWCOL col) override
    {
        return m_next ? m_next->CreateGridObjectAt(grid, typeId, row, col) : nullptr;
    }

private:
    IGridObjectFactory* m_next;
    CMassOrderEntryWnd::CServices& m_services;
};
}

CMassOrderEntryWnd* CMassOrderEntryWnd::GetInstance() noexcept { return g_window; }

CMassOrderEntryWnd::CMassOrderEntryWnd(CServices services, QWidget* parent)
    : CZentryCtrlTabSupport<gui::CFrameWnd>(services.marshaller, parent), CMwiTopLevelPopup(services.marshaller, this),
      m_services(std::move(services)), m_document(std::make_unique<CMassOrderEntryDoc>()), m_access(this)
{
    if (!m_document->GetGridSheet())
        throw XNotCreated();
    g_window = this;
    // A close frees the window only once no nested loop runs (OnClose): the
    // toolkit's own deletion at close would free it inside a loop that
    // waits for a link partner, under the link being made.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString::fromStdWString(kTitle));
    BuildToolBar();
    m_view = new CMassOrderEntryView(this);
    setCentralWidget(m_view);
    AttachView(*m_view);
    m_view->InitLayout();
    HideAccountColumn();
    resize(900, 400);
    RestoreGrid();
    LoadAccelTable(kAcceleratorId);
    // The sheet's live links go under the topic "MassOrderEntry[sheet]".
    if (CGridSheet* sheet = m_document->GetGridSheet())
        sheet->RegisterLinkTopic(kPersistName);
    UpdateButtonStates();
    auto* buttonStates = new QTimer(this);
    connect(buttonStates, &QTimer::timeout, this, [this] { UpdateButtonStates(); });
    buttonStates->start(kButtonStatePeriodMs);
}

CMassOrderEntryWnd::~CMassOrderEntryWnd()
{
    if (!m_saved)
        SaveGrid();
    // The view shows the document's sheet: it goes first.
    delete m_view;
    m_view = nullptr;
    if (g_window == this)
        g_window = nullptr;
}

void CMassOrderEntryWnd::AttachView(CMassOrderEntryView& view)
{
    view.SetDocument(m_document.get());
    view.AttachSheet(m_document->GetGridSheet(), m_services.marshaller, m_services.mapper);
    view.OnInitialUpdate();
}

void CMassOrderEntryWnd::HideAccountColumn()
{
    if (m_view->GetColCount() >= 1)
        m_view->HideCols(1, 1, !m_document->GetShowAccount(), gridmodel::kUpdateNone, gridmodel::cmdDo);
}

void CMassOrderEntryWnd::BuildToolBar()
{
    // A flat list-style toolbar: each button's text beside its picture, the
    // pictures and the layout from the resource package. Without the layout
    // the buttons show their texts alone.
    auto* toolbar = new CTrueColourToolbar(false, this);
    m_toolbar = toolbar;
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    addToolBar(m_toolbar);
    if (!toolbar->LoadToolBarResource(kToolBarId, gui::RGB(192, 192, 192)))
    {
        m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const CButton& button : kButtons)
            gui::SetCommandOf(m_toolbar->addAction(QString()), button.command);
    }
    else
        m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction* action : m_toolbar->actions())
    {
        const uint32_t command = gui::CommandOf(action);
        const auto button = std::find_if(std::begin(kButtons), std::end(kButtons),
                                         [command](const CButton& known) { return known.command == command; });
        if (action->isSeparator() || button == std::end(kButtons))
            continue;
        action->setText(QString::fromStdWString(button->text));
        action->setToolTip(action->text());
        action->setCheckable(button->check);
        if (auto* tool = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action)))
        {
            // Sized to its text, one line.
            tool->setMinimumSize(0, 0);
            tool->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            tool->setAutoRaise(true);
            tool->setObjectName(QString::number(command));
        }
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
}

QToolButton* CMassOrderEntryWnd::GetButton(uint32_t command) const
{
    return m_toolbar->findChild<QToolButton*>(QString::number(command));
}

void CMassOrderEntryWnd::UpdateButtonStates()
{
    for (const CButton& button : kButtons)
        if (QToolButton* tool = GetButton(button.command))
        {
            tool->setEnabled(IsCommandEnabled(button.command));
            if (button.check)
                tool->setChecked(IsSelectAllChecked());
        }
}

bool CMassOrderEntryWnd::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    for (const CButton& button : kButtons)
        if (button.command == id)
        {
            if (ui)
            {
                ui->Enable(IsCommandEnabled(id));
                if (button.check)
                    ui->SetCheck(IsSelectAllChecked() ? 1 : 0);
            }
            else
                RunCommand(id);
            return true;
        }
    return m_view && m_view->OnCmdMsg(id, ui);
}

void CMassOrderEntryWnd::CollectCommandIds(std::set<uint32_t>& ids) const
{
    for (const CButton& button : kButtons)
        ids.insert(button.command);
    CZentryCtrlTabSupport<gui::CFrameWnd>::CollectCommandIds(ids);
}

bool CMassOrderEntryWnd::RunCommand(uint32_t id)
{
    switch (id)
    {
    case kAdd: OnAdd(); break;
    case kRemove: OnRemove(); break;
    case kSubmit: OnSubmit(); break;
    case kFirm: OnFirm(); break;
    case kWithhold: OnWithhold(); break;
    case kDelete: OnDeleteOrders(); break;
    case kSelectAll: OnSelectAll(); break;
    default: return false;
    }
    UpdateButtonStates();
    return true;
}

bool CMassOrderEntryWnd::AnyPair(bool (CMassOrderEntryObj::*allowed)(int32_t) const) const
{
    CPairs pairs;
    CollectSelectedPairs(pairs);
    for (const auto& [row, side] : pairs)
        if ((side == kBidSide || side == kAskSide) && (row->*allowed)(side))
            return true;
    return false;
}

bool CMassOrderEntryWnd::IsCommandEnabled(uint32_t id) const
{
    switch (id)
    {
    case kAdd: return true;
    case kRemove:
    {
        CRows rows;
        CollectSelectedRows(rows);
        return !rows.empty();
    }
    case kSubmit: return AnyPair(&CMassOrderEntryObj::CanSubmit);
    case kFirm: return AnyPair(&CMassOrderEntryObj::CanFirm);
    case kWithhold: return AnyPair(&CMassOrderEntryObj::CanWithhold);
    case kDelete: return AnyPair(&CMassOrderEntryObj::CanDelete);
    case kSelectAll: return true;
    default: return false;
    }
}

bool CMassOrderEntryWnd::IsSelectAllChecked() const
{
    const ROWCOL first = m_view->GetFrozenRows() + 1;
    if (m_view->GetRowCount() < first || m_view->GetColCount() < 1)
        return false;
    const CGXRange data(first, 1, m_view->GetRowCount(), m_view->GetColCount());
    for (const CGXRange& range : m_view->GetParam()->GetRangeList())
        if (range.top <= data.top && range.left <= data.left && range.bottom >= data.bottom &&
            range.right >= data.right)
            return true;
    return false;
}

bool CMassOrderEntryWnd::EndEditing() { return m_view->TransferCurrentCell(true); }

void CMassOrderEntryWnd::OnSelectAll()
{
    if (!EndEditing())
        return;
    if (IsSelectAllChecked())
    {
        m_view->ClearSelection();
        return;
    }
    const ROWCOL first = m_view->GetFrozenRows() + 1;
    if (m_view->GetRowCount() >= first && m_view->GetColCount() >= 1)
        m_view->SelectRange(CGXRange(first, 1, m_view->GetRowCount(), m_view->GetColCount()));
}

std::vector<CGXRange> CMassOrderEntryWnd::SelectedDataRanges() const
{
    std::vector<CGXRange> ranges;
    const ROWCOL firstRow = m_view->GetFrozenRows() + 1;
    const ROWCOL lastRow = m_view->GetRowCount();
    const ROWCOL lastCol = m_view->GetColCount();
    if (lastRow < firstRow || lastCol < 1)
        return ranges;
    gridmodel::CGXRangeList list;
    m_view->CopyRangeList(list, true);
    for (const CGXRange& range : list)
    {
        if (!range.valid)
            continue;
        // Whole rows reach every column of those rows, whole columns every
        // data row of those columns, the whole table the whole data area.
        const CGXRange clipped(std::max(range.FirstRow(), firstRow), std::max<ROWCOL>(range.FirstCol(), 1),
                               std::min(range.LastRow(), lastRow), std::min(range.LastCol(), lastCol));
        if (clipped.top <= clipped.bottom && clipped.left <= clipped.right)
            ranges.push_back(clipped);
    }
    return ranges;
}

void CMassOrderEntryWnd::CollectSelectedPairs(CPairs& pairs) const
{
    CGridSheet* sheet = m_document->GetGridSheet();
    if (!sheet)
        return;
    const ROWCOL firstCol = m_view->GetHeaderCols() + 1;
    for (const CGXRange& range : SelectedDataRanges())
        for (ROWCOL row = range.top; row <= range.bottom; ++row)
        {
            auto* object = dynamic_cast<CMassOrderEntryObj*>(sheet->GetDispObjAt(row, firstCol));
            if (!object)
                continue;
            for (ROWCOL col = range.left; col <= range.right; ++col)
                if (col >= object->GetLeft() && col < object->GetLeft() + object->GetColCount())
                {
                    const int32_t side =
                        object->GetColumnField(static_cast<int32_t>(col - object->GetLeft())).side;
                    if (side != 0)
                        pairs.emplace(object, side);
                }
        }
}

void CMassOrderEntryWnd::CollectSelectedRows(CRows& rows) const
{
    for (const CGXRange& range : SelectedDataRanges())
        for (ROWCOL row = range.top; row <= range.bottom; ++row)
            rows.insert(row);
}

std::unique_ptr<CMassOrderEntryObj> CMassOrderEntryWnd::CreateRow(ROWCOL gridRow, int32_t accountId,
                                                                  const CInstLocator& locator, int32_t firstPeriod,
                                                                  int32_t secondPeriod)
{
    COrdoSession* session = m_services.context.FindSession(accountId);
    if (!session)
        return nullptr;
    return std::make_unique<CMassOrderEntryObj>(m_services.context, m_services.settings, m_services.tools, accountId,
                                                locator, static_cast<uint32_t>(firstPeriod),
                                                static_cast<uint32_t>(secondPeriod), nullptr, nullptr, m_view,
                                                gridRow);
}

void CMassOrderEntryWnd::OnAdd()
{
    for (;;)
    {
        CMassOrderEntrySelectionDlg dialog(m_services.context, this);
        const bool accepted =
            m_services.runSelection ? m_services.runSelection(dialog) : dialog.DoModal() == gui::IDOK;
        if (!accepted)
            return;
        if (m_services.checkCapacity && !m_services.checkCapacity())
            continue;
        AddRows(dialog.GetSelections());
        return;
    }
}

void CMassOrderEntryWnd::AddRows(const std::vector<MassOrderEntrySelection>& selections)
{
    CGridSheet* sheet = m_document->GetGridSheet();
    if (!sheet)
        return;
    m_view->SetLiveEdits(false);
    gridmodel::CGXGridParam& param = *m_view->GetParam();
    const bool lock = param.IsLockReadOnly();
    param.SetLockReadOnly(false);
    ROWCOL row = 0, col = 0;
    ROWCOL insertAt = m_view->GetCurrentCell(row, col) && row > m_view->GetFrozenRows()
                          ? row + 1
                          : m_view->GetFrozenRows() + 1;
    for (const MassOrderEntrySelection& selection : selections)
        for (int32_t i = 0; i < selection.rows; ++i)
        {
            std::unique_ptr<CMassOrderEntryObj> object = CreateRow(
                insertAt, selection.accountId, selection.locator, selection.firstPeriod, selection.secondPeriod);
            if (!object)
                break;
            object->SetView(m_view);
            m_view->InsertRows(insertAt, 1, nullptr, nullptr, nullptr, 0, gridmodel::kUpdateNone);
            sheet->AddDispObj(std::move(object));
            ++insertAt;
        }
    CMassOrderEntryDoc::CChangedColumns changed;
    const auto result = m_document->UpdateColumns(m_services.context, changed);
    if (result == CMassOrderEntryDoc::ColumnsAdded)
        m_view->ApplyColumnChanges(changed, true);
    else if (result == CMassOrderEntryDoc::ColumnsRemoved)
        m_view->ApplyColumnChanges(changed, false);
    m_document->RefreshRowLayouts();
    m_view->ShowRows();
    HideAccountColumn();
    param.SetLockReadOnly(lock);
    m_view->EmptyUndoRedoLists();
    m_view->SetLiveEdits(true);
    m_view->Redraw(gridmodel::kUpdateNow);
}

void CMassOrderEntryWnd::OnRemove()
{
    CRows rows;
    CollectSelectedRows(rows);
    if (rows.empty() || !EndEditing())
        return;
    CGridSheet* sheet = m_document->GetGridSheet();
    gridmodel::CGXGridParam& param = *m_view->GetParam();
    const bool undo = param.IsEnableUndo();
    param.EnableUndo(false);
    ROWCOL currentRow = 0, currentCol = 0;
    const bool hadCurrent = m_view->GetCurrentCell(currentRow, currentCol);
    // From the highest row down, in runs of consecutive rows.
    auto it = rows.rbegin();
    while (it != rows.rend())
    {
        const ROWCOL last = *it;
        ROWCOL first = last;
        for (++it; it != rows.rend() && *it == first - 1; ++it)
            first = *it;
        std::vector<CGridDispObj*> objects;
        sheet->GetDispObjsInRange(CGXRange(first, 1, last, m_view->GetColCount()), objects);
        for (CGridDispObj* object : objects)
            sheet->RemoveDispObj(object);
        m_view->RemoveRows(first, last, gridmodel::kUpdateNone);
    }
    HideAccountColumn();
    const ROWCOL lowest = *rows.begin();
    if (hadCurrent && currentCol > m_view->GetFrozenCols() && lowest > m_view->GetFrozenRows() + 1)
        m_view->SetCurrentCell(lowest - 1, currentCol);
    m_view->EmptyUndoRedoLists();
    param.EnableUndo(undo);
    m_view->Redraw(gridmodel::kUpdateNow);
}

void CMassOrderEntryWnd::OnSubmit()
{
    if (!EndEditing())
        return;
    gridmodel::CGXGridParam& param = *m_view->GetParam();
    const bool undo = param.IsEnableUndo();
    param.EnableUndo(false);
    CPairs pairs;
    CollectSelectedPairs(pairs);
    for (auto it = pairs.begin(); it != pairs.end();)
        it = it->second == CBidAskFieldsList::SideEither || !it->first->CanSubmit(it->second) ? pairs.erase(it)
                                                                                             : std::next(it);
    RunSubmission(pairs, EMode::Submit);
    param.EnableUndo(undo);
}

void CMassOrderEntryWnd::RunStateCommand(uint32_t state, bool (CMassOrderEntryObj::*allowed)(int32_t) const)
{
    if (!EndEditing())
        return;
    CPairs pairs;
    CollectSelectedPairs(pairs);
    for (auto it = pairs.begin(); it != pairs.end();)
        it = it->second == CBidAskFieldsList::SideEither || !(it->first->*allowed)(it->second) ? pairs.erase(it)
                                                                                               : std::next(it);
    for (const auto& [row, side] : pairs)
        row->SetPriceState(side, state);
    RunSubmission(pairs, EMode::Submit);
}

void CMassOrderEntryWnd::OnDeleteOrders()
{
    gridmodel::CGXGridParam& param = *m_view->GetParam();
    const bool undo = param.IsEnableUndo();
    param.EnableUndo(false);
    CPairs pairs;
    CollectSelectedPairs(pairs);
    RunSubmission(pairs, EMode::Delete);
    param.EnableUndo(undo);
}

void CMassOrderEntryWnd::RunSubmission(const CPairs& pairs, EMode mode)
{
    // The orders of an account without a session cannot go: the user is
    // told how many stayed behind.
    size_t unconnected = 0;
    for (const auto& [row, side] : pairs)
        if (row->GetSideRecord(side) && !row->GetSession())
            ++unconnected;
    CRecordMap withheld;
    CRecordMap others;
    if (!BuildActions(pairs, withheld, others, mode))
        return;
    if ((withheld.empty() || Submit(withheld)) && !others.empty())
        Submit(others);
    if (unconnected > 0)
        platform::MessageBox(NotConnectedText(unconnected), kSubmissionErrorCaption,
                             platform::MB_OK | platform::MB_ICONERROR, this);
}

std::wstring CMassOrderEntryWnd::NotConnectedText(size_t orders)
{
    return orders == 1 ? std::wstring(L"1 order could not be submitted: its account is not connected.")
                       : std::to_wstring(orders) + L" orders could not be submitted: their account is not connected.";
}

std::wstring CMassOrderEntryWnd::DescribeOrder(const CZQRecord& record, COrdoSession& session)
{
    const CClientTradingDB& database = session.GetTradingDB();
    std::wstring name;
    database.GetInstCollection().GetLocatorDisplayName(record.GetInstLocator(), database.GetServerTime(), name);
    std::wstring side =
        database.GetAliasForInstrument(record.GetInstLocator().GetInstrumentId(), record.GetSide() == kBidSide ? 0 : 1);
    if (side.empty())
        side = record.GetSide() == kBidSide ? L"Bid" : L"Ask";
    return name + L" (" + side + L")";
}

bool CMassOrderEntryWnd::ValidateOrder(const CZQRecord& record, COrdoSession& session,
                                       const std::wstring& description)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const CInstLocator& locator = record.GetInstLocator();
    const CEngineInstanceRecord* engine = database.FindEngineInstance(database.GetInstCollection().GetEngineId(locator));
    const bool matching = engine && (engine->GetEngineType() == 3 || engine->GetEngineType() == 6);
    std::wstring failure;
    CGUIPriceSanityChecker checker(record, session, matching, m_services.settings, this);
    int32_t code = 0;
    if (!checker.Check(code))
    {
        if (code == kSanityOutsideRange || code == kSanityOffMarket)
        {
            // The two warnings ask, as for a single order; No cancels.
            if (!checker.ReportFailure(code))
                return false;
        }
        else if (!checker.FormatFailure(code, failure) || failure.empty())
            failure = L"Unknown Error";
    }
    if (failure.empty() && (!checker.CheckCrossesMarket() || !checker.ConfirmHiddenPriceWorsening()))
        return false;
    if (failure.empty() && record.HasPresence(ZQP_HIDDEN_QUANTITY))
    {
        const int32_t broker = record.GetBrokerCompanyId();
        if (CheckHiddenPriceDeltaMultiple(database, locator, broker, record.GetHiddenPriceDelta(), failure))
            CheckHiddenQuantityMultiple(database, locator, broker, record.GetHiddenQuantity(), failure);
    }
    if (failure.empty() && m_services.settings.GetForceValidAccountForOrder() && record.GetAccountId() < 1)
        failure = L"An account has not been selected.";
    if (failure.empty())
        return true;
    std::wstring caption = gui::LoadResourceString(kErrorCaptionId);
    platform::MessageBox(L"The orders could not be submitted. Errors occurred at:\n\n" + description + L" " + failure,
                         caption, platform::MB_OK | platform::MB_ICONERROR, this);
    return false;
}

bool CMassOrderEntryWnd::BuildActions(const CPairs& pairs, CRecordMap& withheld, CRecordMap& others, EMode mode)
{
    // The working orders of the sides taken so far: a price event or a
    // rolling trigger handled while a sanity question is open replaces or
    // deletes them, and then what the user answered about is gone.
    std::vector<CMassOrderEntrySides::CWorkingOrderHandle> taken;
    const auto anyReplaced = [&taken] {
        return std::any_of(taken.begin(), taken.end(),
                           [](const CMassOrderEntrySides::CWorkingOrderHandle& held) { return held.Changed(); });
    };
    for (const auto& [row, side] : pairs)
    {
        if (side != kBidSide && side != kAskSide)
            continue;
        taken.push_back(row->GetSides().HoldSideRecord(side));
        const CZQRecord* working = taken.back().Get();
        COrdoSession* session = row->GetSession();
        if (!working || !session)
            continue;
        const int32_t state = row->GetSideState(side);
        std::unique_ptr<CoreActionTypes::CBaseAction> action;
        const CZQRecord* checked = nullptr;
        if (IsImmediateOrder(*working))
        {
            // An immediate order never rests: there is nothing to delete.
            if (mode == EMode::Delete)
                continue;
            auto insert = std::make_unique<CPriceInsAction>(PrepareOrder(*working, *session), OrderTrackingTypes::OrderInserted);
            checked = insert->GetRecord();
            action = std::move(insert);
        }
        else if (mode == EMode::Submit)
        {
            if (state == CMassOrderEntrySides::NotLive)
            {
                auto insert = std::make_unique<CPriceInsAction>(PrepareOrder(*working, *session), OrderTrackingTypes::OrderInserted);
                checked = insert->GetRecord();
                action = std::move(insert);
            }
            else if (state == CMassOrderEntrySides::Altered)
            {
                const CZQRecord* live = session->GetRecordReg().Find(working->GetPriceLocator());
                if (live && live->EqualsExcept(*working, 0))
                {
                    row->SetSideOrder(working->GetPriceLocator(), working->GetPersistentOrderId(), side,
                                      CMassOrderEntrySides::Submitted);
                    row->RedrawField(CMassOrderEntryObj::kStateField, side);
                    continue;
                }
                auto update = std::make_unique<CPriceUpdAction>(working->GetPriceLocator(),
                                                                PrepareOrder(*working, *session), kUpdateKind);
                checked = update->GetNewRecord();
                action = std::move(update);
            }
            else
                continue;
        }
        else
        {
            if (state == CMassOrderEntrySides::NotLive)
                continue;
            const CActionTarget target(working->GetCompanyId(), working->GetPriceOwnerId(), session->GetUserId(),
                                       working->GetBrokerCompanyId(), 0);
            auto remove = std::make_unique<CPriceDelAction>(working->GetPriceLocator(), target, CSystemTime::Now(),
                                                            OrderTrackingTypes::OrderCancelled);
            remove->SetDeletedRecord(std::shared_ptr<CZQRecord>(working->Clone()));
            action = std::move(remove);
        }
        if (checked && !ValidateOrder(*checked, *session, DescribeOrder(*checked, *session)))
            return false;
        if (anyReplaced())
        {
            platform::MessageBox(kOrdersChangedText, kSubmissionErrorCaption, platform::MB_OK | platform::MB_ICONERROR,
                                 this);
            return false;
        }
        working = taken.back().Get();
        const CClientTradingDB& database = session->GetTradingDB();
        int32_t userId = 0;
        database.GetPermissions().GetUserId(userId);
        const bool first = working->IsWithheld() ||
                           (database.GetPermissions().GetMask(CPermissionsMgr::KindUser, userId) &
                            kUserFlagWithheldPackage) != 0;
        CRecordMap& map = first ? withheld : others;
        const int32_t account = row->GetAccountId();
        CRecordEntry& entry = map[account];
        if (!entry.record)
        {
            entry.record = CorePackageTypes::AdoptPackage(
                new CoreActionTypes::CMultiActionRecord(CoreActionTypes::MultiActionSourceLabel::MassOrderEntry));
            if (first)
                entry.record->SetOptions(kWithheldRecordFlag);
            entry.session = Zentry::ServerConnection::COrdoSessionHandle(*session);
        }
        entry.record->AddAction(std::move(action));
        entry.pairs.emplace_back(row, side);
        entry.edits.push_back(row->GetSideEdits(side));
    }
    return true;
}

bool CMassOrderEntryWnd::Submit(CRecordMap& records)
{
    bool answer = true;
    for (auto& [account, entry] : records)
    {
        if (!entry.record)
        {
            answer = false;
            continue;
        }
        // The account went, or came back as another session, while a
        // question or a report was open: its orders go nowhere, and the user
        // is told they stayed.
        COrdoSession* session = m_services.context.FindSession(account);
        if (!session || !entry.session.Holds(session))
        {
            answer = false;
            platform::MessageBox(NotConnectedText(entry.pairs.size()), kSubmissionErrorCaption,
                                 platform::MB_OK | platform::MB_ICONERROR, this);
            entry.record.reset();
            continue;
        }
        const bool applyAlways = entry.record->HasOptions(kWithheldRecordFlag);
        // The record is the session's while it is sent: keep a copy of the
        // actions to read the results against.
        const auto sent = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(*entry.record));
        std::wstring serverText;
        boost::intrusive_ptr<CMultiActionResults> results;
        int32_t status = 0;
        const bool called = session->ExecuteActions(entry.record, serverText, results, status);
        const bool executed = called && status == 0;
        if (!executed)
            answer = false;
        std::wstring errors;
        if (results)
        {
            const auto& actions = sent->GetActions();
            const auto& list = results->GetRecords();
            for (size_t i = 0; i < actions.size() && i < list.size() && i < entry.pairs.size(); ++i)
            {
                const CMultiActionResult& result = list[i];
                if (const auto* failed = dynamic_cast<const CFailedActionResult*>(result.GetData()))
                {
                    errors += errors.empty() ? std::wstring(kErrorsHeader) : std::wstring(L"\n");
                    const CZQRecord* record = nullptr;
                    if (const auto* insert = dynamic_cast<const CPriceInsAction*>(actions[i].get()))
                        record = insert->GetRecord();
                    else if (const auto* update = dynamic_cast<const CPriceUpdAction*>(actions[i].get()))
                        record = update->GetNewRecord();
                    else if (const auto* remove = dynamic_cast<const CPriceDelAction*>(actions[i].get()))
                        record = remove->GetDeletedRecord().get();
                    errors += (record ? DescribeOrder(*record, *session) : std::wstring()) + L" " +
                              failed->GetErrorMessage();
                }
                else if ((executed || applyAlways) && actions[i])
                {
                    // A value entered in the side while the package waited
                    // for the server is not what was sent.
                    const auto& [row, side] = entry.pairs[i];
                    const bool edited = i < entry.edits.size() && entry.edits[i] != row->GetSideEdits(side);
                    ApplyActionResult(*actions[i], result, *row, edited);
                }
            }
        }
        // Nothing done is said even when the connection went with the
        // results: the user must know that no order of the package went.
        if (!executed && errors.empty())
            errors = L"None of the actions were executed. " + serverText;
        if (!errors.empty())
        {
            std::wistringstream lines(errors);
            std::vector<std::wstring> split;
            for (std::wstring line; std::getline(lines, line, L'\n');)
                split.push_back(line);
            std::wstring shown;
            for (size_t i = 0; i < split.size() && i < kShownErrorLines; ++i)
                shown += split[i] + L"\n";
            if (split.size() > kShownErrorLines)
                shown += L"\n ... " + std::to_wstring(split.size() - kShownErrorLines) + L" more not submitted.\n";
            platform::MessageBox(shown, kSubmissionErrorCaption, platform::MB_OK | platform::MB_ICONERROR, this);
        }
        if (!results)
            platform::MessageBox(kLostConnection, kSubmissionErrorCaption, platform::MB_OK | platform::MB_ICONERROR,
                                 this);
        entry.record.reset();
    }
    return answer;
}

void CMassOrderEntryWnd::ApplyActionResult(const CoreActionTypes::CBaseAction& action,
                                           const CMultiActionResult& result, CMassOrderEntryObj& row,
                                           bool editedSinceBuilt)
{
    // The side holds the order the server made or changed; when a value was
    // entered in it since the action was built, it still differs from it.
    const int32_t sent = editedSinceBuilt ? CMassOrderEntrySides::Altered : CMassOrderEntrySides::Submitted;
    // The result names the price the server made or changed: its engine and
    // order in the first two values, the persistent order id in the last.
    const CPriceLocator located{CEngineId(static_cast<uint32_t>(result.GetFirstValue())),
                                COrderId(result.GetSecondValue())};
    const bool hasLocator = result.GetFirstValue() != 0 || result.GetSecondValue() != 0;
    // A side emptied since the action was built (a roll while a report was
    // open) holds no order for the result to name: it stays as it is.
    const auto holds = [&row](const CZQRecord* record) { return record && row.GetSideRecord(record->GetSide()); };
    int32_t side = 0;
    int32_t pending = CMassOrderEntrySides::PendingNone;
    switch (action.GetTypeCode())
    {
    case CPriceInsAction::kTypeCode:
        if (const auto* record = static_cast<const CPriceInsAction&>(action).GetRecord(); holds(record) && hasLocator)
        {
            side = record->GetSide();
            row.SetSideOrder(located, result.GetTrailingValue(), side, sent);
            pending = CMassOrderEntrySides::PendingInsert;
        }
        break;
    case CPriceUpdAction::kTypeCode:
        if (const auto* record = static_cast<const CPriceUpdAction&>(action).GetNewRecord(); holds(record) && hasLocator)
        {
            side = record->GetSide();
            row.SetSideOrder(located, result.GetTrailingValue(), side, sent);
            pending = CMassOrderEntrySides::PendingUpdate;
        }
        break;
    case CPriceDelAction::kTypeCode:
    {
        const auto& remove = static_cast<const CPriceDelAction&>(action);
        if (const auto& record = remove.GetDeletedRecord(); holds(record.get()))
        {
            side = record->GetSide();
            row.SetSideOrder(CPriceLocator(remove.GetEngineId(), COrderId()), CMassOrderEntrySides::kNoOrderId, side,
                             CMassOrderEntrySides::NotLive);
            pending = CMassOrderEntrySides::PendingDelete;
        }
        break;
    }
    default: break;
    }
    if (side == 0)
        return;
    row.RedrawField(CMassOrderEntryObj::kStateField, side);
    row.SetPendingAction(side, pending);
}

// Persistence.
void CMassOrderEntryWnd::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    details.SetInt32(kVersionKey, kDetailsVersion);
    platform::MemoryStream stream;
    {
        platform::Archive archive(stream, platform::Archive::Mode::store);
        m_document->Serialize(archive);
    }
    details.SetBytes(kDocumentKey, stream.Bytes());
}

void CMassOrderEntryWnd::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    int32_t version = 0;
    std::vector<uint8_t> bytes;
    if (!details.GetInt32(kVersionKey, version) || version != kDetailsVersion ||
        !details.GetBytes(kDocumentKey, bytes) || bytes.empty())
        return;
    auto document = std::make_unique<CMassOrderEntryDoc>();
    IGridObjectFactory* previous = SetGridObjectFactory(nullptr);
    CRowFactory chained(previous, m_services);
    SetGridObjectFactory(&chained);
    bool read = false;
    try
    {
        platform::MemoryStream stream(bytes);
        read = document->LoadFromStream(stream) && document->GetGridSheet();
    }
    catch (const std::exception&)
    {
        read = false;
    }
    SetGridObjectFactory(previous);
    if (!read)
    {
        // The grid that cannot be read stays on the disk beside the file
        // the window writes next.
        const std::wstring path = MakeFilePath(m_services.folder, kFileName, kFileExtension);
        const std::wstring kept = kx::file::KeepUnreadableFile(path);
        ShowPersistenceWarning(ReadFailureText(path, L"The stored mass order entry grid could not be read.", kept));
        return;
    }
    auto* view = new CMassOrderEntryView(this);
    CMassOrderEntryView* old = m_view;
    m_document.swap(document);
    m_view = view;
    setCentralWidget(view);
    view->SetDocument(m_document.get());
    view->AttachSheet(m_document->GetGridSheet(), m_services.marshaller, m_services.mapper);
    view->SetLiveEdits(false);
    view->OnInitialUpdate();
    view->SetFrozenRows(1, 1, gridmodel::kUpdateNone);
    view->WriteCaptions();
    view->ResetAfterLoad(true);
    view->ShowRows();
    view->SetLiveEdits(true);
    HideAccountColumn();
    // The old document's view goes before the document it shows.
    delete old;
    document.reset();
}

bool CMassOrderEntryWnd::RestoreGrid()
{
    m_data = std::make_unique<CPersistableDataManager>(
        std::make_unique<CFileReader>(m_services.folder, kFileName, kFileExtension), CPersistableDataManager::kLoadOnly);
    if (m_data->GetInitialLoad() != CPersistableDataManager::kFileRead)
        return false;
    m_data->LoadObject(*this);
    return true;
}

bool CMassOrderEntryWnd::SaveGrid()
{
    m_view->TransferCurrentCell(true);
    // The manager that read the file writes it: a file that could not be
    // read is kept aside before it is written over.
    if (!m_data)
        m_data = std::make_unique<CPersistableDataManager>(
            std::make_unique<CFileReader>(m_services.folder, kFileName, kFileExtension),
            CPersistableDataManager::kNeither);
    m_data->RemoveSections(*this);
    m_data->SaveObject(*this);
    m_saved = m_data->Save();
    return m_saved;
}

void CMassOrderEntryWnd::changeEvent(QEvent* event)
{
    CZentryCtrlTabSupport<gui::CFrameWnd>::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        EnableMainWindow(isEnabled());
}

void CMassOrderEntryWnd::OnClose(QCloseEvent* event)
{
    SaveGrid();
    CZentryCtrlTabSupport<gui::CFrameWnd>::OnClose(event);
    if (event->isAccepted())
    {
        if (g_window == this)
            g_window = nullptr;
        gui::DeleteOutsideNestedLoops(*this);
    }
}

CMassOrderEntryWnd* OpenMassOrderEntryWindow(CMassOrderEntryWnd::CServices services, QWidget* parent)
{
    if (CMassOrderEntryWnd* window = CMassOrderEntryWnd::GetInstance())
    {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        return window;
    }
    auto* window = new CMassOrderEntryWnd(std::move(services), parent);
    window->setWindowFlag(Qt::Window, true);
    window->show();
    window->raise();
    return window;
}

bool IsMassOrderEntryWindowOpen() { return CMassOrderEntryWnd::GetInstance() != nullptr; }

void CloseMassOrderEntryWindow()
{
    if (CMassOrderEntryWnd* window = CMassOrderEntryWnd::GetInstance())
        window->close();
}
