#include "grid/interests/OrderBookInterest.h"
#include "session/SessionHandle.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "foundation/Exception.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/objects/PriceMenuHandler.h"
#include "grid/objects/PriceStateChangeScan.h"
#include "packages/AliasBundle.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/ZQRecordReg.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "staticdata/sorting/SortNodeList.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/controls/MenuMgr.h"

using gridmodel::CGXGridCore;
using gridmodel::CGXRange;
using gridmodel::CGXRangeList;
using gridmodel::ROWCOL;
using Zentry::ServerConnection::COrdoSession;

namespace
{
IBulkPriceCommandMaker* g_bulkPriceCommandMaker = nullptr;

CGroupInstrumentCommandRunner& GroupInstrumentCommandRunner()
{
    static CGroupInstrumentCommandRunner runner;
    return runner;
}

// The menu text with the word in place of its "%s".
std::wstring BookMenuText(std::wstring text, const std::wstring& word)
{
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, word);
    return text;
}

// The commands that act on the price under the current cell only.
bool ActsOnCurrentCellOnly(uint32_t command) noexcept
{
    switch (command)
    {
    case 32878:
    case 32879:
    case 32889:
    case 32891:
    case 32942:
    case 32947:
    case 32949:
    case 33065:
    case 33097:
    case COrderBookInterest::kActivationCommand:
        return true;
    default:
        return false;
    }
}

// The order of the commands' prices: instrument, bids before asks, then the
// session's tie-break (asked with the two the other way round).
bool ComparePricesForCommand(const COrdoSession* session, const CZQRecord& a, const CZQRecord& b)
{
    if (a.GetInstLocator() < b.GetInstLocator())
        return true;
    if (b.GetInstLocator() < a.GetInstLocator())
        return false;
    if (a.GetSide() != b.GetSide())
        return a.GetSide() == CBidAskFieldsList::SideBid;
    return session && session->ComparePricesTieBreak(b, a);
}
}

IBulkPriceCommandMaker* SetBulkPriceCommandMaker(IBulkPriceCommandMaker* maker) noexcept
{
    return std::exchange(g_bulkPriceCommandMaker, maker);
}

void SetGroupInstrumentCommandRunner(CGroupInstrumentCommandRunner runner)
{
    GroupInstrumentCommandRunner() = std::move(runner);
}

// ---------------------------------------------------------------------------
// Construction and lifecycle.

COrderBookInterest::COrderBookInterest(CInterestContext* context, IOrderBookOwner* owner, CGXGridCore* grid,
                                       int32_t accountId, const InstrumentGroups::CInstrumentGroup* group,
                                       const CBidAskFieldsList& fields, int32_t marketDepth, int32_t lines,
                                       const int32_t* instrumentIdLink)
    : CInstrumentGroupInterest(context, grid, 1, 1, accountId, fields, nullptr, group ? group->GetGuid() : GUID{},
                               group ? group->GetGroupId() : 0, lines, marketDepth, 0, false, true, false, true,
                               group ? group->GetGroupValue() : -1),
      m_Owner(owner), m_InstrumentIdLink(instrumentIdLink)
{
}

COrderBookInterest::COrderBookInterest(CInterestContext* context, IOrderBookOwner* owner, CGXGridCore* grid,
                                       int32_t accountId, const InstrumentGroups::CInstrumentGroup* group,
                                       const CBidAskFieldsList& fields, std::shared_ptr<CFilterRef> filter,
                                       int32_t marketDepth, int32_t lines, const int32_t* instrumentIdLink,
                                       int32_t priceFormatId)
    : CInstrumentGroupInterest(context, grid, 1, 1, accountId, fields, std::move(filter),
                               group ? group->GetGuid() : GUID{}, group ? group->GetGroupId() : 0, lines,
                               marketDepth, 0, false, true, false, true, priceFormatId),
      m_Owner(owner), m_InstrumentIdLink(instrumentIdLink)
{
}

COrderBookInterest::COrderBookInterest(CInterestContext* context, IOrderBookOwner* owner, CGXGridCore* grid,
                                       ROWCOL top, ROWCOL left, const int32_t* instrumentIdLink)
    : CInstrumentGroupInterest(context, grid, top, left), m_Owner(owner), m_InstrumentIdLink(instrumentIdLink)
{
}

COrderBookInterest::COrderBookInterest(CInterestContext* context, const int32_t* instrumentIdLink)
    : CInstrumentGroupInterest(context), m_InstrumentIdLink(instrumentIdLink)
{
}

COrderBookInterest::~COrderBookInterest()
{
    Unregister();
}

void COrderBookInterest::Register()
{
    if (m_BookRegistered)
        return;
    if (CInterestContext* context = GetContext(); context && context->InterestReg)
        context->InterestReg->Register(static_cast<IOrderBookInterest&>(*this));
    GetScrollInterestRegistry().Add(this);
    m_BookRegistered = true;
    MarkRegistered(true);
}

void COrderBookInterest::Unregister()
{
    if (!m_BookRegistered)
        return;
    if (CInterestContext* context = GetContext(); context && context->InterestReg)
        context->InterestReg->Unregister(static_cast<IOrderBookInterest&>(*this));
    GetScrollInterestRegistry().Remove(this);
    m_BookRegistered = false;
    MarkRegistered(false);
}

void COrderBookInterest::ApplyBaseStyle(bool live)
{
    if (live)
        CInstrumentGroupInterest::ApplyBaseStyle(true);
}

std::vector<CInstrumentGroupInterest::CLineRange> COrderBookInterest::Draw(const CInterestRefresh* refresh)
{
    std::vector<CLineRange> ranges = CInstrumentGroupInterest::Draw(refresh);
    if (m_Owner)
        m_Owner->OnBookDrawn(*this);
    return ranges;
}

bool COrderBookInterest::IsInstrumentInGroup(const CInstLocator& locator) const
{
    if (m_InstrumentIdLink && *m_InstrumentIdLink != 0)
        return static_cast<int64_t>(locator.GetInstrumentId()) == int64_t{*m_InstrumentIdLink};
    return CInstrumentGroupInterest::IsInstrumentInGroup(locator);
}

// ---------------------------------------------------------------------------
// Cells and the selection.

const CDisplayRowCache::CDisplayRow* COrderBookInterest::FindCellRow(ROWCOL row, ROWCOL col, int32_t& side) const
{
    if (row < GetTop() || col < GetLeft() || row == 0)
        return nullptr;
    const ROWCOL line = row - GetTop();
    const ROWCOL position = col - GetLeft();
    if (line >= GetItemCount() || position >= GetFieldSpecifics().GetCount())
        return nullptr;
    side = GetFieldSide(static_cast<int32_t>(position), false);
    // The lines show the row cache from the scroll position on.
    return GetVisibleRow(line);
}

std::shared_ptr<const CZQRecord> COrderBookInterest::GetPriceAt(ROWCOL row, ROWCOL col) const
{
    int32_t side = 0;
    const CDisplayRowCache::CDisplayRow* line = FindCellRow(row, col, side);
    COrdoSession* session = line ? GetSession() : nullptr;
    if (!session)
        return nullptr;
    const std::shared_ptr<CZQRecord>& record = side == CBidAskFieldsList::SideBid   ? line->GetBid()
                                               : side == CBidAskFieldsList::SideAsk ? line->GetAsk()
                                               : line->GetBid()                     ? line->GetBid()
                                                                                    : line->GetAsk();
    if (!record)
        return nullptr;
    const CZQRecord* live = session->GetRecordReg().Find(record->GetPriceLocator());
    if (!live || live->IsDeletePending())
        return nullptr;
    return record;
}

std::shared_ptr<const CZQRecord> COrderBookInterest::GetPriceAtCurrentCell() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    CGXGridCore* grid = GetGrid();
    return grid && grid->GetCurrentCell(row, col) ? GetPriceAt(row, col) : nullptr;
}

std::vector<std::shared_ptr<CZQRecord>> COrderBookInterest::CollectCellPrices(ROWCOL row, ROWCOL col) const
{
    std::vector<std::shared_ptr<CZQRecord>> prices;
    int32_t side = 0;
    const CDisplayRowCache::CDisplayRow* line = FindCellRow(row, col, side);
    if (!line)
        return prices;
    const auto add = [&prices](const std::shared_ptr<CZQRecord>& record) {
        if (record && !record->IsDeletePending())
            prices.push_back(record);
    };
    if (side != CBidAskFieldsList::SideAsk)
        add(line->GetBid());
    if (side != CBidAskFieldsList::SideBid)
        add(line->GetAsk());
    return prices;
}

void COrderBookInterest::CollectCellPricesInto(ROWCOL row, ROWCOL col, CPriceMap& prices) const
{
    for (std::shared_ptr<CZQRecord>& record : CollectCellPrices(row, col))
        prices.emplace(record->GetPriceLocator(), std::move(record));
}

void COrderBookInterest::ForEachSelectedCell(const std::function<void(ROWCOL, ROWCOL)>& visit) const
{
    CGXGridCore* grid = GetGrid();
    if (!grid)
        return;
    const CGXRangeList& ranges = m_Owner ? m_Owner->GetSelectionRanges() : grid->GetParam()->GetRangeList();
    if (ranges.empty())
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (grid->GetCurrentCell(row, col))
            visit(row, col);
        return;
    }
    const ROWCOL rowCount = grid->GetRowCount();
    const ROWCOL colCount = grid->GetColCount();
    for (const CGXRange& range : ranges)
    {
        if (!range.IsValid())
            continue;
        const ROWCOL lastRow = std::min(range.LastRow(), rowCount);
        const ROWCOL lastCol = std::min(range.LastCol(), colCount);
        for (ROWCOL row = range.FirstRow(); row <= lastRow; ++row)
            for (ROWCOL col = range.FirstCol(); col <= lastCol; ++col)
                visit(row, col);
    }
}

COrderBookInterest::CPriceMap COrderBookInterest::CollectSelectedPrices() const
{
    CPriceMap prices(&PriceSorting::PriceLocatorLess);
    ForEachSelectedCell([&](ROWCOL row, ROWCOL col) { CollectCellPricesInto(row, col, prices); });
    return prices;
}

bool COrderBookInterest::IsSingleCellSelection() const
{
    CGXGridCore* grid = GetGrid();
    if (!grid)
        return true;
    const CGXRangeList& ranges = m_Owner ? m_Owner->GetSelectionRanges() : grid->GetParam()->GetRangeList();
    if (ranges.size() > 1)
        return false;
    if (ranges.empty())
        return true;
    const CGXRange& range = ranges.front();
    return range.FirstRow() == range.LastRow() && range.FirstCol() == range.LastCol();
}

COrderBookInterest::CPriceLocators COrderBookInterest::GetSelectedPriceLocators() const
{
    const CPriceMap selected = CollectSelectedPrices();
    std::vector<const CZQRecord*> prices;
    prices.reserve(selected.size());
    for (const auto& [locator, record] : selected)
        prices.push_back(record.get());
    const COrdoSession* session = GetSession();
    std::stable_sort(prices.begin(), prices.end(), [session](const CZQRecord* a, const CZQRecord* b) {
        return ComparePricesForCommand(session, *a, *b);
    });
    CPriceLocators locators;
    locators.reserve(prices.size());
    for (const CZQRecord* record : prices)
        locators.push_back(record->GetPriceLocator());
    return locators;
}

void COrderBookInterest::GetSelectedPriceColumns(CPriceColumns& columns) const
{
    ForEachSelectedCell([&](ROWCOL row, ROWCOL col) {
        for (const std::shared_ptr<CZQRecord>& record : CollectCellPrices(row, col))
            columns[record->GetPriceLocator().GetOrderId().Get()].insert(col);
    });
}

void COrderBookInterest::UpdateSelectedPrices(const CPriceFunctor& functor) const
{
    if (!functor)
        throw kx::_std_exception<std::invalid_argument>(
            L"COrderBookInterest::UpdateSelectedPrices was called with an unbound functor");
    const CPriceMap prices = CollectSelectedPrices();
    for (const auto& [locator, record] : prices)
        functor(*record);
}

// ---------------------------------------------------------------------------
// Menu and commands.

void COrderBookInterest::AddContextMenuItems(CMenuMgr& manager, bool restricted, ROWCOL, ROWCOL)
{
    AddSelectionMenuItems(manager, restricted);
}

bool COrderBookInterest::AddSelectionMenuItems(CMenuMgr& manager, bool restricted)
{
    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(GetContext(), GetAccountId(), false, IsDynamicallyLinked());
    const CPriceLocators locators = GetSelectedPriceLocators();
    COrdoSession* session = GetSession();
    if (locators.empty())
        return handler && handler->AppendMenuItems(manager, restricted);
    if (locators.size() == 1)
    {
        const CZQRecord* record = session ? session->GetRecordReg().Find(locators.front()) : nullptr;
        return record && handler &&
               handler->OnPriceActivated(manager, restricted, record->GetInstLocator(), record->GetSide(), record);
    }
    if (restricted || !session)
        return false;
    const std::wstring word = session->GetTradingDB().GetDefaultAliasBundle().GetAlias(kPriceWordAlias);
    const CPriceStateChanges changes = PriceStateChangeScan(*session, locators);
    // The cell menu holds these commands among its price commands: they get
    // their state and text where they stand rather than a second place at
    // the top.
    const auto record = [&manager](uint32_t command, bool enabled, const std::wstring& text) {
        manager.SetItemState(command, enabled ? MenuItemEnabled : MenuItemGrayed);
        manager.SetItemText(command, text);
    };
    record(kFirmCommand, changes.mayBecomeFirm, BookMenuText(L"Firm %s", word));
    record(kIndicativeCommand, changes.mayBecomeIndicative, BookMenuText(L"Make %s Indicative", word));
    record(kWithholdCommand, changes.mayBeWithheld, BookMenuText(L"Withhold %s", word));
    record(kDeleteCommand, true, BookMenuText(L"Delete %s", word));
    return false;
}

bool COrderBookInterest::HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col, CGXGridCore* view)
{
    if (message.design || message.commandId == kCellActivationMessage)
        return false;
    const uint32_t command = message.commandId;
    // A typed character opens price entry on one cell only.
    if (IsTypedCharacterCommand(command) && !IsSingleCellSelection())
        return false;
    const CPriceLocators locators = GetSelectedPriceLocators();
    if (locators.empty())
    {
        const CGroupInstrumentCommandRunner& runner = GroupInstrumentCommandRunner();
        CInstLocator fallback;
        if (m_InstrumentIdLink && *m_InstrumentIdLink != 0)
            fallback = CInstLocator(static_cast<uint32_t>(*m_InstrumentIdLink), 0, 0, 0, 0);
        if (!runner)
            return HandleInstrumentCommand(message, row, col, view, fallback);
        return runner(*this, message, row, col, view, fallback);
    }
    if (locators.size() == 1)
        return RunPriceCommand(locators, message, row, col, view);
    switch (command)
    {
    case kDeleteCommand:
    case kFirmCommand:
    case kIndicativeCommand:
    case kWithholdCommand:
        return RunBulkCommand(command);
    default:
        break;
    }
    if (ActsOnCurrentCellOnly(command))
    {
        CPriceLocators current;
        if (const std::shared_ptr<const CZQRecord> price = GetPriceAtCurrentCell())
            current.push_back(price->GetPriceLocator());
        return RunPriceCommand(current, message, row, col, view);
    }
    return RunPriceCommand(locators, message, row, col, view);
}

bool COrderBookInterest::RunBulkCommand(uint32_t command)
{
    COrdoSession* session = GetSession();
    if (!session || !g_bulkPriceCommandMaker)
        return false;
    std::unique_ptr<IBulkPriceCommand> bulk;
    switch (command)
    {
    case kDeleteCommand:
        bulk = g_bulkPriceCommandMaker->MakeDelete(*session);
        break;
    case kFirmCommand:
        bulk = g_bulkPriceCommandMaker->MakeStateChange(*session, ZQS_FIRM);
        break;
    case kIndicativeCommand:
        bulk = g_bulkPriceCommandMaker->MakeStateChange(*session, ZQS_INDICATIVE);
        break;
    default:
        bulk = g_bulkPriceCommandMaker->MakeStateChange(*session, ZQS_WITHHELD);
        break;
    }
    if (!bulk)
        return false;
    UpdateSelectedPrices([&bulk](const CZQRecord& record) { bulk->Apply(record); });
    bulk->Execute(true, m_Owner ? m_Owner->GetParentWindow() : nullptr);
    return true;
}

bool COrderBookInterest::RunPriceCommand(const CPriceLocators& locators, const CCellMessage& message, ROWCOL row,
                                         ROWCOL col, CGXGridCore* view)
{
    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(GetContext(), GetAccountId(), false, IsDynamicallyLinked());
    // Each price's command may run a modal dialog, during which the account
    // may disconnect: the session is asked for again before every price, and
    // the commands end once it went.
    const Zentry::ServerConnection::COrdoSessionHandle held(GetSession());
    if (!handler || !held)
        return false;
    const bool typed = IsTypedCharacterCommand(message.commandId);
    bool answer = false;
    bool first = true;
    for (const CPriceLocator& locator : locators)
    {
        COrdoSession* session = held.Get();
        if (!session)
            break;
        const CZQRecord* record = session->GetRecordReg().Find(locator);
        if (!record)
            continue;
        CCellMessage command = message;
        // Only the first price opens entry with the typed character; the
        // others are updated.
        if (typed && !first)
            command.commandId = kUpdateCommand;
        first = false;
        answer = handler->ExecuteCommand(command, row, col, record->GetInstLocator(), record->GetSide(), record, *this,
                                         view, IsTypeAheadActive());
    }
    return answer;
}

// ---------------------------------------------------------------------------
// Column widths.

void COrderBookInterest::SaveColumnWidths(IOrderBookColumnWidths& widths) const
{
    CGXGridCore* grid = GetGrid();
    if (!grid)
        return;
    const size_t count = GetFieldSpecifics().GetCount();
    for (size_t i = 0; i < count; ++i)
        widths.SetWidth(i, grid->GetColWidth(GetLeft() + static_cast<ROWCOL>(i)));
}

bool COrderBookInterest::WidenColumnsToContent() { return WidenColumnsToTexts(true); }

void COrderBookInterest::FitColumnWidths(const IOrderBookColumnWidths& widths)
{
    CGXGridCore* grid = GetGrid();
    if (!grid)
        return;
    const size_t count = GetFieldSpecifics().GetCount();
    for (size_t i = 0; i < count; ++i)
    {
        const ROWCOL col = GetLeft() + static_cast<ROWCOL>(i);
        if (col > grid->GetColCount())
            break;
        int32_t width = 0;
        if (!widths.GetWidth(i, width))
            width = MeasureColumnTexts(col, true);
        width = std::max(width, 0);
        grid->SetColWidth(col, col, width);
        if (width != 0)
            grid->HideCols(col, col, false);
    }
}
