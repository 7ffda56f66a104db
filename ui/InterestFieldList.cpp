#include "ui/InterestFieldList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

void CInterestFieldList::Append(const CInterestFieldList& other)
{
    // A copy first, so that a list can append itself.
    const std::vector<Field> entries = other.m_fields;
    m_fields.insert(m_fields.end(), entries.begin(), entries.end());
}

void CInterestFieldList::BuildFromIds(const CInterestFieldList& catalogue, const std::vector<int32_t>& ids)
{
    for (const int32_t id : ids)
    {
        std::wstring caption;
        if (!catalogue.Find(id, caption))
            caption = kFieldNotFound;
        Add(id, caption);
    }
}

bool CInterestFieldList::Find(int32_t id, std::wstring& caption) const
{
    const auto found =
        std::find_if(m_fields.begin(), m_fields.end(), [id](const Field& field) { return field.first == id; });
    if (found == m_fields.end())
        return false;
    caption = found->second;
    return true;
}

bool CInterestFieldList::FindId(const std::wstring& caption, int32_t& id) const
{
    const auto found = std::find_if(m_fields.begin(), m_fields.end(),
                                    [&caption](const Field& field) { return field.second == caption; });
    if (found == m_fields.end())
        return false;
    id = found->first;
    return true;
}

bool CInterestFieldList::Contains(int32_t id) const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [id](const Field& field) { return field.first == id; });
}

bool CInterestFieldList::ContainsCaption(const std::wstring& caption) const
{
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [&caption](const Field& field) { return field.second == caption; });
}

bool CInterestFieldList::ContainsEntry(int32_t id, const std::wstring& caption) const
{
    return std::find(m_fields.begin(), m_fields.end(), Field(id, caption)) != m_fields.end();
}

bool CInterestFieldList::GetAt(size_t position, Field& entry) const
{
    if (position >= m_fields.size())
        return false;
    entry = m_fields[position];
    return true;
}

bool CInterestFieldList::RemoveAt(size_t position)
{
    if (position >= m_fields.size())
        return false;
    m_fields.erase(m_fields.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

void CInterestFieldList::GetIds(std::vector<int32_t>& ids) const
{
    ids.clear();
    ids.reserve(m_fields.size());
    for (const Field& field : m_fields)
        ids.push_back(field.first);
}

bool AddServerDetailsStandardFields(CInterestFieldList& list)
{
    list.Add(0, L"<Spacer>");
    list.Add(3, L"Server Account");
    list.Add(1, L"Server Address");
    list.Add(2, L"Server Connection Status");
    list.Add(4, L"Server Time (HH:MM)");
    list.Add(6, L"Server Time (HH:MM:SS)");
    list.Add(5, L"Server Date");
    return true;
}

bool AddServerInterestFields(CInterestFieldList& list, const std::vector<CKitIdName>& definitions)
{
    for (const CKitIdName& field : definitions)
    {
        if (!list.Contains(field.id))
            list.Add(field.id, field.name);
        // An id the offset would carry past 32 bits cannot be listed apart.
        else if (field.id <= INT32_MAX - kServerFieldIdOffset)
            list.Add(field.id + kServerFieldIdOffset, field.name);
    }
    return true;
}
