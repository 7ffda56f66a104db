#pragma once
// The cell control of company view objects (id 3006): a drop-down list over
// the current cell through which a broker changes the session's trader in
// focus. Opening the list fills it with "<None>", the session's favourite
// traders, "<My Prices>" and "<Other>", the current choice selected; picking
// an entry asks the session to act for that trader, and "<Other>" opens the
// favourite selection dialog. The open list reaches 100 pixels further down
// than the kit would make it. It works only in trading mode, on a workbook
// grid view, over a company view object whose account has a session.

#include <cstdint>
#include <memory>
#include <string>

#include <QPointer>

#include "platform/gui/GXGridView.h"

class QComboBox;
class CCompanyInFocusInterest;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CGridCompanyInFocusComboBox : public gui::CGXControl
{
public:
    static constexpr uint32_t kId = 3006;
    // How much further down the open list reaches.
    static constexpr int kExtraListHeight = 100;
    static constexpr const wchar_t* kCaption = L"Zentry";
    static constexpr const wchar_t* kRefusedText = L"Unable to change company view: ";
    static constexpr const wchar_t* kFailedText = L"Error while changing company view: ";
    static constexpr const wchar_t* kDisconnectedText = L" You have been disconnected.";

    explicit CGridCompanyInFocusComboBox(gui::CGXGridView& grid) : gui::CGXControl(kId), m_grid(grid) {}

    // While the list of the current cell's combo is open that cell shows
    // only its background and frame; otherwise the cell is drawn as a combo
    // cell.
    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    // A drop-down list (no typing) with a vertical scroll bar, empty until
    // it opens; the cell's text shows while nothing is chosen.
    QWidget* CreateEditor(QWidget* parent, const gridmodel::CGXStyle& style) override;
    void SetValue(QWidget* editor, const std::wstring& value) override;
    std::wstring GetValue(QWidget* editor) const override;
    // The cell shows the session's trader in focus, written by the object:
    // the picked entry is never stored as the cell's value.
    bool Store(gui::CGXGridView&, gridmodel::ROWCOL, gridmodel::ROWCOL, const std::wstring&) override { return true; }
    // Copies the cell's text in trading mode: the cell is copied as plain
    // text and keeps its style; false in design mode or outside a workbook
    // grid view.
    bool Copy(gui::CGXGridView& grid) override;
    // In trading mode on a workbook grid view the combo window shows over
    // the cell as soon as the cell becomes current (once the grid has
    // finished moving there).
    void OnInitCurrentCell(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;

    // Fills the combo (see above); false, with the list left empty, outside
    // the context, for a user who is no broker or administrator, or without
    // a favourite selection.
    bool FillChoices(QComboBox& combo);
    // Applies the combo's selected entry.
    void ChangeCompanyInFocus(QComboBox& combo);

    // The open list's rectangle (cell and list, in global coordinates) as
    // the combo places it: the bottom moved kExtraListHeight further down.
    static QRect ExtendListRect(const QRect& rect);

private:
    // The object under the current cell and its session in trading mode on
    // a workbook grid view; false when any is missing.
    bool FindContext(CCompanyInFocusInterest*& object, Zentry::ServerConnection::COrdoSession*& session) const;

    friend class CCompanyComboWindow;

    gui::CGXGridView& m_grid;
    // The combo whose list is open, if any.
    QPointer<QComboBox> m_openCombo;
    // Held while the control lives: an editor left over while the grid goes
    // away no longer calls it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
