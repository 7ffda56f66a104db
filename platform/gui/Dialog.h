#pragma once
// Dialogs made from the dialog templates of the resource package. The
// template places each control by id in dialog units; a horizontal amount n
// is MulDiv(n, horizontal base, 4) pixels and a vertical one MulDiv(n,
// vertical base, 8), the bases being the average width of the 52 letters and
// the height of the dialog's font. A dialog runs modally (DoModal) or
// modelessly (Create); its controls report to OnCommand by id and
// notification code; DoDataExchange binds members to controls and
// UpdateData moves values either way.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include <QDialog>

class QMenu;

#include "platform/files/ResourcePackage.h"
#include "platform/gui/WinTypes.h"

namespace gui
{
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Notification codes of the controls.
inline constexpr int BN_CLICKED = 0;
inline constexpr int EN_SETFOCUS = 0x100;
inline constexpr int EN_KILLFOCUS = 0x200;
inline constexpr int EN_CHANGE = 0x300;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_EDITCHANGE = 5;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;

// Styles of a static control: its type in the low bits (text left, centred,
// right or unwrapped, an icon, a bitmap) and the drawing bits above them. A
// static made from a template carries the styles the template gives it
// (CENTER, RIGHT, NOWRAP, ICON, BITMAP, NOPREFIX, CENTERIMAGE, ENDELLIPSIS,
// PATHELLIPSIS, WORDELLIPSIS); a widget put in its place takes them over.
inline constexpr uint32_t SS_LEFT = 0x0;
inline constexpr uint32_t SS_CENTER = 0x1;
inline constexpr uint32_t SS_RIGHT = 0x2;
inline constexpr uint32_t SS_ICON = 0x3;
inline constexpr uint32_t SS_LEFTNOWORDWRAP = 0xC;
inline constexpr uint32_t SS_BITMAP = 0xE;
inline constexpr uint32_t SS_TYPEMASK = 0x1F;
inline constexpr uint32_t SS_NOPREFIX = 0x80;
inline constexpr uint32_t SS_CENTERIMAGE = 0x200;
inline constexpr uint32_t SS_ENDELLIPSIS = 0x4000;
inline constexpr uint32_t SS_PATHELLIPSIS = 0x8000;
inline constexpr uint32_t SS_WORDELLIPSIS = 0xC000;
inline constexpr uint32_t SS_ELLIPSISMASK = 0xC000;
uint32_t GetStaticStyle(const QWidget* control);
void SetStaticStyle(QWidget* control, uint32_t style);
uint32_t StaticStyleFromTemplate(const platform::DialogControlResource& control);

// The id a control carries in its dialog (0 for none).
int GetDlgCtrlID(const QWidget* control);
void SetDlgCtrlID(QWidget* control, int id);
// The direct child of parent with that id, or null.
QWidget* FindDlgItem(const QWidget* parent, int id);

// The check state of a check box or radio button of the dialog: 0 cleared,
// 1 checked, 2 indeterminate (0 when there is no such button); and setting
// it without a notification.
int IsDlgButtonChecked(const QWidget* dialog, int id);
void CheckDlgButton(QWidget* dialog, int id, int check);
// Makes the radio buttons of the dialog with these ids a group of their own:
// checking one clears only the others of the group. The radios of one
// template otherwise act as one group.
void GroupRadioButtons(QWidget* dialog, std::initializer_list<int> ids);

// A control's notification (WM_COMMAND) to the dialog it stands in: the
// nearest CDialog among its ancestors hears it through OnCommand. Nothing
// happens for a control outside any dialog.
void NotifyDialog(QWidget* control, int code);

// The text a control shows (an edit's text, a button's or label's caption,
// a combo box's current text; a window's title), and setting it.
std::wstring GetWindowTextOf(const QWidget* control);
void SetWindowTextOf(QWidget* control, const std::wstring& text);

// The dialog base units of a font: the average width of "A".."Z" and
// "a".."z" and the font's height, in pixels.
SIZE GetDialogBaseUnits(const QFont& font);

// A control made for a template entry, standing in the dialog: its class,
// text and styles decide what widget it is.
QWidget* CreateTemplateControl(const platform::DialogControlResource& control, QWidget* parent);

class CDialog;

// One exchange between a dialog's controls and its members.
class CDataExchange
{
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate) : m_dialog(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog& Dialog() const { return m_dialog; }
    bool IsSaving() const { return m_bSaveAndValidate; }
    // Marks the exchange as failed (a value did not validate): UpdateData
    // answers false and focuses the control.
    void Fail(int controlId);
    bool Failed() const { return m_failed; }

private:
    CDialog& m_dialog;
    bool m_bSaveAndValidate;
    bool m_failed = false;
};

// Text of an edit, static, button or combo box.
void DDX_Text(CDataExchange& dx, int id, std::wstring& value);
// A whole number typed into an edit; a text that is no number fails the
// exchange with a message box.
void DDX_Text(CDataExchange& dx, int id, int& value);
// Saving: a number outside minimum..maximum fails the exchange with a
// message box naming the range.
void DDV_MinMaxInt(CDataExchange& dx, int id, int value, int minimum, int maximum);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange& dx, int id, int& value);
// The selected index of a combo box or list box, -1 for none.
void DDX_CBIndex(CDataExchange& dx, int id, int& index);

class CDialog : public QDialog
{
public:
    // templateId 0 makes a dialog without template (its controls are added
    // by the derived class).
    explicit CDialog(uint32_t templateId, QWidget* parent = nullptr);
    ~CDialog() override;

    // Makes the window and its controls, initialises it and runs it modally;
    // answers the result given to EndDialog, or -1 when the window could not
    // be made (no template of that id).
    int DoModal();
    // Makes the window modelessly; shown when the template asks for VISIBLE.
    // False when there is no template of that id.
    bool Create(QWidget* parent = nullptr);
    // Ends a modal run with the result, or hides a modeless dialog.
    void EndDialog(int result);
    // Closes a modeless dialog for good: OnDestroy, then the window is gone
    // and PostNcDestroy runs.
    void DestroyWindow();
    bool IsWindowCreated() const { return m_created; }
    // True while DoModal runs the dialog.
    bool IsModalLoopRunning() const { return m_modal; }

    uint32_t GetTemplateId() const { return m_templateId; }
    // Another template for a dialog not yet made (a made one keeps its own).
    void SetTemplateId(uint32_t templateId)
    {
        if (!m_created)
            m_templateId = templateId;
    }
    // Whether the user may size the window (its template asks for a sizing
    // frame; a dialog without template may always be sized).
    bool HasSizingFrame() const { return m_sizingFrame; }
    QWidget* GetDlgItem(int id) const { return FindDlgItem(this, id); }
    // Puts a widget of the derived dialog in the place of the template's
    // control of that id (position, size, text, id, visibility, enabling);
    // the template's own widget is deleted. False when no control has the id.
    bool SubclassDlgItem(int id, QWidget& widget);

    bool UpdateData(bool saveAndValidate = true);
    // Dialog units to pixels with this dialog's base units.
    RECT MapDialogRect(const RECT& rect) const;
    SIZE GetBaseUnits() const { return m_baseUnits; }

    void SetWindowText(const std::wstring& text);
    std::wstring GetWindowText() const;

    // Called by the controls: a notification code from a control id.
    void SendCommand(int id, int code);
    // A popup menu of the dialog is about to show (each of its submenus in
    // turn too): the place to bring its items up to date.
    virtual void OnInitMenuPopup(QMenu* /*popup*/) {}

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange& dx);
    virtual void OnOK();
    virtual void OnCancel();
    // A control's notification; answers true when handled. The default
    // handles BN_CLICKED of IDOK and IDCANCEL.
    virtual bool OnCommand(int id, int code);
    virtual void OnDestroy() {}
    virtual void PostNcDestroy() {}

    void reject() override;
    void accept() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool BuildWindow(QWidget* parent);

    uint32_t m_templateId;
    bool m_created = false;
    bool m_modal = false;
    bool m_destroyed = false;
    bool m_sizingFrame = true;
    SIZE m_baseUnits{};
};
}
