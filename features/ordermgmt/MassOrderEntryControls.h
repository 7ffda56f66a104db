#pragma once
// The cell controls of the mass order entry grid: a spin edit for numbers
// and prices, a drop-down list, a price-type drop-down whose entries show in
// their price colours, a check box and a time editor. Each ties the grid's
// kit control to the mass order entry row that owns the cell: every value
// stored into a cell makes sure the row has a working order for the cell's
// side, lets the row judge and render the value, shows a value that would
// make an invalid order in bold italics and tells the row of the edit.
//
// The rules they follow without a window (stepping, time entry, the price
// type's colour) are free functions, so that they can be checked alone.
// Window thread only.

#include "features/ordermgmt/MassOrderEntryObj.h"
#include "platform/gui/GXGridView.h"
#include "platform/windowing/SysColours.h"
#include "settings/PriceColourKey.h"

#include <cstdint>
#include <optional>
#include <string>

class CMassOrderEntryObj;

namespace moe
{
// The user attributes of the controls' cells.
inline constexpr uint16_t kStepAttribute = 72;
inline constexpr uint16_t kMinDecimalsAttribute = 161;
inline constexpr uint16_t kMaxDecimalsAttribute = 162;
inline constexpr uint16_t kDateAttribute = 225;
inline constexpr uint16_t kMinimumAttribute = 51014;
inline constexpr uint16_t kMaximumAttribute = 51015;
inline constexpr uint16_t kWrapAttribute = 51016;
inline constexpr uint16_t kEmptyValueAttribute = 51021;
inline constexpr uint16_t kEarliestAttribute = 51035;
inline constexpr uint16_t kLatestAttribute = 51036;
// The number formats of the cells.
inline constexpr uint16_t kCurrencyFormat = 23;
inline constexpr uint16_t kTreasuryFormat = 31;
inline constexpr uint16_t kNumberFormat = 2;
// The width of the spin buttons' strip at a cell's right edge.
inline constexpr int kSpinStripLeft = 15;
inline constexpr int kSpinStripRight = 1;

// What a spin cell's style says of its value.
struct CSpinRules
{
    std::optional<double> minimum;
    std::optional<double> maximum;
    bool wrap = false;
    std::optional<double> emptyValue;
    std::optional<double> step;
    int minDecimals = 0;
    int maxDecimals = 0;
};
CSpinRules ReadSpinRules(const gridmodel::CGXStyle& style);

// One press of a spin button on the value: the step (with wrapping at a
// bound when the control is active), rounding to the step, and clamping.
double StepSpinValue(double value, const CSpinRules& rules, bool up, bool active);

// The characters a number text may hold for the conventions' separators.
bool HasOnlyNumberCharacters(const std::wstring& text, wchar_t decimal, wchar_t grouping);

// A typed time "HH:mm:ss": with a style, its value as an OLE date number
// ("%.13g") on the style's date (attribute 225), refused outside its
// earliest and latest values (51035, 51036); without one, the text itself.
// Nothing for a refused text.
std::optional<std::wstring> ConvertTimeEntry(const std::wstring& text, const gridmodel::CGXStyle* style);

// The price colour key of a price type list entry; aliases are the
// instrument's texts for fill or kill, fill and kill and market orders.
PriceColourKey PriceTypeColourKey(const std::wstring& text, const std::wstring& fillOrKill,
                                  const std::wstring& fillAndKill, const std::wstring& marketOrder);

// The mass order entry row whose span covers the cell, or null.
CMassOrderEntryObj* FindRowAt(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col);

// What every mass order entry control shares: the row-aware store.
class CMassOrderEntryControl : public gui::CGXControl
{
public:
    using gui::CGXControl::CGXControl;

    // The style stored into the cell through its row (choice lists turn the
    // chosen index into the entry's text for the row); false when the cell
    // has no row or there is no style.
    virtual bool StoreStyle(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                            gridmodel::CGXStyle style);
    // The text becomes the cell's value through the store.
    bool SetControlText(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                        const std::wstring& text) override;
    // The editor's value, stored through the store.
    bool Store(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
               const std::wstring& value) override;
    // The text that, given to SetControlText, enters the value a stored
    // style of this control holds (an undo or redo puts it back so): the
    // chosen entry's text for a choice list, the value itself otherwise.
    virtual std::wstring EnteredText(const gridmodel::CGXStyle& stored) const;

protected:
    // Whether the values of the control's cells are choice list indexes.
    virtual bool IsChoiceControl() const { return false; }
    // The first steps of the store: the row, the stop while it clears its
    // cells, and the side's working order for a value. Null when the caller
    // stops (done tells whether the store already happened).
    CMassOrderEntryObj* PrepareStore(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                     const gridmodel::CGXStyle& style, bool& done);
    static void StoreAsKit(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                           const gridmodel::CGXStyle& style);
    static void SetInvalidFont(gridmodel::CGXStyle& style, bool invalid);
    // Stores the style, bold and italic for an invalid value, and tells the
    // row of the text.
    static void StoreJudged(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                            gridmodel::CGXStyle& style, bool valid, CMassOrderEntryObj& object,
                            const std::wstring& text);
};

// The spin edit (68): numbers and prices in the user's conventions, stepped
// by the cell's tick within its bounds.
class CMassOrderEntrySpinControl : public CMassOrderEntryControl
{
public:
    CMassOrderEntrySpinControl() : CMassOrderEntryControl(CMassOrderEntryObj::kSpinControl) {}

    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    QWidget* CreateEditor(QWidget* parent, const gridmodel::CGXStyle& style) override;
    void SetValue(QWidget* editor, const std::wstring& value) override;
    bool ValidateChar(wchar_t ch) override;
    // The up and down buttons step the value; a press elsewhere opens the
    // editor once the grid has made the cell current (Activate).
    bool OnLButtonClickAt(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                          const QPoint& point) override;
    // Opens the editor of the current cell on its value written with the
    // cell's decimals, the whole text selected; false when the cell is not
    // current, is a treasury or read-only cell, or the editor is open.
    bool Activate(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col);
    // The editor's text for the cell's value (empty for an empty cell).
    static std::wstring EditorText(const gridmodel::CGXStyle& style);
    // Notes whether the user changed the editor's text.
    std::wstring GetValue(QWidget* editor) const override;
    void OnInitCurrentCell(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;
    bool SetControlText(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                        const std::wstring& text) override;
    // The edited text: written as a number (treasury cells as a treasury
    // price), judged by the row, stored.
    bool Store(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
               const std::wstring& value) override;
    bool StoreStyle(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                    gridmodel::CGXStyle style) override;

    // One press of the up or down button on the cell.
    void OnSpinButton(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col, bool up);
    // The editor's text made fit for the cell (numbers cleaned to the cell's
    // decimals, treasury prices checked against the bounds).
    std::wstring RefreshText(const gridmodel::CGXStyle& style, const std::wstring& text);
    const std::wstring& GetLastAccepted() const noexcept { return m_lastAccepted; }

    // The text as a number into the style: value, format 23 or 2, the
    // decimals it needs within the style's decimals.
    static void WriteNumber(gridmodel::CGXStyle& style, const std::wstring& text);
    static bool IsTreasuryCell(const gridmodel::CGXStyle& style);
    static bool IsCurrencyCell(const gridmodel::CGXStyle& style);

private:
    // The text written as a number into the style and judged by the row
    // (its canonical text taken); false for an invalid value.
    static bool JudgeNumber(gridmodel::CGXStyle& style, const std::wstring& text, CMassOrderEntryObj& object,
                            gridmodel::ROWCOL row, gridmodel::ROWCOL col);

    std::wstring m_lastAccepted;
    bool m_active = false;
    mutable bool m_editorModified = false;
};

// The drop-down list (198): the value is the index of the chosen entry.
class CMassOrderEntryDropdownControl : public CMassOrderEntryControl
{
public:
    explicit CMassOrderEntryDropdownControl(uint32_t id = CMassOrderEntryObj::kDropDownControl)
        : CMassOrderEntryControl(id)
    {
    }
    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    QWidget* CreateEditor(QWidget* parent, const gridmodel::CGXStyle& style) override;
    void SetValue(QWidget* editor, const std::wstring& value) override;
    std::wstring GetValue(QWidget* editor) const override;
    // The chosen entry's index through the row's store; an editor closed
    // without a choice (no index), or on the cell's own line, leaves the
    // cell and the order as they were.
    bool Store(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
               const std::wstring& value) override;
    // An entry chosen in the list: the side's working order, the index as
    // the cell's value, the row told of the entry's text.
    void OnEntryChosen(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col, int index);

protected:
    bool IsChoiceControl() const override { return true; }
    // The grid a created editor belongs to.
    gui::CGXGridView* m_grid = nullptr;
};

// The price type drop-down (71): its entries in the colours of their types.
class CMassOrderEntryPriceTypeControl : public CMassOrderEntryDropdownControl
{
public:
    CMassOrderEntryPriceTypeControl() : CMassOrderEntryDropdownControl(CMassOrderEntryObj::kPriceTypeControl) {}
    QWidget* CreateEditor(QWidget* parent, const gridmodel::CGXStyle& style) override;
    // The text colour of an entry for the row's instrument.
    static COLORREF EntryColour(const CMassOrderEntryObj* row, const std::wstring& text);
    // The row of the editor being made (set by the grid's hooks).
    void SetEditingRow(CMassOrderEntryObj* row) noexcept { m_editingRow = row; }
    void OnInitCurrentCell(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;

private:
    CMassOrderEntryObj* m_editingRow = nullptr;
};

// The check box (73): "1" ticked, "0" not.
class CMassOrderEntryCheckBoxControl : public CMassOrderEntryControl
{
public:
    CMassOrderEntryCheckBoxControl() : CMassOrderEntryControl(CMassOrderEntryObj::kCheckBoxControl) {}
    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    QWidget* CreateEditor(QWidget*, const gridmodel::CGXStyle&) override { return nullptr; }
    bool OnLButtonClickAt(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                          const QPoint& point) override;
};

// The time editor (205): "HH:mm:ss" within the cell's earliest and latest.
class CMassOrderEntryDateTimeControl : public CMassOrderEntryControl
{
public:
    CMassOrderEntryDateTimeControl() : CMassOrderEntryControl(CMassOrderEntryObj::kDateTimeControl) {}
    QWidget* CreateEditor(QWidget* parent, const gridmodel::CGXStyle& style) override;
    void SetValue(QWidget* editor, const std::wstring& value) override;
    // The time of day "HH:mm:ss" of the stored date.
    std::wstring EnteredText(const gridmodel::CGXStyle& stored) const override;
    // The kit's own step: a refused time leaves the cell as it was.
    bool SetControlText(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                        const std::wstring& text) override;
    bool Store(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
               const std::wstring& value) override;
};
}
