#pragma once
// A set of criteria that selects price records: by company, broker, owner,
// the user who last acted on the price, price state, control flags,
// instrument, side, attribute values, order ids and account. Sessions send
// matchers to the server inside price matcher actions; price lists and the
// trade executor evaluate them locally with Matches.

#include "pricefmt/DataTypeDefContainer.h"
#include "records/AttribValueList.h"
#include "records/InstLocator.h"
#include "records/PriceLocator.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CBlobField;
class CZQRecord;

// The names of the set criteria joined by "|", or "NONE" when no named bit
// is set.
std::wstring GetPriceMatcherCriteriaText(uint32_t flags);

class CPriceMatcher
{
public:
    // The criteria bits.
    enum PriceMatcherCriteria : uint32_t
    {
        COMPANY = 0x1,
        BROKER = 0x2,
        PRICEOWNER = 0x4,
        ACTIONUSER = 0x8,
        HAS_PRICESTATES = 0x10,
        HAS_CONTROLFLAGS = 0x20,
        INSTRUMENT = 0x40,
        ALLPRICES = 0x80,
        BIDASK = 0x100,
        ATTRIBUTES = 0x200,
        EXCLUDE_COMPANY = 0x400,
        ISTRADEABLE = 0x800,
        OWNER_OR_UPDATER = 0x4000,
        HAS_DENYPRICESTATES = 0x8000,
        HAS_DENYCONTROLFLAGS = 0x10000,
        INCLUDE_ORDERID = 0x20000,
        EXCLUDE_ORDERID = 0x40000,
        INST_ID = 0x80000,
        ACCOUNT_ID = 0x100000,
        // An explicit set of price locators given by SetPriceLocators (the
        // price registry walks it); not named in the criteria text, and a
        // matcher read from a blob has no locators whatever its flags say.
        PRICE_LOCATORS = 0x200000,
        SEQUENCE_ID = 0x400000,
    };

    using COrderIdSet = std::set<int32_t>;
    using CPriceLocators = std::vector<CPriceLocator>;

    static constexpr uint8_t kVersion = 5;

    CPriceMatcher() = default;
    CPriceMatcher(const CPriceMatcher& other) = default;
    CPriceMatcher& operator=(const CPriceMatcher& other) = default;
    virtual ~CPriceMatcher() = default;

    // Flags exactly ALLPRICES match every record and flags 0 none; otherwise
    // every criterion set must hold.
    virtual bool Matches(const CZQRecord& record) const;
    // Version 5. The order-id set, the sequence id and the price locators
    // have no place in the blob, so a matcher using INCLUDE_ORDERID,
    // EXCLUDE_ORDERID, SEQUENCE_ID or price locators is refused (false)
    // rather than sent without them.
    virtual bool Serialise(CBlobField& blob) const;
    // Reads versions 1 to 5; fields an older version lacks keep their values.
    virtual bool Deserialise(CBlobField& blob);
    virtual uint32_t GetSerialisedSize(CBlobField& blob) const;

    uint32_t GetFlags() const noexcept { return m_flags; }

    void SetCompany(int32_t companyId) noexcept;
    void SetPriceOwner(int32_t userId) noexcept;
    void ClearPriceOwner() noexcept;
    void SetActionUser(int32_t userId) noexcept;
    void SetOwnerOrUpdater(int32_t userId) noexcept;
    void SetPriceStates(uint32_t states) noexcept;
    void ClearPriceStates() noexcept;
    void SetDenyPriceStates(uint32_t states) noexcept;
    void SetDenyControlFlags(uint32_t flags) noexcept;
    void SetInstrument(const CInstLocator& instrument) noexcept;
    void SetBidAsk(int32_t side) noexcept;
    void SetTradeableOnly() noexcept;
    void SetAttributes(const CDataTypeDefContainer& format, const PrcFmt::CAttribValueList& values);
    void SetIncludedOrderIds(const COrderIdSet& orderIds);
    void SetExcludedOrderIds(const COrderIdSet& orderIds);
    void SetInstrumentId(int32_t instrumentId) noexcept;
    void SetAccountId(int32_t accountId) noexcept;
    // The records of these locators only, in this order.
    void SetPriceLocators(CPriceLocators locators);

    int32_t GetCompanyId() const noexcept { return m_companyId; }
    int32_t GetBrokerId() const noexcept { return m_brokerId; }
    int32_t GetOwner() const noexcept { return m_owner; }
    int32_t GetActionUser() const noexcept { return m_actionUser; }
    uint32_t GetPriceStates() const noexcept { return m_priceStates; }
    uint32_t GetDenyPriceStates() const noexcept { return m_denyPriceStates; }
    uint32_t GetRequiredControlFlags() const noexcept { return m_requiredControlFlags; }
    uint32_t GetDenyControlFlags() const noexcept { return m_denyControlFlags; }
    const CInstLocator& GetInstrument() const noexcept { return m_instrument; }
    int32_t GetBidAsk() const noexcept { return m_side; }
    const PrcFmt::CAttribValueList& GetAttributeValues() const noexcept { return m_attributeValues; }
    const CDataTypeDefContainer& GetPriceFormat() const noexcept { return m_priceFormat; }
    const COrderIdSet& GetOrderIds() const noexcept { return m_orderIds; }
    int32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    int32_t GetSequenceId() const noexcept { return m_sequenceId; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    bool HasPriceLocators() const noexcept { return m_hasPriceLocators; }
    const CPriceLocators& GetPriceLocators() const noexcept { return m_priceLocators; }

private:
    bool AttributesMatch(const CZQRecord& record) const;

    uint32_t m_flags = 0;
    int32_t m_companyId = 0;
    int32_t m_brokerId = 0;
    int32_t m_owner = 0;
    int32_t m_actionUser = 0;
    uint32_t m_priceStates = 0;
    uint32_t m_denyPriceStates = 0;
    uint32_t m_requiredControlFlags = 0;
    uint32_t m_denyControlFlags = 0;
    CInstLocator m_instrument;
    int32_t m_side = 0;
    PrcFmt::CAttribValueList m_attributeValues;
    CDataTypeDefContainer m_priceFormat;
    COrderIdSet m_orderIds;
    int32_t m_instrumentId = 0;
    int32_t m_sequenceId = 0;
    int32_t m_accountId = 0;
    CPriceLocators m_priceLocators;
    bool m_hasPriceLocators = false;
};

using PriceMatcherCriteria = CPriceMatcher::PriceMatcherCriteria;
