#pragma once
// The instrument locator: which instrument, or which period, pair or range of
// periods of it, a record, subscription or setting is about. Six unsigned
// 32-bit fields; 0x7FFFFFFF in an id field of a pattern matches any value.

#include "foundation/HashMix.h"
#include "records/DataField.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

class CBlobField;
namespace platform
{
class Archive;
}


class CInstLocator
{
public:
    enum EInstLocatorFlags : uint32_t
    {
        Sequence = 0x001,
        FirstItem = 0x004,
        SecondItem = 0x008,
        SinglePeriod = 0x100,
        PeriodPair = 0x200,
        PeriodRange = 0x400,
        PeriodMask = 0x700,
    };

    static constexpr uint32_t kWildcard = 0x7FFFFFFF;
    static constexpr uint32_t kSerializedSize = 29;
    static constexpr uint8_t kVersion = 1;
    static constexpr size_t kRawImageSize = 24;

    CInstLocator() noexcept = default;
    CInstLocator(uint32_t instrumentId, uint32_t flags, uint32_t sequenceId, uint32_t firstItemId,
                 uint32_t secondItemId) noexcept
    {
        Set(instrumentId, flags, sequenceId, firstItemId, secondItemId);
    }

    // Stores the sequence id in both sequence fields.
    void Set(uint32_t instrumentId, uint32_t flags, uint32_t sequenceId, uint32_t firstItemId,
             uint32_t secondItemId) noexcept;

    uint32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    uint32_t GetFirstSequenceId() const noexcept { return m_firstSequenceId; }
    uint32_t GetSecondSequenceId() const noexcept { return m_secondSequenceId; }
    uint32_t GetFirstItemId() const noexcept { return m_firstItemId; }
    uint32_t GetSecondItemId() const noexcept { return m_secondItemId; }
    bool HasSequence() const noexcept { return (m_flags & Sequence) != 0; }
    bool HasFirstItem() const noexcept { return (m_flags & FirstItem) != 0; }
    bool HasSecondItem() const noexcept { return (m_flags & SecondItem) != 0; }
    bool HasPeriodSpecifier() const noexcept { return (m_flags & PeriodMask) != 0; }

    // A concrete locator of one of the four shapes (whole instrument, one
    // period, a pair or a range of periods).
    bool IsValid() const noexcept;
    // The same shape test for a pattern, where wildcards are allowed but must nest.
    bool IsValidPattern() const noexcept;
    // Symmetric: either side may be a pattern.
    bool Matches(const CInstLocator& other) const noexcept;

    // Neither compares the copy of the sequence id.
    bool operator<(const CInstLocator& other) const noexcept;
    bool operator==(const CInstLocator& other) const noexcept;
    bool operator!=(const CInstLocator& other) const noexcept { return !(*this == other); }

    // Blob form: one section, version 1, the six fields (29 bytes).
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    static constexpr uint32_t GetSerializedSize() noexcept { return kSerializedSize; }

    // The framework archive: the six fields as 32-bit values; archive errors
    // are the archive's own exceptions.
    void Serialize(platform::Archive& archive);

    // Six consecutive data fields from the running index: instrument id
    // (type 7), flags (type 4), then the four sequence and item ids (type 7).
    bool ReadFromDataFields(const CDataFieldVector& row, size_t& index);
    bool AppendToDataFields(CDataFieldVector& fields) const;

    // The 24-byte image of persisted settings: the six fields little-endian.
    std::array<uint8_t, kRawImageSize> GetRawImage() const noexcept;
    // Accepts only an image of exactly 24 bytes.
    bool SetFromRawImage(const void* bytes, size_t size) noexcept;

    // InstLocator(1234,0x00000105,7,7,31,0)
    std::wstring ToString() const;

private:
    uint32_t m_instrumentId = 0;
    uint32_t m_flags = 0;
    uint32_t m_firstSequenceId = 0;
    uint32_t m_secondSequenceId = 0;
    uint32_t m_firstItemId = 0;
    uint32_t m_secondItemId = 0;
};

// Keys of hash maps by instrument under the locator order: locators that
// differ only in ids their flags do not select are one key. The equality is
// exactly !(a < b) && !(b < a), read field by field.
struct CInstLocatorKeyHash
{
    size_t operator()(const CInstLocator& locator) const noexcept
    {
        const uint32_t flags = locator.GetFlags();
        uint64_t x = static_cast<uint64_t>(locator.GetInstrumentId()) << 32 | flags;
        const auto mix = [&x](uint32_t value) { x ^= value + 0x9E3779B97F4A7C15ull + (x << 6) + (x >> 2); };
        if (flags & CInstLocator::Sequence)
            mix(locator.GetFirstSequenceId());
        if (flags & CInstLocator::FirstItem)
            mix(locator.GetFirstItemId());
        if (flags & CInstLocator::SecondItem)
            mix(locator.GetSecondItemId());
        return MixHash64(x);
    }
};
struct CInstLocatorKeyEqual
{
    bool operator()(const CInstLocator& a, const CInstLocator& b) const noexcept
    {
        const uint32_t flags = a.GetFlags();
        return a.GetInstrumentId() == b.GetInstrumentId() && flags == b.GetFlags() &&
               (!(flags & CInstLocator::Sequence) || a.GetFirstSequenceId() == b.GetFirstSequenceId()) &&
               (!(flags & CInstLocator::FirstItem) || a.GetFirstItemId() == b.GetFirstItemId()) &&
               (!(flags & CInstLocator::SecondItem) || a.GetSecondItemId() == b.GetSecondItemId());
    }
};

// Leaves the stream in decimal mode with '0' as its fill character.
std::wostream& operator<<(std::wostream& stream, const CInstLocator& locator);

// Orders pattern locators so that concrete values come before wildcards.
struct CInstLocatorPatternOrder
{
    bool operator()(const CInstLocator& a, const CInstLocator& b) const noexcept;
};
