#include "grid/interests/ServerDetailsInterestFieldList.h"

#include <algorithm>
#include <cstdint>

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "ui/InterestFieldList.h"

CServerDetailsInterestFieldList::CServerDetailsInterestFieldList(const CInterestFieldList& catalogue)
{
    catalogue.GetIds(m_ids);
}

bool CServerDetailsInterestFieldList::IsFieldFull(int32_t fieldId, int32_t) const
{
    return fieldId != 0 && Contains(fieldId);
}

bool CServerDetailsInterestFieldList::GetAt(size_t position, int32_t& fieldId, int32_t& side) const
{
    if (position >= m_ids.size())
        return false;
    fieldId = m_ids[position];
    side = 0;
    return true;
}

size_t CServerDetailsInterestFieldList::GetSides(std::vector<SideName>& sides) const
{
    sides.emplace_back(1, std::wstring());
    return sides.size();
}

bool CServerDetailsInterestFieldList::Contains(int32_t fieldId) const
{
    return std::find(m_ids.begin(), m_ids.end(), fieldId) != m_ids.end();
}

void CServerDetailsInterestFieldList::GetPositionsOfSide(int32_t, std::vector<int32_t>& positions) const
{
    positions = m_ids;
}

void CServerDetailsInterestFieldList::AddField(int32_t fieldId, int32_t)
{
    if (fieldId != 0 && Contains(fieldId))
        return;
    m_ids.push_back(fieldId);
}

void CServerDetailsInterestFieldList::RemoveField(int32_t fieldId, int32_t)
{
    m_ids.erase(std::find(m_ids.begin(), m_ids.end(), fieldId), m_ids.end());
}

void CServerDetailsInterestFieldList::RemoveAllOf(int32_t fieldId)
{
    std::erase(m_ids, fieldId);
}

void CServerDetailsInterestFieldList::Swap(size_t first, size_t second)
{
    if (first < m_ids.size() && second < m_ids.size())
        std::swap(m_ids[first], m_ids[second]);
}

bool CServerDetailsInterestFieldList::RemoveAt(size_t position)
{
    if (position >= m_ids.size())
        return false;
    m_ids.erase(m_ids.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

bool CServerDetailsInterestFieldList::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeVersionTag(archive, kClassTag, kVersion, kVersion, kVersion, context);
    if (archive.IsStoring())
    {
        archive << static_cast<int32_t>(m_ids.size());
        for (const int32_t id : m_ids)
            archive << id;
        return true;
    }
    int32_t count = 0;
    archive >> count;
    if (count < 0)
        count = 0;
    // Each id takes 4 bytes.
    CheckArchiveCount(archive, uint64_t(uint32_t(count)) * 4, UINT32_MAX);
    m_ids.assign(static_cast<size_t>(count), 0);
    for (int32_t& id : m_ids)
        archive >> id;
    return true;
}
