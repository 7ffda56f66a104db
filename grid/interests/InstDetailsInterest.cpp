#include "grid/interests/InstDetailsInterest.h"

#include <algorithm>

#include <boost/format.hpp>

#include "app/shell/WorkbookArchive.h"
#include "foundation/DiscriminatedRational.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestEditData.h"
#include "grid/interests/InterestPropertiesEditor.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/InterestSummaryDisplay.h"
#include "grid/interests/PriceSummaryDisplay.h"
#include "grid/interests/PricesInterest.h"
#include "grid/interests/SummaryFieldCaptions.h"
#include "grid/objects/GridCellUtils.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "grid/objects/PriceMenuHandler.h"
#include "grid/objects/ZentryPrice.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/GXPriceEditControl.h"
#include "grid/views/InterestFieldNames.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXStyle.h"
#include "platform/windowing/Prompter.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "prices/summaries/PriceSummary.h"
#include "records/SerializationContext.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstGroupCollection.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "staticdata/instruments/SequenceItem.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/InterestFieldList.h"
#include "platform/gridmodel/GXRange.h"

using gridmodel::ROWCOL;

using Zentry::ServerConnection::COrdoSession;
using gridmodel::CGXStyle;

namespace
{
IPriceEntryTools* g_directEntryTools = nullptr;

// The own fields in catalogue order (field 6 has neither caption nor value).
struct CDetailCaption
{
    int32_t id;
    const wchar_t* caption;
};
constexpr CDetailCaption kDetailCaptions[] = {
    {0, L"<Spacer>"},
    {1, L"Instrument Code"},
    {2, L"Instrument Name"},
    {3, L"Instrument Full Name"},
    {8, L"First Seq Name"},
    {9, L"Second Seq Name"},
    {10, L"Sequences"},
    {4, L"Instrument Unit Code"},
    {5, L"Instrument Unit Name"},
    {7, L"Credit Control Type (Deprecated)"},
    {11, L"Current Session Name"},
    {12, L"Current Instrument Status"},
    {13, L"First Tenor Name"},
    {14, L"Second Tenor Name"},
    {15, L"Instrument Tenor Name"},
    {16, L"Instrument Tenor Value Date Name"},
    {17, L"Tenors"},
    {18, L"Firm/Withhold Traders Best Price(Bid)"},
    {19, L"Firm/Withhold Traders Best Price(Ask)"},
    {20, L"First Trading Start"},
    {21, L"First Trading End"},
    {22, L"First Period Start"},
    {23, L"First Period End"},
    {24, L"Second Trading Start"},
    {25, L"Second Trading End"},
    {26, L"Second Period Start"},
    {27, L"Second Period End"},
};

bool IsDirectEntryField(int32_t fieldId)
{
    return fieldId == CInstDetailsInterest::kBestBidField || fieldId == CInstDetailsInterest::kBestBidQuantityField ||
           fieldId == CInstDetailsInterest::kBestAskField || fieldId == CInstDetailsInterest::kBestAskQuantityField;
}

bool IsDetailTextField(int32_t fieldId)
{
    return (fieldId >= 1 && fieldId <= 17) || (fieldId >= 20 && fieldId <= 27) ||
           fieldId >= CInstDetailsInterest::FirstAttributeField;
}

// The price summary field a firm or withhold cell acts on.
int32_t BestPriceFieldOf(int32_t fieldId)
{
    return fieldId == CInstDetailsInterest::FirmWithholdBidField ? CInstDetailsInterest::kBestBidField
                                                                 : CInstDetailsInterest::kBestAskField;
}

// "DD-Mon-YYYY hh:mm:ss", or nothing for a time the leg does not have.
std::wstring LegTimeText(const CSystemTime& time)
{
    return time.wYear == 0 ? std::wstring() : time.FormatDateTime();
}

// Trading and period dates of the first (20 to 23) or second (24 to 27)
// leg of a locator with periods.
std::wstring LocatorDateText(const CInstCollection& collection, const CInstLocator& locator, int32_t fieldId)
{
    if (!(locator.GetFlags() & CInstLocator::PeriodMask))
        return std::wstring();
    const bool second = fieldId >= 24;
    if (second && !(locator.GetFlags() & (CInstLocator::PeriodPair | CInstLocator::PeriodRange)))
        return std::wstring();
    const CSequenceItem* item = collection.FindSequenceItem(
        locator.GetFirstSequenceId(), second ? locator.GetSecondItemId() : locator.GetFirstItemId());
    if (!item)
        return std::wstring();
    switch ((fieldId - 20) % 4)
    {
    case 0: return LegTimeText(item->GetTradingStart());
    case 1: return LegTimeText(item->GetTradingEnd());
    case 2: return LegTimeText(item->GetPeriodStart());
    default: return LegTimeText(item->GetPeriodEnd());
    }
}

// The instrument belongs to a group whose keep-withheld flag is set.
bool IsGroupFlagged(const CInstCollection& collection, const CInstLocator& locator)
{
    const CInstGroupCollection& groups = collection.GetInstrumentGroups();
    for (const int32_t groupId : groups.GetGroupsOfInstrument(static_cast<int32_t>(locator.GetInstrumentId())))
        for (const InstrumentGroups::CInstrumentGroup& group : groups.GetGroups())
            if (group.GetGroupId() == groupId && group.GetMarker())
                return true;
    return false;
}

CZQRecord::CPrice TypedPrice(double value)
{
    return Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(value, 7);
}
CZQRecord::CQuantity TypedQuantity(double value)
{
    return Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CQuantityTag>(value, 7);
}
}

IPriceEntryTools* SetDirectEntryPriceTools(IPriceEntryTools* tools) noexcept
{
    return std::exchange(g_directEntryTools, tools);
}

IPriceEntryTools* GetDirectEntryPriceTools() noexcept { return g_directEntryTools; }

namespace
{
class CInstDetailsEditKind : public IInterestEditKind
{
public:
    void FillDefaultCatalogue(const CInterestEditData& record, CInterestFieldList& catalogue) const override
    {
        CInstDetailsInterest::BuildDetailsCatalogue(record.GetAccountKey(), catalogue);
    }
    void FillCatalogues(int32_t accountKey, const CInstLocator& locator, CInterestFieldList& primary,
                        CInterestFieldList&) const override
    {
        CInstDetailsInterest::BuildDetailsCatalogue(accountKey, primary);
        CInstDetailsInterest::AddAttributeFields(accountKey, locator, primary);
    }
    // A chosen specifier makes a sourced object; a record of one fixed
    // instrument (no specifier) makes the fixed object of its account.
    std::unique_ptr<CGridDispObj> CreateInterest(const CInterestEditData& record, CInterestContext& context,
                                                 ROWCOL row, ROWCOL col, gui::CGXGridView& grid) const override
    {
        if (record.GetSourceRegistry() && record.GetSpecifier())
            return std::make_unique<CInstDetailsInterest>(
                &context, &grid, row, col, record.GetDetailsFields(), record.GetOrientation(),
                *record.GetSourceRegistry(), *record.GetSpecifier(), record.IsReadOnly(), record.IsDynamic(),
                uint8_t{0}, record.GetDetailsOption());
        return std::make_unique<CInstDetailsInterest>(&context, &grid, row, col, record.GetDetailsFields(),
                                                      record.GetOrientation(), record.GetAccountKey(),
                                                      record.GetInstLocator(), record.IsReadOnly());
    }
};
} // namespace

IInterestEditKind& InstDetailsEditKind()
{
    static CInstDetailsEditKind kind;
    return kind;
}

CInstDetailsInterest::CInstDetailsInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                           ROWCOL left, const CServerDetailsInterestFieldList& fields,
                                           bool fieldsAlongRows, int32_t accountId, const CInstLocator& locator,
                                           bool readOnly)
    : CLinkedSourcedInterest(kInstDetailsInterestId, context, grid, top, left, fieldsAlongRows, accountId, locator),
      m_fields(fields), m_readOnly(readOnly)
{
    ScheduleMidnightRefresh();
    AddSummaryObserver();
}

CInstDetailsInterest::CInstDetailsInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                           ROWCOL left, const CServerDetailsInterestFieldList& fields,
                                           bool fieldsAlongRows, IInstrumentSourceRegistry& registry,
                                           const IInterestInstrumentSpecifier& specifier, bool readOnly,
                                           bool dynamic, uint8_t spareFlag, bool directEntry)
    : CLinkedSourcedInterest(kInstDetailsInterestId, context, grid, top, left, fieldsAlongRows, registry,
                             specifier),
      m_fields(fields), m_readOnly(readOnly), m_spareFlag(spareFlag), m_directEntry(directEntry)
{
    m_dynamic = dynamic;
    ScheduleMidnightRefresh();
    AddSummaryObserver();
}

CInstDetailsInterest::CInstDetailsInterest(CInterestContext* context, IInstrumentSourceRegistry& registry)
    : CLinkedSourcedInterest(kInstDetailsInterestId, context, registry)
{
    ScheduleMidnightRefresh();
    AddSummaryObserver();
}

CInstDetailsInterest::CInstDetailsInterest(const CInstDetailsInterest& other)
    : CLinkedSourcedInterest(other), IPriceSummaryObserver(), IDirectPriceEntryObject(), m_fields(other.m_fields),
      m_readOnly(other.m_readOnly), m_spareFlag(other.m_spareFlag), m_directEntry(other.m_directEntry)
{
    ScheduleMidnightRefresh();
    AddSummaryObserver();
}

CInstDetailsInterest::~CInstDetailsInterest()
{
    Unregister();
    RemoveSummaryObserver();
    CancelOwnCallbacks();
}

std::unique_ptr<CGridDispObj> CInstDetailsInterest::Clone() const
{
    return std::make_unique<CInstDetailsInterest>(*this);
}

void CInstDetailsInterest::BuildDetailsCatalogue(int32_t accountId, CInterestFieldList& list)
{
    for (const CDetailCaption& entry : kDetailCaptions)
        list.Add(entry.id, entry.caption);
    CInterestContext* context = CInterestContext::GetProcessWide();
    const COrdoSession* session = context ? context->FindSession(accountId) : nullptr;
    AddDealSummaryFieldCaptions(session, list, false);
    AddPriceSummaryFieldCaptions(list, false);
}

void CInstDetailsInterest::AddAttributeFields(int32_t accountId, const CInstLocator& locator,
                                              CInterestFieldList& list)
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    COrdoSession* session = context ? context->FindSession(accountId) : nullptr;
    if (!session)
        return;
    const PrcFmt::CDataTypeDefCollection& formats =
        session->GetTradingDB().GetInstrumentProperties().GetOwnTree().GetPriceFormats(locator);
    int32_t position = 0;
    for (size_t format = 0; format < formats.GetFormatCount(); ++format)
    {
        const CDataTypeDefContainer& container = formats.GetFormat(format);
        for (size_t index = 0; index < container.GetDefinitionCount(); ++index, ++position)
            if (const CDataTypeDef* definition = container.GetDefinition(index);
                definition && definition->IsInstrumentPhase())
                list.Add(FirstAttributeField + position, definition->Label);
    }
}

void CInstDetailsInterest::BuildFullCatalogue(CInterestFieldList& list) const
{
    BuildDetailsCatalogue(GetAccountId(), list);
    AddAttributeFields(GetAccountId(), GetInstLocator(), list);
}

int32_t CInstDetailsInterest::FieldIdAtCell(ROWCOL row, ROWCOL col) const
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    return FieldIdAt(position);
}

int32_t CInstDetailsInterest::FieldIdAtGridCell(ROWCOL row, ROWCOL col) const
{
    if (row < GetTop() || col < GetLeft())
        return -1;
    return FieldIdAtCell(row - GetTop(), col - GetLeft());
}

bool CInstDetailsInterest::IsFieldInFirstSet(int32_t position) const
{
    switch (FieldIdAt(position))
    {
    case 2001: case 2003: case 2005: case 2007: case 2021: case 2025: case 2035: case 2047: return true;
    default: return false;
    }
}

bool CInstDetailsInterest::IsFieldInSecondSet(int32_t position) const
{
    const int32_t id = FieldIdAt(position);
    return (id >= 2000 && id <= 2002) || id == 2004 || id == 2006 || (id >= 2012 && id <= 2020) ||
           (id >= 2022 && id <= 2024) || id == 2026 || id == 2027 || (id >= 2032 && id <= 2034) ||
           (id >= 2036 && id <= 2038) || (id >= 2044 && id <= 2046);
}

// Placement and the instrument.

void CInstDetailsInterest::OnPlaced()
{
    CSourcedInterest::OnPlaced();
    GoLive();
    AddSummaryObserver();
    if (!m_readOnly)
        InstallEditControls();
}

void CInstDetailsInterest::OnRemoved()
{
    CSourcedInterest::OnRemoved();
    Unregister();
}

void CInstDetailsInterest::SetInstrument(int32_t accountId, const CInstLocator& locator)
{
    RemoveSummaryObserver();
    CLinkedSourcedInterest::SetInstrument(accountId, locator);
    AddSummaryObserver();
}

void CInstDetailsInterest::ClearInstrument()
{
    RemoveSummaryObserver();
    CLinkedSourcedInterest::ClearInstrument();
    AddSummaryObserver();
}

void CInstDetailsInterest::FollowLocator(const CInstLocator& locator)
{
    if (!m_dynamic)
        return;
    RemoveSummaryObserver();
    CLinkedSourcedInterest::FollowLocator(locator);
    AddSummaryObserver();
}

bool CInstDetailsInterest::NeedsSummaryObserver() const
{
    for (const int32_t id : m_fields.GetIds())
        if (IsPriceSummaryField(id) || id == FirmWithholdBidField || id == FirmWithholdAskField)
            return true;
    return false;
}

void CInstDetailsInterest::AddSummaryObserver()
{
    if (m_observing || !NeedsSummaryObserver())
        return;
    COrdoSession* session = FindSession();
    if (!session)
        return;
    session->AddObserver(*this, GetInstLocator());
    m_observing = true;
    m_observedAccount = GetAccountId();
    m_observedLocator = GetInstLocator();
}

void CInstDetailsInterest::RemoveSummaryObserver()
{
    if (!m_observing)
        return;
    m_observing = false;
    CInterestContext* context = GetContext();
    if (COrdoSession* session = context ? context->FindSession(m_observedAccount) : nullptr)
        session->RemoveObserver(*this, m_observedLocator);
}

// The midnight refresh.

uint32_t CInstDetailsInterest::GetMidnightDelay() const
{
    return CInstrumentGroupInterest::GetDayEndDelay(CInstrumentGroupInterest::GetServerDayNow(FindSession()));
}

void CInstDetailsInterest::ScheduleMidnightRefresh()
{
    ScheduleOwnCallback(std::make_unique<CCallFunctionAction>([this] { OnMidnightRefresh(); }), GetMidnightDelay());
}

void CInstDetailsInterest::OnMidnightRefresh()
{
    ScheduleMidnightRefresh();
    WriteValues(nullptr);
}

// Values.

void CInstDetailsInterest::WriteValues(const CInterestRefresh* refresh)
{
    COrdoSession* session = FindSession();
    if (!session || !session->GetSessionTradingDB().HasInstrumentPermission(GetInstLocator(), 0x1))
    {
        RefreshFields();
        return;
    }
    WriteDetailFields(*session);
    CInterestDealSummaryDisplay(GetContext(), *this, false, CInterestDealSummaryDisplay::PictureIndicators)
        .WriteFields(*session, GetInstLocator(), 0, refresh);
    CPriceSummaryDisplay(GetContext(), *this, false).WriteFields(*session, GetInstLocator(), 0);
    if (!m_readOnly)
        WriteFirmWithholdCells();
}

std::wstring CInstDetailsInterest::GetDetailText(COrdoSession& session, int32_t fieldId) const
{
    const CInstLocator& locator = GetInstLocator();
    if (fieldId >= FirstAttributeField)
    {
        // The attribute at that position of the primary format: the value
        // the session holds for the instrument, else its default.
        return GetInstrumentAttributeText(session, locator, static_cast<size_t>(fieldId - FirstAttributeField));
    }
    if (fieldId == StatusField)
        return session.GetTradingDB().GetInstrumentStatusText(locator);
    if (fieldId == SessionNameField)
        return GetCurrentSessionName(session.GetTradingDB(), locator);
    const CInstCollection* collection = session.GetInstCollection();
    if (!collection || !collection->FindInstrument(locator.GetInstrumentId()))
        return std::wstring();
    const CSystemTime serverNow = session.GetTradingDB().GetServerTime();
    std::wstring text;
    switch (fieldId)
    {
    case CodeField: collection->GetInstrumentText(locator, text); break;
    case NameField: collection->GetInstrumentName(locator, text); break;
    case FullNameField: collection->GetLocatorName(locator, text); break;
    case UnitCodeField: collection->GetUnitCode(locator, text); break;
    case UnitNameField: collection->GetUnitName(locator, text); break;
    case FirstSequenceField: collection->GetFirstItemName(locator, text); break;
    case SecondSequenceField: collection->GetSecondItemName(locator, text); break;
    case SequencesField: text = collection->GetPeriodText(locator); break;
    case FirstTenorField: collection->GetFirstItemNameAt(locator, serverNow, text); break;
    case SecondTenorField: collection->GetSecondItemNameAt(locator, serverNow, text); break;
    case TenorNameField: collection->GetLocatorNameAt(locator, serverNow, text); break;
    case TenorValueDateField: collection->GetLocatorDisplayName(locator, serverNow, text); break;
    case TenorsField: text = collection->GetPeriodTextAt(locator, serverNow); break;
    default:
        if (fieldId >= FirstTradingStartField && fieldId <= SecondPeriodEndField)
            text = LocatorDateText(*collection, locator, fieldId);
        break;
    }
    return text;
}

void CInstDetailsInterest::WriteDetailFields(COrdoSession& session)
{
    CGXStyle style;
    CGXPriceColourAttribute::Put(style, 0, 0, false, false, false);
    SetSessionStateFont(style, session);
    const std::vector<int32_t>& ids = m_fields.GetIds();
    for (size_t position = 0; position < ids.size(); ++position)
    {
        if (!IsDetailTextField(ids[position]))
            continue;
        WriteTextValue(style, GetDetailText(session, ids[position]));
        ApplyFieldStyle(0, static_cast<uint32_t>(position), style, gridmodel::modifyOverride);
    }
}

const CZQRecord* CInstDetailsInterest::FindFieldPrice(int32_t fieldId) const
{
    COrdoSession* session = FindSession();
    const CPriceSummary* summary = session ? session->GetPriceSummary(GetInstLocator()) : nullptr;
    if (!summary || !IsPriceSummaryField(fieldId))
        return nullptr;
    return GetPriceSummaryRecord(*summary, fieldId, GetPriceSummaryFieldSide(fieldId));
}

void CInstDetailsInterest::WriteFirmWithholdCells()
{
    const std::vector<int32_t>& ids = m_fields.GetIds();
    for (size_t position = 0; position < ids.size(); ++position)
    {
        if (ids[position] != FirmWithholdBidField && ids[position] != FirmWithholdAskField)
            continue;
        const CZQRecord* price = FindFieldPrice(BestPriceFieldOf(ids[position]));
        int32_t picture = -1;
        if (price && price->HasStateIn(ZQS_FIRM | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER))
            picture = kFirmPicture;
        else if (price && price->HasStateIn(ZQS_WITHHELD))
            picture = kWithheldPicture;
        CGXStyle style;
        style.SetValue(MakePictureValue(picture));
        ApplyFieldStyle(0, static_cast<uint32_t>(position), style, gridmodel::modifyOverride);
    }
}

void CInstDetailsInterest::InstallEditControls()
{
    if (!FindSession())
        return;
    const std::vector<int32_t>& ids = m_fields.GetIds();
    for (size_t position = 0; position < ids.size(); ++position)
    {
        if (!IsDirectEntryField(ids[position]))
            continue;
        const bool price = ids[position] == kBestBidField || ids[position] == kBestAskField;
        CGXStyle style;
        style.SetReadOnly(false);
        style.SetControl(price ? CGXPriceEditControl::kCurrencyId : CGXPriceEditControl::kNumberId);
        ApplyFieldStyle(0, static_cast<uint32_t>(position), style, gridmodel::modifyOverride);
    }
    WriteFirmWithholdCells();
}

// Menus, commands, tips and the description.

void CInstDetailsInterest::FindCellPrice(int32_t fieldId, const CZQRecord*& price, int32_t& side) const
{
    price = nullptr;
    side = 3;
    if (fieldId == FirmWithholdBidField || fieldId == FirmWithholdAskField)
    {
        price = FindFieldPrice(BestPriceFieldOf(fieldId));
        side = fieldId == FirmWithholdBidField ? 1 : 2;
    }
    else if (IsPriceSummaryField(fieldId))
    {
        price = FindFieldPrice(fieldId);
        side = GetPriceSummaryFieldSide(fieldId);
    }
}

void CInstDetailsInterest::AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col)
{
    if (m_readOnly)
        return;
    const int32_t fieldId = FieldIdAtCell(row, col);
    const CZQRecord* price = nullptr;
    int32_t side = 1;
    if (IsPriceSummaryField(fieldId))
    {
        price = FindFieldPrice(fieldId);
        side = GetPriceSummaryFieldSide(fieldId);
        if (side == 3)
            side = 1;
    }
    AddPriceCellMenuItems(*this, manager, design, false, GetAccountId(), GetInstLocator(), side, price);
}

bool CInstDetailsInterest::HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                             gridmodel::CGXGridCore* view)
{
    if (m_readOnly && !message.forced)
        return false;
    int32_t fieldId = FieldIdAtCell(row, col);
    if (fieldId < 0)
        fieldId = 28;
    const CZQRecord* price = nullptr;
    int32_t side = 3;
    FindCellPrice(fieldId, price, side);

    CCellMessage command = message;
    if (fieldId == FirmWithholdBidField || fieldId == FirmWithholdAskField)
    {
        if (message.commandId != kCellActivation || !price)
            return false;
        // A withheld price is firmed, a firm, stop or take-profit one
        // withheld; any other goes to the handler as the click it is.
        if (price->HasStateIn(ZQS_WITHHELD))
            command.commandId = kFirmCommand;
        else if (price->HasStateIn(ZQS_FIRM | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER))
            command.commandId = kWithholdCommand;
    }
    else if (IsDirectEntryField(fieldId) && FindSession() && IsDirectEntryAllowed() &&
             ((message.commandId >= kFirstTypedCharacter && message.commandId <= kLastTypedCharacter) ||
              message.commandId == kActivateCommand))
        return false; // the cell's edit control takes them

    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(GetContext(), GetAccountId(), false, IsDynamicallyLinked());
    return handler && handler->ExecuteCommand(command, row, col, GetInstLocator(), side, price, *this, view,
                                              false);
}

bool CInstDetailsInterest::GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    text.clear();
    const int32_t fieldId = FieldIdAtCell(row, col);
    COrdoSession* session = FindSession();
    if (fieldId < 0 || !session || !session->GetSessionTradingDB().HasInstrumentPermission(GetInstLocator(), 0x1))
        return false;
    if (const CZQRecord* price = IsPriceSummaryField(fieldId) ? FindFieldPrice(fieldId) : nullptr)
        FormatPriceTip(*session, *price, text);
    else
        FormatInstrumentTip(*session, GetInstLocator(), 3, text);
    return true;
}

bool CInstDetailsInterest::GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    std::wstring instrument;
    if (COrdoSession* session = FindSession())
        instrument = GetDetailText(*session, FullNameField);
    if (instrument.empty())
        instrument = kUnknownText;
    std::wstring caption;
    CInterestFieldList catalogue;
    BuildFullCatalogue(catalogue);
    const int32_t fieldId = FieldIdAtCell(row, col);
    if (fieldId < 0 || !catalogue.Find(fieldId, caption) || caption.empty())
        caption = kUnknownText;

    boost::wformat format(kDescriptionFormat);
    format.exceptions(boost::io::no_error_bits);
    format % AccountNameOrUnknown(GetContext(), GetAccountId()) % instrument % caption % YesNoText(m_readOnly) %
        YesNoText(m_dynamic);
    text = format.str();
    return true;
}

// Direct price entry.

bool CInstDetailsInterest::IsDirectEntryAllowed() const
{
    return !m_readOnly && m_directEntry &&
           CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetAllowDirectPriceEntry();
}

bool CInstDetailsInterest::CanEditCell(ROWCOL row, ROWCOL col) const
{
    const int32_t fieldId = FieldIdAtGridCell(row, col);
    if (!IsDirectEntryField(fieldId) || !FindSession() || !g_directEntryTools)
        return false;
    if (fieldId == kBestBidField || fieldId == kBestAskField)
        return true;
    return FindFieldPrice(fieldId == kBestBidQuantityField ? kBestBidField : kBestAskField) != nullptr;
}

void CInstDetailsInterest::BeginPriceEdit(ROWCOL row, ROWCOL col)
{
    m_editStart.reset();
    const int32_t fieldId = FieldIdAtGridCell(row, col);
    if (const CZQRecord* price = IsPriceSummaryField(fieldId) ? FindFieldPrice(fieldId) : nullptr)
        m_editStart = price->Clone();
}

void CInstDetailsInterest::CommitPriceEdit(ROWCOL row, ROWCOL col, double value, bool allOrNoneGiven,
                                           bool allOrNone, void* owner)
{
    const int32_t fieldId = FieldIdAtGridCell(row, col);
    COrdoSession* session = FindSession();
    // A value reaches the server only from a cell the trader may edit now:
    // direct entry on, and a quantity only over the trader's best price.
    if (fieldId < 0 || !session || !g_directEntryTools || !IsDirectEntryAllowed() || !CanEditCell(row, col))
        return;
    const CInstLocator& locator = GetInstLocator();
    const CZQRecord* current = FindFieldPrice(fieldId);
    const CInstCollection* collection = session->GetInstCollection();
    const bool groupFlagged = collection && IsGroupFlagged(*collection, locator);

    std::unique_ptr<CZQRecord> record;
    bool insert = false;
    bool withheld = false;
    if (m_editStart || current)
    {
        // Only the price the edit started from may be changed, and only
        // while it is still the trader's best.
        if (!m_editStart || !current || !(current->GetPriceLocator() == m_editStart->GetPriceLocator()))
        {
            platform::MessageBox(kPriceChangedText, kPriceChangedCaption, platform::MB_OK | platform::MB_ICONERROR,
                                 owner);
            return;
        }
        record = m_editStart->Clone();
        if (!groupFlagged)
        {
            if (record->HasStopActivationPrice())
                record->SetPriceState(ZQS_STOP_ORDER);
            else if (record->IsTakeProfit())
                record->SetPriceState(ZQS_TAKE_PROFIT_ORDER);
            else
                record->SetPriceState(ZQS_FIRM);
        }
    }
    else
    {
        insert = true;
        withheld = groupFlagged;
        const int32_t side = fieldId == kBestBidField || fieldId == kBestBidQuantityField ? kBidSide : kAskSide;
        record = std::make_unique<CZQRecord>(locator, side);
        const CInstrumentPropertiesTree& tree = session->GetTradingDB().GetInstrumentProperties().GetOwnTree();
        record->SetQuantity(tree.GetDefaultQuantity(locator, true));
        record->SetPriceState(withheld ? ZQS_WITHHELD : ZQS_FIRM);
        record->SetControlFlag(ZQQ_ALLORNONE, tree.HasPropertyFlags(locator, kDefaultToAllOrNone));
    }

    CZentryPrice price(*record, *session, *g_directEntryTools,
                       CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings());
    record.reset();
    CZQRecord& edited = price.GetRecord();
    if (insert)
    {
        price.PrepareNewPrice();
        price.ApplyDefaults(true);
        if (withheld)
            edited.SetPriceState(ZQS_WITHHELD);
    }
    // The typed value goes in after the defaults, which would replace a
    // typed quantity. The record keeps a bid's price with its sign
    // reversed: the bid typed is the bid the cell then shows.
    switch (fieldId)
    {
    case kBestBidField: edited.SetBidAskPrice(kBidSide, TypedPrice(value)); break;
    case kBestAskField: edited.SetBidAskPrice(kAskSide, TypedPrice(value)); break;
    case kBestBidQuantityField:
    case kBestAskQuantityField: edited.SetQuantity(TypedQuantity(value)); break;
    default: return;
    }
    const CInstrumentPropertiesTree& tree =
        session->GetTradingDB().GetInstrumentProperties().GetTree(edited.GetBrokerCompanyId());
    if (tree.HasPropertyFlags(locator, kForceAllOrNone))
        edited.SetControlFlag(ZQQ_ALLORNONE, true);
    else if (!tree.HasPropertyFlags(locator, kEnableAllOrNone))
        edited.SetControlFlag(ZQQ_ALLORNONE, false);
    else if (allOrNoneGiven)
        edited.SetControlFlag(ZQQ_ALLORNONE, allOrNone);
    price.Submit(insert ? PriceActionInsert : PriceActionUpdate, owner);
}

void CInstDetailsInterest::CommitCellValue(ROWCOL row, ROWCOL col, double value, bool starAllowed, bool endsWithStar,
                                           CGXPriceEditControl&)
{
    CommitPriceEdit(row, col, value, starAllowed, endsWithStar, GetGrid());
}

bool CInstDetailsInterest::ActivateCell(ROWCOL row, ROWCOL col, bool design, void* owner)
{
    if (m_directEntry)
        return false;
    const int32_t fieldId = FieldIdAtGridCell(row, col);
    if (fieldId < 0)
        return false;
    const CZQRecord* price = nullptr;
    int32_t side = 3;
    FindCellPrice(fieldId, price, side);
    if (IsPriceSummaryField(fieldId))
        side = GetPriceSummaryFieldSide(fieldId);
    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(GetContext(), GetAccountId(), false, IsDynamicallyLinked());
    CCellMessage message;
    message.commandId = kActivateCommand;
    message.design = design;
    return handler && handler->ExecuteCommand(message, row - GetTop(), col - GetLeft(), GetInstLocator(), side,
                                              price, *this, static_cast<gridmodel::CGXGridCore*>(owner), false);
}

bool CInstDetailsInterest::OnPriceCellDoubleClick(ROWCOL row, ROWCOL col, bool designMode, CGXPriceEditControl&)
{
    return ActivateCell(row, col, designMode, GetGrid());
}

// Properties and the record.

CGridDispObj* CInstDetailsInterest::EditProperties(void* parent)
{
    CInterestProperties offered;
    offered.detailFieldIds = m_fields.GetIds();
    offered.readOnly = m_readOnly;
    offered.detailsOption = m_directEntry;
    const std::optional<CInterestProperties> edited = EditSettings(offered, parent);
    if (!edited)
        return nullptr;
    CServerDetailsInterestFieldList fields;
    for (const int32_t id : edited->detailFieldIds)
        fields.AddField(id, 0);
    return new CInstDetailsInterest(GetContext(), GetGrid(), GetTop(), GetLeft(), fields, edited->fieldsAlongRows,
                                    *edited->registry, *edited->chosenSpecifier, edited->readOnly, edited->dynamic,
                                    m_spareFlag, !edited->readOnly && edited->detailsOption);
}

bool CInstDetailsInterest::Serialize(IAccountRelocator& relocator, IFilterManager* filters,
                                     platform::Archive& archive, const CSerializationContext& context)
{
    const uint32_t tagged = SerializeVersionTag(archive, kClassTag, kOldestVersion, kVersion, 0, context);
    if (archive.IsStoring())
    {
        if (!SerializeSource(relocator, filters, archive, context, false))
            return false;
        archive << static_cast<uint8_t>(m_readOnly ? 1 : 0) << static_cast<uint8_t>(m_dynamic ? 1 : 0)
                << m_spareFlag << static_cast<uint8_t>(m_directEntry ? 1 : 0);
        return true;
    }

    RemoveSummaryObserver();
    uint32_t version = tagged;
    if (context.HasClassTags() && tagged >= kSourcedVersion)
    {
        if (!SerializeSource(relocator, filters, archive, context, false))
            return false;
    }
    else
    {
        // The forms written before instrument sources: the base interest,
        // the instrument, the account and its rolling settings.
        CInstLocator locator;
        bool read = false;
        version = ReadOldRecordStart(relocator, filters, archive, context, tagged, kOldestVersion,
                                     kNewestPlainVersion, locator, read);
        if (!read)
            return false;
        ReadOldAccount(relocator, archive, context, locator);
    }
    uint8_t readOnly = 0;
    uint8_t dynamic = 0;
    uint8_t spare = 0;
    uint8_t directEntry = 0;
    if (version > 101)
        archive >> readOnly;
    if (version > 102)
        archive >> dynamic;
    if (version > 104)
        archive >> spare;
    if (version > 106)
        archive >> directEntry;
    m_readOnly = readOnly != 0;
    m_dynamic = dynamic != 0;
    m_spareFlag = spare;
    m_directEntry = directEntry != 0;
    if (version >= kSourcedVersion)
        GetSubscriber().ResolveNow();
    AddSummaryObserver();
    return true;
}
