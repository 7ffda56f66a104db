#pragma once
// The attribute values of a deal that a user changed: which value (attribute
// position and side) took which new value. A list is found by comparing the
// edited values with the values they started from, travels in its own blob
// section, and is applied to another copy of the values.

#include "records/DataField.h"

#include <cstdint>
#include <vector>

class CBlobField;
class CDataTypeDefContainer;

namespace PrcFmt
{
class CAttribValueList;
class CFieldSelector;
}

struct CAttribValueChange
{
    uint32_t Index = 0; // the attribute's position in its format and value list
    uint8_t Side = 0;   // 1 buyer, 2 seller, 4 common
    CDataField Value;   // the new value
};

class CAttribValueChangeList
{
public:
    // Replaces the content by the values of the edited list that the base
    // lacks or holds differently, for the sides the selector selects, in
    // ascending position and then the edited slot's order of sides. Values
    // only the base holds are no changes. Positions the format leaves empty
    // are passed over.
    void BuildFromDifference(const PrcFmt::CAttribValueList& base, const PrcFmt::CAttribValueList& edited,
                             const CDataTypeDefContainer& format, const PrcFmt::CFieldSelector& selector);

    // Stores each change's value into the values, creating it where the slot
    // lacks it; stops at the first change whose position the values do not
    // have.
    void ApplyTo(PrcFmt::CAttribValueList& values) const;

    // Section (version 1): the change count, then each change's position,
    // side and value. A read fails on version 0 and on a count the section
    // cannot hold (the list is unchanged then); a change that cannot be read
    // fails it with the list at the stored count, the unread changes
    // default-constructed.
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    uint32_t GetSerialisedSize() const noexcept;

    const std::vector<CAttribValueChange>& GetChanges() const noexcept { return m_changes; }
    std::vector<CAttribValueChange>& GetChanges() noexcept { return m_changes; }
    bool IsEmpty() const noexcept { return m_changes.empty(); }
    void Swap(CAttribValueChangeList& other) noexcept { m_changes.swap(other.m_changes); }

private:
    std::vector<CAttribValueChange> m_changes;
};
