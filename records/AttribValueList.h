#pragma once
// The attribute values of one price format: one slot per attribute position
// of the format, each holding a buyer value, a seller value and/or one common
// value. The buyer value is always a slot's first value and the seller value
// its last; a common value is the only value.

#include "records/DataField.h"

#include <cstddef>
#include <cstdint>
#include <vector>
#include "pricefmt/DataTypeDef.h"

class CBlobField;

namespace PrcFmt
{
// Side codes of attribute values (also the bits of side masks).
enum ESide : int32_t
{
    SideBuyer = 1,
    SideSeller = 2,
    SideBoth = 3, // a definition's sides only, never a value's
    SideCommon = 4,
};

// "buyer", "seller", "common", else "unknown".
const wchar_t* SideName(int32_t side) noexcept;

class CAttribValueList
{
public:
    // Flags of a slot.
    static constexpr uint8_t SlotBuyer = 0x01;
    static constexpr uint8_t SlotSeller = 0x02;
    static constexpr uint8_t SlotCommon = 0x04;
    static constexpr uint8_t SlotLegacy = 0x10;
    // In a stream only: a section follows in place of values.
    static constexpr uint8_t SlotSkipSection = 0x80;
    static constexpr uint8_t SlotValueBits = SlotBuyer | SlotSeller | SlotCommon;

    struct CSlot
    {
        uint8_t flags = 0;
        std::vector<CDataField> values;
        bool operator==(const CSlot& other) const { return flags == other.flags && values == other.values; }
    };

    // One slot per position of the format (flags 0, no values); the slots of
    // legacy definitions carry the legacy mark; the legacy flag is cleared.
    // The format is a price format (CDataTypeDefContainer of the price-format
    // layer): its definition count and its definitions by position.
    template <typename Format> void InitFromFormat(const Format& format)
    {
        // (Not named "slots": window code sees that word as Qt's.)
        std::vector<CSlot> fresh(format.GetDefinitionCount());
        for (size_t i = 0; i < fresh.size(); ++i)
        {
            const auto* definition = format.GetDefinition(i);
            if (definition && definition->IsLegacy())
                fresh[i].flags = SlotLegacy;
        }
        m_slots.swap(fresh);
        m_legacy = false;
    }

    size_t GetCount() const noexcept { return m_slots.size(); }
    bool IsLegacy() const noexcept { return m_legacy; }
    bool IsLegacySlot(size_t index) const noexcept;
    // Side 1 and side 4 give a slot's first value, side 2 its last; null when
    // the index is out of range, the slot lacks the side or the side is other.
    const CDataField* GetValue(size_t index, int32_t side) const noexcept;
    // The value of the side, created empty when the slot lacks it: side 4
    // appends, side 1 inserts at the front, any other side appends as the
    // seller value. The index must be valid.
    CDataField& GetWritableValue(size_t index, int32_t side);
    // The side codes present in the slot, in the order 1, 2, 4.
    bool GetSlotSides(size_t index, std::vector<uint8_t>& sides) const;
    // Removes the slot's values and its flags 0x01, 0x02, 0x04 and 0x10.
    void ClearSlot(size_t index) noexcept;
    void Swap(CAttribValueList& other) noexcept;

    const std::vector<CSlot>& GetSlots() const noexcept { return m_slots; }

    // Same slots, flags and values; the legacy flag is not compared.
    bool operator==(const CAttribValueList& other) const { return m_slots == other.m_slots; }
    bool operator!=(const CAttribValueList& other) const { return !(*this == other); }

    // The value-list section: a section (version 6) around the body.
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);
    uint32_t GetSerialisedSize() const;

    // The body: the common values of the legacy-marked slots, the slot
    // count, then each slot's flags and (unless legacy-marked) its values.
    bool WriteBody(CBlobField& blob) const;
    // Reads a body of the stored version: strings in ANSI below version 2;
    // before version 6 only the legacy values, which make the whole list.
    bool ReadBody(CBlobField& blob, uint8_t version);
    uint32_t GetBodySize() const;

private:
    std::vector<CSlot> m_slots;
    bool m_legacy = false;
};
}
