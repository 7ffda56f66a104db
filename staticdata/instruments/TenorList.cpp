#include "staticdata/instruments/TenorList.h"

#include "records/BlobField.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/TenorListDelta.h"

#include <algorithm>
#include <map>

const CTenorList::CTenor* CTenorList::Find(uint32_t id) const noexcept
{
    const auto found = std::find_if(m_tenors.begin(), m_tenors.end(), [id](const CTenor& t) { return t.id == id; });
    return found == m_tenors.end() ? nullptr : &*found;
}

uint32_t CTenorList::GetLargestId() const noexcept
{
    uint32_t largest = 0;
    for (const CTenor& tenor : m_tenors)
        largest = std::max(largest, tenor.id);
    return largest;
}

uint32_t CTenorList::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 9;
    for (const CTenor& tenor : m_tenors)
        size += 9 + blob.GetStringSize(tenor.name);
    return size;
}

bool CTenorList::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || m_tenors.size() > UINT32_MAX || !blob.WriteUInt8(kVersion) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_tenors.size())))
        return false;
    for (const CTenor& tenor : m_tenors)
    {
        CBlobField::CWritableBloblet tenorSection(blob);
        if (!tenorSection.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteUInt32(tenor.id) ||
            !blob.WriteStdString(tenor.name))
            return false;
    }
    return true;
}

bool CTenorList::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        CBlobField::CReadableBloblet tenorSection(blob);
        CTenor tenor;
        if (!tenorSection.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(tenor.id) ||
            !blob.ReadStdString(tenor.name))
            return false;
        m_tenors.push_back(std::move(tenor));
    }
    return true;
}

std::unique_ptr<CTenorListDelta> CTenorList::Diff(const CTenorList& other) const
{
    struct COld
    {
        int32_t position;
        const std::wstring* name;
    };
    std::map<uint32_t, COld> old;
    int32_t position = 0;
    for (const CTenor& tenor : other.m_tenors)
        old.emplace(tenor.id, COld{++position, &tenor.name});

    auto delta = std::make_unique<CTenorListDelta>();
    position = 0;
    for (const CTenor& tenor : m_tenors)
    {
        ++position;
        const auto found = old.find(tenor.id);
        if (found == old.end())
            delta->GetInsertions().push_back({position, tenor.id, tenor.name});
        else
        {
            if (found->second.position != position || *found->second.name != tenor.name)
                delta->GetModifications().push_back({position, tenor.id, tenor.name});
            old.erase(found);
        }
    }
    for (const auto& [id, entry] : old)
        delta->GetRemovals().insert(id);
    return delta;
}

namespace
{
// Which of a row of slots are still free, to find the k-th free slot and
// take it, each in a time of the logarithm of the slots (a binary indexed
// tree of the free counts).
class CFreeSlots
{
public:
    explicit CFreeSlots(size_t count) : m_counts(count + 1, 0)
    {
        for (size_t i = 1; i <= count; ++i)
        {
            ++m_counts[i];
            if (const size_t parent = i + (i & (~i + 1)); parent <= count)
                m_counts[parent] += m_counts[i];
        }
        for (m_top = 1; m_top * 2 <= count;)
            m_top *= 2;
    }

    // Takes the k-th free slot (k from 1, at most the free count) and
    // returns its index from 0.
    size_t Take(size_t k)
    {
        size_t at = 0;
        for (size_t step = m_top; step != 0; step /= 2)
            if (at + step < m_counts.size() && m_counts[at + step] < k)
            {
                at += step;
                k -= m_counts[at];
            }
        for (size_t i = at + 1; i < m_counts.size(); i += i & (~i + 1))
            --m_counts[i];
        return at;
    }

private:
    std::vector<size_t> m_counts;
    size_t m_top = 0;
};
}

void CTenorList::Patch(const CTenorListDelta& delta)
{
    constexpr const wchar_t* kOperation = L"CTenorList::Patch";
    if (delta.GetVersion() < 1)
        throw XDeltaDataVersionMismatch(kOperation, L"TenorListVersion", 1, delta.GetVersion());
    std::erase_if(m_tenors, [&](const CTenor& tenor) { return delta.GetRemovals().count(tenor.id) != 0; });

    // Each insertion stands at its position of the list as it is when its
    // turn comes, so later insertions at or before it move it on. Taken
    // from the last, each insertion therefore ends in the slot that is the
    // position-th of those the later ones left free, and the tenors kept
    // fill the free slots in their order: the list is built once, where
    // inserting one by one would move the tail for every insertion.
    const auto& insertions = delta.GetInsertions();
    size_t valid = 0;
    while (valid < insertions.size() && insertions[valid].position >= 1 &&
           static_cast<size_t>(insertions[valid].position) <= m_tenors.size() + valid + 1)
        ++valid;
    if (valid != 0)
    {
        Tenors built(m_tenors.size() + valid);
        std::vector<bool> inserted(built.size(), false);
        CFreeSlots free(built.size());
        for (size_t i = valid; i-- != 0;)
        {
            const size_t slot = free.Take(static_cast<size_t>(insertions[i].position));
            built[slot] = CTenor{insertions[i].id, insertions[i].name};
            inserted[slot] = true;
        }
        auto kept = m_tenors.begin();
        for (size_t slot = 0; slot < built.size(); ++slot)
            if (!inserted[slot])
                built[slot] = std::move(*kept++);
        m_tenors.swap(built);
    }
    // The insertions after the first that does not fit are not made.
    if (valid != insertions.size())
        throw XDeltaDataInsertionFailure(kOperation, L"Tenor", insertions[valid].id);

    for (const auto& entry : delta.GetModifications())
    {
        if (entry.position < 1 || static_cast<size_t>(entry.position) > m_tenors.size())
            throw XDeltaDataModificationFailure(kOperation, L"Tenor", entry.id);
        m_tenors[static_cast<size_t>(entry.position - 1)] = CTenor{entry.id, entry.name};
    }
}
