#pragma once
// The client window of a workbook frame: the grid kit's tab window holding
// one view per sheet, with the sheet tab beam (CZentryTabBeam) along its
// bottom edge. Beside the kit's behaviour: the beam disappears while the
// workbook has a single sheet; the beam's width stays within the window and
// is saved with the workbook's layout; a double click on a tab opens the
// label editor in design mode and detaches the tab in trading mode; and an
// edited label is checked and given to the sheet before the tab shows it.

#include <string>

#include "grid/workbook/SheetManagementHelp.h"
#include "platform/gui/GXTabWnd.h"

class CPersistableDetails;
class IWorkbookTabFrame;

class CZentryTabWnd : public gui::CGXTabWnd, public nsSheetManagementHelp::ISheetTabs
{
public:
    static constexpr const wchar_t* kWidthKey = L"ZentryTabWndWidth";

    // The frame (not owned) detaches tabs; the beam made is a CZentryTabBeam.
    explicit CZentryTabWnd(IWorkbookTabFrame* frame, QWidget* parent = nullptr);

    // A single sheet lays out without beam and gap; afterwards a beam wider
    // than the window (or negative) shrinks to 80 % of the client width.
    void RecalcLayout() override;

    // The beam's width in pixels as a 4-byte value.
    void SaveSettings(CPersistableDetails& details) const;
    // Takes a saved width (4 bytes) and lays out again; nothing without one.
    void LoadSettings(const CPersistableDetails& details);

    // Design mode opens the label editor; trading mode detaches the tab.
    void OnTabDoubleClicked(int index) override;
    // The new name is checked and given to the tab's sheet; a refused name
    // is shown and the editor stays open with it.
    bool OnEndEditLabel(int index, std::wstring& text) override;

    // The tabs as the sheet renaming updates them.
    int GetTabCount() const override;
    std::wstring GetTabLabel(int index) const override;
    void SetTabLabel(int index, const std::wstring& label) override;

    IWorkbookTabFrame* GetFrame() const noexcept { return m_frame; }

private:
    IWorkbookTabFrame* m_frame;
};
