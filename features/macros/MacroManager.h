#pragma once
// The named macros of one workbook document, kept in name order (names are
// compared without regard to case: two names that differ only in case are
// one name), stored in the workbook's body and shared with the pictures that
// refer to them: the manager is also the collection the workbook's picture
// objects find their macros in and choose them from. Adding, removing, renaming and replacing steps mark the
// document modified.
//
// Stored form: the class tag "MacroMan" and version 2, then a byte bucket
// holding one nested bucket per macro in name order: the name (UTF-16LE;
// ANSI in version 1) and the macro's record. The end of the bucket ends the
// list. A macro that is not strict and cannot be read is dropped; a strict
// one fails the document with bad schema.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/shell/WorkbookServices.h"
#include "features/macros/MacroRef.h"
#include "grid/views/PictureMacro.h"

class QWidget;

namespace ZqMacro
{
class CActionTypeRegistry;

class CMacroManager : public IMacroSet, public IPictureMacroCollection
{
public:
    using NamedMacroPtr = CMacroRef::NamedMacroPtr;
    using Entries = std::vector<NamedMacroPtr>;

    static constexpr const char* kClassTag = "MacroMan";
    static constexpr uint32_t kVersion = 2;
    // The most macros an import fills the manager to.
    static constexpr size_t kMostImported = 10000;

    // markModified marks the workbook document modified.
    CMacroManager(const CActionTypeRegistry& registry, std::function<void()> markModified);
    ~CMacroManager() override;

    const CActionTypeRegistry& GetRegistry() const { return m_registry; }

    // The entry of that name, ignoring case; null when none.
    NamedMacroPtr Lookup(const std::wstring& name) const;
    // Takes the macro; false (and the macro deleted) when the name is taken.
    // The name is not checked here.
    bool Add(const std::wstring& name, std::unique_ptr<CMacro> macro);
    // Deletes the macro (references keep an empty named macro).
    bool Remove(const std::wstring& name);
    // False when the new name is not valid or taken (the entry itself too,
    // when the names differ only in case), or no entry has the old name.
    bool Rename(const std::wstring& oldName, const std::wstring& newName);
    // The name when free, else the name followed by " (2)", " (3)"... the
    // first that is free.
    std::wstring MakeUniqueName(const std::wstring& name) const;
    // The same for many names in a row, while entries are only added: each
    // base name remembers the numbers found taken, so that a thousand names
    // alike cost a thousand look-ups, not half a million.
    class CUniqueNames
    {
    public:
        explicit CUniqueNames(const CMacroManager& manager) : m_manager(manager) {}
        std::wstring Make(const std::wstring& name);

    private:
        const CMacroManager& m_manager;
        // By the name folded as CompareNames folds it: the first number not
        // yet found taken.
        std::unordered_map<std::wstring, size_t> m_next;
    };
    // Not empty, no white space first or last, none of < \ " / ? * >, and
    // no control character.
    static bool IsValidName(const std::wstring& name);
    // Exchanges the entry's steps with the macro's.
    void ReplaceSteps(CMacroRef::CNamedMacro& entry, CMacro& macro);

    const Entries& GetEntries() const { return m_entries; }

    // The macro chooser over the reference's name; on OK the reference
    // becomes the chosen macro (none for "<None>") and the answer is true.
    bool ChooseMacro(QWidget* parent, CMacroRef& reference);
    // The same for a picture object's macro.
    std::shared_ptr<IPictureMacro> FindMacro(const std::wstring& name) const override;
    bool ChooseMacro(QWidget* parent, std::shared_ptr<IPictureMacro>& macro) override;
    void ShowManager(QWidget* parent) override;

    void Read(platform::Archive& archive, CSerializationContext& context) override;
    void Write(platform::Archive& archive, CSerializationContext& context) override;

    // The order of names: below 0 when a comes first, 0 for one name.
    static int CompareNames(const std::wstring& a, const std::wstring& b);

private:
    Entries::const_iterator LowerBound(const std::wstring& name) const;
    // The name when free, else the name with the first free number from
    // next on; next is left at the first number it did not find taken.
    std::wstring MakeUniqueName(const std::wstring& name, size_t& next) const;
    static std::wstring FoldName(const std::wstring& name);
    void MarkModified();

    const CActionTypeRegistry& m_registry;
    std::function<void()> m_markModified;
    Entries m_entries;
};
}
