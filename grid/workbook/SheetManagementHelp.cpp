#include "grid/workbook/SheetManagementHelp.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <set>

#include "app/shell/BaseSheet.h"
#include "app/shell/ZentryDoc.h"

namespace
{
// The number of a suffix " (digits)" ending name at its last blank; false
// when name has no such suffix. tooLarge tells a number beyond 32 bits.
bool SplitNumberSuffix(const std::wstring& name, std::wstring& base, uint64_t& number, bool& tooLarge)
{
    const size_t blank = name.rfind(L' ');
    if (blank == std::wstring::npos)
        return false;
    const std::wstring suffix = name.substr(blank);
    if (suffix.size() < 4 || suffix[1] != L'(' || suffix.back() != L')')
        return false;
    uint64_t value = 0;
    tooLarge = false;
    for (size_t i = 2; i + 1 < suffix.size(); ++i)
    {
        if (suffix[i] < L'0' || suffix[i] > L'9')
            return false;
        if (!tooLarge)
        {
            value = value * 10 + static_cast<uint64_t>(suffix[i] - L'0');
            tooLarge = value > std::numeric_limits<uint32_t>::max();
        }
    }
    base = name.substr(0, blank);
    number = value;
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
    std::wstring base = name;
    uint64_t number = 0;
    bool tooLarge = false;
    if (std::wstring cut; SplitNumberSuffix(name, cut, number, tooLarge))
        base = cut;

    bool kept = false;
    uint64_t largest = 0;
    for (const std::wstring& other : existing)
    {
        std::wstring otherBase;
        if (other == base)
        {
            kept = true;
            largest = std::max<uint64_t>(largest, 1);
        }
        else if (SplitNumberSuffix(other, otherBase, number, tooLarge) && otherBase == base)
        {
            kept = true;
            // A number beyond 32 bits is not counted.
            if (!tooLarge)
                largest = std::max(largest, number);
        }
    }
    if (!kept)
    {
        name = base;
        return;
    }
    // Counted in 64 bits, so the next number never wraps; a name already
    // taken (an uncounted number) moves on to the next.
    const std::set<std::wstring> taken(existing.begin(), existing.end());
    uint64_t next = std::max<uint64_t>(largest, 1) + 1;
    std::wstring candidate = base + L" (" + std::to_wstring(next) + L")";
    while (taken.count(candidate))
        candidate = base + L" (" + std::to_wstring(++next) + L")";
    name = candidate;
}
}

CKeepModifiedFlag::CKeepModifiedFlag(CZentryDoc& document) : m_document(document), m_modified(document.IsModified()) {}

CKeepModifiedFlag::~CKeepModifiedFlag() { m_document.SetModifiedFlag(m_modified); }
