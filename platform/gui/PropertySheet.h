#pragma once
// Property sheets: pages made from child dialog templates, shown one at a
// time. Each page is made when it is first activated, put back in its place
// and told with OnSetActive every time it becomes the active page.
//
// In wizard form (the default) the pages stand above a divider and the Back,
// Next, Finish, Cancel and Help buttons. Next and Back ask the active page
// first (OnWizardNext, OnWizardBack: 0 moves on, -1 stays); Finish asks
// OnWizardFinish and ends the sheet with ID_WIZFINISH; Cancel ends it with
// IDCANCEL. The owner sets which of the buttons are offered with
// SetWizardButtons.
//
// In tab form (SetTabMode) a tab per page (captioned with the page
// template's caption) stands above the pages and OK, Cancel and Apply below
// them. Apply is enabled while a page is marked modified (SetModified). OK
// and Apply ask the active page to let go (OnKillActive), then every page
// made so far to apply (OnApply: false stays, with that page active); Apply
// then clears the modified marks, OK ends the sheet with IDOK. Cancel tells
// every page made so far (OnReset) and ends the sheet with IDCANCEL. A sheet
// ends only when ContinueModal answers false; otherwise it stays until the
// owner calls EndPendingModal.

#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>
#include <QPointer>

#include "platform/gui/Dialog.h"

namespace gui
{
inline constexpr uint32_t PSWIZB_BACK = 0x1;
inline constexpr uint32_t PSWIZB_NEXT = 0x2;
inline constexpr uint32_t PSWIZB_FINISH = 0x4;
inline constexpr uint32_t PSWIZB_DISABLEDFINISH = 0x8;

inline constexpr int IDHELP = 9;
inline constexpr int AFX_IDC_TAB_CONTROL = 12320;
inline constexpr int ID_APPLY_NOW = 12321;
inline constexpr int ID_WIZBACK = 12323;
inline constexpr int ID_WIZNEXT = 12324;
inline constexpr int ID_WIZFINISH = 12325;
inline constexpr int ID_WIZDIVIDER = 12326;

class CPropertySheet;

class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(uint32_t templateId);
    ~CPropertyPage() override;

    CPropertySheet* GetSheet() const { return m_sheet; }

    // True when the page may become the active one.
    virtual bool OnSetActive() { return true; }
    // True when the page may stop being the active one.
    virtual bool OnKillActive() { return true; }
    // 0 moves to the page before (after); -1 stays.
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    // True ends the wizard.
    virtual bool OnWizardFinish() { return true; }
    // Tab form: OK or Apply was pressed; false keeps the sheet open on this
    // page.
    virtual bool OnApply() { return true; }
    // Tab form: Cancel was pressed.
    virtual void OnReset() {}

    // Tab form: marks the page as holding changes (Apply is enabled while
    // any page is marked) or clears the mark.
    void SetModified(bool modified = true);
    bool IsPageModified() const { return m_pageModified; }

protected:
    // A page never ends a dialog itself: Enter and Escape in it are the
    // sheet's.
    void OnOK() override {}
    void OnCancel() override {}

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
    bool m_pageModified = false;
};

class CPropertySheet : public QDialog
{
public:
    explicit CPropertySheet(const std::wstring& caption = std::wstring(), QWidget* parent = nullptr);
    ~CPropertySheet() override;

    // The tab form in place of the wizard form; before the window is made.
    void SetTabMode() { m_tabs = true; }
    bool IsTabMode() const { return m_tabs; }

    // Pages are not owned.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    bool SetActivePage(int index);

    // The buttons offered: Back, Next, and Finish either enabled or disabled
    // (Finish takes Next's place while it is offered).
    void SetWizardButtons(uint32_t flags);
    uint32_t GetWizardButtons() const { return m_buttons; }
    // The tab control of the sheet (hidden in a wizard).
    QWidget* GetTabControl() const;
    QWidget* GetDlgItem(int id) const { return FindDlgItem(this, id); }
    // The place every page is put in when it is activated.
    QRect GetPageRect() const { return m_pageRect; }

    // Makes the window, activates the first page, initialises and runs the
    // sheet modally; answers ID_WIZFINISH or IDCANCEL (-1 when the window
    // could not be made).
    int DoModal();
    // The same without running it: the sheet is shown modelessly.
    bool Create(QWidget* parent = nullptr);
    bool IsWindowCreated() const { return m_created; }
    // Presses one of the sheet's buttons, as a click on it does.
    void PressButton(int id);
    // Whether a page is marked modified.
    bool IsAnyPageModified() const;

    // Ends the sheet with the result asked for by OK or Cancel once
    // ContinueModal answers false (nothing when none was asked for).
    void EndPendingModal();

protected:
    virtual bool OnInitDialog() { return true; }
    // True keeps the sheet open after OK or Cancel.
    virtual bool ContinueModal() { return false; }
    // Tab form: the active page changed (the old one was hidden).
    virtual void OnPageChanged() {}

    void reject() override;

private:
    friend class CPropertyPage;
    bool BuildWindow();
    bool BuildTabs(SIZE unit, int width, int height);
    void OnButton(int id);
    bool ApplyPages();
    void EndSheet(int result);
    void UpdateApplyButton();

    std::wstring m_caption;
    bool m_tabs = false;
    int m_pendingResult = 0;
    // Pages may go before the sheet does.
    std::vector<QPointer<CPropertyPage>> m_pages;
    int m_active = -1;
    uint32_t m_buttons = 0;
    bool m_created = false;
    QRect m_pageRect;
};
}
