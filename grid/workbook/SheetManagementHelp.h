#pragma once
// Renaming sheets: whether a new name is acceptable, renaming a sheet
// everywhere it is shown, asking the user for a name, and making a name
// unique among existing ones by a numeric suffix " (n)"; and a guard that
// keeps a document's modified flag across work that should not mark it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "settings/ModalEditValidityCheck.h"

class CBaseSheet;
class CZentryDoc;

namespace nsSheetManagementHelp
{
inline constexpr const wchar_t* kEmptyNameText = L"You must give the sheet a name.";
inline constexpr const wchar_t* kNameTakenText = L"A sheet with this name already exists.";
inline constexpr const wchar_t* kRenameTitle = L"Rename Current Sheet";
inline constexpr const wchar_t* kRenamePrompt = L"Sheet Name: ";
inline constexpr size_t kLongestName = 128;

// The labels of a workbook's sheet tabs.
class ISheetTabs
{
public:
    virtual ~ISheetTabs() = default;
    virtual int GetTabCount() const = 0;
    virtual std::wstring GetTabLabel(int index) const = 0;
    virtual void SetTabLabel(int index, const std::wstring& label) = 0;
};

// A window that shows a sheet apart from its workbook.
class ISheetWindow
{
public:
    virtual ~ISheetWindow() = default;
    // The sheet's name changed.
    virtual void UpdateTitle() = 0;
};

// The workbook frame's copy of a sheet.
class ISheetCopier
{
public:
    virtual ~ISheetCopier() = default;
    // The copy of the sheet at the position, or null.
    virtual CBaseSheet* CopySheet(size_t position) = 0;
    virtual void ShowSheetTab(const std::wstring& name) = 0;
};

// Leading and trailing white space removed (as the global locale has it).
std::wstring TrimName(const std::wstring& name);

class CSheetRenamingChecker : public CModalEditValidityCheck
{
public:
    CSheetRenamingChecker(CZentryDoc& document, const CBaseSheet& sheet) : m_document(document), m_sheet(sheet) {}
    bool IsValid(const std::wstring& text, std::wstring& message) const override;

private:
    CZentryDoc& m_document;
    const CBaseSheet& m_sheet;
};

// Renames the sheet to the trimmed name when it is acceptable, marks the
// document modified, and updates the tab and window that show it; false and
// nothing changed otherwise.
bool RenameSheet(CZentryDoc& document, CBaseSheet& sheet, ISheetTabs* tabs, ISheetWindow* window,
                 const std::wstring& name);
// Asks for the name (the dialog refuses names the checker refuses) and
// renames; false when cancelled.
bool RenameSheetWithPrompt(void* parent, CZentryDoc& document, CBaseSheet& sheet, ISheetTabs* tabs,
                           ISheetWindow* window);
// The index of the first tab with the label, counting from 0.
bool FindTabByName(const ISheetTabs& tabs, const std::wstring& name, int& index);
// The copy of the sheet, its tab brought forward when show is set.
CBaseSheet* CopySheetAndShow(CZentryDoc& document, const CBaseSheet& sheet, bool show, ISheetCopier& frame);
// The name, or its base with the largest number among the existing names
// of that base plus 1 as the suffix " (n)".
void MakeUniqueName(std::wstring& name, const std::vector<std::wstring>& existing);

// The names in use, held for the rule of MakeUniqueName, so that a name is
// made unique by a few look-ups instead of a walk over every name in use. A
// name may be held several times.
class CUniqueNameIndex
{
public:
    void Add(const std::wstring& name);
    // Forgets one holding of the name; nothing when it is not held.
    void Remove(const std::wstring& name);
    // The name made unique among the names held, as MakeUniqueName does.
    std::wstring MakeUnique(const std::wstring& name) const;

private:
    // The held names "base (n)" of one base.
    struct CSuffixes
    {
        // The numbers within 32 bits, each with how many names carry it.
        std::map<uint64_t, size_t> counted;
        // The names whose number is larger: not counted.
        size_t uncounted = 0;
        // Of those, the numbers written without leading zeros that fit in 64
        // bits: the only names a suffix past the largest counted number can
        // meet. The first number from 2^32 up that none of them carries is
        // kept up to date with them.
        std::map<uint64_t, size_t> large;
        uint64_t firstFreeLarge = uint64_t{1} << 32;
    };

    std::map<std::wstring, size_t> m_names;
    std::map<std::wstring, CSuffixes> m_suffixes;
};
}

// Puts the document's modified flag back to what it was when built.
class CKeepModifiedFlag
{
public:
    explicit CKeepModifiedFlag(CZentryDoc& document);
    CKeepModifiedFlag(const CKeepModifiedFlag&) = delete;
    CKeepModifiedFlag& operator=(const CKeepModifiedFlag&) = delete;
    ~CKeepModifiedFlag();

private:
    CZentryDoc& m_document;
    bool m_modified;
};
