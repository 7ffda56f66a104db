#include "ui/lists/ColumnControl.h"

int CColumnControl::AddColumn(const std::wstring& key)
{
    auto found = m_keyToIndex.find(key);
    if (found != m_keyToIndex.end())
        return found->second;
    const int index = m_count;
    auto inserted = m_keyToIndex.emplace(key, index).first;
    if (!m_indexToKey.emplace(index, key).second)
    {
        m_keyToIndex.erase(inserted);
        return -1;
    }
    ++m_count;
    return index;
}

bool CColumnControl::RemoveColumn(int index)
{
    if (index < 0 || index >= m_count)
        return false;
    auto at = m_indexToKey.find(index);
    if (at != m_indexToKey.end())
    {
        m_keyToIndex.erase(at->second);
        m_indexToKey.erase(at);
    }
    std::map<int, std::wstring> renumbered;
    for (auto& [i, key] : m_indexToKey)
    {
        const int newIndex = i > index ? i - 1 : i;
        renumbered.emplace(newIndex, key);
        m_keyToIndex[key] = newIndex;
    }
    m_indexToKey = std::move(renumbered);
    --m_count;
    return true;
}

int CColumnControl::FindColumn(const std::wstring& key) const
{
    auto found = m_keyToIndex.find(key);
    return found == m_keyToIndex.end() ? -1 : found->second;
}

const std::wstring* CColumnControl::GetColumnKey(int index) const
{
    auto found = m_indexToKey.find(index);
    return found == m_indexToKey.end() ? nullptr : &found->second;
}

void CColumnControl::Clear()
{
    m_keyToIndex.clear();
    m_indexToKey.clear();
    m_count = 0;
}
