#include "actions/PriceMatcher.h"

#include "pricefmt/DataTypeDef.h"
#include "records/AttribValsCollection.h"
#include "records/BlobField.h"
#include "records/ZQRecord.h"

#include <algorithm>

namespace
{
// The named criteria in the order of the criteria text (SEQUENCE_ID comes
// before ACCOUNT_ID although its bit is higher).
struct CCriterionName
{
    uint32_t bit;
    const wchar_t* name;
};
constexpr CCriterionName kCriterionNames[] = {
    {CPriceMatcher::COMPANY, L"COMPANY"},
    {CPriceMatcher::BROKER, L"BROKER"},
    {CPriceMatcher::PRICEOWNER, L"PRICEOWNER"},
    {CPriceMatcher::ACTIONUSER, L"ACTIONUSER"},
    {CPriceMatcher::HAS_PRICESTATES, L"HAS_PRICESTATES"},
    {CPriceMatcher::HAS_CONTROLFLAGS, L"HAS_CONTROLFLAGS"},
    {CPriceMatcher::INSTRUMENT, L"INSTRUMENT"},
    {CPriceMatcher::ALLPRICES, L"ALLPRICES"},
    {CPriceMatcher::BIDASK, L"BIDASK"},
    {CPriceMatcher::ATTRIBUTES, L"ATTRIBUTES"},
    {CPriceMatcher::EXCLUDE_COMPANY, L"EXCLUDE_COMPANY"},
    {CPriceMatcher::ISTRADEABLE, L"ISTRADEABLE"},
    {CPriceMatcher::OWNER_OR_UPDATER, L"OWNER_OR_UPDATER"},
    {CPriceMatcher::HAS_DENYPRICESTATES, L"HAS_DENYPRICESTATES"},
    {CPriceMatcher::HAS_DENYCONTROLFLAGS, L"HAS_DENYCONTROLFLAGS"},
    {CPriceMatcher::INCLUDE_ORDERID, L"INCLUDE_ORDERID"},
    {CPriceMatcher::EXCLUDE_ORDERID, L"EXCLUDE_ORDERID"},
    {CPriceMatcher::INST_ID, L"INST_ID"},
    {CPriceMatcher::SEQUENCE_ID, L"SEQUENCE_ID"},
    {CPriceMatcher::ACCOUNT_ID, L"ACCOUNT_ID"},
};

// Criteria whose values the blob cannot carry.
constexpr uint32_t kUnwritableCriteria =
    CPriceMatcher::INCLUDE_ORDERID | CPriceMatcher::EXCLUDE_ORDERID | CPriceMatcher::SEQUENCE_ID;

// Section length, version, flags, company, broker, owner, action user,
// reserved word, accepted states, required control flags, side byte, format
// id, refused states, refused control flags, instrument id, account id.
constexpr uint32_t kFixedSize = 4 + 1 + 4 * 8 + 1 + 4 + 4 * 4;
static_assert(kFixedSize == 58);

bool Has(uint32_t flags, uint32_t bits) noexcept
{
    return (flags & bits) != 0;
}
}

std::wstring GetPriceMatcherCriteriaText(uint32_t flags)
{
    std::wstring text;
    for (const auto& criterion : kCriterionNames)
    {
        if (Has(flags, criterion.bit))
            text.append(L"|").append(criterion.name);
    }
    return text.empty() ? L"NONE" : text.substr(1);
}

void CPriceMatcher::SetCompany(int32_t companyId) noexcept
{
    m_companyId = companyId;
    m_flags = (m_flags | COMPANY) & ~(ALLPRICES | EXCLUDE_COMPANY);
}

void CPriceMatcher::SetPriceOwner(int32_t userId) noexcept
{
    m_owner = userId;
    m_flags = (m_flags | PRICEOWNER) & ~ALLPRICES;
}

void CPriceMatcher::ClearPriceOwner() noexcept
{
    m_owner = 0;
    m_flags &= ~PRICEOWNER;
}

void CPriceMatcher::SetActionUser(int32_t userId) noexcept
{
    m_actionUser = userId;
    m_flags = (m_flags | ACTIONUSER) & ~ALLPRICES;
}

void CPriceMatcher::SetOwnerOrUpdater(int32_t userId) noexcept
{
    m_owner = userId;
    m_actionUser = userId;
    m_flags |= OWNER_OR_UPDATER;
}

void CPriceMatcher::SetPriceStates(uint32_t states) noexcept
{
    m_priceStates = states;
    m_flags = (m_flags | HAS_PRICESTATES) & ~ALLPRICES;
}

void CPriceMatcher::ClearPriceStates() noexcept
{
    m_priceStates = 0;
    m_flags &= ~HAS_PRICESTATES;
}

void CPriceMatcher::SetDenyPriceStates(uint32_t states) noexcept
{
    m_denyPriceStates = states;
    m_flags = (m_flags | HAS_DENYPRICESTATES) & ~ALLPRICES;
}

void CPriceMatcher::SetDenyControlFlags(uint32_t flags) noexcept
{
    m_denyControlFlags = flags;
    m_flags = (m_flags | HAS_DENYCONTROLFLAGS) & ~ALLPRICES;
}

void CPriceMatcher::SetInstrument(const CInstLocator& instrument) noexcept
{
    m_instrument = instrument;
    m_flags = (m_flags | INSTRUMENT) & ~ALLPRICES;
}

void CPriceMatcher::SetBidAsk(int32_t side) noexcept
{
    m_side = side;
    m_flags = (m_flags | BIDASK) & ~ALLPRICES;
}

void CPriceMatcher::SetTradeableOnly() noexcept
{
    m_flags |= ISTRADEABLE;
}

void CPriceMatcher::SetAttributes(const CDataTypeDefContainer& format, const PrcFmt::CAttribValueList& values)
{
    m_priceFormat = format;
    m_attributeValues = values;
    m_flags |= ATTRIBUTES;
}

void CPriceMatcher::SetIncludedOrderIds(const COrderIdSet& orderIds)
{
    m_orderIds = orderIds;
    m_flags |= INCLUDE_ORDERID;
}

void CPriceMatcher::SetExcludedOrderIds(const COrderIdSet& orderIds)
{
    m_orderIds = orderIds;
    m_flags |= EXCLUDE_ORDERID;
}

void CPriceMatcher::SetInstrumentId(int32_t instrumentId) noexcept
{
    m_instrumentId = instrumentId;
    m_flags |= INST_ID;
}

void CPriceMatcher::SetAccountId(int32_t accountId) noexcept
{
    m_accountId = accountId;
    m_flags |= ACCOUNT_ID;
}

void CPriceMatcher::SetPriceLocators(CPriceLocators locators)
{
    m_priceLocators = std::move(locators);
    m_hasPriceLocators = true;
    m_flags |= PRICE_LOCATORS;
}

bool CPriceMatcher::Matches(const CZQRecord& record) const
{
    if (m_flags == ALLPRICES)
        return true;
    if (m_flags == 0)
        return false;

    if (Has(m_flags, INSTRUMENT) && record.GetInstLocator() != m_instrument)
        return false;
    const bool listed = m_orderIds.count(record.GetPersistentOrderId()) != 0;
    if (Has(m_flags, INCLUDE_ORDERID) && !listed)
        return false;
    if (Has(m_flags, EXCLUDE_ORDERID) && listed)
        return false;
    if (Has(m_flags, ISTRADEABLE) && !record.IsTradable(0))
        return false;

    if (Has(m_flags, COMPANY))
    {
        if (record.GetCompanyId() != m_companyId)
            return false;
    }
    else if (Has(m_flags, EXCLUDE_COMPANY) && record.GetCompanyId() == m_companyId)
        return false;

    if (Has(m_flags, OWNER_OR_UPDATER))
    {
        if (record.GetPriceOwnerId() != m_owner && record.GetActionUserId() != m_actionUser)
            return false;
    }
    else
    {
        if (Has(m_flags, PRICEOWNER) && record.GetPriceOwnerId() != m_owner)
            return false;
        if (Has(m_flags, ACTIONUSER) && record.GetActionUserId() != m_actionUser)
            return false;
    }

    if (Has(m_flags, BROKER) && record.GetBrokerCompanyId() != m_brokerId)
        return false;
    if (Has(m_flags, HAS_PRICESTATES) && !Has(record.GetState(), m_priceStates))
        return false;
    if (Has(m_flags, BIDASK) && record.GetSide() != m_side)
        return false;
    if (Has(m_flags, HAS_DENYPRICESTATES) && Has(record.GetState(), m_denyPriceStates))
        return false;
    if (Has(m_flags, HAS_CONTROLFLAGS) &&
        (record.GetControlFlags() & m_requiredControlFlags) != m_requiredControlFlags)
        return false;
    if (Has(m_flags, HAS_DENYCONTROLFLAGS) && Has(record.GetControlFlags(), m_denyControlFlags))
        return false;
    if (Has(m_flags, ATTRIBUTES) && !AttributesMatch(record))
        return false;

    const CInstLocator& instrument = record.GetInstLocator();
    if (Has(m_flags, INST_ID) && instrument.GetInstrumentId() != static_cast<uint32_t>(m_instrumentId))
        return false;
    if (Has(m_flags, SEQUENCE_ID) && instrument.GetFirstSequenceId() != static_cast<uint32_t>(m_sequenceId))
        return false;
    if (Has(m_flags, ACCOUNT_ID) && record.GetAccountId() != m_accountId)
        return false;
    if (m_hasPriceLocators &&
        std::find(m_priceLocators.begin(), m_priceLocators.end(), record.GetPriceLocator()) == m_priceLocators.end())
        return false;
    return true;
}

bool CPriceMatcher::AttributesMatch(const CZQRecord& record) const
{
    const PrcFmt::CAttribValsCollection& values = record.GetAttributeValues();
    const size_t count = m_priceFormat.GetDefinitionCount();
    for (size_t i = 0; i < count; ++i)
    {
        const CDataTypeDef* definition = m_priceFormat.GetDefinition(i);
        if (!definition || !Has(definition->Flags, CDataTypeDef::FlagUseInMatching))
            continue;
        // A record without a primary entry has no slots to compare.
        if (values.GetEntryCount() < 2)
            return false;
        const auto& slots = values.GetPrimaryValues().GetSlots();
        if (slots.size() != count || i >= m_attributeValues.GetCount() || !(slots[i] == m_attributeValues.GetSlots()[i]))
            return false;
    }
    return true;
}

uint32_t CPriceMatcher::GetSerialisedSize(CBlobField&) const
{
    return kFixedSize + CInstLocator::GetSerializedSize() + m_attributeValues.GetSerialisedSize() +
           static_cast<uint32_t>(m_priceFormat.GetSerialisedSize());
}

bool CPriceMatcher::Serialise(CBlobField& blob) const
{
    if (Has(m_flags, kUnwritableCriteria) || m_hasPriceLocators)
        return false;
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteFlags32(m_flags) &&
           blob.WriteInt32(m_companyId) && blob.WriteInt32(m_brokerId) && blob.WriteInt32(m_owner) &&
           blob.WriteInt32(m_actionUser) && blob.WriteInt32(0) && blob.WriteFlags32(m_priceStates) &&
           blob.WriteFlags32(m_requiredControlFlags) && m_instrument.Write(blob) &&
           blob.WriteUInt8(static_cast<uint8_t>(m_side)) && blob.WriteInt32(m_priceFormat.GetFormatId()) &&
           m_attributeValues.Serialise(blob) && m_priceFormat.Serialise(blob) &&
           blob.WriteFlags32(m_denyPriceStates) && blob.WriteFlags32(m_denyControlFlags) &&
           blob.WriteInt32(m_instrumentId) && blob.WriteInt32(m_accountId);
}

bool CPriceMatcher::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t reserved = 0;
    uint8_t side = 0;
    int32_t formatId = 0;
    // The blob cannot carry price locators: a read matcher has none, even
    // with their bit among the flags.
    m_hasPriceLocators = false;
    m_priceLocators.clear();
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadFlags32(m_flags) ||
        !blob.ReadInt32(m_companyId) || !blob.ReadInt32(m_brokerId) || !blob.ReadInt32(m_owner) ||
        !blob.ReadInt32(m_actionUser) || !blob.ReadInt32(reserved) || !blob.ReadFlags32(m_priceStates) ||
        !blob.ReadFlags32(m_requiredControlFlags) || !m_instrument.Read(blob) || !blob.ReadUInt8(side) ||
        !blob.ReadInt32(formatId) || !m_attributeValues.Deserialise(blob) || !m_priceFormat.Deserialise(blob))
        return false;
    if (version > 2 && (!blob.ReadFlags32(m_denyPriceStates) || !blob.ReadFlags32(m_denyControlFlags)))
        return false;
    if (version > 3 && !blob.ReadInt32(m_instrumentId))
        return false;
    // Bid and both sides keep their values; any other byte is the ask side.
    m_side = side == 1 || side == 3 ? side : 2;
    return version <= 4 || blob.ReadInt32(m_accountId);
}
