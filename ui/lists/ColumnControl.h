#pragma once
// The columns of a list named by their heading text (the column key): key to
// index and index to key, indexes always 0 to count - 1.

#include <map>
#include <string>

class CColumnControl
{
public:
    virtual ~CColumnControl() = default;

    // The key's index when known; else the key becomes the last column.
    int AddColumn(const std::wstring& key);
    // Removes a column; the later ones move down by one. False for an index
    // out of range.
    bool RemoveColumn(int index);
    int FindColumn(const std::wstring& key) const;
    // The key of a column, or null.
    const std::wstring* GetColumnKey(int index) const;
    int GetCount() const { return m_count; }
    void Clear();

private:
    std::map<std::wstring, int> m_keyToIndex;
    std::map<int, std::wstring> m_indexToKey;
    int m_count = 0;
};
