#include "records/ZQRecord.h"

#include "foundation/BlockPool.h"
#include "foundation/ForwardingRegistry.h"
#include "foundation/PrecisionDouble.h"
#include "records/AttribValsCollection.h"
#include "records/Probe.h"
#include "records/SerializerContainer.h"

#include <cmath>
#include <limits>
#include <typeinfo>

namespace
{
// Counted on every read and write of a record; registered with the program's
// diagnostics registry during static construction.
Diagnostics::CProbe<int64_t> g_serialisedProbe(L"ZQRecord.Serialised", GetDiagnosticsRegistry());
Diagnostics::CProbe<int64_t> g_deserialisedProbe(L"ZQRecord.Deserialised", GetDiagnosticsRegistry());

const PrcFmt::CAttribValsCollection& EmptyAttributeValues()
{
    static const PrcFmt::CAttribValsCollection empty;
    return empty;
}

// The address sanitiser sees every record as a heap block of its own: a pool
// would hide a record used after it was freed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledRecords = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooledRecords = false;
#else
constexpr bool kPooledRecords = true;
#endif
#else
constexpr bool kPooledRecords = true;
#endif

CBlockPool& RecordPool()
{
    static CBlockPool* const pool = new CBlockPool(sizeof(CZQRecord));
    return *pool;
}

// Not above zero, or within the tolerance of zero.
bool IsNoQuantity(const CZQRecord::CQuantity& quantity) noexcept
{
    const double value = quantity.ToDouble();
    return !(value > 0) || std::fabs(value) < Quintrel_Numeric::kDoubleTolerance;
}
}

void* CZQRecord::operator new(size_t size)
{
    if (kPooledRecords && size == sizeof(CZQRecord))
        return RecordPool().Allocate();
    return ::operator new(size);
}

void CZQRecord::operator delete(void* block, size_t size) noexcept
{
    if (!block)
        return;
    if (kPooledRecords && size == sizeof(CZQRecord))
        RecordPool().Free(block);
    else
        ::operator delete(block);
}

template <typename T> CZQRecord::CRareValue<T>::CRareValue() noexcept = default;

template <typename T>
CZQRecord::CRareValue<T>::CRareValue(const CRareValue& other)
    : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr)
{
}

template <typename T> CZQRecord::CRareValue<T>& CZQRecord::CRareValue<T>::operator=(const CRareValue& other)
{
    if (this != &other)
    {
        if (!other.m_value)
            m_value.reset();
        else if (m_value)
            *m_value = *other.m_value;
        else
            m_value = std::make_unique<T>(*other.m_value);
    }
    return *this;
}

template <typename T> CZQRecord::CRareValue<T>::CRareValue(CRareValue&& other) noexcept = default;
template <typename T>
CZQRecord::CRareValue<T>& CZQRecord::CRareValue<T>::operator=(CRareValue&& other) noexcept = default;
template <typename T> CZQRecord::CRareValue<T>::~CRareValue() = default;

template <typename T> T& CZQRecord::CRareValue<T>::GetForChange()
{
    if (!m_value)
        m_value = std::make_unique<T>();
    return *m_value;
}

template <typename T> void CZQRecord::CRareValue<T>::Reset() noexcept
{
    m_value.reset();
}

template class CZQRecord::CRareValue<PrcFmt::CAttribValsCollection>;
template class CZQRecord::CRareValue<std::wstring>;

CZQRecord::CZQRecord() : DynamicStructures::CInstance<ZQRecordMemberTypes::EMembers>(ZQRecordOperations::GetFactory())
{
    Reset();
}

CZQRecord::CZQRecord(const CInstLocator& instrument, int32_t side) : CZQRecord()
{
    m_instLocator = instrument;
    SetSide(side);
}

std::unique_ptr<CZQRecord> CZQRecord::Clone() const
{
    return std::make_unique<CZQRecord>(*this);
}

bool CZQRecord::Deserialise(CBlobField& blob)
{
    g_deserialisedProbe.Increment();
    return GetNestedSerializer<CZQRecord>(blob, kSerializerTypeId).Read(*this, blob);
}

bool CZQRecord::Serialise(CBlobField& blob) const
{
    g_serialisedProbe.Increment();
    return GetNestedSerializer<CZQRecord>(blob, kSerializerTypeId).Write(*this, blob);
}

uint32_t CZQRecord::GetSerialisedSize(CBlobField& blob) const
{
    return GetNestedSerializer<CZQRecord>(blob, kSerializerTypeId).GetSize(blob, *this);
}

void CZQRecord::Reset()
{
    ResetAt(CSystemTime::Now());
}

void CZQRecord::ResetAt(const CSystemTime& now)
{
    m_presence = 0;
    m_priceLocator = CPriceLocator();
    m_serverWord = 0;
    m_persistentOrderId = 0;
    m_systemRank = 0;
    m_companyId = 0;
    m_brokerCompanyId = 0;
    m_instLocator = CInstLocator();
    m_side = 0;
    m_priceOwnerId = 0;
    m_price = m_activationPrice = m_secondPrice = m_hiddenPriceDelta = m_settlementPrice = CPrice();
    m_quantity = m_hiddenQuantity = m_hiddenOrderQuantity = CQuantity();
    m_actionUserId = 0;
    m_controlFlags = 0;
    m_permittedActions = 0xFFFFFFFF;
    m_state = 0;
    m_dateTime = now;
    m_timeInForce = TIF_GoodTillCancelled;
    m_accountId = 0;
    m_attributeValues.Reset();
    m_expiryTime = CSystemTime();
    m_duration = 0;
    m_receiptTime = CSystemTime();
    m_freeText.Reset();
    m_extraValue = 0;
    ZQRecordOperations::GetResetOperation()(*this, nullptr);
}

void CZQRecord::StoreForSide(CPrice& field, int32_t side, const CPrice& price)
{
    m_side = side;
    if (side == kBidSide)
        field = -price;
    else if (side == kAskSide)
        field = price;
}

void CZQRecord::SetBidAskPrice(int32_t side, const CPrice& price)
{
    StoreForSide(m_price, side, price);
    m_presence |= ZQP_SIDE | ZQP_PRICE;
}

void CZQRecord::SetStopActivationPrice(int32_t side, const CPrice& price)
{
    StoreForSide(m_activationPrice, side, price);
    m_presence = (m_presence & ~ZQP_TAKE_PROFIT_ACTIVATION_PRICE) | ZQP_STOP_ACTIVATION_PRICE | ZQP_SIDE;
}

void CZQRecord::SetTakeProfitActivationPrice(const CPrice& price)
{
    m_activationPrice = price;
    m_presence = (m_presence & ~ZQP_STOP_ACTIVATION_PRICE) | ZQP_TAKE_PROFIT_ACTIVATION_PRICE;
}

void CZQRecord::ForgetOrder() noexcept
{
    m_priceLocator = CPriceLocator(m_priceLocator.GetEngineId(), COrderId());
    m_persistentOrderId = 0;
    m_serverWord = 0;
    m_systemRank = 0;
}

void CZQRecord::ClearActivationPrice()
{
    m_presence &= ~(ZQP_STOP_ACTIVATION_PRICE | ZQP_TAKE_PROFIT_ACTIVATION_PRICE);
    m_activationPrice = CPrice();
}

void CZQRecord::SetHiddenQuantity(const CQuantity& hiddenOrderQuantity, const CQuantity& hiddenQuantity,
                                  const CPrice& hiddenPriceDelta)
{
    if (IsNoQuantity(hiddenQuantity))
    {
        ClearHiddenQuantity();
        return;
    }
    m_hiddenOrderQuantity = hiddenOrderQuantity;
    m_hiddenQuantity = hiddenQuantity;
    m_hiddenPriceDelta = hiddenPriceDelta;
    m_presence |= ZQP_HIDDEN_QUANTITY;
    m_controlFlags &= ~ZQQ_HIDDEN_QTY_WITHDRAWN;
}

void CZQRecord::SetHiddenQuantityValue(const CQuantity& hiddenQuantity)
{
    if (IsNoQuantity(hiddenQuantity))
        ClearHiddenQuantity();
    else
        m_hiddenQuantity = hiddenQuantity;
}

void CZQRecord::ClearHiddenQuantity()
{
    m_presence &= ~ZQP_HIDDEN_QUANTITY;
    m_controlFlags &= ~ZQQ_HIDDEN_QTY_WITHDRAWN;
    m_hiddenQuantity = m_hiddenOrderQuantity = CQuantity();
    m_hiddenPriceDelta = CPrice();
}

void CZQRecord::ClearHiddenQuantityMarked()
{
    ClearHiddenQuantity();
    m_controlFlags |= ZQQ_HIDDEN_QTY_WITHDRAWN;
}

void CZQRecord::SetTimeInForce(ETimeInForce type)
{
    m_timeInForce = type;
    if (type != TIF_GoodForDay && type != TIF_GoodTillDate)
        m_expiryTime = CSystemTime();
}

void CZQRecord::UpdateDuration(const SYSTEMTIME& from)
{
    if (m_timeInForce == TIF_GoodTillDate && m_duration == 0)
        m_duration = SecondsBetween(m_expiryTime, from);
}

void CZQRecord::SetPriceState(uint32_t state)
{
    if (state == ZQS_FIRM && (m_presence & ZQP_STOP_ACTIVATION_PRICE))
        m_state = ZQS_STOP_ORDER;
    else if (state == ZQS_FIRM && (m_presence & ZQP_TAKE_PROFIT_ACTIVATION_PRICE))
        m_state = ZQS_TAKE_PROFIT_ORDER;
    else
        m_state = state;
}

void CZQRecord::SetControlFlag(uint32_t mask, bool on) noexcept
{
    if (on)
        m_controlFlags |= mask;
    else
        m_controlFlags &= ~mask;
}

PrcFmt::CAttribValsCollection& CZQRecord::GetAttributeValuesForChange()
{
    m_presence |= ZQP_ATTRIBUTE_VALUES;
    return m_attributeValues.GetForChange();
}

const PrcFmt::CAttribValsCollection& CZQRecord::GetAttributeValues() const noexcept
{
    const PrcFmt::CAttribValsCollection* values = m_attributeValues.Get();
    return values ? *values : EmptyAttributeValues();
}

const std::wstring& CZQRecord::GetFreeText() const noexcept
{
    static const std::wstring empty;
    const std::wstring* text = m_freeText.Get();
    return text ? *text : empty;
}

bool CZQRecord::GetDealingControlText(std::wstring& text) const
{
    if ((m_presence & ZQP_FREE_TEXT) == 0)
        return false;
    text = GetFreeText();
    return true;
}

void CZQRecord::SetFreeText(const std::wstring& text)
{
    m_freeText.GetForChange() = text;
    m_presence |= ZQP_FREE_TEXT;
}

bool CZQRecord::IsPersistentTimeInForce() const noexcept
{
    return m_timeInForce == TIF_GoodTillCancelled || m_timeInForce == TIF_GoodForDay ||
           m_timeInForce == TIF_GoodTillDate;
}

bool CZQRecord::HasValidDuration() const noexcept
{
    return !(m_timeInForce == TIF_GoodTillDate && m_duration == 0);
}

bool CZQRecord::IsTradable(uint32_t ignore) const noexcept
{
    return IsFirm() && !(m_controlFlags & (ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID)) &&
           ((ignore & 0x1) || (m_permittedActions & kPermitTrade)) && ((ignore & 0x2) || !IsDeletePending()) &&
           ((ignore & 0x4) || IsCounterpartyOk());
}

bool CZQRecord::CanTrade() const noexcept
{
    return IsFirm() && !(m_controlFlags & (ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID)) &&
           (m_permittedActions & kPermitTrade);
}

bool CZQRecord::IsTradableByRights() const noexcept
{
    return CanTrade() && IsCounterpartyOk();
}

bool CZQRecord::HasPermittedActions() const noexcept
{
    const uint32_t need = IsFirm() ? 0x6 : 0x2;
    return (m_permittedActions & need) == need;
}

bool CZQRecord::DynamicMembersEqual(const DynamicStructures::CBinaryOperationTable& operation, const CZQRecord& other,
                                    uint32_t mask) const
{
    ZQRecordOperations::CCompareArgument argument{mask, true};
    operation(*this, other, &argument);
    return argument.verdict;
}

bool CZQRecord::AttributeValuesEqual(const CZQRecord& other) const noexcept
{
    if (!m_attributeValues.Get() && !other.m_attributeValues.Get())
        return true;
    return GetAttributeValues() == other.GetAttributeValues();
}

bool CZQRecord::EqualsExcept(const CZQRecord& other, uint32_t mask) const
{
    if (!DynamicMembersEqual(ZQRecordOperations::GetContentComparison(), other, mask))
        return false;
    // The instrument always counts; the copy of the sequence id does not.
    const CInstLocator& a = m_instLocator;
    const CInstLocator& b = other.m_instLocator;
    if (a.GetInstrumentId() != b.GetInstrumentId() || a.GetFlags() != b.GetFlags() ||
        a.GetFirstSequenceId() != b.GetFirstSequenceId() || a.GetFirstItemId() != b.GetFirstItemId() ||
        a.GetSecondItemId() != b.GetSecondItemId())
        return false;
    const auto same = [mask](uint32_t bit, bool equal) { return (mask & bit) || equal; };
    return same(CMP_COMPANY_ID, m_companyId == other.m_companyId) &&
           same(CMP_BROKER_COMPANY_ID, m_brokerCompanyId == other.m_brokerCompanyId) &&
           same(CMP_SIDE, m_side == other.m_side) && same(CMP_PRICE_OWNER_ID, m_priceOwnerId == other.m_priceOwnerId) &&
           same(CMP_STATE, m_state == other.m_state) && same(CMP_TIME_IN_FORCE, m_timeInForce == other.m_timeInForce) &&
           same(CMP_ATTRIBUTE_VALUES, AttributeValuesEqual(other)) && same(CMP_PRICE, m_price == other.m_price) &&
           same(CMP_SECOND_PRICE, m_secondPrice == other.m_secondPrice) &&
           same(CMP_QUANTITY, m_quantity == other.m_quantity) &&
           same(CMP_HIDDEN_QUANTITY, m_hiddenQuantity == other.m_hiddenQuantity) &&
           same(CMP_HIDDEN_ORDER_QUANTITY, m_hiddenOrderQuantity == other.m_hiddenOrderQuantity) &&
           same(CMP_HIDDEN_PRICE_DELTA, m_hiddenPriceDelta == other.m_hiddenPriceDelta) &&
           same(CMP_ACCOUNT_ID, m_accountId == other.m_accountId) &&
           same(CMP_SETTLEMENT_PRICE, m_settlementPrice == other.m_settlementPrice) &&
           same(CMP_FREE_TEXT, GetFreeText() == other.GetFreeText());
}

bool CZQRecord::EqualsExceptAll(const CZQRecord& other, uint32_t mask) const
{
    if (!DynamicMembersEqual(ZQRecordOperations::GetFullComparison(), other, mask) || !EqualsExcept(other, mask) ||
        (mask | m_presence) != (mask | other.m_presence))
        return false;
    const auto same = [mask](uint32_t bit, bool equal) { return (mask & bit) || equal; };
    const bool activationEqual = m_activationPrice == other.m_activationPrice;
    return same(CMP_PERSISTENT_ORDER_ID, m_persistentOrderId == other.m_persistentOrderId) &&
           same(CMP_ACTION_USER_ID, m_actionUserId == other.m_actionUserId) &&
           same(CMP_PERMITTED_ACTIONS, m_permittedActions == other.m_permittedActions) &&
           same(CMP_EXPIRY_TIME, m_expiryTime == other.m_expiryTime) &&
           same(CMP_DURATION, m_duration == other.m_duration) && same(CMP_STOP_ACTIVATION_PRICE, activationEqual) &&
           same(CMP_TAKE_PROFIT_ACTIVATION_PRICE, activationEqual) &&
           same(CMP_CONTROL_FLAGS, m_controlFlags == other.m_controlFlags);
}

bool CZQRecord::operator==(const CZQRecord& other) const
{
    return m_priceLocator == other.m_priceLocator && m_dateTime == other.m_dateTime &&
           m_serverWord == other.m_serverWord && m_systemRank == other.m_systemRank && EqualsExceptAll(other, 0);
}

bool CZQRecord::IsExactCopyOf(const CZQRecord& other) const
{
    const CInstLocator& a = m_instLocator;
    const CInstLocator& b = other.m_instLocator;
    // A derived class may hold more than this class compares.
    return typeid(*this) == typeid(CZQRecord) && typeid(other) == typeid(CZQRecord) && m_presence == other.m_presence &&
           m_priceLocator == other.m_priceLocator && m_serverWord == other.m_serverWord &&
           m_persistentOrderId == other.m_persistentOrderId && m_systemRank == other.m_systemRank &&
           m_companyId == other.m_companyId && m_brokerCompanyId == other.m_brokerCompanyId &&
           a.GetInstrumentId() == b.GetInstrumentId() && a.GetFlags() == b.GetFlags() &&
           a.GetFirstSequenceId() == b.GetFirstSequenceId() && a.GetSecondSequenceId() == b.GetSecondSequenceId() &&
           a.GetFirstItemId() == b.GetFirstItemId() && a.GetSecondItemId() == b.GetSecondItemId() &&
           m_side == other.m_side && m_priceOwnerId == other.m_priceOwnerId && m_price == other.m_price &&
           m_activationPrice == other.m_activationPrice && m_secondPrice == other.m_secondPrice &&
           m_quantity == other.m_quantity && m_hiddenQuantity == other.m_hiddenQuantity &&
           m_hiddenOrderQuantity == other.m_hiddenOrderQuantity && m_hiddenPriceDelta == other.m_hiddenPriceDelta &&
           m_actionUserId == other.m_actionUserId && m_controlFlags == other.m_controlFlags &&
           m_permittedActions == other.m_permittedActions && m_state == other.m_state &&
           m_dateTime == other.m_dateTime && m_timeInForce == other.m_timeInForce &&
           m_accountId == other.m_accountId && m_expiryTime == other.m_expiryTime &&
           m_duration == other.m_duration && m_receiptTime == other.m_receiptTime &&
           m_settlementPrice == other.m_settlementPrice && GetFreeText() == other.GetFreeText() &&
           m_extraValue == other.m_extraValue && AttributeValuesEqual(other) &&
           DynamicMembersEqual(ZQRecordOperations::GetFullComparison(), other, 0);
}

bool CZQRecord::IsIdenticalTo(const CZQRecord& other) const
{
    return m_priceLocator == other.m_priceLocator && m_dateTime == other.m_dateTime &&
           m_receiptTime == other.m_receiptTime &&
           DynamicMembersEqual(ZQRecordOperations::GetFullComparison(), other, 0) && EqualsExcept(other, 0) &&
           m_presence == other.m_presence && m_persistentOrderId == other.m_persistentOrderId &&
           m_actionUserId == other.m_actionUserId && m_permittedActions == other.m_permittedActions &&
           m_expiryTime == other.m_expiryTime && m_duration == other.m_duration &&
           m_activationPrice == other.m_activationPrice && m_controlFlags == other.m_controlFlags;
}

const wchar_t* GetPriceStateName(uint32_t state) noexcept
{
    switch (state & ~(ZQS_DELETE_PENDING | ZQS_IMPLIED | ZQS_ORDER_DEALT))
    {
    case ZQS_FIRM:
        return L"Firm";
    case ZQS_INDICATIVE:
        return L"Indicative";
    case ZQS_REFERENCE:
        return L"Reference";
    case ZQS_WITHHELD:
        return L"Withheld";
    case ZQS_STOP_ORDER:
        return L"Stop Order";
    case ZQS_TAKE_PROFIT_ORDER:
        return L"Take Profit";
    default:
        return L"No Order State";
    }
}

const wchar_t* GetPriceStateDisplayName(const CZQRecord& record) noexcept
{
    if (record.HasStateIn(ZQS_WITHHELD))
    {
        if (record.HasStopActivationPrice())
            return L"Withheld Stop Order";
        if (record.IsTakeProfit())
            return L"Withheld Take Profit";
    }
    return GetPriceStateName(record.GetState());
}

namespace
{
struct CFlagName
{
    uint32_t flag;
    const wchar_t* name;
};

template <size_t N> std::wstring FormatFlags(uint32_t flags, const CFlagName (&names)[N])
{
    std::wstring text;
    for (const CFlagName& entry : names)
        if (flags & entry.flag)
            text.append(L"|").append(entry.name);
    return text.empty() ? L"NONE" : text.substr(1);
}
}

std::wstring FormatZQRecordStateFlags(uint32_t state)
{
    static const CFlagName names[] = {
        {ZQS_FIRM, L"FIRM"},
        {ZQS_INDICATIVE, L"INDICATIVE"},
        {ZQS_REFERENCE, L"REFERENCE"},
        {ZQS_WITHHELD, L"WITHHELD"},
        {ZQS_STOP_ORDER, L"STOP_ORDER"},
        {ZQS_TAKE_PROFIT_ORDER, L"TAKE_PROFIT_ORDER"},
        {ZQS_DELETE_PENDING, L"DELETE_PENDING"},
        {ZQS_IMPLIED, L"IMPLIED"},
        {ZQS_ORDER_DEALT, L"ORDER_DEALT"},
    };
    return FormatFlags(state, names);
}

std::wstring FormatZQRecordQualifierFlags(uint32_t flags)
{
    static const CFlagName names[] = {
        {ZQQ_ALLORNONE, L"ALLORNONE"},
        {ZQQ_COUNTERPARTY_OK, L"COUNTERPARTY_OK"},
        {ZQQ_QTY_NOT_VALID, L"QTY_NOT_VALID"},
        {ZQQ_DARK, L"DARK"},
    };
    return FormatFlags(flags, names);
}

const wchar_t* GetTimeInForceName(int32_t type) noexcept
{
    switch (type)
    {
    case TIF_GoodTillCancelled:
        return L"GoodTillCancelled";
    case TIF_FillOrKill:
        return L"FillOrKill";
    case TIF_FillAndKill:
        return L"FillAndKill";
    case TIF_GoodForDay:
        return L"GoodForDay";
    case TIF_GoodTillDate:
        return L"GoodTillDate";
    case TIF_MarketOrder:
        return L"MarketOrder";
    default:
        return L"Unknown";
    }
}

std::wstring FormatControlFlagsText(const CZQRecord& record)
{
    std::wstring text = record.IsAllOrNone() ? L"All or None, " : L"";
    text += record.IsCounterpartyOk() ? L"Trading Approved" : L"No Trading Agreement";
    return text;
}

uint32_t SecondsBetween(const SYSTEMTIME& later, const SYSTEMTIME& earlier) noexcept
{
    if (!(CSystemTime(later) > earlier))
        return 0;
    const uint64_t end = SystemTimeToUInt64(later);
    const uint64_t start = SystemTimeToUInt64(earlier);
    // A time that does not convert gives no duration.
    if (end == 0 || start == 0 || end < start)
        return 0;
    const uint64_t seconds = (end - start + 5000000) / 10000000;
    return seconds > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                          : static_cast<uint32_t>(seconds);
}
