#include "pricefmt/AttribValueChangeList.h"

#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/FieldSelector.h"
#include "records/AttribValueList.h"
#include "records/BlobField.h"

namespace
{
constexpr uint8_t kVersion = 1;
// Section length, version and count.
constexpr uint32_t kFixedSize = 9;
// Position and side of a change, before its value.
constexpr uint32_t kChangeHead = 5;
// The least a change takes: its position, its side and its value's type.
constexpr uint32_t kLeastChangeSize = kChangeHead + 1;
}

void CAttribValueChangeList::BuildFromDifference(const PrcFmt::CAttribValueList& base,
                                                 const PrcFmt::CAttribValueList& edited,
                                                 const CDataTypeDefContainer& format,
                                                 const PrcFmt::CFieldSelector& selector)
{
    m_changes.clear();
    std::vector<uint8_t> sides;
    for (size_t i = 0; i < edited.GetCount(); ++i)
    {
        const CDataTypeDef* definition = format.GetDefinition(i);
        if (!definition || !edited.GetSlotSides(i, sides))
            continue;
        const uint8_t selected = selector.Select(*definition);
        for (uint8_t side : sides)
        {
            if (!(selected & side))
                continue;
            const CDataField* value = edited.GetValue(i, side);
            if (!value)
                continue;
            const CDataField* before = base.GetValue(i, side);
            if (!before || *before != *value)
                m_changes.push_back(CAttribValueChange{static_cast<uint32_t>(i), side, *value});
        }
    }
}

void CAttribValueChangeList::ApplyTo(PrcFmt::CAttribValueList& values) const
{
    for (const CAttribValueChange& change : m_changes)
    {
        if (change.Index >= values.GetCount())
            return;
        values.GetWritableValue(change.Index, change.Side) = change.Value;
    }
}

bool CAttribValueChangeList::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid())
        return false;
    if (!blob.WriteUInt8(kVersion) || !blob.WriteUInt32(static_cast<uint32_t>(m_changes.size())))
        return false;
    for (const CAttribValueChange& change : m_changes)
        if (!blob.WriteUInt32(change.Index) || !blob.WriteUInt8(change.Side) || !change.Value.Write(blob))
            return false;
    return true;
}

bool CAttribValueChangeList::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    if (!section.IsValid())
        return false;
    const uint32_t sectionEnd = blob.GetPosition() + section.GetLength();
    uint8_t version = 0;
    uint32_t count = 0;
    if (!blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(count))
        return false;
    // A count the rest of the section cannot hold is refused before anything
    // is allocated for it.
    const uint32_t remaining = sectionEnd > blob.GetPosition() ? sectionEnd - blob.GetPosition() : 0;
    if (count > remaining / kLeastChangeSize)
        return false;
    m_changes.assign(count, CAttribValueChange{});
    for (CAttribValueChange& change : m_changes)
        if (!blob.ReadUInt32(change.Index) || !blob.ReadUInt8(change.Side) || !change.Value.Read(blob))
            return false;
    return true;
}

uint32_t CAttribValueChangeList::GetSerialisedSize() const noexcept
{
    uint32_t size = kFixedSize;
    for (const CAttribValueChange& change : m_changes)
        size += kChangeHead + change.Value.GetSerialisedSize();
    return size;
}
