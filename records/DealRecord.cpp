#include "records/DealRecord.h"

#include "records/BlobField.h"
#include "records/DealRecordAnnotations.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DynamicExceptions.h"
#include "records/SerializerContainer.h"

#include <algorithm>
#include <cmath>

namespace
{
using Quintrel_Numeric::CPrecisionDouble;
using Quintrel_Numeric::kDoubleTolerance;
using CAnnotationsSelector = DynamicStructures::CMemberSelector<DealRecordMemberTypes::Annotations,
                                                                DealRecordAnnotations::CDealRecordAnnotationsMetadata>;
using CGroupIdSelector =
    DynamicStructures::CMemberSelector<DealRecordMemberTypes::GroupId, DealGroupId::CDealGroupIdMetadata>;
using CArrivalSelector =
    DynamicStructures::CMemberSelector<DealRecordMemberTypes::FrontEndMetadata,
                                       DealRecordFrontEndMetadata::CDealRecordFrontEndMetadata>;

template <typename Member> Member& Require(Member* member)
{
    if (!member)
        throw DynamicStructures::XMemberNotPresent();
    return *member;
}

bool WithinTolerance(double a, double b) noexcept
{
    return std::fabs(a - b) < kDoubleTolerance;
}

// Date and time to the second; the milliseconds are not compared.
bool SameToTheSecond(const SYSTEMTIME& a, const SYSTEMTIME& b) noexcept
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// The flag words as the terms of a voice deal see them: a voice deal counts
// as QRB on both sides, and the sleeve, voice and credit bookkeeping bits do
// not count.
CDealFlags TermFlags(CDealFlags flags, bool voiceDeal) noexcept
{
    if (voiceDeal)
        flags |= CDealFlags::QRB;
    return flags & ~(CDealFlags(CDealFlags::InitSleeve) | CDealFlags::AggSleeve | CDealFlags::VoiceDeal |
                     CDealFlags::ForcedDeal | CDealFlags::OverrideCredit | CDealFlags::InitiatorBrokerage |
                     CDealFlags::AggressorBrokerage);
}

bool SameLocatorTerms(const CInstLocator& a, const CInstLocator& b) noexcept
{
    return a.GetInstrumentId() == b.GetInstrumentId() && a.GetFlags() == b.GetFlags() &&
           a.GetFirstSequenceId() == b.GetFirstSequenceId() && a.GetFirstItemId() == b.GetFirstItemId() &&
           a.GetSecondItemId() == b.GetSecondItemId();
}
}

const wchar_t* GetDealChangeKindName(int32_t kind) noexcept
{
    switch (kind)
    {
    case DealChangeDelete:
        return L"Delete";
    case DealChangeUpdate:
        return L"Update";
    case DealChangeInsert:
        return L"Insert";
    default:
        return L"Deal Action Unknown";
    }
}

CDealRecord::CDealRecord()
    : DynamicStructures::CInstance<DealRecordMemberTypes::EMembers>(DealRecordMemberTypes::GetDealRecordFactory())
{
    SetGroupId(CGroupId(0));
}

CDealRecord::~CDealRecord() = default;

std::unique_ptr<CDealRecord> CDealRecord::Clone() const
{
    return std::make_unique<CDealRecord>(*this);
}

uint32_t CDealRecord::GetSerialisedSize(CBlobField& blob) const
{
    return GetNestedSerializer<CDealRecord>(blob, kSerializerTypeId).GetSize(blob, *this);
}

bool CDealRecord::Serialise(CBlobField& blob) const
{
    return GetNestedSerializer<CDealRecord>(blob, kSerializerTypeId).Write(*this, blob);
}

bool CDealRecord::Deserialise(CBlobField& blob)
{
    return GetNestedSerializer<CDealRecord>(blob, kSerializerTypeId).Read(*this, blob);
}

CPrecisionDouble CDealRecord::GetPrice() const noexcept
{
    return m_side == InitiatorSold ? m_storedPrice : m_storedPrice.Negative();
}

void CDealRecord::SetSideAndPrice(int32_t side, const CPrecisionDouble& storedPrice) noexcept
{
    m_side = side;
    m_storedPrice = storedPrice;
}

void CDealRecord::SetQuantityAndUnit(const CPrecisionDouble& volume, const std::wstring& unit)
{
    m_unit = unit;
    m_volume = volume;
}

CPrecisionDouble CDealRecord::GetConsideration() const noexcept
{
    const CPrecisionDouble price = HasSettlementPrice() ? m_settlementPrice : GetPrice();
    return CPrecisionDouble(price.GetValue() * m_volume.GetValue(),
                            std::max(price.GetDecimalPlaces(), m_volume.GetDecimalPlaces()));
}

bool CDealRecord::IsCompanyInvolved(int32_t companyId) const noexcept
{
    return m_initiator.CompanyId == companyId || m_aggressor.CompanyId == companyId;
}

CDealFlags CDealRecord::ClearFlags(uint32_t first, uint32_t second) noexcept
{
    const CDealFlags before = m_flags;
    m_flags &= ~CDealFlags(first, second);
    return before;
}

void CDealRecord::SetSettlementPrice(const CPrecisionDouble& price) noexcept
{
    SetFlags(CDealFlags::HasSettlementPrice);
    m_settlementPrice = price;
}

void CDealRecord::SetPriceSetting(bool priceSetting) noexcept
{
    if (priceSetting)
        ClearFlags(CDealFlags::NotPriceSetting);
    else
        SetFlags(CDealFlags::NotPriceSetting);
}

bool CDealRecord::HasConfirmState(uint32_t bits) const noexcept
{
    return (m_confirmState & bits) != 0 || (m_confirmState == 0 && bits == 0);
}

bool CDealRecord::IsAwaitingConfirmation() const noexcept
{
    return m_confirmState != 0 && (m_confirmState & ConfirmedByBoth) == 0;
}

bool CDealRecord::IsConfirmPending() const noexcept
{
    return (m_confirmState & (InitiatorActionPending | AggressorActionPending)) != 0;
}

void CDealRecord::SetClearing(CDealClearingId id, int32_t status) noexcept
{
    m_clearingId = id;
    m_clearingStatus = status;
}

CDealRecord::CGroupId CDealRecord::GetGroupId() const
{
    return Require(Find<CGroupIdSelector>()).Value;
}

void CDealRecord::SetGroupId(CGroupId id)
{
    Require(Get<CGroupIdSelector>()).Value = id;
}

const CDealNotes& CDealRecord::GetAnnotations() const
{
    return Require(Find<CAnnotationsSelector>()).Value;
}

CDealNotes& CDealRecord::GetAnnotations()
{
    return Require(Get<CAnnotationsSelector>()).Value;
}

const CSystemTime& CDealRecord::GetArrivalTime() const
{
    return Require(Find<CArrivalSelector>()).Value;
}

void CDealRecord::SetArrivalTime(const CSystemTime& time)
{
    Require(Get<CArrivalSelector>()).Value = time;
}

// The terms a voice-deal counterparty confirms: whether an edited voice deal
// must be confirmed again. Clearing, change kind, confirmation state, entered
// price, price references, reserved values, the foreign relationship id and
// the dynamic members are not terms.
bool CDealRecord::HasSameTerms(const CDealRecord& other) const
{
    const bool voiceDeal = HasFlags(CDealFlags::VoiceDeal);
    return m_dealKey == other.m_dealKey && SameLocatorTerms(m_instLocator, other.m_instLocator) &&
           m_side == other.m_side && m_relationshipId == other.m_relationshipId &&
           TermFlags(m_flags, voiceDeal) == TermFlags(other.m_flags, voiceDeal) &&
           SameToTheSecond(m_dealTime, other.m_dealTime) && m_lastUpdateTime == other.m_lastUpdateTime &&
           WithinTolerance(m_storedPrice.GetValue(), other.m_storedPrice.GetValue()) &&
           WithinTolerance(m_volume.GetValue(), other.m_volume.GetValue()) && SettlementPricesEqual(*this, other) &&
           m_instrumentName == other.m_instrumentName && m_unit == other.m_unit && m_initiator == other.m_initiator &&
           m_aggressor == other.m_aggressor && m_attributeValues == other.m_attributeValues;
}

bool SettlementPricesEqual(const CDealRecord& a, const CDealRecord& b) noexcept
{
    if (a.HasSettlementPrice() != b.HasSettlementPrice())
        return false;
    return !a.HasSettlementPrice() ||
           WithinTolerance(a.GetSettlementPrice().GetValue(), b.GetSettlementPrice().GetValue());
}
