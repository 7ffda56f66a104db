#pragma once
// In place of the framework's recent-file list: a fixed number of entries,
// most recent first, kept in a section of the application's registry profile
// as text values named by an entry format with a number counted from 1
// ("File1", "File2", ...). The program derives its own list and overrides
// Add and GetDisplayName.

#include <string>
#include <vector>

namespace platform
{
// The standard shortening of a path for a menu, to at most maxLength
// characters: the path when it fits; else the first folder ("/first"), "/..."
// and as many of the last folders and the file name as fit; else the file
// name alone, or nothing when even that is too long and atLeastName is clear.
std::wstring AbbreviatePath(const std::wstring& path, int maxLength, bool atLeastName);

class CRecentFileList
{
public:
    // profileKey: the profile's key path under the current user's root;
    // section: the key below it that holds the entries; entryFormat: the
    // value names with "%d" for the number; maxDisplayLength: 0 for none.
    CRecentFileList(std::wstring profileKey, std::wstring section, std::wstring entryFormat, int size,
                    int maxDisplayLength);
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;
    virtual ~CRecentFileList() = default;

    int GetSize() const noexcept { return static_cast<int>(m_names.size()); }
    // The entry at index; empty for an unused entry.
    const std::wstring& operator[](int index) const { return m_names.at(static_cast<size_t>(index)); }
    int GetMaxDisplayLength() const noexcept { return m_maxDisplayLength; }
    const std::wstring& GetSection() const noexcept { return m_section; }

    // Puts the text first; an entry equal to it (with case) moves up, else
    // the last entry drops out.
    virtual void Add(const std::wstring& text);
    // Removes the entry; the later ones move up.
    void Remove(int index);
    // The text a menu shows for the entry: empty entries give false.
    virtual bool GetDisplayName(std::wstring& name, int index, const std::wstring& currentFolder,
                                bool atLeastName) const;

    // Reads the entries from the profile (missing ones stay empty).
    void ReadList();
    // Writes the entries to the profile, removing the values of empty ones;
    // false when the profile cannot be written.
    bool WriteList() const;

protected:
    std::vector<std::wstring>& Names() noexcept { return m_names; }
    std::wstring EntryName(int index) const;

private:
    std::wstring m_profileKey;
    std::wstring m_section;
    std::wstring m_entryFormat;
    int m_maxDisplayLength;
    std::vector<std::wstring> m_names;
};
}
