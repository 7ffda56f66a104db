#include "grid/interests/BidAskFieldsList.h"

#include <algorithm>
#include <cstdint>

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

bool CBidAskFieldsList::IsFieldFull(int32_t fieldId, int32_t side) const
{
    if (fieldId == 0)
        return false;
    constexpr int64_t kAllSides = SideBid + SideAsk + SideEither;
    int64_t sum = side;
    for (const Entry& entry : m_entries)
        if (entry.fieldId == fieldId && sum < kAllSides)
            sum += entry.side;
    return sum == kAllSides;
}

bool CBidAskFieldsList::GetAt(size_t position, int32_t& fieldId, int32_t& side) const
{
    if (position >= m_entries.size())
        return false;
    fieldId = m_entries[position].fieldId;
    side = m_entries[position].side;
    return true;
}

size_t CBidAskFieldsList::GetSides(std::vector<SideName>& sides) const
{
    for (const int32_t side : {SideBid, SideAsk, SideEither})
        sides.emplace_back(side, GetSideName(side));
    return sides.size();
}

const wchar_t* CBidAskFieldsList::GetSideName(int32_t side) const
{
    switch (side)
    {
    case SideBid:
        return L"Bid";
    case SideAsk:
        return L"Ask";
    case SideEither:
        return L"Either";
    default:
        return nullptr;
    }
}

bool CBidAskFieldsList::Contains(int32_t fieldId) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [fieldId](const Entry& entry) { return entry.fieldId == fieldId; });
}

void CBidAskFieldsList::GetPositionsOfSide(int32_t side, std::vector<int32_t>& positions) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].side == side)
            positions.push_back(static_cast<int32_t>(i));
}

void CBidAskFieldsList::AddField(int32_t fieldId, int32_t side)
{
    const Entry entry{fieldId, side};
    if (fieldId != 0 && std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end())
        return;
    m_entries.push_back(entry);
}

void CBidAskFieldsList::RemoveField(int32_t fieldId, int32_t side)
{
    const auto found = std::find(m_entries.begin(), m_entries.end(), Entry{fieldId, side});
    m_entries.erase(found, m_entries.end());
}

void CBidAskFieldsList::RemoveAllOf(int32_t fieldId)
{
    std::erase_if(m_entries, [fieldId](const Entry& entry) { return entry.fieldId == fieldId; });
}

void CBidAskFieldsList::Swap(size_t first, size_t second)
{
    if (first != second && first < m_entries.size() && second < m_entries.size())
        std::swap(m_entries[first], m_entries[second]);
}

bool CBidAskFieldsList::RemoveAt(size_t position)
{
    if (position >= m_entries.size())
        return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

bool CBidAskFieldsList::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeVersionTag(archive, kClassTag, kVersion, kVersion, kVersion, context);
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_entries.size());
        for (const Entry& entry : m_entries)
            archive << entry.fieldId << entry.side;
        return true;
    }
    uint32_t count = 0;
    archive >> count;
    // Each entry takes 8 bytes.
    CheckArchiveCount(archive, uint64_t{count} * 8, UINT32_MAX);
    m_entries.reserve(m_entries.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Entry entry;
        archive >> entry.fieldId >> entry.side;
        m_entries.push_back(entry);
    }
    return true;
}
