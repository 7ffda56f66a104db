#include "platform/gridmodel/GXRangeMeets.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace gridmodel
{
namespace
{
// The rows and columns a range covers, all inclusive.
struct CBox
{
    int64_t top;
    int64_t bottom;
    int64_t left;
    int64_t right;
};

CBox BoxOf(const CGXRange& range)
{
    return {range.FirstRow(), range.LastRow(), range.FirstCol(), range.LastCol()};
}

// The largest value held at a span of places; places are set one at a time.
class CMaxTree
{
public:
    static constexpr int64_t kNone = -1;

    explicit CMaxTree(size_t size) : m_size(size), m_tree(2 * size, kNone) {}

    void Set(size_t place, int64_t value)
    {
        place += m_size;
        m_tree[place] = value;
        for (place /= 2; place >= 1; place /= 2)
            m_tree[place] = std::max(m_tree[2 * place], m_tree[2 * place + 1]);
    }
    // The largest value at the places from first up to (not including) last.
    int64_t Max(size_t first, size_t last) const
    {
        int64_t largest = kNone;
        for (first += m_size, last += m_size; first < last; first /= 2, last /= 2)
        {
            if (first & 1)
                largest = std::max(largest, m_tree[first++]);
            if (last & 1)
                largest = std::max(largest, m_tree[--last]);
        }
        return largest;
    }

private:
    size_t m_size;
    std::vector<int64_t> m_tree;
};

// The indexes of the boxes in the order of a key.
template <typename Key> std::vector<size_t> OrderBy(const std::vector<CBox>& boxes, Key key)
{
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(boxes[a]) < key(boxes[b]); });
    return order;
}

// The place of each box in an order.
std::vector<size_t> PlacesIn(const std::vector<size_t>& order)
{
    std::vector<size_t> places(order.size());
    for (size_t place = 0; place < order.size(); ++place)
        places[order[place]] = place;
    return places;
}

// For each subject, whether it meets any of the others (both valid). Two
// boxes meet when their rows and their columns overlap; their rows overlap
// when one starts on a row of the other. So a subject meets an other that
// covers its first row (swept row by row, the others covering the row held
// by their left column) or one that starts on a later row of the subject
// (swept by the subject's right column, the others held by their top row);
// either way in columns that reach the subject's.
std::vector<bool> Meets(const std::vector<CBox>& subjects, const std::vector<CBox>& others)
{
    std::vector<bool> met(subjects.size(), false);
    if (subjects.empty() || others.empty())
        return met;
    const size_t count = others.size();
    const std::vector<size_t> byLeft = OrderBy(others, [](const CBox& box) { return box.left; });
    const std::vector<size_t> byTop = OrderBy(others, [](const CBox& box) { return box.top; });
    const std::vector<size_t> byBottom = OrderBy(others, [](const CBox& box) { return box.bottom; });
    const std::vector<size_t> leftPlace = PlacesIn(byLeft);
    const std::vector<size_t> topPlace = PlacesIn(byTop);
    std::vector<int64_t> lefts(count);
    std::vector<int64_t> tops(count);
    for (size_t place = 0; place < count; ++place)
    {
        lefts[place] = others[byLeft[place]].left;
        tops[place] = others[byTop[place]].top;
    }

    CMaxTree covering(count);
    size_t started = 0;
    size_t ended = 0;
    for (size_t subject : OrderBy(subjects, [](const CBox& box) { return box.top; }))
    {
        const CBox& box = subjects[subject];
        for (; started < count && others[byTop[started]].top <= box.top; ++started)
            covering.Set(leftPlace[byTop[started]], others[byTop[started]].right);
        for (; ended < count && others[byBottom[ended]].bottom < box.top; ++ended)
            covering.Set(leftPlace[byBottom[ended]], CMaxTree::kNone);
        const auto reaching = static_cast<size_t>(std::upper_bound(lefts.begin(), lefts.end(), box.right) - lefts.begin());
        if (covering.Max(0, reaching) >= box.left)
            met[subject] = true;
    }

    CMaxTree starting(count);
    size_t held = 0;
    for (size_t subject : OrderBy(subjects, [](const CBox& box) { return box.right; }))
    {
        const CBox& box = subjects[subject];
        for (; held < count && others[byLeft[held]].left <= box.right; ++held)
            starting.Set(topPlace[byLeft[held]], others[byLeft[held]].right);
        const auto first = static_cast<size_t>(std::upper_bound(tops.begin(), tops.end(), box.top) - tops.begin());
        const auto last = static_cast<size_t>(std::upper_bound(tops.begin(), tops.end(), box.bottom) - tops.begin());
        if (first < last && starting.Max(first, last) >= box.left)
            met[subject] = true;
    }
    return met;
}

// The valid ranges as boxes, with the index of each in the list.
void ValidBoxes(const std::vector<CGXRange>& ranges, size_t first, size_t last, std::vector<CBox>& boxes,
                std::vector<size_t>& indexes)
{
    boxes.clear();
    indexes.clear();
    for (size_t index = first; index < last; ++index)
        if (ranges[index].IsValid())
        {
            boxes.push_back(BoxOf(ranges[index]));
            indexes.push_back(index);
        }
}

// Each range against those after it (or before it): the list is cut into
// blocks of 2, 4, 8... ranges, and in each block the ranges of one half are
// asked about those of the other half. Every two ranges of the list fall
// into the two halves of exactly one block.
std::vector<bool> MeetsAcross(const std::vector<CGXRange>& ranges, bool later)
{
    const size_t count = ranges.size();
    std::vector<bool> met(count, false);
    std::vector<CBox> firstBoxes, secondBoxes;
    std::vector<size_t> firstIndexes, secondIndexes;
    for (size_t width = 1; width < count; width *= 2)
        for (size_t start = 0; start + width < count; start += 2 * width)
        {
            ValidBoxes(ranges, start, start + width, firstBoxes, firstIndexes);
            ValidBoxes(ranges, start + width, std::min(start + 2 * width, count), secondBoxes, secondIndexes);
            const std::vector<bool> flags = later ? Meets(firstBoxes, secondBoxes) : Meets(secondBoxes, firstBoxes);
            const std::vector<size_t>& indexes = later ? firstIndexes : secondIndexes;
            for (size_t i = 0; i < flags.size(); ++i)
                if (flags[i])
                    met[indexes[i]] = true;
        }
    return met;
}
}

std::vector<bool> MeetsAnyOf(const std::vector<CGXRange>& subjects, const std::vector<CGXRange>& others)
{
    std::vector<CBox> subjectBoxes, otherBoxes;
    std::vector<size_t> subjectIndexes, otherIndexes;
    ValidBoxes(subjects, 0, subjects.size(), subjectBoxes, subjectIndexes);
    ValidBoxes(others, 0, others.size(), otherBoxes, otherIndexes);
    const std::vector<bool> flags = Meets(subjectBoxes, otherBoxes);
    std::vector<bool> met(subjects.size(), false);
    for (size_t i = 0; i < flags.size(); ++i)
        met[subjectIndexes[i]] = flags[i];
    return met;
}

std::vector<bool> MeetsAnyLater(const std::vector<CGXRange>& ranges) { return MeetsAcross(ranges, true); }

std::vector<bool> MeetsAnyEarlier(const std::vector<CGXRange>& ranges) { return MeetsAcross(ranges, false); }
}
