#pragma once
// The workbook sheet that one tab shows as several grids one above the
// other: an ordered list of child grid sheets (a child's place is its row
// in the splitter view) and, when the price sheet wizard made it, the
// wizard's settings. Its children are named after it: a sheet named Rates
// has the children Rates.0, Rates.1 and so on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/BaseSheet.h"
#include "grid/workbook/WizardSettings.h"

class CGridSheet;

class CSplitterSheet : public CBaseSheet
{
public:
    static constexpr const char* kClassTag = "SplitterSheet";
    static constexpr uint32_t kVersion = 1;
    // The most children a sheet read may have (each is a pane with a grid
    // of its own when shown); the price sheet wizard makes at most 16.
    static constexpr size_t kMostPanes = 64;

    // A sheet about to be read ("Untitled Sheet", id 0), or a new one; the
    // link flags go to every child it makes.
    explicit CSplitterSheet(uint32_t linkFlags);
    CSplitterSheet(uint32_t linkFlags, uint32_t id);
    ~CSplitterSheet() override;

    // The "SplitterSheet" tag (version 1 only), the base part, the child
    // count (32-bit, at most kMostPanes when read), each child's grid sheet
    // record, then one byte (1 when the wizard's settings follow) and the
    // settings' record.
    void Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                   CSerializationContext& context) override;
    // This sheet by its exact name or id, else the first child that has it.
    CBaseSheet* FindByName(const std::wstring& name) override;
    CBaseSheet* FindById(uint32_t id) override;
    // The children are named after the sheet and their place.
    void OnNameChanged() override;
    ESheetType GetSheetType() const override { return SplitterSheet; }
    // The children's live-link topics follow the workbook's new path.
    bool SetDocumentPath(const std::wstring& path) override;

    // The children in row order (the sheet keeps them).
    void GetPanes(std::vector<CGridSheet*>& panes) const;
    size_t GetPaneCount() const noexcept { return m_children.size(); }
    // Replaces the children by that many new empty grid sheets and drops the
    // wizard's settings.
    void SetPaneCount(size_t count);
    // Keeps a copy of the settings.
    void SetPriceSheetSettings(const nsWorkbookWiz::IWizardSettings& settings);
    const nsWorkbookWiz::IWizardSettings* GetPriceSheetSettings() const noexcept { return m_settings.get(); }
    uint32_t GetLinkFlags() const noexcept { return m_linkFlags; }

private:
    // This sheet when it matches, else the first child's find result.
    template <typename Matches, typename FindInChild> CBaseSheet* FindInSheet(Matches matches, FindInChild find)
    {
        if (matches(*this))
            return this;
        for (const std::unique_ptr<CGridSheet>& child : m_children)
            if (CBaseSheet* found = find(*child))
                return found;
        return nullptr;
    }

    uint32_t m_linkFlags;
    std::vector<std::unique_ptr<CGridSheet>> m_children;
    std::unique_ptr<nsWorkbookWiz::IWizardSettings> m_settings;
};
