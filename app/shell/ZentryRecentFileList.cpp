#include "app/shell/ZentryRecentFileList.h"

#include <algorithm>
#include <cwctype>

#include "records/RegistryEx.h"
#include "settings/ConfigurationFolder.h"
#include "settings/PersistableDispatch.h"

namespace
{
constexpr size_t kMaxLinkPart = 79;
constexpr const wchar_t* kNumberingPath = L"Zentry\\Recent File List";
constexpr const wchar_t* kSectionBase = L"Recent File List\\Application";

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    return !prefix.empty() && text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Shortens a part to the room it has; true when it changed.
bool Shorten(std::wstring& part, long room)
{
    if (part.empty() || static_cast<long>(part.size()) <= room)
        return false;
    if (static_cast<long>(part.size()) > room + 3 && room > 3)
        part = part.substr(0, static_cast<size_t>(room - 3)) + L"...";
    else
        part = L"...";
    return true;
}

std::wstring AbbreviateLink(const std::wstring& text, long max, const std::wstring& prefix,
                            const std::wstring& extension)
{
    const long prefixLength = static_cast<long>(prefix.size());
    // The file-name part, without one trailing "/".
    std::wstring trimmed = text;
    if (trimmed.size() > 1 && trimmed.back() == L'/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind(L'/');
    std::wstring last = slash == std::wstring::npos ? trimmed : trimmed.substr(slash + 1);
    if (!(last.size() > 4 && last.compare(last.size() - 4, 4, extension) == 0 && extension.size() == 4))
        last.clear();

    // Host and middle parts of the text after the prefix.
    std::wstring host;
    std::wstring middle;
    const size_t start = text.find(prefix);
    const std::wstring rest = start == std::wstring::npos ? text : text.substr(start + prefix.size());
    bool first = true;
    for (size_t at = 0; at <= rest.size();)
    {
        const size_t end = rest.find(L'/', at);
        std::wstring part = rest.substr(at, (end == std::wstring::npos ? rest.size() : end) - at);
        at = end == std::wstring::npos ? rest.size() + 1 : end + 1;
        if (part.empty())
            continue;
        if (part.size() > kMaxLinkPart)
            part.resize(kMaxLinkPart);
        if (first)
        {
            host = part;
            first = false;
        }
        else if (part != last)
            middle += (middle.empty() ? L"" : L"/") + part;
    }

    const long hostLength = static_cast<long>(host.size());
    if (last == L"index" + extension &&
        (last.empty() ? 0 : 1) + (middle.empty() ? 0 : 1) + static_cast<long>(middle.size()) + hostLength +
                prefixLength + static_cast<long>(last.size()) >=
            max)
        last.clear();
    // The rooms count the "/" before the middle part and before the last
    // part, so the workbook's name is never cut by the final length limit.
    const bool hostChanged = Shorten(host, max - prefixLength - 1);
    const long lastRoom = last.empty() ? 0 : static_cast<long>(last.size()) + 1;
    Shorten(middle, std::max(0L, max - static_cast<long>(host.size()) - prefixLength - lastRoom - 1));
    if (!hostChanged && !last.empty())
    {
        const long used = prefixLength + static_cast<long>(host.size()) +
                          (middle.empty() ? 0 : static_cast<long>(middle.size()) + 1) + 1;
        if (static_cast<long>(last.size()) + used > max)
            Shorten(last, max - used);
    }
    std::wstring display = prefix + host;
    if (!middle.empty())
        display += L"/" + middle;
    if (!last.empty())
        display += L"/" + last;
    if (max >= 0 && display.size() > static_cast<size_t>(max))
        display.resize(static_cast<size_t>(max));
    return display;
}
}

std::wstring AbbreviateRecentName(const std::wstring& text, int maxLength, bool atLeastName,
                                  const std::wstring& linkPrefix, const std::wstring& workbookExtension)
{
    if (maxLength >= 0 && static_cast<size_t>(maxLength) >= text.size())
        return text;
    if (text.size() > 5 && StartsWithNoCase(text, linkPrefix))
        return AbbreviateLink(text, static_cast<long>(maxLength) - 1, linkPrefix, workbookExtension);
    return platform::AbbreviatePath(text, maxLength, atLeastName);
}

CZentryRecentFileList::CZentryRecentFileList(std::wstring profileKey, std::wstring section, int size,
                                             std::wstring linkScheme, std::wstring workbookExtension)
    : CRecentFileList(std::move(profileKey), std::move(section), L"File%d", size, kMaxDisplayLength),
      m_linkScheme(std::move(linkScheme)), m_workbookExtension(std::move(workbookExtension))
{
}

bool CZentryRecentFileList::IsLink(const std::wstring& text) const
{
    return StartsWithNoCase(text, GetLinkPrefix());
}

void CZentryRecentFileList::Add(const std::wstring& text)
{
    std::vector<std::wstring>& names = Names();
    if (names.empty())
        return;
    size_t at = names.size() - 1;
    for (size_t i = 0; i + 1 < names.size(); ++i)
    {
        const bool same = IsLink(text) && IsLink(names[i]) ? EqualNoCase(names[i], text) : names[i] == text;
        if (same)
        {
            at = i;
            break;
        }
    }
    for (size_t i = at; i > 0; --i)
        names[i] = names[i - 1];
    names[0] = text;
}

bool CZentryRecentFileList::GetDisplayName(std::wstring& name, int index, const std::wstring& currentFolder,
                                           bool atLeastName) const
{
    if (index < 0 || index >= GetSize() || (*this)[index].empty())
        return false;
    const std::wstring& entry = (*this)[index];
    const size_t slash = entry.rfind(L'/');
    std::wstring current = currentFolder;
    if (!current.empty() && current.back() != L'/')
        current += L'/';
    if (slash != std::wstring::npos && entry.substr(0, slash + 1) == current)
        name = entry.substr(slash + 1);
    else if (GetMaxDisplayLength() > 0)
        name = AbbreviateRecentName(entry, GetMaxDisplayLength(), atLeastName, GetLinkPrefix(), m_workbookExtension);
    else
        name = entry;
    return true;
}

std::unique_ptr<CZentryRecentFileList> CreateRecentFileList(int size, const std::wstring& profileKey,
                                                            const std::wstring& linkScheme,
                                                            const std::wstring& workbookExtension)
{
    const std::wstring folder = GetApplicationFolder();
    std::wstring root;
    std::wstring product;
    LoadModuleKeyRoot(root);
    LoadModuleKeyProduct(product);
    CRegistryEx registry(L"", root + product, platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    registry.Load();
    int number = 1;
    for (;; ++number)
    {
        const std::wstring name = L"Application" + std::to_wstring(number);
        std::wstring text;
        CRegistryEx::CRegDataField* value = registry.FindValue(name, kNumberingPath);
        if (value && value->GetString(text))
        {
            // Installation folders are paths: they compare with case.
            if (text == folder)
                break;
            continue;
        }
        CRegistryEx::CRegistryNode* node = registry.FindOrCreateNode(kNumberingPath);
        if (node)
        {
            node->GetValues().erase(name);
            node->SetStringValue(name, folder);
        }
        registry.Save();
        break;
    }
    auto list = std::make_unique<CZentryRecentFileList>(profileKey, kSectionBase + std::to_wstring(number), size,
                                                        linkScheme, workbookExtension);
    list->ReadList();
    return list;
}
