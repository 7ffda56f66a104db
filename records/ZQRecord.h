#pragma once
// The live price (order) record: one entry of a trading server's order book as
// the client sees it. Every price action, price cache, sorter and price window
// reads it, so it is kept compact: the attribute values are allocated only
// while the price has some, and comparisons allocate nothing.
//
// A bid's price (and its stop activation price) is stored with its sign
// reversed; GetPriceValue and GetActivationPriceValue undo it. Optional fields
// hold a value only while their presence bit is set. Beside its fixed fields
// the record has the dynamic members of ZQRecordMemberTypes::EMembers.

#include "foundation/DiscriminatedRational.h"
#include "foundation/SystemTime.h"
#include "records/DynamicInstance.h"
#include "records/InstLocator.h"
#include "records/PriceLocator.h"
#include "records/ZQRecordOperations.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CBlobField;
class CZQRecordLegacySerializer;
namespace DuviZode
{
class CCalculatedZqRecord;
}
namespace PrcFmt
{
class CAttribValsCollection;
}

// Presence bits: which optional fields hold a value.
enum EZQRecordPresence : uint32_t
{
    ZQP_COMPANY_ID = 0x1,
    ZQP_BROKER_COMPANY_ID = 0x2,
    ZQP_SIDE = 0x4,
    ZQP_PRICE = 0x8,
    ZQP_QUANTITY = 0x10,
    ZQP_HIDDEN_QUANTITY = 0x20, // with the hidden order quantity and the hidden price delta
    ZQP_PRICE_OWNER_ID = 0x40,
    ZQP_ACTION_USER_ID = 0x80,
    ZQP_ATTRIBUTE_VALUES = 0x100,
    ZQP_SECOND_PRICE = 0x200,
    ZQP_STOP_ACTIVATION_PRICE = 0x400,
    ZQP_ACCOUNT_ID = 0x800,
    ZQP_SETTLEMENT_PRICE = 0x80000,
    ZQP_FREE_TEXT = 0x800000,
    ZQP_DISCONTINUED_RATIONAL = 0x1000000, // carried in blobs as zero only
    ZQP_EXTRA_VALUE = 0x2000000,
    ZQP_TAKE_PROFIT_ACTIVATION_PRICE = 0x4000000,
};

// One state value, plus marker bits 24 to 26.
enum EZQRecordState : uint32_t
{
    ZQS_FIRM = 0x1,
    ZQS_INDICATIVE = 0x2,
    ZQS_REFERENCE = 0x4,
    ZQS_WITHHELD = 0x8,
    ZQS_STOP_ORDER = 0x10,
    ZQS_TAKE_PROFIT_ORDER = 0x20,
    ZQS_DELETE_PENDING = 0x1000000,
    ZQS_IMPLIED = 0x2000000, // calculated by the implied-price engine
    ZQS_ORDER_DEALT = 0x4000000,
};

// Control flags.
enum EZQRecordQualifier : uint32_t
{
    ZQQ_ALLORNONE = 0x1,
    ZQQ_COUNTERPARTY_OK = 0x2, // trading approved with the owner
    ZQQ_QTY_NOT_VALID = 0x4,
    ZQQ_PRICE_NOT_VALID = 0x8,
    ZQQ_HIDDEN_QTY_WITHDRAWN = 0x80,
    ZQQ_DARK = 0x200,
};

// The order type.
enum ETimeInForce : int32_t
{
    TIF_GoodTillCancelled = 0,
    TIF_FillOrKill = 1,
    TIF_FillAndKill = 2,
    TIF_GoodForDay = 3,
    TIF_GoodTillDate = 4,
    TIF_MarketOrder = 5,
};

// Sides.
inline constexpr int32_t kBidSide = 1;
inline constexpr int32_t kAskSide = 2;

class CZQRecord : public DynamicStructures::CInstance<ZQRecordMemberTypes::EMembers>
{
public:
    using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    // Field-mask bits of the comparisons.
    enum ECompareMask : uint32_t
    {
        CMP_COMPANY_ID = 0x1,
        CMP_BROKER_COMPANY_ID = 0x2,
        CMP_SIDE = 0x4,
        CMP_PRICE = 0x8,
        CMP_QUANTITY = 0x10,
        CMP_HIDDEN_QUANTITY = 0x20,
        CMP_PRICE_OWNER_ID = 0x40,
        CMP_ACTION_USER_ID = 0x80,
        CMP_ATTRIBUTE_VALUES = 0x100,
        CMP_SECOND_PRICE = 0x200,
        CMP_STOP_ACTIVATION_PRICE = 0x400,
        CMP_ACCOUNT_ID = 0x800,
        CMP_STATE = 0x1000,
        CMP_PERSISTENT_ORDER_ID = 0x2000,
        CMP_PERMITTED_ACTIONS = 0x4000,
        CMP_EXPIRY_TIME = 0x8000,
        CMP_DURATION = 0x10000,
        CMP_CONTROL_FLAGS = 0x40000,
        CMP_SETTLEMENT_PRICE = 0x80000,
        CMP_HIDDEN_ORDER_QUANTITY = 0x100000,
        CMP_HIDDEN_PRICE_DELTA = 0x200000,
        CMP_TIME_IN_FORCE = 0x400000,
        CMP_FREE_TEXT = 0x800000,
        CMP_TAKE_PROFIT_ACTIVATION_PRICE = 0x4000000,
    };

    // The serializer type id of the record.
    static constexpr int32_t kSerializerTypeId = 0;
    // Permitted-action bit that allows trading against the price.
    static constexpr uint32_t kPermitTrade = 0x8;

    // Requires the member factory "CZQRecord" to be finalised (else
    // DynamicStructures::XFactoryNotFinalised); an empty record after Reset.
    CZQRecord();
    // As above, then the instrument and the side (presence 0x4).
    CZQRecord(const CInstLocator& instrument, int32_t side);
    // Copies every field, the dynamic members and the attribute values deeply.
    CZQRecord(const CZQRecord& other) = default;
    CZQRecord& operator=(const CZQRecord& other) = default;
    // Takes the other's heap parts; the other is left fit only to be
    // destroyed or assigned to.
    CZQRecord(CZQRecord&& other) noexcept = default;
    CZQRecord& operator=(CZQRecord&& other) noexcept = default;
    virtual ~CZQRecord() = default;

    // Records of this class come from a pool of blocks of their size (a
    // record's fields and its dynamic members are one block); records of a
    // derived class of another size come from the heap.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    // Slot 1: a new copy.
    virtual std::unique_ptr<CZQRecord> Clone() const;
    // Slots 2 to 4: through the serializer the blob's container holds for
    // type id 0 (XSerializerException when it holds none); reading and writing
    // count one event on the probes "ZQRecord.Deserialised" and
    // "ZQRecord.Serialised".
    virtual bool Deserialise(CBlobField& blob);
    virtual bool Serialise(CBlobField& blob) const;
    virtual uint32_t GetSerialisedSize(CBlobField& blob) const;
    // Slot 5: the calculated part of an implied price's record; null for a
    // record of any other class.
    virtual const DuviZode::CCalculatedZqRecord* GetCalculatedRecord() const noexcept { return nullptr; }

    // Every fixed field to its default (date-time now, permitted actions all
    // bits, everything else zero or empty), then the members' reset.
    void Reset();
    // The same with the date-time given: a reader that also stamps the
    // receipt time takes the clock once.
    void ResetAt(const CSystemTime& now);

    // Setters with rules.
    // Side 1 stores the price with its sign reversed, side 2 as given, any
    // other side leaves the price; presence gets side and price in every case.
    void SetBidAskPrice(int32_t side, const CPrice& price);
    // As SetBidAskPrice for the activation price; a stop-order activation
    // price replaces a take-profit one.
    void SetStopActivationPrice(int32_t side, const CPrice& price);
    // Stores the price as given (stored form); replaces a stop activation price.
    void SetTakeProfitActivationPrice(const CPrice& price);
    void ClearActivationPrice();
    // Makes the record a new order on the same engine: every id of the order
    // it was taken from goes (its id on the engine, the id that survives
    // amendments, the server's word and rank).
    void ForgetOrder() noexcept;
    // A hidden quantity that is not above zero (or within 1e-7 of it) clears
    // the hidden part instead.
    void SetHiddenQuantity(const CQuantity& hiddenOrderQuantity, const CQuantity& hiddenQuantity,
                           const CPrice& hiddenPriceDelta);
    void SetHiddenQuantityValue(const CQuantity& hiddenQuantity);
    void ClearHiddenQuantity();
    // As ClearHiddenQuantity, then marks the hidden quantity withdrawn.
    void ClearHiddenQuantityMarked();
    // Unless it is 3 or 4, the expiry time becomes all zero.
    void SetTimeInForce(ETimeInForce type);
    // For a good-till-date order without a duration: the whole seconds from
    // `from` to the expiry time.
    void UpdateDuration(const SYSTEMTIME& from);
    // FIRM (1) becomes STOP_ORDER with a stop activation price and
    // TAKE_PROFIT_ORDER with a take-profit one.
    void SetPriceState(uint32_t state);
    void SetSettlementPrice(const CPrice& price) { SetPresent(m_settlementPrice, price, ZQP_SETTLEMENT_PRICE); }
    void ClearSettlementPrice() noexcept { m_presence &= ~ZQP_SETTLEMENT_PRICE; }
    void SetFreeText(const std::wstring& text);
    void ClearFreeText() noexcept { m_presence &= ~ZQP_FREE_TEXT; }
    void SetExtraValue(int64_t value) noexcept { SetPresent(m_extraValue, value, ZQP_EXTRA_VALUE); }
    void ClearExtraValue() noexcept { m_presence &= ~ZQP_EXTRA_VALUE; }
    void SetControlFlag(uint32_t mask, bool on) noexcept;
    void SetPresence(uint32_t mask) noexcept { m_presence |= mask; }
    void ClearPresence(uint32_t mask) noexcept { m_presence &= ~mask; }
    void SetQuantityValid(bool valid) noexcept { SetControlFlag(ZQQ_QTY_NOT_VALID, !valid); }
    void SetPriceValid(bool valid) noexcept { SetControlFlag(ZQQ_PRICE_NOT_VALID, !valid); }
    // Sets presence 0x100 and returns the attribute values for writing.
    PrcFmt::CAttribValsCollection& GetAttributeValuesForChange();

    // Plain setters (presence bits where a field has one).
    void SetPriceLocator(const CPriceLocator& locator) noexcept { m_priceLocator = locator; }
    void SetServerWord(uint32_t word) noexcept { m_serverWord = word; }
    void SetPersistentOrderId(int32_t id) noexcept { m_persistentOrderId = id; }
    void SetSystemRank(int64_t rank) noexcept { m_systemRank = rank; }
    void SetCompanyId(int32_t id) noexcept { SetPresent(m_companyId, id, ZQP_COMPANY_ID); }
    void SetBrokerCompanyId(int32_t id) noexcept { SetPresent(m_brokerCompanyId, id, ZQP_BROKER_COMPANY_ID); }
    void SetInstLocator(const CInstLocator& instrument) noexcept { m_instLocator = instrument; }
    void SetSide(int32_t side) noexcept { SetPresent(m_side, side, ZQP_SIDE); }
    void SetSecondPrice(const CPrice& price) { SetPresent(m_secondPrice, price, ZQP_SECOND_PRICE); }
    void SetQuantity(const CQuantity& quantity) { SetPresent(m_quantity, quantity, ZQP_QUANTITY); }
    void SetPriceOwnerId(int32_t id) noexcept { SetPresent(m_priceOwnerId, id, ZQP_PRICE_OWNER_ID); }
    void SetActionUserId(int32_t id) noexcept { SetPresent(m_actionUserId, id, ZQP_ACTION_USER_ID); }
    void SetPermittedActions(uint32_t actions) noexcept { m_permittedActions = actions; }
    void SetState(uint32_t state) noexcept { m_state = state; }
    void SetDateTime(const SYSTEMTIME& time) noexcept { m_dateTime = time; }
    void SetAccountId(int32_t id) noexcept { SetPresent(m_accountId, id, ZQP_ACCOUNT_ID); }
    void SetExpiryTime(const SYSTEMTIME& time) noexcept { m_expiryTime = time; }
    void SetDuration(uint32_t seconds) noexcept { m_duration = seconds; }
    // The time the price was last received; windows highlight recent ones.
    void SetReceiptTime(const SYSTEMTIME& time) noexcept { m_receiptTime = time; }

    // Getters.
    uint32_t GetPresence() const noexcept { return m_presence; }
    bool HasPresence(uint32_t mask) const noexcept { return (m_presence & mask) == mask; }
    const CPriceLocator& GetPriceLocator() const noexcept { return m_priceLocator; }
    uint32_t GetServerWord() const noexcept { return m_serverWord; }
    int32_t GetPersistentOrderId() const noexcept { return m_persistentOrderId; }
    int64_t GetSystemRank() const noexcept { return m_systemRank; }
    int32_t GetCompanyId() const noexcept { return m_companyId; }
    int32_t GetBrokerCompanyId() const noexcept { return m_brokerCompanyId; }
    const CInstLocator& GetInstLocator() const noexcept { return m_instLocator; }
    int32_t GetSide() const noexcept { return m_side; }
    bool IsBid() const noexcept { return m_side == kBidSide; }
    // The price in stored form (a bid's sign reversed).
    const CPrice& GetPrice() const noexcept { return m_price; }
    // The price as shown: the stored value for an ask, reversed otherwise.
    CPrice GetPriceValue() const noexcept { return m_side == kAskSide ? m_price : -m_price; }
    // The activation price in stored form.
    const CPrice& GetActivationPrice() const noexcept { return m_activationPrice; }
    // The activation price as shown: reversed for a bid.
    CPrice GetActivationPriceValue() const noexcept { return IsBid() ? -m_activationPrice : m_activationPrice; }
    const CPrice& GetSecondPrice() const noexcept { return m_secondPrice; }
    const CQuantity& GetQuantity() const noexcept { return m_quantity; }
    const CQuantity& GetHiddenQuantity() const noexcept { return m_hiddenQuantity; }
    const CQuantity& GetHiddenOrderQuantity() const noexcept { return m_hiddenOrderQuantity; }
    const CPrice& GetHiddenPriceDelta() const noexcept { return m_hiddenPriceDelta; }
    int32_t GetPriceOwnerId() const noexcept { return m_priceOwnerId; }
    int32_t GetActionUserId() const noexcept { return m_actionUserId; }
    uint32_t GetControlFlags() const noexcept { return m_controlFlags; }
    uint32_t GetPermittedActions() const noexcept { return m_permittedActions; }
    uint32_t GetState() const noexcept { return m_state; }
    const CSystemTime& GetDateTime() const noexcept { return m_dateTime; }
    ETimeInForce GetTimeInForce() const noexcept { return m_timeInForce; }
    // The attribute values; an empty collection while the price has none.
    const PrcFmt::CAttribValsCollection& GetAttributeValues() const noexcept;
    int32_t GetAccountId() const noexcept { return m_accountId; }
    const CSystemTime& GetExpiryTime() const noexcept { return m_expiryTime; }
    uint32_t GetDuration() const noexcept { return m_duration; }
    const CSystemTime& GetReceiptTime() const noexcept { return m_receiptTime; }
    const CPrice& GetSettlementPrice() const noexcept { return m_settlementPrice; }
    const std::wstring& GetFreeText() const noexcept;
    // The dealing control text the price carries (its free text); false when
    // it carries none.
    bool GetDealingControlText(std::wstring& text) const;
    bool HasExtraValue() const noexcept { return (m_presence & ZQP_EXTRA_VALUE) != 0; }
    int64_t GetExtraValue() const noexcept { return m_extraValue; }

    // Derived reads.
    bool HasActivationPrice() const noexcept
    {
        return (m_presence & (ZQP_STOP_ACTIVATION_PRICE | ZQP_TAKE_PROFIT_ACTIVATION_PRICE)) != 0;
    }
    bool IsTakeProfit() const noexcept { return (m_presence & ZQP_TAKE_PROFIT_ACTIVATION_PRICE) != 0; }
    bool HasStopActivationPrice() const noexcept { return (m_presence & ZQP_STOP_ACTIVATION_PRICE) != 0; }
    bool IsFirm() const noexcept { return (m_state & ZQS_FIRM) != 0; }
    bool IsIndicative() const noexcept { return (m_state & ZQS_INDICATIVE) != 0; }
    bool IsWithheld() const noexcept { return (m_state & ZQS_WITHHELD) != 0; }
    bool IsDeletePending() const noexcept { return (m_state & ZQS_DELETE_PENDING) != 0; }
    bool IsImplied() const noexcept { return (m_state & ZQS_IMPLIED) != 0; }
    bool HasStateIn(uint32_t mask) const noexcept { return (m_state & mask) != 0; }
    bool IsStopOrTakeProfitState() const noexcept { return (m_state & (ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER)) != 0; }
    bool IsTakeProfitOrderState() const noexcept { return (m_state & ZQS_TAKE_PROFIT_ORDER) != 0; }
    bool IsAllOrNone() const noexcept { return (m_controlFlags & ZQQ_ALLORNONE) != 0; }
    bool IsCounterpartyOk() const noexcept { return (m_controlFlags & ZQQ_COUNTERPARTY_OK) != 0; }
    bool IsDark() const noexcept { return (m_controlFlags & ZQQ_DARK) != 0; }
    bool IsQuantityValid() const noexcept { return (m_controlFlags & ZQQ_QTY_NOT_VALID) == 0; }
    bool IsPriceValid() const noexcept { return (m_controlFlags & ZQQ_PRICE_NOT_VALID) == 0; }
    // Time in force 0, 3 or 4.
    bool IsPersistentTimeInForce() const noexcept;
    // False only for a good-till-date order without a duration.
    bool HasValidDuration() const noexcept;
    // FIRM, quantity and price valid, and unless waived by its ignore bit:
    // trading permitted (0x1), not delete pending (0x2), trading approved (0x4).
    bool IsTradable(uint32_t ignore) const noexcept;
    bool CanTrade() const noexcept;
    bool IsTradableByRights() const noexcept;
    // Permitted actions 0x6 for a firm price, 0x2 otherwise.
    bool HasPermittedActions() const noexcept;

    // Comparisons; none allocates. The mask bits are ECompareMask.
    // Content: the dynamic members' content comparison, the instrument, and
    // the content fields not masked.
    bool EqualsExcept(const CZQRecord& other, uint32_t mask) const;
    // Content, presence (with the mask) and the bookkeeping fields not masked.
    bool EqualsExceptAll(const CZQRecord& other, uint32_t mask) const;
    // Same order, date-time, server word and system rank, and equal in all.
    bool operator==(const CZQRecord& other) const;
    bool operator!=(const CZQRecord& other) const { return !(*this == other); }
    // The same order in every respect, receipt time included.
    bool IsIdenticalTo(const CZQRecord& other) const;
    // Both of this class (not a derived one) and equal in every field and
    // member: a copy of the other would be indistinguishable from this record.
    bool IsExactCopyOf(const CZQRecord& other) const;

private:
    friend class CZQRecordLegacySerializer;

    // Owns a value most prices lack (the attribute values, the free text)
    // while the price has it, and copies it deeply; null while it is empty.
    template <typename T> class CRareValue
    {
    public:
        CRareValue() noexcept;
        CRareValue(const CRareValue& other);
        CRareValue& operator=(const CRareValue& other);
        CRareValue(CRareValue&& other) noexcept;
        CRareValue& operator=(CRareValue&& other) noexcept;
        ~CRareValue();

        const T* Get() const noexcept { return m_value.get(); }
        // Made empty when there is none yet.
        T& GetForChange();
        void Reset() noexcept;

    private:
        std::unique_ptr<T> m_value;
    };
    using CAttributeValues = CRareValue<PrcFmt::CAttribValsCollection>;

    // Stores the value of an optional field and marks it present.
    template <typename T> void SetPresent(T& field, const T& value, uint32_t bit)
    {
        field = value;
        m_presence |= bit;
    }
    // The side, and the price in stored form for a bid or an ask.
    void StoreForSide(CPrice& field, int32_t side, const CPrice& price);
    bool DynamicMembersEqual(const DynamicStructures::CBinaryOperationTable& operation, const CZQRecord& other,
                             uint32_t mask) const;
    bool AttributeValuesEqual(const CZQRecord& other) const noexcept;

    uint32_t m_presence = 0;
    CPriceLocator m_priceLocator;
    uint32_t m_serverWord = 0; // only the identity comparison reads it
    int32_t m_persistentOrderId = 0;
    int64_t m_systemRank = 0;
    int32_t m_companyId = 0;
    int32_t m_brokerCompanyId = 0;
    CInstLocator m_instLocator;
    int32_t m_side = 0;
    int32_t m_priceOwnerId = 0;
    CPrice m_price;
    CPrice m_activationPrice;
    CPrice m_secondPrice;
    CQuantity m_quantity;
    CQuantity m_hiddenQuantity;
    CQuantity m_hiddenOrderQuantity;
    CPrice m_hiddenPriceDelta;
    int32_t m_actionUserId = 0;
    uint32_t m_controlFlags = 0;
    uint32_t m_permittedActions = 0xFFFFFFFF;
    uint32_t m_state = 0;
    CSystemTime m_dateTime;
    ETimeInForce m_timeInForce = TIF_GoodTillCancelled;
    int32_t m_accountId = 0;
    CAttributeValues m_attributeValues;
    CSystemTime m_expiryTime;
    uint32_t m_duration = 0;
    CSystemTime m_receiptTime;
    CPrice m_settlementPrice;
    CRareValue<std::wstring> m_freeText;
    int64_t m_extraValue = 0;
};

// Whether the logged-on user can trade on the price now: firm, quantity and
// price valid, trading permitted and approved with the owner; a pending
// deletion takes no part.
inline bool IsRecordTradable(const CZQRecord& record) noexcept
{
    return record.IsTradableByRights();
}

// Text forms.
// Bits 24 to 26 ignored: "Firm", "Indicative", "Reference", "Withheld",
// "Stop Order", "Take Profit", else "No Order State".
const wchar_t* GetPriceStateName(uint32_t state) noexcept;
// "Withheld Stop Order" / "Withheld Take Profit" for a withheld stop or
// take-profit order, else GetPriceStateName.
const wchar_t* GetPriceStateDisplayName(const CZQRecord& record) noexcept;
// The names of the set state bits joined by "|", or "NONE".
std::wstring FormatZQRecordStateFlags(uint32_t state);
// The names of the set control flags ALLORNONE, COUNTERPARTY_OK, QTY_NOT_VALID
// and DARK joined by "|", or "NONE".
std::wstring FormatZQRecordQualifierFlags(uint32_t flags);
// "GoodTillCancelled" ... "MarketOrder", else "Unknown".
const wchar_t* GetTimeInForceName(int32_t type) noexcept;
// "All or None, " when all-or-none, then "Trading Approved" or
// "No Trading Agreement".
std::wstring FormatControlFlagsText(const CZQRecord& record);

// Whole seconds (rounded to the nearest) by which `later` is after `earlier`;
// 0 unless it is after.
uint32_t SecondsBetween(const SYSTEMTIME& later, const SYSTEMTIME& earlier) noexcept;
