#pragma once
// One leg of a spread deal that is broken into its legs: what the leg deal is
// to be. Instrument, price and leg flags are always there; every other member
// is optional and travels with a presence flag.

#include "foundation/DiscriminatedRational.h"
#include "foundation/SystemTime.h"
#include "records/AttribValsCollection.h"
#include "records/DealNotes.h"
#include "records/DealParty.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <optional>
#include <utility>

class CBlobField;

class CSpreadBreakLeg
{
public:
    using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;
    // The deal record's two flag words, first and second.
    using CDealFlags = std::pair<uint32_t, uint32_t>;

    static constexpr uint8_t kVersion = 5;
    // Leg flag bits.
    static constexpr int32_t ForceDeal = 0x1;
    static constexpr int32_t OverrideCredit = 0x40;

    // An all-zero locator, price 0/1, flags 0, every optional member absent.
    CSpreadBreakLeg() = default;

    const CInstLocator& GetInstrument() const noexcept { return m_instrument; }
    void SetInstrument(const CInstLocator& instrument) noexcept { m_instrument = instrument; }
    const CPrice& GetPrice() const noexcept { return m_price; }
    void SetPrice(const CPrice& price) noexcept { m_price = price; }
    int32_t GetLegFlags() const noexcept { return m_legFlags; }
    void SetLegFlags(int32_t flags) noexcept { m_legFlags = flags; }

    // Test presence before reading an optional member.
    bool HasDealFlags() const noexcept { return m_dealFlags.has_value(); }
    const CDealFlags& GetDealFlags() const { return m_dealFlags.value(); }
    void SetDealFlags(const CDealFlags& flags) { m_dealFlags = flags; }
    bool HasDealDate() const noexcept { return m_dealDate.has_value(); }
    const CSystemTime& GetDealDate() const { return m_dealDate.value(); }
    void SetDealDate(const CSystemTime& date) { m_dealDate = date; }
    bool HasInitiator() const noexcept { return m_initiator.has_value(); }
    const CDealParty& GetInitiator() const { return m_initiator.value(); }
    void SetInitiator(const CDealParty& party) { m_initiator = party; }
    bool HasAggressor() const noexcept { return m_aggressor.has_value(); }
    const CDealParty& GetAggressor() const { return m_aggressor.value(); }
    void SetAggressor(const CDealParty& party) { m_aggressor = party; }
    bool HasQuantity() const noexcept { return m_quantity.has_value(); }
    const CQuantity& GetQuantity() const { return m_quantity.value(); }
    void SetQuantity(const CQuantity& quantity) { m_quantity = quantity; }
    bool HasInitiatorAction() const noexcept { return m_initiatorAction.has_value(); }
    int32_t GetInitiatorAction() const { return m_initiatorAction.value(); }
    void SetInitiatorAction(int32_t action) { m_initiatorAction = action; }
    bool HasAttributeValues() const noexcept { return m_attributeValues.has_value(); }
    const PrcFmt::CAttribValsCollection& GetAttributeValues() const { return m_attributeValues.value(); }
    void SetAttributeValues(const PrcFmt::CAttribValsCollection& values) { m_attributeValues = values; }
    bool HasNotes() const noexcept { return m_notes.has_value(); }
    const CDealNotes& GetNotes() const { return m_notes.value(); }
    void SetNotes(const CDealNotes& notes) { m_notes = notes; }

    bool operator==(const CSpreadBreakLeg&) const = default;

    // One section, version 5: locator, price, leg flags, then each optional
    // member as a 4-byte presence flag and, when present, its value. The
    // reader takes versions 1 to 5 (parties from 2, quantity and action from
    // 3, attribute values from 4, notes from 5); an absent member keeps its
    // value; false on the first read that fails.
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);
    uint32_t GetSerialisedSize(const CBlobField& blob) const;

    // The bare form of older actions, without a section of its own: locator,
    // price and leg flags. The leg is emptied first, so every optional member
    // is absent.
    bool DeserialiseBare(CBlobField& blob);

private:
    CInstLocator m_instrument;
    CPrice m_price;
    int32_t m_legFlags = 0;
    std::optional<CDealFlags> m_dealFlags;
    std::optional<CSystemTime> m_dealDate;
    std::optional<CDealParty> m_initiator;
    std::optional<CDealParty> m_aggressor;
    std::optional<CQuantity> m_quantity;
    std::optional<int32_t> m_initiatorAction;
    std::optional<PrcFmt::CAttribValsCollection> m_attributeValues;
    std::optional<CDealNotes> m_notes;
};
