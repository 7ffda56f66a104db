#pragma once
// The price colour page of the options sheet. A tree lists every kind of
// price with its highlights: the flash highlights that follow a change, or,
// with price ageing on, the initial flash and the colours a price takes as
// it ages. The page edits the selected entry's colours and a highlight's
// duration, adds and removes highlights, resets the tables and switches
// price ageing, all on a private working copy that the sheet hands over
// when it applies; Cancel drops it.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/gui/TreeCtrl.h"
#include "settings/OptionPropertyPage.h"
#include "settings/PriceColourKey.h"
#include "ui/controls/ColourCombo.h"
#include "ui/edits/IntEditWnd.h"
#include "ui/lists/KXTreeCtrl.h"

class CPriceColourSettings;
class CPriceColourInfo;
class CSystemTimeSpan;

class CPriceColourPropertyPage : public COptionPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 139;
    static constexpr int kTree = 1402;
    static constexpr int kTextCombo = 1189;
    static constexpr int kTextCaption = 1116;
    static constexpr int kTextButton = 1317;
    static constexpr int kBackCombo = 1300;
    static constexpr int kBackCaption = 1120;
    static constexpr int kBackButton = 1318;
    static constexpr int kMyPriceCombo = 1190;
    static constexpr int kMyPriceButton = 1121;
    // Days, hours, minutes, seconds, milliseconds.
    static constexpr int kDurationEdits[5] = {1879, 1880, 1881, 1882, 1991};
    static constexpr int kDurationCaption = 1883;
    static constexpr int kAdd = 1400;
    static constexpr int kRemove = 1401;
    static constexpr int kReset = 1319;
    static constexpr int kPriceAgeing = 1876;
    static constexpr int kAgeingOption = 1878;
    static constexpr int kExample = 1914;

    explicit CPriceColourPropertyPage(CPriceColourSettings& settings);
    ~CPriceColourPropertyPage() override;

    bool IsModified() const override { return m_modified; }
    // The working copy becomes the settings.
    void Commit() override;

    const CPriceColourSettings& GetWorkingCopy() const noexcept { return *m_working; }
    CKXTreeCtrl& GetTree() noexcept { return m_tree; }
    CColourCombo& GetTextCombo() noexcept { return m_textCombo; }
    CColourCombo& GetBackCombo() noexcept { return m_backCombo; }
    CIntEditWnd& GetDurationEdit(int part) noexcept { return m_duration[part]; }
    // The root item of a key, or null.
    gui::HTREEITEM FindRoot(const PriceColourKey& key) const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    struct CSelection
    {
        gui::HTREEITEM root = nullptr;
        PriceColourKey key;
        // 0 for the base entry, 1 to n for highlights.
        size_t index = 0;
    };
    CSelection Selected() const;
    CPriceColourInfo& ActiveInfo();

    void UpdateCaptions(const CSelection& selection);
    void FillTree();
    void RebuildTree();
    void ColourItem(gui::HTREEITEM item, COLORREF text, COLORREF background);
    // Labels and colours of a key's children from the working copy.
    void RefreshChildren(gui::HTREEITEM root, const PriceColourKey& key);
    void ShowSelection();
    // Selects the item (or nothing) and shows it, as the page's own doing.
    void SelectAndShow(gui::HTREEITEM item);
    void ShowDuration(const CSystemTimeSpan& span);
    void ShowExample(COLORREF text, COLORREF background);

    void ColourChanged(bool text);
    void DurationChanged();
    void AddHighlight();
    void RemoveHighlight();
    void Reset();
    void AgeingChanged();
    void Changed();

    CPriceColourSettings& m_settings;
    std::unique_ptr<CPriceColourSettings> m_working;
    bool m_modified = false;
    bool m_applyControlChanges = false;
    std::map<gui::HTREEITEM, PriceColourKey> m_roots;
    CKXTreeCtrl m_tree;
    CColourCombo m_textCombo{kTextCombo, kTextButton};
    CColourCombo m_backCombo{kBackCombo, kBackButton};
    CColourCombo m_myPriceCombo{kMyPriceCombo, kMyPriceButton};
    CIntEditWnd m_duration[5];
};
