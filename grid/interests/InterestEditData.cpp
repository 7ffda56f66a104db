#include "grid/interests/InterestEditData.h"

#include <map>
#include <stdexcept>

#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/PriceFieldCaptions.h"
#include "grid/interests/PricesInterest.h"
#include "grid/interests/SourcedInterest.h"
#include "grid/views/InterestFieldNames.h"
#include "platform/gui/GXGridView.h"

namespace
{
std::map<uint32_t, IInterestEditKind*>& InstalledEditKinds()
{
    static std::map<uint32_t, IInterestEditKind*> kinds;
    return kinds;
}

const IInterestEditKind* FindEditKind(int32_t typeId)
{
    const auto& kinds = InstalledEditKinds();
    const auto found = kinds.find(static_cast<uint32_t>(typeId));
    return found == kinds.end() ? nullptr : found->second;
}

IInterestSubscriberMaker& SpecifierMaker()
{
    IInterestSubscriberMaker* maker = GetInterestSubscriberMaker();
    if (!maker)
        throw std::logic_error("no instrument sources are installed");
    return *maker;
}

bool IsSourcedKind(int32_t typeId)
{
    return typeId == CInterestEditData::kDetailsType || typeId == CInterestEditData::kPricesType ||
           typeId == CInterestEditData::kAggregatedType;
}

bool IsTickerOptionKind(int32_t typeId)
{
    return typeId == CInterestEditData::kTickerType || typeId == CInterestEditData::kMarketEventType;
}
}

IInterestEditKind* SetInterestEditKind(uint32_t typeId, IInterestEditKind* kind)
{
    auto& kinds = InstalledEditKinds();
    IInterestEditKind* before = nullptr;
    if (const auto found = kinds.find(typeId); found != kinds.end())
        before = found->second;
    if (kind)
        kinds[typeId] = kind;
    else
        kinds.erase(typeId);
    return before;
}

CInterestEditData::CInterestEditData(int32_t typeId, IInstrumentSourceRegistry* registry)
    : m_typeId(typeId), m_readOnly(true), m_tickerOption(IsTickerOptionKind(typeId)), m_registry(registry)
{
    PointActiveFields();
    if (IsSourcedKind(typeId) && registry)
        if (IInterestSubscriberMaker* maker = GetInterestSubscriberMaker())
            m_specifier = maker->MakeDefaultSpecifier(*registry);
    FillDefaultCatalogue();
}

CInterestEditData::CInterestEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                                     IInstrumentSourceRegistry* registry,
                                     const IInterestInstrumentSpecifier* specifier,
                                     const CInterestFieldListSpecificsInterface& fields, bool readOnly, bool dynamic)
    : m_typeId(typeId), m_orientation(orientation), m_firstRow(firstRow), m_lastRow(lastRow), m_readOnly(readOnly),
      m_dynamic(dynamic), m_registry(registry), m_specifier(CloneSpecifier(specifier))
{
    PointActiveFields();
    CopyFields(fields, *m_activeFields);
    FillDefaultCatalogue();
}

CInterestEditData::CInterestEditData(bool orientation, int32_t firstRow, int32_t lastRow,
                                     IInstrumentSourceRegistry* registry,
                                     const IInterestInstrumentSpecifier* specifier,
                                     const CInterestFieldListSpecificsInterface& fields, bool dynamic,
                                     bool excludeOwnPrices, bool ownFirmPricesAsTradable,
                                     bool partialOwnPriceColouring)
    : m_typeId(kAggregatedType), m_orientation(orientation), m_firstRow(firstRow), m_lastRow(lastRow),
      m_readOnly(false), m_dynamic(dynamic), m_excludeOwnPrices(excludeOwnPrices),
      m_ownFirmPricesAsTradable(ownFirmPricesAsTradable), m_partialOwnPriceColouring(partialOwnPriceColouring),
      m_registry(registry), m_specifier(CloneSpecifier(specifier))
{
    PointActiveFields();
    CopyFields(fields, *m_activeFields);
    FillDefaultCatalogue();
}

CInterestEditData::CInterestEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                                     int32_t accountKey, const CInstLocator& locator,
                                     const InstrumentList& instruments,
                                     const CInterestFieldListSpecificsInterface& fields,
                                     const CSingleMessage& message, bool readOnly, bool dynamic, bool tickerOption)
    : m_typeId(typeId), m_orientation(orientation), m_firstRow(firstRow), m_lastRow(lastRow),
      m_accountKey(accountKey), m_locator(locator), m_instruments(instruments), m_message(message),
      m_readOnly(readOnly), m_dynamic(dynamic), m_tickerOption(tickerOption)
{
    PointActiveFields();
    CopyFields(fields, *m_activeFields);
    FillDefaultCatalogue();
}

CInterestEditData::CInterestEditData(const IDealTickerEditSettings& dealTicker)
    : m_typeId(kDealTickerType), m_orientation(dealTicker.GetOrientation()), m_firstRow(dealTicker.GetFirstRow()),
      m_lastRow(dealTicker.GetLastRow()), m_accountKey(dealTicker.GetAccountKey()),
      m_instruments(dealTicker.GetInstrumentList()), m_message(dealTicker.GetMessage())
{
    PointActiveFields();
    CopyFields(dealTicker.GetFieldList(), m_detailsFields);
    FillDefaultCatalogue();
}

CInterestEditData::CInterestEditData(const CInterestEditData& other)
    : m_typeId(other.m_typeId), m_orientation(other.m_orientation), m_firstRow(other.m_firstRow),
      m_lastRow(other.m_lastRow), m_accountKey(other.m_accountKey), m_locator(other.m_locator),
      m_instruments(other.m_instruments), m_message(other.m_message), m_readOnly(other.m_readOnly),
      m_dynamic(other.m_dynamic), m_excludeOwnPrices(other.m_excludeOwnPrices),
      m_ownFirmPricesAsTradable(other.m_ownFirmPricesAsTradable),
      m_partialOwnPriceColouring(other.m_partialOwnPriceColouring), m_tickerOption(other.m_tickerOption),
      m_registry(other.m_registry), m_specifier(CloneSpecifier(other.m_specifier.get())),
      m_detailsOption(other.m_detailsOption)
{
    CopyFields(other.m_detailsFields, m_detailsFields);
    CopyFields(other.m_bidAskFields, m_bidAskFields);
    PointActiveFields();
    FillDefaultCatalogue();
}

CInterestEditData& CInterestEditData::operator=(const CInterestEditData& other)
{
    if (this == &other)
        return *this;
    // The clone first: when it throws the record stays as it was.
    std::unique_ptr<IInterestInstrumentSpecifier> specifier = CloneSpecifier(other.m_specifier.get());
    m_typeId = other.m_typeId;
    m_orientation = other.m_orientation;
    m_firstRow = other.m_firstRow;
    m_lastRow = other.m_lastRow;
    m_accountKey = other.m_accountKey;
    m_locator = other.m_locator;
    m_instruments = other.m_instruments;
    CopyFields(other.m_detailsFields, m_detailsFields);
    CopyFields(other.m_bidAskFields, m_bidAskFields);
    m_message = other.m_message;
    m_readOnly = other.m_readOnly;
    m_dynamic = other.m_dynamic;
    m_excludeOwnPrices = other.m_excludeOwnPrices;
    m_ownFirmPricesAsTradable = other.m_ownFirmPricesAsTradable;
    m_partialOwnPriceColouring = other.m_partialOwnPriceColouring;
    m_tickerOption = other.m_tickerOption;
    m_registry = other.m_registry;
    m_specifier = std::move(specifier);
    m_detailsOption = other.m_detailsOption;
    PointActiveFields();
    FillDefaultCatalogue();
    return *this;
}

CInterestEditData::~CInterestEditData() = default;

void CInterestEditData::CopyFields(const CInterestFieldListSpecificsInterface& source,
                                   CInterestFieldListSpecificsInterface& target)
{
    if (&source == &target)
        return;
    target.Clear();
    int32_t fieldId = 0;
    int32_t side = 0;
    for (size_t position = 0; source.GetAt(position, fieldId, side); ++position)
        target.AddField(fieldId, side);
}

void CInterestEditData::PointActiveFields() noexcept
{
    if (m_typeId == kPricesType || m_typeId == kAggregatedType)
        m_activeFields = &m_bidAskFields;
    else
        m_activeFields = &m_detailsFields;
}

void CInterestEditData::FillDefaultCatalogue()
{
    m_catalogue = CInterestFieldList();
    switch (m_typeId)
    {
    case kPricesType:
        FillPriceFieldCaptions(m_catalogue, GetInterestFieldNames());
        return;
    case kAggregatedType:
        FillAggregatedFieldCaptionsForInstrument(m_catalogue, 0, CInstLocator(), &GetInterestFieldNames());
        return;
    case kMarketEventType:
        return;
    default:
        if (const IInterestEditKind* kind = FindEditKind(m_typeId))
            kind->FillDefaultCatalogue(*this, m_catalogue);
        return;
    }
}

std::unique_ptr<IInterestInstrumentSpecifier>
CInterestEditData::CloneSpecifier(const IInterestInstrumentSpecifier* specifier)
{
    if (!specifier)
        return nullptr;
    return SpecifierMaker().CloneSpecifier(*specifier);
}

void CInterestEditData::SetSpecifier(const IInterestInstrumentSpecifier* specifier)
{
    m_specifier = CloneSpecifier(specifier);
}

void CInterestEditData::SetInstruments(const CInstLocator& locator, const InstrumentList& instruments)
{
    m_locator = locator;
    m_instruments = instruments;
}

void CInterestEditData::SetAggregationOptions(bool excludeOwnPrices, bool ownFirmPricesAsTradable,
                                              bool partialOwnPriceColouring) noexcept
{
    m_excludeOwnPrices = excludeOwnPrices;
    m_ownFirmPricesAsTradable = ownFirmPricesAsTradable;
    m_partialOwnPriceColouring = partialOwnPriceColouring;
}

gridmodel::ROWCOL CInterestEditData::GetRowLimit() const
{
    return m_lastRow < 0 ? 0 : static_cast<gridmodel::ROWCOL>(m_lastRow);
}

std::unique_ptr<CGridDispObj> CInterestEditData::CreateObject(gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                                              gridmodel::ROWCOL col, CInterestContext& context) const
{
    return CreateInterest(context, row, col, grid);
}

std::unique_ptr<CGridDispObj> CInterestEditData::CreateInterest(CInterestContext& context, gridmodel::ROWCOL row,
                                                                gridmodel::ROWCOL col, gui::CGXGridView& grid) const
{
    if (m_typeId != kPricesType && m_typeId != kAggregatedType)
    {
        const IInterestEditKind* kind = FindEditKind(m_typeId);
        return kind ? kind->CreateInterest(*this, context, row, col, grid) : nullptr;
    }
    if (!m_registry || !m_specifier)
        throw std::invalid_argument("the trading object has no instrument choice");
    if (m_typeId == kPricesType)
    {
        if (m_firstRow < 0 || m_lastRow < 0)
            throw std::invalid_argument("the prices object's depths are negative");
        return std::make_unique<CPricesInterest>(&context, &grid, row, col, static_cast<uint32_t>(m_firstRow),
                                                 static_cast<uint32_t>(m_lastRow), m_bidAskFields, *m_registry,
                                                 *m_specifier, m_dynamic);
    }
    return std::make_unique<CAggregatedInterest>(&context, &grid, row, col, m_firstRow, m_lastRow, m_bidAskFields,
                                                 *m_registry, *m_specifier, m_ownFirmPricesAsTradable,
                                                 m_partialOwnPriceColouring, m_excludeOwnPrices, m_dynamic);
}

std::wstring CInterestEditData::Describe() const
{
    std::wstring text;
    switch (m_typeId)
    {
    case kDealTickerType:
        text = kDealTickerText;
        break;
    case kMarketEventType:
        text = kMarketEventText;
        break;
    case kTickerType:
        text = kTickerText;
        break;
    default:
        if (m_specifier && m_registry)
            text = SpecifierMaker().DescribeSpecifier(*m_registry, *m_specifier);
        break;
    }
    text += kFieldCountText + std::to_wstring(m_activeFields->GetCount());
    text += kDepthText + std::to_wstring(int64_t{m_lastRow} - m_firstRow + 1);
    if (m_readOnly)
        text += kReadOnlyText;
    return text;
}

bool CInterestEditData::FillCatalogues(int32_t accountKey, const CInstLocator& locator, CInterestFieldList& primary,
                                       CInterestFieldList& secondary) const
{
    switch (m_typeId)
    {
    case kPricesType:
        FillPriceFieldCaptionsForInstrument(primary, accountKey, locator, nullptr);
        break;
    case kAggregatedType:
        FillAggregatedFieldCaptionsForInstrument(primary, accountKey, locator, nullptr);
        break;
    case kMarketEventType:
        break;
    default:
        if (const IInterestEditKind* kind = FindEditKind(m_typeId))
            kind->FillCatalogues(accountKey, locator, primary, secondary);
        break;
    }
    return true;
}
