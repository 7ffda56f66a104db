#include "platform/framework/RecentFileList.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace platform
{
std::wstring AbbreviatePath(const std::wstring& path, int maxLength, bool atLeastName)
{
    const size_t max = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
    if (max >= path.size())
        return path;
    const size_t lastSlash = path.rfind(L'/');
    const std::wstring name = lastSlash == std::wstring::npos ? path : path.substr(lastSlash + 1);
    if (max < name.size())
        return atLeastName ? name : std::wstring();
    // The volume: the first folder, when the folder part is long enough.
    std::wstring volume;
    if (lastSlash != std::wstring::npos && lastSlash + 1 > 3)
    {
        const size_t firstEnd = path.find(L'/', path[0] == L'/' ? 1 : 0);
        if (firstEnd != std::wstring::npos && firstEnd < lastSlash)
            volume = path.substr(0, firstEnd);
    }
    if (max < volume.size() + 5 + name.size())
        return name;
    std::wstring remainder = path.substr(volume.size());
    while (volume.size() + 4 + remainder.size() > max)
    {
        const size_t next = remainder.find(L'/', 1);
        if (next == std::wstring::npos)
            return name;
        remainder.erase(0, next);
    }
    return volume + L"/..." + remainder;
}

CRecentFileList::CRecentFileList(std::wstring profileKey, std::wstring section, std::wstring entryFormat, int size,
                                 int maxDisplayLength)
    : m_profileKey(std::move(profileKey)), m_section(std::move(section)), m_entryFormat(std::move(entryFormat)),
      m_maxDisplayLength(maxDisplayLength), m_names(static_cast<size_t>(size > 0 ? size : 0))
{
}

std::wstring CRecentFileList::EntryName(int index) const
{
    std::wstring name = m_entryFormat;
    const size_t at = name.find(L"%d");
    const std::wstring number = std::to_wstring(index + 1);
    if (at == std::wstring::npos)
        return name + number;
    return name.replace(at, 2, number);
}

void CRecentFileList::Add(const std::wstring& text)
{
    if (m_names.empty())
        return;
    size_t at = m_names.size() - 1;
    for (size_t i = 0; i + 1 < m_names.size(); ++i)
    {
        if (m_names[i] == text)
        {
            at = i;
            break;
        }
    }
    for (size_t i = at; i > 0; --i)
        m_names[i] = m_names[i - 1];
    m_names[0] = text;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_names.size())
        return;
    m_names.erase(m_names.begin() + index);
    m_names.emplace_back();
}

bool CRecentFileList::GetDisplayName(std::wstring& name, int index, const std::wstring& currentFolder,
                                     bool atLeastName) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_names.size() || m_names[static_cast<size_t>(index)].empty())
        return false;
    const std::wstring& entry = m_names[static_cast<size_t>(index)];
    const size_t slash = entry.rfind(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : entry.substr(0, slash + 1);
    std::wstring current = currentFolder;
    if (!current.empty() && current.back() != L'/')
        current += L'/';
    if (folder == current)
        name = entry.substr(slash + 1);
    else if (m_maxDisplayLength > 0)
        name = AbbreviatePath(entry, m_maxDisplayLength, atLeastName);
    else
        name = entry;
    return true;
}

void CRecentFileList::ReadList()
{
    IRegistry& registry = GetRegistry();
    RegistryKey key = 0;
    const std::wstring path = m_profileKey + L"\\" + m_section;
    if (registry.OpenKey(kHkeyCurrentUser, path, kKeyRead, key) != kRegistryOk)
        return;
    for (size_t i = 0; i < m_names.size(); ++i)
    {
        uint32_t kind = 0;
        std::vector<uint8_t> data;
        if (registry.QueryValue(key, EntryName(static_cast<int>(i)), kind, data) != kRegistryOk ||
            (kind != kRegSz && kind != kRegExpandSz))
            continue;
        std::wstring text = FromUtf16LE(data.data(), data.size() / 2);
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        m_names[i] = std::move(text);
    }
    registry.CloseKey(key);
}

bool CRecentFileList::WriteList() const
{
    IRegistry& registry = GetRegistry();
    RegistryKey key = 0;
    const std::wstring path = m_profileKey + L"\\" + m_section;
    if (registry.CreateKey(kHkeyCurrentUser, path, kKeyAllAccess, key) != kRegistryOk)
        return false;
    bool written = true;
    for (size_t i = 0; i < m_names.size(); ++i)
    {
        const std::wstring name = EntryName(static_cast<int>(i));
        if (m_names[i].empty())
        {
            registry.DeleteValue(key, name);
            continue;
        }
        std::string bytes = ToUtf16LE(m_names[i]);
        bytes.append(2, '\0');
        if (registry.SetValue(key, name, kRegSz, bytes.data(), bytes.size()) != kRegistryOk)
            written = false;
    }
    if (registry.CloseKey(key) != kRegistryOk)
        written = false;
    return written;
}
}
