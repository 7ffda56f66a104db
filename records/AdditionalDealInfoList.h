#pragma once
// Further attribute values of a deal that a party gives after the deal (on a
// voice confirmation or as post-deal information): each entry names the
// attribute by its position among the instrument's price-format definitions,
// a side (1 buyer, 2 seller, 4 common) and the value.

#include "records/DataField.h"

#include <cstdint>
#include <vector>

class CBlobField;
namespace PrcFmt
{
class CAttribValsCollection;
}

struct CAdditionalDealInfoEntry
{
    uint32_t attributeIndex = 0;
    uint8_t side = 0;
    CDataField value;

    bool operator==(const CAdditionalDealInfoEntry&) const = default;
};

class CAdditionalDealInfoList : public std::vector<CAdditionalDealInfoEntry>
{
public:
    static constexpr uint8_t kVersion = 1;

    using std::vector<CAdditionalDealInfoEntry>::vector;

    // One section, version 1: the entry count, then each entry's index, side
    // and value (9 bytes plus 5 and the value's size per entry). The reader
    // accepts any version from 1, bounds the count by the bytes of the
    // section and leaves the list empty when it fails.
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    uint32_t GetSerializedSize() const noexcept;

    // Copies each entry's value into values at the entry's position (over
    // every slot of every entry of the collection, in order) and side; the
    // first entry whose position is beyond the collection's slots ends the
    // copy.
    void CopyInto(PrcFmt::CAttribValsCollection& values) const;
};
