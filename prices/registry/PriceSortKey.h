#pragma once
// Precomputed sort keys: the leading criteria that a price sorter applies to
// a record, flattened once into a few integers so that price lists compare
// two prices without walking the sorter's node tree over both records.
//
// A key is a header word and N value words:
// - header bits 63 to 16: the first switch decisions, most significant first
//   (0 when the record satisfies the switch's predicate, 1 when not);
// - header bits 2i and 2i+1: the kind of value word i (none, a plain word,
//   or the numerator of a rational, ascending or descending, whose
//   denominator is the next word);
// - header bit 12: the key is complete. An order key then ends with the
//   record's price locator (kept beside the key), a level key with nothing.
//   An incomplete key stops where the sorter asks something a key cannot
//   hold (an attribute value, a time out of the usual ranges, no room left):
//   the sorter itself decides what follows.
//
// Two records that agree on everything before a position took the same
// branches of the tree, so they have values of the same criterion there:
// comparing the words in order is comparing the criteria in order, the first
// difference decides, and where one key holds no more the sorter decides.
//
// A key's lead is one word that never orders two records against their keys:
// the switch decisions of the header (as many bits as the sorter ever puts
// there) above a coarse, order-keeping summary of the first value when that
// is a rational (a fixed-point quotient, clamped). Records that agree on the
// decisions stand at the same criterion, so the summaries compare values of
// one kind; where the first word is anything else the summary is 0. A
// smaller lead therefore means the earlier record, and only equal leads need
// the keys: sorted sequences keep their leads side by side, so a search
// reads a few packed words and seldom a key.

#include <cstddef>
#include <cstdint>

template <size_t N> struct CPriceSortKey
{
    uint64_t header = 0;
    uint64_t words[N] = {};
};

namespace PriceSortKeys
{
inline constexpr unsigned kHeaderBits = 48;
inline constexpr uint64_t kComplete = 0x1000;
enum EWordKind : unsigned
{
    NoWord = 0,
    PlainWord = 1,
    RationalWord = 2,
    DescendingRationalWord = 3,
};
// Results of CompareKeys besides -1, 0 and 1: the keys cannot tell.
inline constexpr int kUndecided = 2;

inline unsigned WordKind(uint64_t header, size_t index) noexcept
{
    return static_cast<unsigned>(header >> (2 * index)) & 3;
}

// -1, 0 or 1 for two rationals in lowest terms with positive denominators.
inline int CompareRationals(int64_t an, int64_t ad, int64_t bn, int64_t bd) noexcept
{
    if (ad == bd)
        return (an > bn) - (an < bn);
    const __int128 left = static_cast<__int128>(an) * bd;
    const __int128 right = static_cast<__int128>(bn) * ad;
    return (left > right) - (left < right);
}

// The lead of a key whose header holds at most headerBits decision bits
// (at most kHeaderBits).
template <size_t N> uint64_t KeyLead(const CPriceSortKey<N>& key, unsigned headerBits) noexcept
{
    const unsigned valueBits = 64 - headerBits;
    const uint64_t decisions = headerBits ? (key.header >> (64 - headerBits)) << valueBits : 0;
    const unsigned kind = WordKind(key.header, 0);
    if (kind != RationalWord && kind != DescendingRationalWord)
        return decisions;
    // value * 2^fraction, truncated (which keeps the order), clamped into
    // valueBits signed bits (which keeps it too), then biased to unsigned.
    const unsigned fraction = valueBits >= 48 ? 16 : valueBits / 4;
    const auto numerator = static_cast<int64_t>(key.words[0]);
    const auto denominator = static_cast<int64_t>(key.words[1]);
    __int128 scaled = static_cast<__int128>(numerator) * (int64_t{1} << fraction);
    if (denominator > 0)
        scaled /= denominator;
    const __int128 half = static_cast<__int128>(1) << (valueBits - 1);
    scaled = scaled < -half ? -half : scaled >= half ? half - 1 : scaled;
    uint64_t summary = static_cast<uint64_t>(scaled + half);
    if (kind == DescendingRationalWord)
        summary = (valueBits == 64 ? ~uint64_t{0} : (uint64_t{1} << valueBits) - 1) - summary;
    return decisions | summary;
}

// -1 or 1 at the first criterion that differs; 0 when both keys are
// complete and equal; kUndecided when a key ends before they differ.
template <size_t N> int CompareKeys(const CPriceSortKey<N>& a, const CPriceSortKey<N>& b) noexcept
{
    if ((a.header ^ b.header) >> 16)
        return (a.header >> 16) < (b.header >> 16) ? -1 : 1;
    for (size_t i = 0; i < N; ++i)
    {
        const unsigned kind = WordKind(a.header, i);
        if (kind != WordKind(b.header, i))
            return kUndecided;
        if (kind == NoWord)
            break;
        if (kind == PlainWord)
        {
            if (a.words[i] != b.words[i])
                return a.words[i] < b.words[i] ? -1 : 1;
            continue;
        }
        // A rational takes this word and the next.
        const int order = CompareRationals(static_cast<int64_t>(a.words[i]), static_cast<int64_t>(a.words[i + 1]),
                                           static_cast<int64_t>(b.words[i]), static_cast<int64_t>(b.words[i + 1]));
        if (order != 0)
            return kind == DescendingRationalWord ? -order : order;
        ++i;
    }
    return (a.header & b.header & kComplete) ? 0 : kUndecided;
}
}
