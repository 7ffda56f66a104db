#pragma once
// The expand-grid step: hides or shows a run of rows or columns of the grid
// the macro runs on, starting at a fixed row or column or at one relative to
// the clicked cell. A marking step marks what it hides as kept hidden, and
// marked rows or columns are shown again only by a marking step. Running it
// never marks the workbook modified. After a macro of the sheet ran, the
// picture carrying the step shows whether its target is hidden.
//
// Stored data (version 4): class name "ZqMacroActions::CExpandGrid", the
// version, then start, count, flags and offset (32 bits each). Versions 0
// (no header) to 3 are read too.

#include <string>

#include "features/macros/ActionType.h"

namespace ZqMacroActions
{
class CExpandGrid : public ZqMacro::CActionType
{
public:
    class CAction;
    class CProperties;

    static constexpr const wchar_t* kClassName = L"ZqMacroActions::CExpandGrid";
    static constexpr uint32_t kVersion = 4;
    static constexpr uint32_t kNameString = 178;
    static constexpr uint32_t kDescriptionString = 179;
    static constexpr uint32_t kEditorTemplate = 132;
    // Flag bits.
    static constexpr int32_t kRows = 1;
    static constexpr int32_t kMark = 2;
    static constexpr int32_t kRelative = 4;
    // The base-style user attributes that mark a hidden column or row.
    static constexpr int32_t kColumnMarkAttribute = 10005;
    static constexpr int32_t kRowMarkAttribute = 10006;

    ZqMacro::MacroActionTypeId GetTypeId() const override { return ZqMacro::kExpandGridType; }
    std::unique_ptr<ZqMacro::CAction> CreateAction() const override;
    std::unique_ptr<ZqMacro::CAction> ReadAction(kx::CBitBucket& bucket,
                                                 const CSerializationContext& context) const override;
    std::wstring GetName() const override;
    std::wstring GetDescription() const override;

    // The spreadsheet letters of a column number above 0 (1 A, 27 AA, 703
    // AAA); empty for 0 and below.
    static std::wstring ColumnLetters(int32_t column);
};

class CExpandGrid::CAction : public ZqMacro::CAction
{
public:
    CAction() = default;
    // The price sheet wizard's collapse step: relative steps start value
    // rows or columns after the clicked cell, absolute ones at value.
    CAction(int32_t value, int32_t count, bool rows, bool mark, bool relative);

    ZqMacro::MacroActionTypeId GetTypeId() const override { return ZqMacro::kExpandGridType; }
    std::unique_ptr<ZqMacro::CAction> Clone() const override;
    bool Write(kx::CBitBucket& bucket, const CSerializationContext& context) const override;
    ZqMacro::CActionProperties* CreatePropertiesDialog() override;
    void Execute(ZqMacro::IMacroGrid& grid, int32_t column, int32_t row) override;
    void OnGridEvent(ZqMacro::IMacroGrid& grid, int32_t column, int32_t row, ZqMacro::MacroGridEvent event) override;

    int32_t m_offset = 1;
    int32_t m_start = 0;
    int32_t m_count = 1;
    int32_t m_flags = kRows | kRelative;

private:
    // The first row or column the step toggles for a click there.
    int64_t Base(int32_t clicked) const { return (m_flags & kRelative) ? int64_t{clicked} + m_offset : m_start; }
};
}
