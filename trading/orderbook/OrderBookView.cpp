#include "trading/orderbook/OrderBookView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "grid/interests/BaseFilterItem.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/FilterMan.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/interests/ZqFilter.h"
#include "grid/objects/FrontEndPrice.h"
#include "grid/views/GridHelper.h"
#include "grid/views/InterestFieldNames.h"
#include "grid/workbook/GridSheet.h"
#include "packages/AliasBundle.h"
#include "packages/CompanyRecord.h"
#include "packages/PriceFormatRecord.h"
#include "packages/ServerInfoRecord.h"
#include "packages/UserRecord.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXStyle.h"
#include "platform/gridmodel/GXStylesMap.h"
#include "platform/gui/WaitCursor.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/ZQRecordReg.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/orderbook/OrderBookDoc.h"
#include "ui/controls/MenuMgr.h"

using gridmodel::ROWCOL;
using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr int32_t kInstrumentField = 28;
constexpr int32_t kOwnerField = 14;
constexpr int32_t kTraderCompanyField = 13;
constexpr int32_t kBrokerCompanyField = 16;
constexpr int32_t kHiddenQuantityField = 21;
constexpr int32_t kQuantityField = 6;
constexpr int32_t kPriceField = 3;
constexpr uint32_t kHouseServerFlag = 0x2;
constexpr uint32_t kHouseCompanyFlag = 0x4;
constexpr uint32_t kPriceWithdrawnBit = 0x2000000;
constexpr uint8_t kReadOnlyTrader = 6;
// Commands whose states the book leaves to the menu's default.
constexpr uint32_t kDefaultStateCommands[] = {317, 318, 325};
constexpr uint32_t kFirstDefaultRange = 33117;
constexpr uint32_t kLastDefaultRange = 33168;

bool AttributeOnSide(const CDataTypeDef& definition, int32_t side)
{
    if (definition.GetPhase() != PhasePrice)
        return false;
    const int32_t sides = definition.GetCounterparty();
    if (sides == CounterpartyCommon)
        return true;
    return (sides & (side == COrderBookView::kBidSide ? CounterpartyBuyer : CounterpartySeller)) != 0;
}

// The book's own field captions, so that its widths know which keys are
// attribute columns.
class CBookFieldCaptions : public IOrderBookFieldCaptions
{
public:
    bool HasFieldCaption(int32_t field) const override { return field < COrderBookView::kAttributeBase; }
};

const CGeneralSettings& BookGeneralSettings() { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(); }
}

COrderBookView::COrderBookView(QWidget* parent, platform::IWindowThreadLoop* loop) : CBasicTradingGrid(parent, loop)
{
}

COrderBookView::~COrderBookView()
{
    m_tracker.reset();
    if (m_book)
        if (CGridSheet* sheet = GetSheet())
        {
            // The object's cells are cleared without drawing each one.
            GridHelper::CLockUpdateGrid lock(*this);
            sheet->RemoveDispObj(m_book);
        }
    m_book = nullptr;
}

std::vector<COrderBookView::CColumn> COrderBookView::BuildColumns(bool broker, const CDataTypeDefContainer* format,
                                                                  bool showFormats)
{
    const int32_t company = broker ? kTraderCompanyField : kBrokerCompanyField;
    std::vector<CColumn> columns{{kInstrumentField, kNeitherSide}, {kOwnerField, kBidSide}, {company, kBidSide}};
    const size_t attributes = showFormats && format ? format->GetDefinitionCount() : 0;
    for (size_t n = attributes; n-- > 0;)
        if (const CDataTypeDef* definition = format->GetDefinition(n); definition && AttributeOnSide(*definition, kBidSide))
            columns.push_back({kAttributeBase + static_cast<int32_t>(n), kBidSide});
    columns.push_back({kHiddenQuantityField, kBidSide});
    columns.push_back({kQuantityField, kBidSide});
    columns.push_back({kPriceField, kBidSide});
    columns.push_back({kPriceField, kAskSide});
    columns.push_back({kQuantityField, kAskSide});
    columns.push_back({kHiddenQuantityField, kAskSide});
    for (size_t n = 0; n < attributes; ++n)
        if (const CDataTypeDef* definition = format->GetDefinition(n); definition && AttributeOnSide(*definition, kAskSide))
            columns.push_back({kAttributeBase + static_cast<int32_t>(n), kAskSide});
    columns.push_back({company, kAskSide});
    columns.push_back({kOwnerField, kAskSide});
    return columns;
}

void COrderBookView::Initialise(CInterestContext* context, COrderBookDoc& document, IMwiMarshaller* marshaller,
                                CKBShortcutMapper* mapper, int32_t allStatesMask)
{
    m_context = context;
    m_document = &document;
    m_allStatesMask = allStatesMask;
    SetKeyHandler(marshaller, mapper);
    SetDocument(&document);
    AttachSheet(document.GetGridSheet());
    OnInitialUpdate();
}

void COrderBookView::OnInitialUpdate()
{
    CBasicTradingGrid::OnInitialUpdate();
    SetRowCount(kRowCount);
    setAcceptDrops(false);
    // Columns without a width of the user's are fitted to their texts as
    // they are drawn, the bold headings included.
    EnableCellSizeCalculation(true);
    gridmodel::CGXGridParam* param = GetParam();
    if (!param)
        return;
    const CGeneralSettings& general = BookGeneralSettings();
    gridmodel::CGXStylesMap& styles = param->GetStylesMap();
    gridmodel::CGXStyle& standard = styles.GetStandardStyle();
    COLORREF background = 0;
    if (general.GetOrderBookBackground(background))
        standard.SetInterior(background);
    double size = kDefaultFontSize;
    if (!general.GetOrderBookFontSize(size))
        size = kDefaultFontSize;
    gridmodel::CGXFont font;
    font.SetSize(size);
    standard.SetFont(font, gridmodel::modifyCopy);
    gridmodel::CGXFont bold;
    bold.SetSize(size).SetWeight(700);
    styles.GetColHeaderStyle().SetFont(bold, gridmodel::modifyCopy);
}

COrdoSession* COrderBookView::FindSession() const
{
    return m_context ? m_context->FindSession(m_accountId) : nullptr;
}

void COrderBookView::ApplyFilterChoices(ZqFilter& filter, bool companyTest, int32_t groupId,
                                        const CInstLocator& instrument, int32_t companyId, int32_t userId,
                                        int32_t priceStates) const
{
    const auto idItem = [](auto item, int32_t id) {
        if (id == 0)
        {
            item->AddId(CIDFilterItem::kOwnId);
            item->AddId(CIDFilterItem::kOtherId);
        }
        else
            item->AddId(id);
        return item;
    };
    if (companyTest)
    {
        filter.RemoveItem(CBaseFilterItem::kCompany);
        filter.SetItem(CBaseFilterItem::kCompany, idItem(std::make_unique<CCompanyFilterItem>(), companyId));
    }
    filter.RemoveItem(CBaseFilterItem::kUser);
    filter.SetItem(CBaseFilterItem::kUser, idItem(std::make_unique<CUserFilterItem>(), userId));
    if (auto* item = dynamic_cast<CInstFilterItem*>(filter.GetItem(CBaseFilterItem::kInstrument)))
    {
        int32_t level = 1;
        if (instrument.GetInstrumentId() != 0)
            level = (instrument.GetFlags() & 0x1) != 0 ? 3 : 2;
        const uint32_t period = instrument.GetFlags() & 0x700;
        if (period != 0)
            level = (period & 0x100) != 0 ? 4 : (period & 0x400) != 0 ? 5 : 6;
        item->Set(level, groupId, static_cast<int32_t>(instrument.GetInstrumentId()),
                  static_cast<int32_t>(instrument.GetFirstSequenceId()));
    }
    if (auto* item = dynamic_cast<CPriceStatusFilterItem*>(filter.GetItem(CBaseFilterItem::kPriceStatus)))
    {
        item->RemoveStatus(static_cast<uint32_t>(m_allStatesMask));
        item->AddStatus(static_cast<uint32_t>(priceStates));
    }
}

void COrderBookView::ShowOrderBook(int32_t accountId, const InstrumentGroups::CInstrumentGroup* group,
                                   const CInstLocator& instrument, int32_t companyId, int32_t userId,
                                   int32_t priceStates)
{
    COrdoSession* session = m_context ? m_context->FindSession(accountId) : nullptr;
    CGridSheet* sheet = GetSheet();
    if (!session || !group || !sheet)
        return;
    GridHelper::CLockUpdateGrid lock(*this);
    gui::CWaitCursor wait;
    CClientTradingDB& database = session->GetTradingDB();
    const bool broker = session->IsBrokerUser();
    int32_t formatId = group->GetGroupValue();
    if (instrument.GetInstrumentId() != 0)
        if (const CInstTypeBase* found = database.GetInstCollection().FindInstrument(instrument.GetInstrumentId()))
            formatId = found->GetPriceFormatId();
    const CPriceFormatRecord* formatRecord = database.FindPriceFormat(formatId);
    const CDataTypeDefContainer* format = formatRecord ? &formatRecord->GetDefinition() : nullptr;
    const bool showFormats = BookGeneralSettings().GetShowPriceFormats();
    const bool rebuild = !m_book || m_book->GetAccountId() != accountId || formatId != m_priceFormatId ||
                         showFormats != m_showPriceFormats;
    m_priceFormatId = formatId;
    m_accountId = accountId;
    m_showPriceFormats = showFormats;
    // The company filter is left out only for the house's own broker on a
    // server that keeps house books.
    bool houseOwn = false;
    for (const auto& [id, company] : database.GetCompanies())
        if (company && (company->GetFlags() & kHouseCompanyFlag) != 0)
        {
            houseOwn = company->GetCompanyId() == database.GetOwnCompanyId();
            break;
        }
    const bool companyTest = !((database.GetServerInfo().GetServerFlags() & kHouseServerFlag) != 0 && houseOwn && broker);
    m_instrumentLink = static_cast<int32_t>(instrument.GetInstrumentId());
    // The user's present widths are kept, whether the book is rebuilt or
    // only re-filtered.
    if (m_book)
        m_book->SaveColumnWidths(m_widths);
    if (rebuild)
    {
        m_columns = BuildColumns(broker, format, showFormats);
        CBidAskFieldsList fields;
        for (const CColumn& column : m_columns)
            fields.AddField(column.field, column.side);
        auto filter = std::make_unique<ZqFilter>(accountId);
        filter->SetContext(m_context);
        filter->SetItem(CBaseFilterItem::kInstrument, std::make_unique<CInstFilterItem>());
        auto states = std::make_unique<CPriceStatusFilterItem>();
        states->AddStatus(static_cast<uint32_t>(m_allStatesMask) | kPriceWithdrawnBit);
        filter->SetItem(CBaseFilterItem::kPriceStatus, std::move(states));
        ApplyFilterChoices(*filter, companyTest, group->GetGroupId(), instrument, companyId, userId, priceStates);
        m_filter = std::make_shared<CFilterRef>(group->GetGroupId(), std::move(filter));
        auto book = std::make_unique<COrderBookInterest>(m_context, this, this, accountId, group, fields, m_filter,
                                                         kLevelCount, static_cast<int32_t>(kRowCount - 1),
                                                         &m_instrumentLink, formatId);
        const uint32_t version = database.GetServerInfo().GetServerVersion();
        m_tracker = std::make_unique<CPriceSelectionTracker>(*book, *this, version >= kMinimumServerVersion);
        if (m_book)
            sheet->RemoveDispObj(m_book);
        m_book = nullptr;
        SetColCount(static_cast<ROWCOL>(m_columns.size()));
        WriteHeaderRow(*session, format);
        m_book = book.get();
        sheet->AddDispObj(std::move(book));
        m_book->OnPlaced();
        GetScrollInterestRegistry().Remove(m_book);
        m_book->Update();
    }
    else
    {
        m_book->SetGroup(group);
        m_book->SetAccount(accountId);
        if (ZqFilter* filter = m_filter ? m_filter->GetFilter() : nullptr)
        {
            // The filter's key follows the group, as its instrument item does.
            auto moved = std::make_unique<ZqFilter>(*filter);
            moved->SetAccountKey(accountId);
            ApplyFilterChoices(*moved, companyTest, group->GetGroupId(), instrument, companyId, userId, priceStates);
            m_filter = std::make_shared<CFilterRef>(group->GetGroupId(), std::move(moved));
            m_book->SetFilterRef(m_filter);
        }
        m_book->RedrawAll();
    }
    ApplyColumnWidths(format);
}

void COrderBookView::WriteHeaderRow(COrdoSession& session, const CDataTypeDefContainer* format)
{
    const CAliasBundle& names = GetInterestFieldNames();
    const CAliasBundle& aliases = session.GetTradingDB().GetDefaultAliasBundle();
    for (size_t i = m_columns.size(); i-- > 0;)
    {
        const CColumn& column = m_columns[i];
        std::wstring caption;
        if (column.field >= kAttributeBase)
        {
            const CDataTypeDef* definition =
                format ? format->GetDefinition(static_cast<size_t>(column.field - kAttributeBase)) : nullptr;
            if (definition)
                caption = definition->Label;
        }
        else
            caption = CInterestFieldNames::GetFieldName(kInstrumentGroupInterestId, column.field, names);
        if (column.field == kPriceField)
        {
            const int32_t alias = column.side == kBidSide ? 0 : 1;
            std::wstring text = aliases.GetAlias(alias);
            caption = text.empty() ? std::wstring(alias == 0 ? L"Bid" : L"Ask") : text;
        }
        SetValueRange(gridmodel::CGXRange(0, static_cast<ROWCOL>(i + 1)), caption, gridmodel::kUpdateNone);
    }
}

void COrderBookView::ApplyColumnWidths(const CDataTypeDefContainer* format)
{
    if (!m_book)
        return;
    m_widths.BuildColumnKeys(CBookFieldCaptions(), m_columns, format, kAttributeBase);
    m_book->FitColumnWidths(m_widths);
}

void COrderBookView::TakeColumnWidths()
{
    if (m_book)
        m_book->SaveColumnWidths(m_widths);
}

void COrderBookView::ShowAllColumns()
{
    if (!m_book)
        return;
    COrderBookColumnWidths copy = m_widths;
    m_book->SaveColumnWidths(copy);
    copy.RemoveHiddenWidths();
    m_book->FitColumnWidths(copy);
}

// ---------------------------------------------------------------------------
// Selection.

const gridmodel::CGXRangeList& COrderBookView::GetSelectionRanges() const
{
    const gridmodel::CGXGridParam* param = GetParam();
    return param ? param->GetRangeList() : m_noRanges;
}

void COrderBookView::OnBookDrawn(COrderBookInterest& book)
{
    if (m_tracker && &book == m_book)
        m_tracker->ApplySelection();
    if (&book != m_book || m_wideningDue)
        return;
    // Prices of more digits than the columns were sized for widen them once
    // the grid has taken the draw, so an ask never spills over the border
    // into the bid side.
    m_wideningDue = true;
    QTimer::singleShot(0, this, [view = QPointer<COrderBookView>(this)] {
        if (view)
            view->WidenColumnsToPrices();
    });
}

void COrderBookView::WidenColumnsToPrices()
{
    m_wideningDue = false;
    if (m_book && m_book->WidenColumnsToContent())
        Redraw(gridmodel::kUpdateNow);
}

void COrderBookView::ReadTrackerSelection()
{
    if (m_tracker && !m_tracker->IsApplying())
        m_tracker->ReadSelection();
}

bool COrderBookView::SetCurrentCell(ROWCOL row, ROWCOL col, unsigned flags)
{
    const bool moved = CBasicTradingGrid::SetCurrentCell(row, col, flags);
    ReadTrackerSelection();
    return moved;
}

void COrderBookView::mouseReleaseEvent(QMouseEvent* event)
{
    CBasicTradingGrid::mouseReleaseEvent(event);
    ReadTrackerSelection();
}

bool COrderBookView::HasSelectedPrices() const { return m_tracker && m_tracker->GetSelectedCount() > 0; }

bool COrderBookView::IsSelectionCommandAllowed() const
{
    COrdoSession* session = FindSession();
    return m_book && m_context && m_tracker && m_tracker->GetSelectedCount() > 0 && session &&
           session->GetTradingDB().GetServerInfo().GetServerVersion() >= kMinimumServerVersion;
}

bool COrderBookView::AnySelectedPrice(const std::function<bool(const CZQRecord&)>& test) const
{
    COrdoSession* session = FindSession();
    if (!session || !m_tracker)
        return false;
    // The live records of the selected prices: what the registry holds now.
    const auto& registry = session->GetRecordReg();
    bool found = false;
    for (const std::shared_ptr<CZQRecord>& shown : m_tracker->CollectSelectedPrices())
    {
        const CZQRecord* live = registry.Find(shown->GetPriceLocator());
        if (live && !live->IsDeletePending() && test(*live))
        {
            found = true;
            break;
        }
    }
    return found;
}

bool COrderBookView::CanFirmSelected() const
{
    if (!IsSelectionCommandAllowed())
        return false;
    const auto& database = FindSession()->GetSessionTradingDB();
    return AnySelectedPrice([&database](const CZQRecord& record) {
        return CanChangePriceState(record, database) && (record.GetState() & ZQS_FIRM) == 0;
    });
}

bool COrderBookView::CanWithholdSelected() const
{
    if (!IsSelectionCommandAllowed())
        return false;
    const auto& database = FindSession()->GetSessionTradingDB();
    return AnySelectedPrice([&database](const CZQRecord& record) {
        return CanAmendPriceVolume(record, database) && (record.GetState() & ZQS_WITHHELD) == 0;
    });
}

bool COrderBookView::CanDeleteSelected() const
{
    if (!IsSelectionCommandAllowed())
        return false;
    const auto& database = FindSession()->GetSessionTradingDB();
    return AnySelectedPrice([&database](const CZQRecord& record) { return CanDeletePrice(record, database); });
}

bool COrderBookView::CanMoveSelected() const
{
    COrdoSession* session = FindSession();
    if (!HasSelectedPrices() || !session || !m_book)
        return false;
    const auto& database = session->GetSessionTradingDB();
    return AnySelectedPrice([&database](const CZQRecord& record) { return CanAmendPrice(record, database); });
}

void COrderBookView::ApplyToSelectedPrices(const CPriceFunctor& functor) const
{
    if (m_book)
        m_book->UpdateSelectedPrices(CPriceFunctor(functor));
}

// ---------------------------------------------------------------------------
// Commands, menu and keys.

bool COrderBookView::IsReadOnlyTrader() const
{
    COrdoSession* session = FindSession();
    return session && session->GetTradingDB().GetOwnUserRecord().GetUserType() == kReadOnlyTrader;
}

int COrderBookView::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col)
{
    // A read-only trader opens no entry or deal from the book.
    if (IsReadOnlyTrader())
        return 1;
    return CBasicTradingGrid::OnLButtonDblClkRowCol(row, col);
}

bool COrderBookView::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    if (CBasicTradingGrid::OnCmdMsg(id, ui))
        return true;
    if (id == kSelectAllCommand && !ui)
    {
        SelectRange(gridmodel::CGXRange(1, 1, GetRowCount(), GetColCount()), true);
        ReadTrackerSelection();
        return true;
    }
    return false;
}

void COrderBookView::CollectCommandIds(std::set<uint32_t>& ids) const
{
    ids.insert(kSelectAllCommand);
    CBasicTradingGrid::CollectCommandIds(ids);
}

void COrderBookView::UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object)
{
    manager.SetItemState(ID_EDIT_COPY, 0);
    manager.SetItemState(kSelectAllCommand, 0);
    if (object)
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        GetCurrentCell(row, col);
        object->ToRelative(row, col);
        object->AddContextMenuItems(manager, false, row, col);
    }
    for (const uint32_t id : kDefaultStateCommands)
        manager.ClearItemState(id);
    for (uint32_t id = kFirstDefaultRange; id <= kLastDefaultRange; ++id)
        manager.ClearItemState(id);
}

bool COrderBookView::OnGridKeyDown(QKeyEvent& event)
{
    const int key = event.key();
    const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    if (m_forwardKey && (key == Qt::Key_Escape || (!ctrl && key >= Qt::Key_A && key <= Qt::Key_Z)))
    {
        m_forwardKey(static_cast<uint32_t>(key));
        return true;
    }
    return CBasicTradingGrid::OnGridKeyDown(event);
}

// ---------------------------------------------------------------------------
// Persistence.

void COrderBookView::Save(CPersistableDetails& details)
{
    TakeColumnWidths();
    auto child = std::make_unique<CPersistableDetails>(kWidthsChildName);
    m_widths.Save(*child);
    details.RemoveChild(kWidthsChildName);
    details.AddChild(std::move(child));
}

void COrderBookView::Load(const CPersistableDetails& details)
{
    if (const CPersistableDetails* child = details.FindChild(kWidthsChildName))
        m_widths.Load(*child);
}
