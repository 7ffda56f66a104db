#pragma once
// The field set-up dialog of the price sheet wizard: which field set the
// price blocks show (broker, trader or Ostra trader; one panel per set
// listing its fields, exactly one selected) and how many price-attribute
// columns they get. OK writes both into the wizard; Cancel changes nothing.

#include <array>
#include <cstdint>

#include "platform/gui/Dialog.h"
#include "ui/layout/ResizingDialog.h"

class CIntEditWnd;
class CScrollableDlg;

namespace gui
{
class CListBox;
}

namespace nsWorkbookWiz
{
class CFieldSetupDlg;
class CPriceSheetWizard;

// One field set's panel: its selector button and the list of its fields.
// Enter and Escape inside it close nothing.
class CFieldSelectListBoxControl : public CResizingDialog
{
public:
    static constexpr uint32_t kTemplateId = 202;
    static constexpr int kSelector = 1594;
    static constexpr int kFields = 1487;

    explicit CFieldSelectListBoxControl(CFieldSetupDlg& owner);

    // Checks or unchecks the button and enables the list with it; the
    // owner is told of the change.
    void Select(bool selected);
    bool IsSelected() const;
    gui::CListBox* GetList() const { return m_list; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override {}
    void mousePressEvent(QMouseEvent* event) override;

private:
    CFieldSetupDlg& m_owner;
    gui::CListBox* m_list = nullptr;
};

class CFieldSetupDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 191;
    enum EControl : int
    {
        kNoAttributes = 1581,
        kCountedAttributes = 1578,
        kAttributeCount = 1130,
        kAttributeCountLabel = 1579,
        kDefaultAttributes = 1577,
        kAttributeGroup = 1955,
        kPanelArea = 1593,
    };
    static constexpr int kFirstPanelId = 20000;
    static constexpr int kPanelCount = 3;

    CFieldSetupDlg(CPriceSheetWizard& wizard, bool instrumentsDown, bool gatewayServer, QWidget* parent = nullptr);
    ~CFieldSetupDlg() override;

    // A panel announces its button's state: code 0 checked, 1 unchecked.
    // A checked one unselects every other panel.
    void OnPanelNotify(int panelId, int code);
    CFieldSelectListBoxControl* GetPanel(int index) const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateCountControls();

    CPriceSheetWizard& m_wizard;
    bool m_instrumentsDown;
    bool m_gatewayServer;
    CIntEditWnd* m_count = nullptr;
    CScrollableDlg* m_scroller = nullptr;
    std::array<CFieldSelectListBoxControl*, kPanelCount> m_panels{};
};
}
