#pragma once
// A child window listing rows of a label on the left and an editing control
// on the right, scrolling vertically when the rows are taller than the room
// it was given (a short list shrinks the pane instead). Each row binds one
// value the owner holds (text, decimal, integer, date, choice or yes/no) to
// its control through a validator, so the owner writes every value into the
// controls, lets the user edit them and reads them back. Labels end in dot
// leaders up to their controls. A control that takes the focus is scrolled
// into view; a date row's change is posted to the owner with the row's key.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFont>
#include <QWidget>

#include "foundation/Exception.h"
#include "foundation/SystemTime.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/WinTypes.h"

class QCheckBox;
class QComboBox;
class QScrollBar;
class CDoubleEditWnd;
class CIntEditWnd;

// The date-time picker of the pane's date rows: it tells its parent when it
// takes the focus (code 0x8007), as edits and buttons do.
class CDateTimeCtrlWithNotify : public gui::CDateTimeCtrl
{
public:
    static constexpr int kSetFocusCode = 0x8007;
    using gui::CDateTimeCtrl::CDateTimeCtrl;

protected:
    void focusInEvent(QFocusEvent* event) override;
    // Inside the pane, the pane hears the change as a notification.
    void OnDateTimeChange() override;
};

// Text of a single- or multi-line edit.
struct CDefaultStringEditValidator
{
    bool IsValid(const std::wstring&, QWidget&) const { return true; }
    bool Write(const std::wstring& value, QWidget& control) const;
    bool Read(std::wstring& value, QWidget& control) const;
};
// A number within the decimal edit's range.
struct CDefaultDoubleEditValidator
{
    bool IsValid(const double& value, CDoubleEditWnd& control) const;
    bool Write(const double& value, CDoubleEditWnd& control) const;
    bool Read(double& value, CDoubleEditWnd& control) const;
};
// A number within the integer edit's bounds.
struct CDefaultIntEditValidator
{
    bool IsValid(const int32_t& value, CIntEditWnd& control) const;
    bool Write(const int32_t& value, CIntEditWnd& control) const;
    bool Read(int32_t& value, CIntEditWnd& control) const;
};
// A date: the time of day is dropped when it is read back.
struct CDefaultDateTimeEditValidator
{
    bool IsValid(const CSystemTime&, gui::CDateTimeCtrl&) const { return true; }
    bool Write(const CSystemTime& value, gui::CDateTimeCtrl& control) const;
    bool Read(CSystemTime& value, gui::CDateTimeCtrl& control) const;
};
// One of the combo's items (found without regard to case); an unselected
// combo leaves the value as it was.
struct CDefaultStringComboBoxValidator
{
    bool IsValid(const std::wstring&, QComboBox&) const { return true; }
    bool Write(const std::wstring& value, QComboBox& control) const;
    bool Read(std::wstring& value, QComboBox& control) const;
};
struct CDefaultBoolCheckBoxValidator
{
    bool IsValid(const bool&, QCheckBox&) const { return true; }
    bool Write(const bool& value, QCheckBox& control) const;
    bool Read(bool& value, QCheckBox& control) const;
};

class CScrollingAttributesPane : public QWidget
{
public:
    class XWriteToControlFailed : public kx::_std_exception<std::exception>
    {
    public:
        XWriteToControlFailed() : kx::_std_exception<std::exception>(L"Failed to set data in control") {}
    };
    class XReadFromControlFailed : public kx::_std_exception<std::exception>
    {
    public:
        XReadFromControlFailed() : kx::_std_exception<std::exception>(L"Failed to read data from control") {}
    };

    // Row flags.
    enum : uint32_t
    {
        OwnsValue = 0x1,
        OwnsValidator = 0x2,
        OwnsControl = 0x4,
        HasMinHeight = 0x8,
        HasMaxHeight = 0x10,
        HeightFromControl = 0x20,
        HasMaxWidth = 0x40,
    };
    // What the convenience adders give their rows.
    static constexpr uint32_t kAdderFlags = OwnsValidator | OwnsControl | HeightFromControl;

    // One row.
    class CAttributeBase
    {
    public:
        CAttributeBase(uint32_t flags, std::wstring label) : m_flags(flags), m_label(std::move(label)) {}
        CAttributeBase(const CAttributeBase&) = delete;
        CAttributeBase& operator=(const CAttributeBase&) = delete;
        virtual ~CAttributeBase() = default;

        virtual bool IsValid() = 0;
        // Throw XWriteToControlFailed / XReadFromControlFailed when the
        // validator refuses.
        virtual void WriteToControl() = 0;
        virtual void ReadFromControl() = 0;
        virtual QWidget* GetControl() = 0;
        // An edit is made read-only (or editable) and answers true; any other
        // control is disabled (or enabled) and answers whether it was
        // disabled before. False without a control.
        virtual bool SetEnabled(bool enable) = 0;

        CAttributeBase* SetMinHeight(int height);
        CAttributeBase* SetMaxHeight(int height);
        CAttributeBase* SetFixedHeight(int height);
        CAttributeBase* SetMaxWidth(int width);

        uint32_t GetFlags() const { return m_flags; }
        const std::wstring& GetLabel() const { return m_label; }
        const gui::RECT& GetLabelRect() const { return m_labelRect; }

    private:
        friend class CScrollingAttributesPane;
        uint32_t m_flags;
        std::wstring m_label;
        gui::RECT m_labelRect{};
        int m_minHeight = 0;
        int m_maxHeight = 0;
        int m_maxWidth = 0;
    };

    template <typename Value, typename Validator, typename Control> class CGenericAttribute : public CAttributeBase
    {
    public:
        CGenericAttribute(std::wstring label, Value* value, Validator* validator, Control* control, uint32_t flags)
            : CAttributeBase(flags, std::move(label)), m_value(value), m_validator(validator), m_control(control)
        {
        }
        ~CGenericAttribute() override
        {
            if (GetFlags() & OwnsValue)
                delete m_value;
            if (GetFlags() & OwnsValidator)
                delete m_validator;
            if (GetFlags() & OwnsControl)
                delete m_control;
        }
        bool IsValid() override { return m_validator->IsValid(*m_value, *m_control); }
        void WriteToControl() override
        {
            if (!m_validator->Write(*m_value, *m_control))
                throw XWriteToControlFailed();
        }
        void ReadFromControl() override
        {
            if (!m_validator->Read(*m_value, *m_control))
                throw XReadFromControlFailed();
        }
        QWidget* GetControl() override { return m_control; }
        bool SetEnabled(bool enable) override { return SetControlEnabled(m_control, enable); }

    private:
        Value* m_value;
        Validator* m_validator;
        Control* m_control;
    };

    explicit CScrollingAttributesPane(QWidget* parent = nullptr);
    ~CScrollingAttributesPane() override;

    // Takes the rectangle's size as the most the pane may take, makes the
    // font and the default row height (of the parent's dialog units) and
    // shows the pane when asked.
    bool Create(const gui::RECT& rect, QWidget* parent, bool show);
    // Places every row; see the class comment.
    void Layout(bool redraw);
    // MapDialogRect (0, 0, 36, 12) of the window, held to 20..30 pixels; 22
    // when it cannot be mapped.
    static int GetDefaultRowHeight(QWidget* dialog);
    int GetClientHeight() const;
    int GetContentHeight() const { return m_contentHeight; }
    int GetScrollPosition() const { return m_scrollPosition; }
    // The scroll range (0 to the content height) and page.
    void GetScrollInfo(int& minimum, int& maximum, int& page) const;
    bool IsScrollBarShown() const;

    // Adds a row whose value the validator writes into the control; none
    // (the row and what it owns deleted) when the validator refuses.
    template <typename Value, typename Validator, typename Control>
    CAttributeBase* AddAttribute(const std::wstring& label, Value* value, Validator* validator, Control* control,
                                 uint32_t flags)
    {
        auto row = std::make_unique<CGenericAttribute<Value, Validator, Control>>(label, value, validator, control,
                                                                                 flags);
        try
        {
            row->WriteToControl();
        }
        catch (const XWriteToControlFailed&)
        {
            return nullptr;
        }
        return AppendRow(std::move(row));
    }
    CAttributeBase* AddStringEdit(const std::wstring& label, std::wstring* value);
    CAttributeBase* AddDoubleEdit(const std::wstring& label, double* value);
    CAttributeBase* AddIntEdit(const std::wstring& label, int32_t* value, int32_t minimum, int32_t maximum);
    CAttributeBase* AddDateTime(const std::wstring& label, CSystemTime* value);
    CAttributeBase* AddMultiLineEdit(const std::wstring& label, std::wstring* value, int height);
    // The choices text is cut at every separator, each piece trimmed.
    CAttributeBase* AddStringCombo(const std::wstring& label, const std::wstring& choices, std::wstring* value,
                                   const std::wstring& separator, int height);
    CAttributeBase* AddCheckBox(const std::wstring& label, bool* value);
    // The owner appends a row's key as it adds the row.
    void AppendKey(int32_t key) { m_keys.push_back(key); }

    // Control factories: children of the pane with id 0xFFFF, one default row
    // high, in the pane's font; the caller owns them.
    QWidget* CreateEdit();
    QWidget* CreateMultiLineEdit();
    CDoubleEditWnd* CreateDoubleEdit(int minimumDecimals, int maximumDecimals);
    CIntEditWnd* CreateIntEdit(int32_t minimum, int32_t maximum);
    CDateTimeCtrlWithNotify* CreateDateTimeDropDown();
    CDateTimeCtrlWithNotify* CreateDateTimeUpDown();
    QComboBox* CreateComboList();
    QCheckBox* CreateCheckBox();

    // Each stops at the first row that refuses; ReadAll answers false then.
    void WriteAll();
    bool ReadAll();
    // False when the key or its row is missing or the row refuses.
    bool ReadAttribute(int32_t key);
    CAttributeBase* GetAttribute(int32_t key);
    void EnableAttribute(int32_t key, bool enable);
    void EnableAll(bool enable);
    void RemoveAll();
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CAttributeBase* GetRow(int index) { return m_rows.at(static_cast<size_t>(index)).get(); }

    void SetPreviousWindow(QWidget* window) { m_previous = window; }
    void SetNextWindow(QWidget* window) { m_next = window; }
    // The focus to the control of the next (previous) row, past the ends to
    // the next (previous) window or around.
    void FocusNext(QWidget* control);
    void FocusPrevious(QWidget* control);
    void ScrollTo(int position);
    void EnsureVisible(QWidget* control);

    // Codes by the kind of the row's control; 0 for no row or another kind.
    int GetFocusNotifyCode(QWidget* control) const;
    int GetChangeNotifyCode(QWidget* control) const;
    // A child's command and notification, as its parent hears them: a
    // set-focus code scrolls the control into view (true when handled); a
    // change code of a row's kind posts the owner's handler each such row's
    // key.
    bool OnCommand(QWidget* control, int code);
    void OnNotify(QWidget* control, int code);
    // What the pane posts for WM_USER + 1 to its parent.
    void SetAttributeChangeHandler(std::function<void(int32_t key)> handler) { m_changed = std::move(handler); }

    // The widest label of the rows (with " . ") held to a quarter and a half
    // of the client width.
    int GetLabelWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool SetControlEnabled(QWidget* control, bool enable);
    CAttributeBase* AppendRow(std::unique_ptr<CAttributeBase> row);
    void PrepareControl(QWidget* control, int height, bool font);
    int FindRow(const QWidget* control) const;
    // 0 for no row or another kind; 1 edit, 2 combo box, 3 button, 4 picker.
    int ControlKind(QWidget* control) const;
    QRect ClientRect() const;
    void OnScrollAction(int action);
    void DeleteRows();

    std::vector<std::unique_ptr<CAttributeBase>> m_rows;
    QFont m_font;
    int m_scrollPosition = 0;
    QWidget* m_previous = nullptr;
    QWidget* m_next = nullptr;
    int m_defaultRowHeight = 0;
    bool m_eraseEnabled = true;
    int m_maximumWidth = 0;
    int m_maximumHeight = 0;
    int m_contentHeight = 0;
    std::vector<int32_t> m_keys;
    QScrollBar* m_scrollBar;
    int m_scrollMaximum = 0;
    int m_scrollPage = 0;
    bool m_inLayout = false;
    std::function<void(int32_t key)> m_changed;
};
