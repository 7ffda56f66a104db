#pragma once
// The countdown cell's time control (id 3009): the user edits the countdown
// withdraw's duration in the cell of a countdown object as "HH:mm:ss".
// Opening the editor holds the countdown for the edit; closing it, stored or
// not, gives the edited time to the countdown as its new duration. While the
// edit is open the countdown's ticks do not overwrite it. The cell is drawn
// in the countdown object's colours, a press on the cell always opens the
// editor, and a right-button release on the editor opens the cell's context
// menu. It acts only in trading mode on a workbook grid view, over a
// countdown object; elsewhere it touches no countdown.

#include <cstdint>
#include <memory>
#include <string>

#include <QPointer>
#include <QTime>

#include "grid/interests/CountdownInterest.h"
#include "platform/gui/GXGridView.h"

class QTimeEdit;

class CWithdrawMeTimeCtrl : public gui::CGXControl, public ICountdownTimeControl
{
public:
    static constexpr uint32_t kId = CCountdownInterest::kTimeControlId;
    static constexpr const wchar_t* kTimeFormat = L"HH:mm:ss";

    explicit CWithdrawMeTimeCtrl(gui::CGXGridView& grid);
    ~CWithdrawMeTimeCtrl() override;

    // Drawn with the colours the countdown object puts into the style.
    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    // The time editor, showing the cell's time; making it starts the edit.
    QWidget* CreateEditor(QWidget* parent, const gridmodel::CGXStyle& style) override;
    // The grid's value updates reach the editor only while no edit is open.
    void SetValue(QWidget* editor, const std::wstring& value) override;
    std::wstring GetValue(QWidget* editor) const override;
    // The countdown object writes the cell: the edited time goes to the
    // countdown when the edit ends, never into the cell.
    bool Store(gui::CGXGridView&, gridmodel::ROWCOL, gridmodel::ROWCOL, const std::wstring&) override { return true; }
    void OnEndEditing(gui::CGXGridView& grid) override;
    // A press on the cell makes it current and opens the editor at once.
    bool OnLButtonClickAt(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                          const QPoint& point) override;

    // ICountdownTimeControl.
    void SetCountdownText(const std::wstring& text) override;
    void OnCountdownObjectRemoved() override;

    bool IsEditing() const noexcept { return m_editing; }

    // "HH:mm:ss" (hours past 23 and malformed parts give the nearest time
    // the editor holds; text that is no time gives midnight).
    static QTime ParseTime(const std::wstring& text);

private:
    friend class CWithdrawTimeEditFilter;

    // The countdown object covering a cell in trading mode on a workbook
    // grid view, or null.
    CCountdownInterest* FindCountdownObject(gridmodel::ROWCOL row, gridmodel::ROWCOL col) const;
    void Activate(QTimeEdit& editor);
    void Deactivate();
    // A right-button release on the editor at a point of the editor.
    void ForwardContextMenu(QWidget& source, const QPoint& point, const QPoint& globalPoint);

    gui::CGXGridView& m_grid;
    bool m_editing = false;
    QPointer<QTimeEdit> m_editor;
    // The open editor's window, compared only (it may be half destroyed).
    const QTimeEdit* m_editorWindow = nullptr;
    gridmodel::ROWCOL m_row = 0;
    gridmodel::ROWCOL m_col = 0;
    QTime m_edited;
    // Held while the control lives: an editor outliving the grid's controls
    // no longer calls back.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
