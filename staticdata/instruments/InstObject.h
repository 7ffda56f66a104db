#pragma once
// The base of every static-data object of an instrument collection (units,
// instrument types, sequences, deviators, adaptors, converters). Each object
// serialises as one blob section that opens with its format version and then
// nests the section of its base class; this base writes an empty section, so
// later writers may append fields that older readers skip.
//
// Sizes count strings in the blob's own encoding, so that a size measured on a
// blob equals what is written to it.

#include <cstdint>

class CBlobField;

class CInstObject
{
public:
    virtual ~CInstObject() = default;

    // 4: the empty section's length word.
    virtual uint32_t GetSerializedSize(const CBlobField& blob) const;
    // One empty section.
    virtual bool Write(CBlobField& blob) const;
    // Opens one section and skips its content; false when it is not valid.
    virtual bool Read(CBlobField& blob);

protected:
    CInstObject() = default;
    CInstObject(const CInstObject&) = default;
    CInstObject& operator=(const CInstObject&) = default;
};
