#pragma once
// The ordered field list of a trading object: which fields it shows, in
// which order, and on which side of the market. Two kinds exist: entries of
// a field id and a side (CBidAskFieldsList) and bare field ids
// (CServerDetailsInterestFieldList, whose entries all have side 0).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
class Archive;
}
class CSerializationContext;

class CInterestFieldListSpecificsInterface
{
public:
    using SideName = std::pair<int32_t, std::wstring>;

    virtual ~CInterestFieldListSpecificsInterface() = default;

    // Whether the field can take no further side.
    virtual bool IsFieldFull(int32_t fieldId, int32_t side) const = 0;
    virtual size_t GetCount() const = 0;
    // The entry at a position; false beyond the end.
    virtual bool GetAt(size_t position, int32_t& fieldId, int32_t& side) const = 0;
    // Appends the sides the list offers; answers the output's entry count.
    virtual size_t GetSides(std::vector<SideName>& sides) const = 0;
    // The name of a side code, or null.
    virtual const wchar_t* GetSideName(int32_t side) const = 0;
    virtual bool Contains(int32_t fieldId) const = 0;
    virtual void GetPositionsOfSide(int32_t side, std::vector<int32_t>& positions) const = 0;
    virtual void AddField(int32_t fieldId, int32_t side) = 0;
    // Removes the first entry equal to the field (and side) together with
    // every entry behind it.
    virtual void RemoveField(int32_t fieldId, int32_t side) = 0;
    virtual void Clear() = 0;
    virtual void RemoveAllOf(int32_t fieldId) = 0;
    virtual void Swap(size_t first, size_t second) = 0;
    virtual bool RemoveAt(size_t position) = 0;
    // The list's record inside its owner's record; reading throws the
    // archive's bad-schema error for a wrong tag or version or a count the
    // remaining bytes cannot hold.
    virtual bool Serialize(platform::Archive& archive, const CSerializationContext& context) = 0;
};
