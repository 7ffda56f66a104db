#pragma once
// The combo boxes of the window code over Qt's combo box: items with a text
// and item data, the selection by index, and, for owner-drawn combos, the
// drawing and measuring of items by the control's own functions (the closed
// box draws the selected item the same way). An owner-drawn combo without
// strings holds item data only. A choice by the user tells the dialog with
// CBN_SELCHANGE. The extended combo box has an edit field.

#include <cstdint>
#include <string>

#include <QComboBox>

#include "platform/gui/OwnerDraw.h"

class QLineEdit;

namespace gui
{
inline constexpr int CB_ERR = -1;

// Extended combo box styles.
inline constexpr uint32_t CBES_EX_NOEDITIMAGE = 0x1;
inline constexpr uint32_t CBES_EX_NOEDITIMAGEINDENT = 0x2;
inline constexpr uint32_t CBES_EX_PATHWORDBREAKPROC = 0x4;

class CComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBox(QWidget* parent = nullptr);
    ~CComboBox() override;

    // Owner-drawn combos paint through DrawItem and size their items with
    // MeasureItem.
    void SetOwnerDraw(bool ownerDraw, bool hasStrings);
    bool IsOwnerDraw() const { return m_ownerDraw; }
    bool HasStrings() const { return m_hasStrings; }

    // Appends a string (its item data 0); answers its index.
    int AddString(const std::wstring& text);
    // Appends an item of a combo without strings: the value is its item data.
    int AddItemData(intptr_t data);
    // Inserts at index (-1 appends); CB_ERR out of range.
    int InsertString(int index, const std::wstring& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    // -1 clears the selection; CB_ERR for an index out of range.
    int SetCurSel(int index);
    intptr_t GetItemData(int index) const;
    int SetItemData(int index, intptr_t data);
    std::wstring GetLBText(int index) const;
    // The first item from start + 1 (wrapping) whose text begins with the
    // text, ignoring case, is selected; CB_ERR when none.
    int SelectString(int start, const std::wstring& text);

    virtual void DrawItem(DRAWITEMSTRUCT& draw);
    virtual void MeasureItem(int index, int& height);
    // An owner-drawn combo tells each item it removes (DeleteString,
    // ResetContent) before the item goes, so its text can still be read.
    virtual void DeleteItem(DELETEITEMSTRUCT& item);

    // The extended keyboard interface: the down-arrow key opens the list
    // (instead of stepping to the next item) and F4 does nothing.
    void SetExtendedUI(bool extended) { m_extendedUI = extended; }
    bool GetExtendedUI() const { return m_extendedUI; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class CDelegate;
    bool m_extendedUI = false;
    bool m_ownerDraw = false;
    bool m_hasStrings = true;
};

class CComboBoxEx : public CComboBox
{
    Q_OBJECT
public:
    explicit CComboBoxEx(QWidget* parent = nullptr);

    uint32_t GetExtendedStyle() const { return m_extendedStyle; }
    uint32_t SetExtendedStyle(uint32_t mask, uint32_t style);
    QLineEdit* GetEditCtrl() const;

private:
    uint32_t m_extendedStyle = 0;
};
}
