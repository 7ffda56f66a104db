#include "grid/workbook/SheetManagementHelp.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>

#include "app/shell/BaseSheet.h"
#include "app/shell/ZentryDoc.h"

namespace
{
// A name that ends, at its last blank, in a suffix " (digits)".
struct CNumberSuffix
{
    std::wstring base;
    // The number when it fits in 32 bits; tooLarge tells one beyond.
    uint64_t number = 0;
    bool tooLarge = false;
    // The number when it is written without leading zeros and fits in 64
    // bits: only then can the suffix be one that MakeUnique writes.
    bool exact = false;
    uint64_t exactNumber = 0;
};

// False when the name has no such suffix.
bool SplitNumberSuffix(const std::wstring& name, CNumberSuffix& split)
{
    const size_t blank = name.rfind(L' ');
    if (blank == std::wstring::npos)
        return false;
    const size_t first = blank + 2;
    const size_t end = name.size() - 1;
    if (name.size() - blank < 4 || name[blank + 1] != L'(' || name[end] != L')')
        return false;
    uint64_t value = 0;
    bool fits = true;
    for (size_t i = first; i < end; ++i)
    {
        if (name[i] < L'0' || name[i] > L'9')
            return false;
        const auto digit = static_cast<uint64_t>(name[i] - L'0');
        if (fits && value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            fits = false;
        if (fits)
            value = value * 10 + digit;
    }
    split.base = name.substr(0, blank);
    split.tooLarge = !fits || value > std::numeric_limits<uint32_t>::max();
    split.number = split.tooLarge ? 0 : value;
    split.exact = fits && (name[first] != L'0' || end - first == 1);
    split.exactNumber = value;
    return true;
}
}

namespace nsSheetManagementHelp
{
std::wstring TrimName(const std::wstring& name)
{
    const auto isSpace = [](wchar_t ch) { return std::iswspace(static_cast<wint_t>(ch)) != 0; };
    const auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isSpace).base();
    return first < last ? std::wstring(first, last) : std::wstring();
}

bool CSheetRenamingChecker::IsValid(const std::wstring& text, std::wstring& message) const
{
    const std::wstring name = TrimName(text);
    if (name.empty())
    {
        message = kEmptyNameText;
        return false;
    }
    const CBaseSheet* holder = m_document.FindSheetByName(name);
    if (holder && holder != &m_sheet)
    {
        message = kNameTakenText;
        return false;
    }
    return true;
}

bool RenameSheet(CZentryDoc& document, CBaseSheet& sheet, ISheetTabs* tabs, ISheetWindow* window,
                 const std::wstring& name)
{
    const std::wstring trimmed = TrimName(name);
    std::wstring message;
    if (!CSheetRenamingChecker(document, sheet).IsValid(trimmed, message))
        return false;
    const std::wstring oldName = sheet.GetName();
    sheet.SetName(trimmed);
    document.SetModifiedFlag(true);
    if (int index = 0; tabs && FindTabByName(*tabs, oldName, index))
        tabs->SetTabLabel(index, trimmed);
    if (window)
        window->UpdateTitle();
    return true;
}

bool RenameSheetWithPrompt(void* parent, CZentryDoc& document, CBaseSheet& sheet, ISheetTabs* tabs,
                           ISheetWindow* window)
{
    const CSheetRenamingChecker checker(document, sheet);
    ModalEditRequest request;
    request.parent = parent;
    request.title = kRenameTitle;
    request.prompt = kRenamePrompt;
    request.initialText = sheet.GetName();
    request.check = &checker;
    std::wstring text;
    if (!RunModalEdit(request, text))
        return false;
    text = TrimName(text);
    if (text.size() > kLongestName)
        text.resize(kLongestName);
    return RenameSheet(document, sheet, tabs, window, text);
}

bool FindTabByName(const ISheetTabs& tabs, const std::wstring& name, int& index)
{
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        if (tabs.GetTabLabel(i) == name)
        {
            index = i;
            return true;
        }
    return false;
}

CBaseSheet* CopySheetAndShow(CZentryDoc& document, const CBaseSheet& sheet, bool show, ISheetCopier& frame)
{
    const int position = document.GetSheets().IndexOf(&sheet);
    if (position < 0)
        return nullptr;
    CBaseSheet* copy = frame.CopySheet(static_cast<size_t>(position));
    if (copy && show)
        frame.ShowSheetTab(copy->GetName());
    return copy;
}

void MakeUniqueName(std::wstring& name, const std::vector<std::wstring>& existing)
{
    CUniqueNameIndex index;
    for (const std::wstring& other : existing)
        index.Add(other);
    name = index.MakeUnique(name);
}

void CUniqueNameIndex::Add(const std::wstring& name)
{
    ++m_names[name];
    CNumberSuffix split;
    if (!SplitNumberSuffix(name, split))
        return;
    CSuffixes& suffixes = m_suffixes[split.base];
    if (!split.tooLarge)
    {
        ++suffixes.counted[split.number];
        return;
    }
    ++suffixes.uncounted;
    if (!split.exact)
        return;
    ++suffixes.large[split.exactNumber];
    // Each step passes a number held; the first free one only moves on.
    for (auto held = suffixes.large.find(suffixes.firstFreeLarge);
         held != suffixes.large.end() && held->first == suffixes.firstFreeLarge; ++held)
        ++suffixes.firstFreeLarge;
}

void CUniqueNameIndex::Remove(const std::wstring& name)
{
    const auto held = m_names.find(name);
    if (held == m_names.end())
        return;
    if (--held->second == 0)
        m_names.erase(held);
    CNumberSuffix split;
    if (!SplitNumberSuffix(name, split))
        return;
    const auto found = m_suffixes.find(split.base);
    if (found == m_suffixes.end())
        return;
    CSuffixes& suffixes = found->second;
    const auto forget = [](std::map<uint64_t, size_t>& numbers, uint64_t number) {
        const auto counted = numbers.find(number);
        if (counted != numbers.end() && --counted->second == 0)
        {
            numbers.erase(counted);
            return true;
        }
        return false;
    };
    if (!split.tooLarge)
        forget(suffixes.counted, split.number);
    else
    {
        --suffixes.uncounted;
        if (split.exact && forget(suffixes.large, split.exactNumber))
            suffixes.firstFreeLarge = std::min(suffixes.firstFreeLarge, split.exactNumber);
    }
    if (suffixes.counted.empty() && suffixes.uncounted == 0)
        m_suffixes.erase(found);
}

std::wstring CUniqueNameIndex::MakeUnique(const std::wstring& name) const
{
    CNumberSuffix split;
    const std::wstring base = SplitNumberSuffix(name, split) ? split.base : name;
    const bool bare = m_names.count(base) != 0;
    const auto suffixes = m_suffixes.find(base);
    if (!bare && suffixes == m_suffixes.end())
        return base;
    uint64_t largest = bare ? 1 : 0;
    if (suffixes != m_suffixes.end() && !suffixes->second.counted.empty())
        largest = std::max(largest, suffixes->second.counted.rbegin()->first);
    // Counted in 64 bits, so the next number never wraps. Past the largest
    // counted number only a name of a number beyond 32 bits can be taken
    // already, and only when the next number is the first beyond.
    uint64_t next = std::max<uint64_t>(largest, 1) + 1;
    if (next > std::numeric_limits<uint32_t>::max() && suffixes != m_suffixes.end())
        next = suffixes->second.firstFreeLarge;
    return base + L" (" + std::to_wstring(next) + L")";
}
}

CKeepModifiedFlag::CKeepModifiedFlag(CZentryDoc& document) : m_document(document), m_modified(document.IsModified()) {}

CKeepModifiedFlag::~CKeepModifiedFlag() { m_document.SetModifiedFlag(m_modified); }
