#include "features/ordermgmt/MassOrderEntryControls.h"

#include "foundation/LocaleNumberBase.h"
#include "foundation/PrecisionDouble.h"
#include "grid/views/BasicTradingGrid.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/SysColours.h"
#include "platform/text/Variant.h"
#include "pricefmt/PriceDisplayTreasury.h"
#include "session/OrdoSession.h"
#include "settings/PriceColourSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/edits/NumEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <utility>

using gridmodel::CGXRange;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

namespace moe
{
namespace
{
constexpr uint32_t kUserLocale = 0x400;
constexpr int32_t kFillOrKillAlias = 36;
constexpr int32_t kFillAndKillAlias = 37;
constexpr int32_t kMarketOrderAlias = 66;

std::optional<double> NumberAttribute(const CGXStyle& style, uint16_t id)
{
    const auto* attribute = style.GetUserAttribute(id);
    if (!attribute)
        return std::nullopt;
    const std::wstring& text = attribute->GetValue();
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (text.empty() || end == text.c_str())
        return std::nullopt;
    return value;
}

const CLocaleNumberBase& Conventions(const CGXStyle& style)
{
    return CMassOrderEntrySpinControl::IsCurrencyCell(style) ? GetUserCurrencyLocale() : GetUserNumberLocale();
}

// A number text read in the cell's conventions; '.' counts as the decimal
// separator too. 0 when it does not read.
double ParseCellNumber(const CGXStyle& style, std::wstring text)
{
    const CLocaleNumberBase& locale = Conventions(style);
    for (wchar_t& c : text)
        if (c == L'.')
            c = locale.GetDecimalSeparator();
    double value = 0;
    if (!locale.ParseDouble(text, value))
        return 0;
    return value;
}

bool ParseTreasuryText(const std::wstring& text, double& value)
{
    const CPriceDisplayTreasury& treasury = CPriceDisplayTreasury::Instance();
    CPriceDisplay::CPrice price;
    if (text.empty() || !treasury.IsValidText(text) || !treasury.Parse(text, price))
        return false;
    value = price.ToDouble();
    return true;
}

bool ReadTwoDigits(const std::wstring& text, size_t at, int& value)
{
    if (!std::iswdigit(text[at]) || !std::iswdigit(text[at + 1]))
        return false;
    value = (text[at] - L'0') * 10 + (text[at + 1] - L'0');
    return true;
}
}

CSpinRules ReadSpinRules(const CGXStyle& style)
{
    CSpinRules rules;
    rules.minimum = NumberAttribute(style, kMinimumAttribute);
    rules.maximum = NumberAttribute(style, kMaximumAttribute);
    rules.wrap = NumberAttribute(style, kWrapAttribute).value_or(0) != 0;
    rules.emptyValue = NumberAttribute(style, kEmptyValueAttribute);
    rules.step = NumberAttribute(style, kStepAttribute);
    rules.minDecimals = static_cast<int>(NumberAttribute(style, kMinDecimalsAttribute).value_or(0));
    rules.maxDecimals = static_cast<int>(NumberAttribute(style, kMaxDecimalsAttribute).value_or(0));
    return rules;
}

double StepSpinValue(double value, const CSpinRules& rules, bool up, bool active)
{
    const double step = rules.step.value_or(0);
    if (active)
    {
        if (up)
        {
            if (rules.maximum && !(value < *rules.maximum))
            {
                if (rules.wrap && rules.minimum && *rules.minimum != 0)
                    value = *rules.minimum;
            }
            else
                value += step;
        }
        else
        {
            if (rules.minimum && !(value > *rules.minimum))
            {
                if (rules.wrap && rules.maximum && *rules.maximum != 0)
                    value = *rules.maximum;
            }
            else
                value -= step;
        }
    }
    if (rules.step && *rules.step != 0)
        value = Quintrel_Numeric::RoundToNearestMultiple(value, *rules.step);
    if (rules.minimum && value < *rules.minimum)
        value = *rules.minimum;
    if (rules.maximum && value > *rules.maximum)
        value = *rules.maximum;
    return value;
}

bool HasOnlyNumberCharacters(const std::wstring& text, wchar_t decimal, wchar_t grouping)
{
    static const std::wstring allowed = L"-+0123456789.,";
    for (const wchar_t c : text)
        if (allowed.find(c) == std::wstring::npos && c != decimal && c != grouping)
            return false;
    return true;
}

std::optional<std::wstring> ConvertTimeEntry(const std::wstring& text, const CGXStyle* style)
{
    if (text.size() != 8 || text[2] != L':' || text[5] != L':')
        return std::nullopt;
    int hours = 0, minutes = 0, seconds = 0;
    if (!ReadTwoDigits(text, 0, hours) || !ReadTwoDigits(text, 3, minutes) || !ReadTwoDigits(text, 6, seconds) ||
        hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    if (!style)
        return text;
    double earliest = 0, latest = 0, date = 0;
    const auto read = [style](uint16_t id, double& value) {
        const auto* attribute = style->GetUserAttribute(id);
        return attribute && platform::VarDateFromStr(attribute->GetValue(), kUserLocale, value);
    };
    if (!read(kEarliestAttribute, earliest) || !read(kLatestAttribute, latest) || !read(kDateAttribute, date))
        return std::nullopt;
    const double value = std::floor(date) + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
    // A second's tolerance keeps the bounds' own rounding from refusing them.
    constexpr double kTolerance = 0.5 / 86400.0;
    if (earliest > value + kTolerance || value > latest + kTolerance)
        return std::nullopt;
    wchar_t number[64];
    std::swprintf(number, 64, L"%.13g", value);
    return std::wstring(number);
}

PriceColourKey PriceTypeColourKey(const std::wstring& text, const std::wstring& fillOrKill,
                                  const std::wstring& fillAndKill, const std::wstring& marketOrder)
{
    if (text == L"Firm" || text == fillOrKill || text == fillAndKill || text == marketOrder)
        return PriceColourKey(0, 0, 4, 4);
    if (text == L"Indicative")
        return PriceColourKey(2, 1, 4, 4);
    if (text == L"Reference")
        return PriceColourKey(5, 1, 4, 4);
    return PriceColourKey(1, 1, 4, 4);
}

CMassOrderEntryObj* FindRowAt(gui::CGXGridView& grid, ROWCOL row, ROWCOL col)
{
    auto* trading = dynamic_cast<CBasicTradingGrid*>(&grid);
    CGridSheet* sheet = trading ? trading->GetSheet() : nullptr;
    if (!sheet)
        return nullptr;
    auto* object = dynamic_cast<CMassOrderEntryObj*>(sheet->GetDispObjAt(row, grid.GetHeaderCols() + 1));
    if (!object || col < object->GetLeft() || col >= object->GetLeft() + object->GetColCount())
        return nullptr;
    return object;
}

// The shared store.
namespace
{
// The grid window painted anew: a repaint alone, since laying the view out
// anew (the kit's Invalidate) would end an edit open in another cell, as
// when a linked value arrives while the user types.
void RepaintGrid(gui::CGXGridView& grid)
{
    grid.viewport()->update();
}
}

void CMassOrderEntryControl::StoreAsKit(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, const CGXStyle& style)
{
    grid.gridmodel::CGXGridCore::StoreStyleRowCol(row, col, &style, gridmodel::modifyOverride, 0);
    grid.RedrawRange(CGXRange(row, col), gridmodel::kUpdateNow);
}

void CMassOrderEntryControl::SetInvalidFont(CGXStyle& style, bool invalid)
{
    style.SetFont(gridmodel::CGXFont().SetBold(invalid).SetItalic(invalid));
}

CMassOrderEntryObj* CMassOrderEntryControl::PrepareStore(gui::CGXGridView& grid, ROWCOL row, ROWCOL col,
                                                         const CGXStyle& style, bool& done)
{
    done = false;
    CMassOrderEntryObj* object = FindRowAt(grid, row, col);
    if (!object)
        return nullptr;
    if (object->IsClearing())
    {
        StoreAsKit(grid, row, col, style);
        done = true;
        return nullptr;
    }
    if (style.GetIncludeValue() && !style.GetValue().empty() && !object->HasSideRecord(row, col))
        object->CreateSideRecord(row, col);
    return object;
}

bool CMassOrderEntryControl::StoreStyle(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, CGXStyle style)
{
    bool done = false;
    CMassOrderEntryObj* object = PrepareStore(grid, row, col, style, done);
    if (!object)
        return done;
    std::wstring text = style.GetValue();
    if (IsChoiceControl() && object->HasSideRecord(row, col))
    {
        CGXStyle current = grid.LookupStyleRowCol(row, col);
        const std::wstring& choices =
            style.GetIncludeChoiceList() ? style.GetChoiceList() : current.GetChoiceList();
        text = ChoiceLineText(choices, style.GetValue());
        if (text.empty())
        {
            text = style.GetValue();
            style.SetChoiceList(choices);
            SelectChoiceIndex(style, text);
        }
    }
    std::wstring canonical;
    const bool valid = object->CheckCellText(row, col, text, canonical);
    if (!canonical.empty() && !IsChoiceControl())
        style.SetValue(canonical);
    StoreJudged(grid, row, col, style, valid, *object, text);
    return true;
}

void CMassOrderEntryControl::StoreJudged(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, CGXStyle& style, bool valid,
                                         CMassOrderEntryObj& object, const std::wstring& text)
{
    SetInvalidFont(style, !valid);
    StoreAsKit(grid, row, col, style);
    object.OnCellEdited(row, col, text);
    if (!valid)
    {
        // The row draws its cells anew when told; the mark of an invalid
        // value stays on the cell.
        CGXStyle mark;
        SetInvalidFont(mark, true);
        StoreAsKit(grid, row, col, mark);
    }
}

bool CMassOrderEntryControl::SetControlText(gui::CGXGridView& grid, ROWCOL row, ROWCOL col,
                                            const std::wstring& text)
{
    CGXStyle style = grid.LookupStyleRowCol(row, col);
    style.SetValue(text);
    const bool stored = StoreStyle(grid, row, col, style);
    RepaintGrid(grid);
    return stored;
}

bool CMassOrderEntryControl::Store(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, const std::wstring& value)
{
    return SetControlText(grid, row, col, value);
}

std::wstring CMassOrderEntryControl::EnteredText(const CGXStyle& stored) const
{
    const std::wstring& value = stored.GetValue();
    if (!IsChoiceControl() || value.empty())
        return value;
    const std::wstring text = ChoiceLineText(stored.GetChoiceList(), value);
    return text.empty() ? value : text;
}

// The spin edit.
bool CMassOrderEntrySpinControl::IsTreasuryCell(const CGXStyle& style)
{
    return style.GetIncludeFormat() && style.GetFormat() == kTreasuryFormat;
}

bool CMassOrderEntrySpinControl::IsCurrencyCell(const CGXStyle& style)
{
    return style.GetIncludeFormat() && style.GetFormat() == kCurrencyFormat;
}

void CMassOrderEntrySpinControl::WriteNumber(CGXStyle& style, const std::wstring& text)
{
    const double value = ParseCellNumber(style, text);
    const CSpinRules rules = ReadSpinRules(style);
    const bool currency = IsCurrencyCell(style);
    style.SetValue(value);
    style.SetFormat(currency ? kCurrencyFormat : kNumberFormat);
    style.SetPlaces(Quintrel_Numeric::CountDecimalPlaces(value, static_cast<uint8_t>(std::max(rules.minDecimals, 0)),
                                                         static_cast<uint8_t>(std::max(rules.maxDecimals, 0))));
    style.SetValueType(gridmodel::GXValueType::numeric);
}

void CMassOrderEntrySpinControl::Draw(QPainter& painter, const QRect& rect, ROWCOL row, ROWCOL col,
                                      const CGXStyle& style, const std::wstring& text, bool selected)
{
    // A treasury price shows in its notation.
    double treasury = 0;
    if (IsTreasuryCell(style) && !style.GetValue().empty() && !ParseTreasuryText(style.GetValue(), treasury))
        CMassOrderEntryControl::Draw(
            painter, rect, row, col, style,
            CPriceDisplayTreasury::Instance().FormatDouble(ParseCellNumber(style, style.GetValue()),
                                                           ReadSpinRules(style).maxDecimals),
            selected);
    else
        CMassOrderEntryControl::Draw(painter, rect, row, col, style, text, selected);
    if (style.GetReadOnly() || rect.width() < 2 * kSpinStripLeft)
        return;
    // The two buttons: the upper and lower half of the strip at the right.
    const QRect strip(rect.right() - kSpinStripLeft, rect.top(), kSpinStripLeft - kSpinStripRight, rect.height());
    painter.save();
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    painter.drawLine(strip.left(), strip.center().y(), strip.right(), strip.center().y());
    painter.setBrush(QColor(0, 0, 0));
    const int x = strip.center().x();
    const int upY = strip.top() + strip.height() / 4;
    const int downY = strip.bottom() - strip.height() / 4;
    const QPoint up[] = {{x - 3, upY + 2}, {x + 3, upY + 2}, {x, upY - 1}};
    const QPoint down[] = {{x - 3, downY - 2}, {x + 3, downY - 2}, {x, downY + 1}};
    painter.drawPolygon(up, 3);
    painter.drawPolygon(down, 3);
    painter.restore();
}

QWidget* CMassOrderEntrySpinControl::CreateEditor(QWidget* parent, const CGXStyle&)
{
    m_active = true;
    return new QLineEdit(parent);
}

void CMassOrderEntrySpinControl::SetValue(QWidget* editor, const std::wstring& value)
{
    CMassOrderEntryControl::SetValue(editor, value);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->selectAll();
}

bool CMassOrderEntrySpinControl::ValidateChar(wchar_t ch)
{
    const CLocaleNumberBase& locale = GetUserNumberLocale();
    return HasOnlyNumberCharacters(std::wstring(1, ch), locale.GetDecimalSeparator(), locale.GetThousandsSeparator()) ||
           CPriceDisplayTreasury::Instance().GetSeparator() == ch || ch == L'+';
}

void CMassOrderEntrySpinControl::OnInitCurrentCell(gui::CGXGridView&, ROWCOL, ROWCOL) { m_active = false; }

std::wstring CMassOrderEntrySpinControl::RefreshText(const CGXStyle& style, const std::wstring& text)
{
    const CSpinRules rules = ReadSpinRules(style);
    if (IsTreasuryCell(style))
    {
        double value = 0;
        if (ParseTreasuryText(text, value) && (!rules.minimum || value >= *rules.minimum) &&
            (!rules.maximum || value <= *rules.maximum))
        {
            m_lastAccepted = text;
            return text;
        }
        return m_lastAccepted;
    }
    const CLocaleNumberBase& locale = Conventions(style);
    std::wstring cleaned =
        CNumEdit::CleanNumberText(text, locale.GetDecimalSeparator(), static_cast<unsigned>(rules.maxDecimals));
    return cleaned;
}

void CMassOrderEntrySpinControl::OnSpinButton(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, bool up)
{
    CGXStyle style = grid.LookupStyleRowCol(row, col);
    if (style.GetReadOnly() || style.GetValue().empty())
        return;
    const CSpinRules rules = ReadSpinRules(style);
    const bool treasury = IsTreasuryCell(style);
    double value = 0;
    if (!(treasury && ParseTreasuryText(style.GetValue(), value)))
        value = ParseCellNumber(style, style.GetValue());
    value = StepSpinValue(value, rules, up, true);
    std::wstring text;
    if (treasury)
        text = CPriceDisplayTreasury::Instance().FormatDouble(value, rules.maxDecimals);
    else
        Conventions(style).Format(value, rules.minDecimals, rules.maxDecimals, text, false);
    m_lastAccepted = text;
    StoreStyle(grid, row, col, [&] {
        CGXStyle stepped = style;
        stepped.SetValue(text);
        return stepped;
    }());
}

bool CMassOrderEntrySpinControl::OnLButtonClickAt(gui::CGXGridView& grid, ROWCOL row, ROWCOL col,
                                                  const QPoint& point)
{
    const QRect cell = grid.CalcRectFromRowCol(row, col);
    const int stripLeft = cell.right() - kSpinStripLeft;
    const int stripRight = cell.right() - kSpinStripRight;
    if (point.x() >= stripLeft && point.x() <= stripRight && cell.contains(point))
    {
        OnSpinButton(grid, row, col, point.y() < cell.center().y());
        return true;
    }
    // A press elsewhere in the cell: the grid's own handling (the cell
    // becomes current and selected), then the editor opens on the value
    // written in the cell's decimals, all of it selected. Treasury cells,
    // read-only cells and a control already open only take the grid's.
    // A press that extends the selection opens nothing.
    const CGXStyle style = grid.LookupStyleRowCol(row, col);
    if (IsTreasuryCell(style) || style.GetReadOnly() || grid.IsCurrentCellEditing() ||
        (QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return false;
    QTimer::singleShot(0, &grid, [this, &grid, row, col] { Activate(grid, row, col); });
    return false;
}

std::wstring CMassOrderEntrySpinControl::EditorText(const CGXStyle& style)
{
    // An empty cell stays empty: a number the user never typed is not put
    // in front of them to be stored.
    if (style.GetValue().empty())
        return std::wstring();
    const CSpinRules rules = ReadSpinRules(style);
    std::wstring text;
    Conventions(style).Format(ParseCellNumber(style, style.GetValue()), rules.minDecimals, rules.maxDecimals, text,
                              false);
    return text;
}

bool CMassOrderEntrySpinControl::Activate(gui::CGXGridView& grid, ROWCOL row, ROWCOL col)
{
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    if (!grid.GetCurrentCell(currentRow, currentCol) || currentRow != row || currentCol != col ||
        grid.IsCurrentCellEditing() || grid.GetControl(row, col) != this)
        return false;
    const CGXStyle style = grid.LookupStyleRowCol(row, col);
    if (IsTreasuryCell(style) || style.GetReadOnly())
        return false;
    const QModelIndex index = grid.GetTableModel().index(static_cast<int>(row - 1), static_cast<int>(col - 1));
    grid.edit(index);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(index));
    if (!editor)
        return false;
    editor->setText(gui::ToQString(EditorText(style)));
    editor->selectAll();
    return true;
}

std::wstring CMassOrderEntrySpinControl::GetValue(QWidget* editor) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    m_editorModified = edit && edit->isModified();
    return CMassOrderEntryControl::GetValue(editor);
}

bool CMassOrderEntrySpinControl::SetControlText(gui::CGXGridView& grid, ROWCOL row, ROWCOL col,
                                                const std::wstring& text)
{
    m_lastAccepted = grid.GetValueRowCol(row, col);
    return CMassOrderEntryControl::SetControlText(grid, row, col, text);
}

bool CMassOrderEntrySpinControl::JudgeNumber(CGXStyle& style, const std::wstring& text, CMassOrderEntryObj& object,
                                             ROWCOL row, ROWCOL col)
{
    WriteNumber(style, text);
    const CLocaleNumberBase& locale = Conventions(style);
    // A text with foreign characters is invalid without asking the row.
    if (!HasOnlyNumberCharacters(text, locale.GetDecimalSeparator(), locale.GetThousandsSeparator()))
        return false;
    std::wstring canonical;
    const bool valid = object.CheckCellText(row, col, text, canonical);
    if (!canonical.empty())
    {
        if (valid)
            WriteNumber(style, canonical);
        else
            style.SetValue(canonical);
    }
    return valid;
}

bool CMassOrderEntrySpinControl::Store(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, const std::wstring& value)
{
    m_active = false;
    // An editor closed without a change stores nothing.
    if (!std::exchange(m_editorModified, false))
        return true;
    CMassOrderEntryObj* object = FindRowAt(grid, row, col);
    if (!object)
        return false;
    CGXStyle style = grid.LookupStyleRowCol(row, col);
    const std::wstring text = RefreshText(style, value);
    if (!object->HasSideRecord(row, col))
        object->CreateSideRecord(row, col);
    object->OnCellEdited(row, col, text);
    style = grid.LookupStyleRowCol(row, col);
    bool valid = true;
    if (IsTreasuryCell(style))
    {
        double number = 0;
        if (ParseTreasuryText(text, number))
            style.SetValue(number);
        SetInvalidFont(style, false);
    }
    else
    {
        valid = JudgeNumber(style, text, *object, row, col);
        SetInvalidFont(style, !valid);
    }
    StoreAsKit(grid, row, col, style);
    return true;
}

bool CMassOrderEntrySpinControl::StoreStyle(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, CGXStyle style)
{
    bool done = false;
    CMassOrderEntryObj* object = PrepareStore(grid, row, col, style, done);
    if (!object)
        return done;
    const std::wstring typed = style.GetValue();
    if (IsTreasuryCell(style))
    {
        // A treasury text or a number; the last accepted text may be either
        // (it is the cell's value before a text was set).
        const auto read = [&style](const std::wstring& text) {
            double number = 0;
            return ParseTreasuryText(text, number) ? number : ParseCellNumber(style, text);
        };
        const auto in128ths = [](double number) {
            const double scaled = number * 128;
            return std::fabs(scaled - std::round(scaled)) < 1e-7;
        };
        double value = read(typed);
        if (!in128ths(value))
            value = read(m_lastAccepted);
        if (in128ths(value))
            m_lastAccepted = CPriceDisplayTreasury::Instance().FormatDouble(value, ReadSpinRules(style).maxDecimals);
        style.SetValue(value);
        SetInvalidFont(style, false);
        StoreAsKit(grid, row, col, style);
        object->OnCellEdited(row, col, m_lastAccepted);
        return true;
    }
    const bool valid = JudgeNumber(style, typed, *object, row, col);
    StoreJudged(grid, row, col, style, valid, *object, typed);
    m_active = false;
    return true;
}

// The drop-down.
void CMassOrderEntryDropdownControl::Draw(QPainter& painter, const QRect& rect, ROWCOL row, ROWCOL col,
                                          const CGXStyle& style, const std::wstring&, bool selected)
{
    // The cell shows the chosen entry's text, with the list's arrow.
    const std::wstring shown = ChoiceLineText(style.GetChoiceList(), style.GetValue());
    CMassOrderEntryControl::Draw(painter, rect, row, col, style, shown, selected);
    if (style.GetReadOnly() || rect.width() < 24)
        return;
    painter.save();
    painter.setBrush(QColor(0, 0, 0));
    painter.setPen(Qt::NoPen);
    const int x = rect.right() - 7;
    const int y = rect.center().y();
    const QPoint arrow[] = {{x - 3, y - 1}, {x + 3, y - 1}, {x, y + 2}};
    painter.drawPolygon(arrow, 3);
    painter.restore();
}

QWidget* CMassOrderEntryDropdownControl::CreateEditor(QWidget* parent, const CGXStyle& style)
{
    auto* combo = new QComboBox(parent);
    // Every line keeps its place, an empty one too: the cell's value is the
    // chosen line's index in the list.
    QStringList lines = gui::ToQString(style.GetChoiceList()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    combo->addItems(lines);
    return combo;
}

void CMassOrderEntryDropdownControl::SetValue(QWidget* editor, const std::wstring& value)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
    {
        wchar_t* end = nullptr;
        const long index = std::wcstol(value.c_str(), &end, 10);
        combo->setCurrentIndex(end != value.c_str() ? static_cast<int>(index) : -1);
    }
}

std::wstring CMassOrderEntryDropdownControl::GetValue(QWidget* editor) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo && combo->currentIndex() >= 0 ? std::to_wstring(combo->currentIndex()) : std::wstring();
}

bool CMassOrderEntryDropdownControl::Store(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, const std::wstring& value)
{
    // An editor closed without a choice, or on the line the cell already
    // holds, changes nothing (and starts no order).
    if (value.empty() || value == grid.LookupStyleRowCol(row, col).GetValue())
        return true;
    return CMassOrderEntryControl::Store(grid, row, col, value);
}

void CMassOrderEntryDropdownControl::OnEntryChosen(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, int index)
{
    CMassOrderEntryObj* object = FindRowAt(grid, row, col);
    if (!object || index < 0)
        return;
    if (!object->HasSideRecord(row, col))
        object->CreateSideRecord(row, col);
    CGXStyle style = grid.LookupStyleRowCol(row, col);
    const std::wstring text = ChoiceLineText(style.GetChoiceList(), std::to_wstring(index));
    style.SetValue(std::to_wstring(index));
    StoreAsKit(grid, row, col, style);
    object->OnCellEdited(row, col, text);
}

// The price type drop-down.
namespace
{
// Draws the entries of the price type list in their colours, on white.
class CPriceTypeListDelegate : public QStyledItemDelegate
{
public:
    CPriceTypeListDelegate(QObject* parent, CMassOrderEntryObj* row) : QStyledItemDelegate(parent), m_row(row) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        painter->setPen(gui::ToQColor(CMassOrderEntryPriceTypeControl::EntryColour(m_row, gui::FromQString(text))));
        painter->drawText(option.rect.adjusted(2, 2, -2, -2), Qt::AlignVCenter | Qt::TextSingleLine, text);
        if (option.state.testFlag(QStyle::State_Selected))
        {
            painter->setPen(Qt::black);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    CMassOrderEntryObj* m_row;
};
}

COLORREF CMassOrderEntryPriceTypeControl::EntryColour(const CMassOrderEntryObj* row, const std::wstring& text)
{
    std::wstring fillOrKill = L"Fill Or Kill", fillAndKill = L"Fill And Kill", market = L"Market Order";
    if (row)
        if (const auto* session = row->GetSession())
        {
            const CClientTradingDB& database = session->GetTradingDB();
            const uint32_t instrument = row->GetInstLocator().GetInstrumentId();
            fillOrKill = database.GetAliasForInstrument(instrument, kFillOrKillAlias);
            fillAndKill = database.GetAliasForInstrument(instrument, kFillAndKillAlias);
            market = database.GetAliasForInstrument(instrument, kMarketOrderAlias);
        }
    COLORREF colour = RGB(0, 0, 0), background = RGB(255, 255, 255);
    CToolsOptionsManager::Instance(nullptr, nullptr)
        .GetPriceColourSettings()
        .GetPriceColourEntry(PriceTypeColourKey(text, fillOrKill, fillAndKill, market))
        .GetColours(colour, background);
    return colour;
}

void CMassOrderEntryPriceTypeControl::OnInitCurrentCell(gui::CGXGridView& grid, ROWCOL row, ROWCOL col)
{
    m_editingRow = FindRowAt(grid, row, col);
}

QWidget* CMassOrderEntryPriceTypeControl::CreateEditor(QWidget* parent, const CGXStyle& style)
{
    QWidget* editor = CMassOrderEntryDropdownControl::CreateEditor(parent, style);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setItemDelegate(new CPriceTypeListDelegate(combo, m_editingRow));
    return editor;
}

// The check box.
void CMassOrderEntryCheckBoxControl::Draw(QPainter& painter, const QRect& rect, ROWCOL row, ROWCOL col,
                                          const CGXStyle& style, const std::wstring&, bool selected)
{
    CMassOrderEntryControl::Draw(painter, rect, row, col, style, std::wstring(), selected);
    const int side = std::min(13, rect.height() - 2);
    if (side <= 2)
        return;
    const QRect box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setPen(gui::ToQColor(style.GetIncludeTextColour() ? style.GetTextColour() : RGB(0, 0, 0)));
    painter.fillRect(box, style.GetReadOnly() ? QColor(224, 224, 224) : QColor(255, 255, 255));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (style.GetValue() == L"1")
    {
        painter.drawLine(box.left() + 2, box.center().y(), box.center().x() - 1, box.bottom() - 3);
        painter.drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 2, box.top() + 2);
    }
    painter.restore();
}

bool CMassOrderEntryCheckBoxControl::OnLButtonClickAt(gui::CGXGridView& grid, ROWCOL row, ROWCOL col,
                                                      const QPoint&)
{
    const CGXStyle style = grid.LookupStyleRowCol(row, col);
    if (style.GetReadOnly() || (style.GetIncludeEnabled() && !style.GetEnabled()))
        return true;
    SetControlText(grid, row, col, style.GetValue() == L"1" ? L"0" : L"1");
    return true;
}

// The time editor.
QWidget* CMassOrderEntryDateTimeControl::CreateEditor(QWidget* parent, const CGXStyle&)
{
    auto* edit = new QLineEdit(parent);
    edit->setInputMask(QStringLiteral("99:99:99"));
    return edit;
}

namespace
{
// The time of day of a date text as "HH:mm:ss"; a text that reads as no
// date stays as it is.
std::wstring TimeOfDayText(const std::wstring& value)
{
    double date = 0;
    if (!platform::VarDateFromStr(value, kUserLocale, date))
        return value;
    const long seconds = std::lround((date - std::floor(date)) * 86400.0) % 86400;
    wchar_t text[16];
    std::swprintf(text, 16, L"%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}
}

void CMassOrderEntryDateTimeControl::SetValue(QWidget* editor, const std::wstring& value)
{
    CMassOrderEntryControl::SetValue(editor, TimeOfDayText(value));
}

std::wstring CMassOrderEntryDateTimeControl::EnteredText(const CGXStyle& stored) const
{
    return TimeOfDayText(stored.GetValue());
}

bool CMassOrderEntryDateTimeControl::SetControlText(gui::CGXGridView& grid, ROWCOL row, ROWCOL col,
                                                   const std::wstring& text)
{
    const CGXStyle style = grid.LookupStyleRowCol(row, col);
    const std::optional<std::wstring> value = ConvertTimeEntry(text, &style);
    if (!value)
        return false;
    double date = 0;
    std::wstring dateText;
    // The row reads the time back as a date text.
    if (std::swscanf(value->c_str(), L"%lf", &date) != 1 || !platform::VarBstrFromDate(date, kUserLocale, dateText))
        return false;
    CGXStyle stored = style;
    stored.SetValue(dateText);
    const bool done = StoreStyle(grid, row, col, stored);
    RepaintGrid(grid);
    return done;
}

bool CMassOrderEntryDateTimeControl::Store(gui::CGXGridView& grid, ROWCOL row, ROWCOL col,
                                           const std::wstring& value)
{
    return SetControlText(grid, row, col, value);
}
}
