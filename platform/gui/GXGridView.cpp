#include "platform/gui/GXGridView.h"

#include "platform/gridmodel/GXRedrawBatch.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QWheelEvent>

#include "platform/gridmodel/GXProperties.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/GXUserAttributes.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ToolTipCtrl.h"
#include "platform/windowing/SysColours.h"
#include "platform/gui/ModalLoops.h"

namespace gui
{
using gridmodel::CGXRange;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

namespace
{
QFont GridViewFont(const CGXStyle& style, int zoom, const QFont& base)
{
    QFont font = base;
    const gridmodel::CGXFont& f = style.GetFont();
    if (f.GetInclude(gridmodel::CGXFont::partFaceName))
        font.setFamily(ToQString(f.GetFaceName()));
    const double points = f.GetInclude(gridmodel::CGXFont::partSize) ? f.GetSize() : 10.0;
    font.setPointSizeF(points * zoom / 100.0);
    if (f.GetInclude(gridmodel::CGXFont::partWeight))
        font.setBold(f.GetWeight() >= 700);
    if (f.GetInclude(gridmodel::CGXFont::partItalic))
        font.setItalic(f.GetItalic());
    if (f.GetInclude(gridmodel::CGXFont::partUnderline))
        font.setUnderline(f.GetUnderline());
    if (f.GetInclude(gridmodel::CGXFont::partStrikeOut))
        font.setStrikeOut(f.GetStrikeOut());
    return font;
}

Qt::Alignment GridViewAlignment(const CGXStyle& style)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (style.GetIncludeHorizontalAlignment())
    {
        if (style.GetHorizontalAlignment() == gridmodel::GXHorizontalAlignment::centre)
            alignment = Qt::AlignHCenter;
        else if (style.GetHorizontalAlignment() == gridmodel::GXHorizontalAlignment::right)
            alignment = Qt::AlignRight;
    }
    if (style.GetIncludeVerticalAlignment() &&
        style.GetVerticalAlignment() == gridmodel::GXVerticalAlignment::centre)
        return alignment | Qt::AlignVCenter;
    if (style.GetIncludeVerticalAlignment() &&
        style.GetVerticalAlignment() == gridmodel::GXVerticalAlignment::bottom)
        return alignment | Qt::AlignBottom;
    return alignment | Qt::AlignTop;
}

// The kit's static text: shows, never edits.
class CGXStaticControl : public CGXControl
{
public:
    CGXStaticControl() : CGXControl(GX_IDS_CTRL_STATIC) {}
    bool CanEdit(const CGXStyle&) const override { return false; }
    QWidget* CreateEditor(QWidget*, const CGXStyle&) override { return nullptr; }
};

// The kit's combo box: the choices are the lines of the style's user
// attribute 0 (the choice list), or free text.
class CGXComboControl : public CGXControl
{
public:
    CGXComboControl() : CGXControl(GX_IDS_CTRL_COMBOBOX) {}
    QWidget* CreateEditor(QWidget* parent, const CGXStyle& style) override
    {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        if (const auto* choices = style.GetUserAttribute(0))
            for (const QString& line : ToQString(choices->GetValue()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                combo->addItem(line);
        return combo;
    }
    void SetValue(QWidget* editor, const std::wstring& value) override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(ToQString(value));
    }
    std::wstring GetValue(QWidget* editor) const override
    {
        auto* combo = qobject_cast<QComboBox*>(editor);
        return combo ? FromQString(combo->currentText()) : std::wstring();
    }
};

// The kit's time picker: values as "hh:mm:ss".
class CGXDateTimeControl : public CGXControl
{
public:
    CGXDateTimeControl() : CGXControl(GX_IDS_CTRL_DATETIME) {}
    QWidget* CreateEditor(QWidget* parent, const CGXStyle&) override
    {
        auto* edit = new QTimeEdit(parent);
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return edit;
    }
    void SetValue(QWidget* editor, const std::wstring& value) override
    {
        if (auto* edit = qobject_cast<QTimeEdit*>(editor))
        {
            const QTime time = QTime::fromString(ToQString(value), QStringLiteral("HH:mm:ss"));
            edit->setTime(time.isValid() ? time : QTime(0, 0));
        }
    }
    std::wstring GetValue(QWidget* editor) const override
    {
        auto* edit = qobject_cast<QTimeEdit*>(editor);
        return edit ? FromQString(edit->time().toString(QStringLiteral("HH:mm:ss"))) : std::wstring();
    }
};
}

namespace
{
// A frozen pane: a table view over the grid's model that draws the floated
// cells over its own cells as the grid does.
class CGXFrozenPaneView : public QTableView
{
public:
    explicit CGXFrozenPaneView(CGXGridView& grid) : QTableView(&grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        m_grid.PaintFrozenPane([this, event] {
            QTableView::paintEvent(event);
            m_grid.DrawFloatedCells(*this);
        });
    }

private:
    CGXGridView& m_grid;
};

// The header of a grid or of a frozen pane: a covered block of header cells
// (columns of row 0, rows of column 0) is drawn as one section spanning the
// sections of the block that show, with the block's text; each section
// paints its own part of the span, so the span scrolls and clips as the
// sections do.
class CGXHeaderView : public QHeaderView
{
public:
    CGXHeaderView(Qt::Orientation orientation, CGXGridView& grid, QWidget* parent)
        : QHeaderView(orientation, parent), m_grid(grid)
    {
    }

    // The grid holds its headers to one size each (the header row's height,
    // the header column's width), and the table asks for this size at every
    // layout: measuring the text of up to 200 sections for an answer the
    // fixed size overrides anyway cost each grid hundreds of header cells.
    QSize sizeHint() const override
    {
        if (orientation() == Qt::Horizontal)
            return minimumHeight() == maximumHeight() ? QSize(length(), maximumHeight()) : QHeaderView::sizeHint();
        return minimumWidth() == maximumWidth() ? QSize(maximumWidth(), length()) : QHeaderView::sizeHint();
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        const QRect span = SpanRect(rect, logicalIndex);
        if (span == rect && m_spanFirst == logicalIndex)
        {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
        QHeaderView::paintSection(painter, span, m_spanFirst);
        painter->restore();
    }

private:
    // The rectangle of the covered block the section lies in (the section's
    // own when it lies in none); m_spanFirst names the block's first section.
    QRect SpanRect(const QRect& rect, int logicalIndex) const
    {
        m_spanFirst = logicalIndex;
        const auto place = static_cast<ROWCOL>(logicalIndex + 1);
        const bool across = orientation() == Qt::Horizontal;
        CGXRange block;
        if (!m_grid.GetCoveredCellsRowCol(across ? 0 : place, across ? place : 0, block) || !block.valid)
            return rect;
        const ROWCOL first = across ? block.left : block.top;
        const ROWCOL last = std::min<ROWCOL>(across ? block.right : block.bottom, static_cast<ROWCOL>(count()));
        if (first < 1 || first >= last)
            return rect;
        int start = 0;
        int end = 0;
        bool any = false;
        for (ROWCOL section = first; section <= last; ++section)
        {
            const int index = static_cast<int>(section - 1);
            if (isSectionHidden(index))
                continue;
            const int position = sectionViewportPosition(index);
            start = any ? std::min(start, position) : position;
            end = any ? std::max(end, position + sectionSize(index)) : position + sectionSize(index);
            any = true;
        }
        if (!any)
            return rect;
        m_spanFirst = static_cast<int>(first - 1);
        return across ? QRect(start, rect.top(), end - start, rect.height())
                      : QRect(rect.left(), start, rect.width(), end - start);
    }

    CGXGridView& m_grid;
    mutable int m_spanFirst = 0;
};

// The application's style, but with the grid lines in the grid's colour.
class CGXGridLineStyle : public QProxyStyle
{
public:
    explicit CGXGridLineStyle(CGXGridView& grid) : m_grid(grid) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_Table_GridLineColor)
            return static_cast<int>(
                ToQColor(m_grid.GetParam()->GetProperties().GetColour(gridmodel::CGXProperties::colourGridLines))
                    .rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    CGXGridView& m_grid;
};

QString OverlayStyleSheet(const QColor& gridLines)
{
    return QStringLiteral("QTableView { border: none; gridline-color: %1; }").arg(gridLines.name());
}

// Measures text with the font a cell of the style is drawn with at zoom 100.
class CGXFontMeasurer : public gridmodel::IGXTextMeasurer
{
public:
    explicit CGXFontMeasurer(const QWidget& view) : m_view(view) {}
    std::pair<int32_t, int32_t> MeasureText(const std::wstring& text, const gridmodel::CGXFont& font) const override
    {
        CGXStyle style;
        style.SetFont(font);
        const QFontMetrics metrics(GridViewFont(style, 100, m_view.font()));
        const QStringList lines = ToQString(text).split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return {widest, static_cast<int32_t>(metrics.height() * lines.size())};
    }

private:
    const QWidget& m_view;
};
}

namespace
{
// The text as a cell with the ellipsis attribute shows it in the rectangle.
QString ElideCellText(const QFontMetrics& metrics, const QRect& rect, int flags, const QString& text)
{
    if (metrics.boundingRect(rect, flags, text).width() <= rect.width() &&
        metrics.boundingRect(rect, flags, text).height() <= rect.height())
        return text;
    if (!(flags & Qt::TextWordWrap))
    {
        // Each line on its own ends where the cell does.
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = metrics.elidedText(line, Qt::ElideRight, rect.width());
        return lines.join(QLatin1Char('\n'));
    }
    // Wrapped: as many words as fit in the lines the cell has room for, the
    // last line ending in the ellipsis.
    const int lineCount = std::max(1, rect.height() / std::max(1, metrics.lineSpacing()));
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    int word = 0;
    while (word < words.size() && lines.size() < lineCount - 1)
    {
        const QString longer = line.isEmpty() ? words[word] : line + QLatin1Char(' ') + words[word];
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > rect.width())
        {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line = longer;
        ++word;
    }
    if (lines.size() < lineCount - 1 && word == words.size())
        return text;
    QString rest = line;
    for (; word < words.size(); ++word)
        rest += (rest.isEmpty() ? QString() : QStringLiteral(" ")) + words[word];
    lines.push_back(metrics.elidedText(rest, Qt::ElideRight, rect.width()));
    return lines.join(QLatin1Char('\n'));
}
}

namespace
{
// The part of a cell's text that can show in the rectangle, so that a long
// text (a formula's result may hold 32,767 characters) is not laid out in
// full for the few characters a cell shows: each line of a text drawn on one
// line keeps the characters at the side the cell shows (its start, or its
// end when right-aligned and not elided), several times more characters
// that take width than the cell is pixels wide. Wrapped and centred text, and text with right-to-left
// characters or length variants, whose visible part depends on the whole,
// is kept as it is.
QString VisibleCellText(const QString& text, const QRect& rect, int flags, bool elide)
{
    const qsizetype keep = 4 * qsizetype{std::max(rect.width(), 0)} + 256;
    if (text.size() <= keep || (flags & Qt::TextWordWrap) || (flags & Qt::AlignHCenter))
        return text;
    const bool fromEnd = !elide && (flags & Qt::AlignRight);
    // Read by whole characters: some right-to-left scripts lie outside the
    // basic plane, and each half of such a character reads as left-to-right
    // on its own. A text of several length variants (separated by U+009C)
    // shows the first that fits, which may lie past any part kept.
    for (const char32_t ch : text.toUcs4())
    {
        const QChar::Direction direction = QChar::direction(ch);
        if (ch == 0x9C || direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirRLE ||
            direction == QChar::DirRLO || direction == QChar::DirRLI)
            return text;
    }
    // Each line keeps its part, and every line break (Qt breaks at the line
    // and paragraph separators as at a new line) is kept.
    const auto breaksLine = [](QChar ch) {
        return ch == QLatin1Char('\n') || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator;
    };
    const auto takesWidth = [](QChar ch) {
        const QChar::Category category = ch.category();
        return category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing &&
               category != QChar::Other_Format && category != QChar::Other_Control;
    };
    QString shown;
    for (qsizetype start = 0; start <= text.size();)
    {
        qsizetype end = start;
        while (end < text.size() && !breaksLine(text[end]))
            ++end;
        // Marks, format and control characters take no width of their own:
        // they do not count towards what is kept.
        qsizetype from = start;
        qsizetype to = end;
        qsizetype counted = 0;
        if (fromEnd)
        {
            for (from = end; from > start && counted < keep;)
                counted += takesWidth(text[--from]);
            // A character of two halves is kept whole or not at all.
            if (from > start && text[from].isLowSurrogate())
                ++from;
        }
        else
        {
            for (to = start; to < end && counted < keep; ++to)
                counted += takesWidth(text[to]);
            if (to < end && text[to - 1].isHighSurrogate())
                --to;
        }
        shown += QStringView(text).sliced(from, to - from);
        if (end < text.size())
            shown += text[end];
        start = end + 1;
    }
    return shown;
}
}

// The base control: the standard edit.
void CGXControl::Draw(QPainter& painter, const QRect& rect, ROWCOL, ROWCOL, const CGXStyle& style,
                      const std::wstring& text, bool selected)
{
    if (style.GetIncludeInterior())
        painter.fillRect(rect, ToQColor(style.GetInterior().GetColour()));
    if (selected)
        painter.fillRect(rect, QColor(0, 0, 128, 60));
    painter.setPen(ToQColor(style.GetIncludeTextColour() ? style.GetTextColour() : RGB(0, 0, 0)));
    if (const QPixmap picture = CellPicture(text); !picture.isNull())
    {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawPixmap(CellPictureRect(rect, picture.size(), style), picture);
        painter.restore();
    }
    else
    {
        // A row is the font's height and its grid line: the text takes the
        // cell's whole height, so that its descenders and underline show.
        const QRect inner = rect.adjusted(2, 0, -2, 0);
        int flags = static_cast<int>(GridViewAlignment(style));
        if (style.GetWrapText())
            flags |= Qt::TextWordWrap;
        const auto* ellipsis = style.GetUserAttribute(GX_IDS_UA_ELLIPSISTYPE);
        const bool elide = ellipsis && !ellipsis->GetValue().empty() && ellipsis->GetValue() != L"0";
        const QString shown = VisibleCellText(ToQString(text), inner, flags, elide);
        painter.drawText(inner, flags, elide ? ElideCellText(painter.fontMetrics(), inner, flags, shown) : shown);
    }
    for (int border = 0; border < 4; ++border)
    {
        const auto type = static_cast<gridmodel::GXBorderType>(border);
        if (!style.GetIncludeBorders(type) || style.GetBorders(type).GetStyle() == gridmodel::CGXPen::nullLine)
            continue;
        const gridmodel::CGXPen& pen = style.GetBorders(type);
        painter.setPen(QPen(ToQColor(pen.GetColour()), pen.GetWidth()));
        const QRect r = rect.adjusted(0, 0, -1, -1);
        switch (type)
        {
        case gridmodel::borderLeft: painter.drawLine(r.topLeft(), r.bottomLeft()); break;
        case gridmodel::borderRight: painter.drawLine(r.topRight(), r.bottomRight()); break;
        case gridmodel::borderTop: painter.drawLine(r.topLeft(), r.topRight()); break;
        case gridmodel::borderBottom: painter.drawLine(r.bottomLeft(), r.bottomRight()); break;
        }
    }
}

bool ParseCellPictureText(const std::wstring& text, uint32_t& id)
{
    static constexpr std::wstring_view kOpen = L"#BMP(";
    if (text.size() < kOpen.size() + 2 || text.compare(0, kOpen.size(), kOpen) != 0 || text.back() != L')')
        return false;
    const size_t last = text.size() - 1;
    // Decimal digits only, and no more than fit in 32 bits.
    if (last - kOpen.size() > 9)
        return false;
    uint32_t number = 0;
    for (size_t i = kOpen.size(); i < last; ++i)
    {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        number = number * 10 + static_cast<uint32_t>(text[i] - L'0');
    }
    id = number;
    return true;
}

QPixmap CellPicture(const std::wstring& text)
{
    uint32_t id = 0;
    if (!ParseCellPictureText(text, id))
        return {};
    const auto package = platform::GetResourcePackage();
    if (!package)
        return {};
    // Bitmaps are made once per package: a new package starts a new
    // generation of cache keys.
    static std::weak_ptr<const platform::CResourcePackage> cachedFrom;
    static uint64_t generation = 0;
    if (cachedFrom.lock() != package)
    {
        cachedFrom = package;
        ++generation;
    }
    const QString key = QStringLiteral("zentry-cell-bitmap/%1/%2").arg(generation).arg(id);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = LoadBitmapResource(id);
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

QRect CellPictureRect(const QRect& cell, const QSize& picture, const CGXStyle& style)
{
    const int w = cell.width();
    const int h = cell.height();
    if (picture.isEmpty() || w <= 0 || h <= 0)
        return {};
    // The largest size that fits with the picture's proportions.
    const int height = static_cast<int>(std::min<int64_t>(int64_t{w} * picture.height() / picture.width(), h));
    const int width = static_cast<int>(int64_t{height} * picture.width() / picture.height());
    int x = 0;
    if (style.GetIncludeHorizontalAlignment())
    {
        if (style.GetHorizontalAlignment() == gridmodel::GXHorizontalAlignment::centre)
            x = w / 2 - width / 2;
        else if (style.GetHorizontalAlignment() == gridmodel::GXHorizontalAlignment::right)
            x = w - width;
    }
    int y = 0;
    if (style.GetIncludeVerticalAlignment())
    {
        if (style.GetVerticalAlignment() == gridmodel::GXVerticalAlignment::centre)
            y = h / 2 - height / 2;
        else if (style.GetVerticalAlignment() == gridmodel::GXVerticalAlignment::bottom)
            y = h - height;
    }
    return QRect(cell.left() + x, cell.top() + y, width, height);
}

QWidget* CGXControl::CreateEditor(QWidget* parent, const CGXStyle&) { return new QLineEdit(parent); }

void CGXControl::SetValue(QWidget* editor, const std::wstring& value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(ToQString(value));
}

std::wstring CGXControl::GetValue(QWidget* editor) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    return edit ? FromQString(edit->text()) : std::wstring();
}

bool CGXControl::Store(CGXGridView& grid, ROWCOL row, ROWCOL col, const std::wstring& value)
{
    return grid.SetValueRange(CGXRange(row, col), value);
}

bool CGXControl::SetControlText(CGXGridView& grid, ROWCOL row, ROWCOL col, const std::wstring& text)
{
    CGXStyle value;
    value.SetValue(text);
    return grid.StoreStyleRowCol(row, col, &value, gridmodel::modifyOverride, 0);
}

// The model.
int CGXGridTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(std::min<ROWCOL>(m_view.GetRowCount(), INT32_MAX));
}

int CGXGridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(std::min<ROWCOL>(m_view.GetColCount(), INT32_MAX));
}

QVariant CGXGridTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto row = static_cast<ROWCOL>(index.row() + 1);
    const auto col = static_cast<ROWCOL>(index.column() + 1);
    switch (role)
    {
    case Qt::DisplayRole: return ToQString(m_view.GetCellText(row, col));
    case Qt::EditRole: return ToQString(m_view.GetExpressionRowCol(row, col));
    case Qt::FontRole: return GridViewFont(m_view.LookupStyleRowCol(row, col), m_view.GetZoom(), m_view.font());
    default: return {};
    }
}

QVariant CGXGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole)
    {
        const auto place = static_cast<ROWCOL>(section + 1);
        return ToQString(orientation == Qt::Horizontal ? m_view.GetCellText(0, place) : m_view.GetCellText(place, 0));
    }
    if (role == Qt::FontRole)
    {
        // Header cells are drawn with their own style's font, as cells are.
        const auto place = static_cast<ROWCOL>(section + 1);
        return GridViewFont(orientation == Qt::Horizontal ? m_view.LookupStyleRowCol(0, place)
                                                          : m_view.LookupStyleRowCol(place, 0),
                            m_view.GetZoom(), m_view.font());
    }
    return {};
}

Qt::ItemFlags CGXGridTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const auto row = static_cast<ROWCOL>(index.row() + 1);
    const auto col = static_cast<ROWCOL>(index.column() + 1);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CGXStyle style = m_view.LookupStyleRowCol(row, col);
    if (CGXControl* control = m_view.GetControl(row, col); control && control->CanEdit(style))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CGXGridTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const auto row = static_cast<ROWCOL>(index.row() + 1);
    const auto col = static_cast<ROWCOL>(index.column() + 1);
    CGXControl* control = m_view.GetControl(row, col);
    return control && control->Store(m_view, row, col, FromQString(value.toString()));
}

void CGXGridTableModel::Reset()
{
    beginResetModel();
    endResetModel();
}

void CGXGridTableModel::CellsChanged(const CGXRange& range)
{
    if (!range.valid || rowCount() == 0 || columnCount() == 0)
        return;
    const int top = static_cast<int>(std::max<ROWCOL>(range.top, 1)) - 1;
    const int left = static_cast<int>(std::max<ROWCOL>(range.left, 1)) - 1;
    const int bottom = static_cast<int>(std::min<ROWCOL>(range.bottom, static_cast<ROWCOL>(rowCount()))) - 1;
    const int right = static_cast<int>(std::min<ROWCOL>(range.right, static_cast<ROWCOL>(columnCount()))) - 1;
    if (top > bottom || left > right)
        return;
    // The cell being edited keeps what the user typed: the change reaches
    // the cells around it, not its editor (its value shows once the edit
    // ends).
    const QModelIndex edited = m_view.IsCurrentCellEditing() ? m_view.currentIndex() : QModelIndex();
    if (!edited.isValid() || edited.row() < top || edited.row() > bottom || edited.column() < left ||
        edited.column() > right)
    {
        emit dataChanged(index(top, left), index(bottom, right));
        return;
    }
    const int row = edited.row();
    const int col = edited.column();
    if (top < row)
        emit dataChanged(index(top, left), index(row - 1, right));
    if (row < bottom)
        emit dataChanged(index(row + 1, left), index(bottom, right));
    if (left < col)
        emit dataChanged(index(row, left), index(row, col - 1));
    if (col < right)
        emit dataChanged(index(row, col + 1), index(row, right));
}

// The delegate.
void CGXControlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto row = static_cast<ROWCOL>(index.row() + 1);
    const auto col = static_cast<ROWCOL>(index.column() + 1);
    const CGXStyle style = m_view.LookupStyleRowCol(row, col);
    CGXControl* control = m_view.GetControl(row, col);
    painter->save();
    painter->setFont(GridViewFont(style, m_view.GetZoom(), m_view.font()));
    if (control)
        control->Draw(*painter, option.rect, row, col, style, m_view.GetCellText(row, col),
                      option.state.testFlag(QStyle::State_Selected));
    painter->restore();
}

QWidget* CGXControlDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto row = static_cast<ROWCOL>(index.row() + 1);
    const auto col = static_cast<ROWCOL>(index.column() + 1);
    CGXControl* control = m_view.GetControl(row, col);
    if (!control)
        return nullptr;
    QWidget* editor = control->CreateEditor(parent, m_view.LookupStyleRowCol(row, col));
    if (editor)
    {
        editor->setProperty("gxControl", static_cast<qulonglong>(control->GetId()));
        editor->setFont(GridViewFont(m_view.LookupStyleRowCol(row, col), m_view.GetZoom(), m_view.font()));
    }
    return editor;
}

void CGXControlDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const auto row = static_cast<ROWCOL>(index.row() + 1);
    const auto col = static_cast<ROWCOL>(index.column() + 1);
    if (CGXControl* control = m_view.GetControl(row, col))
        control->SetValue(editor, m_view.GetExpressionRowCol(row, col));
}

void CGXControlDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const auto row = static_cast<ROWCOL>(index.row() + 1);
    const auto col = static_cast<ROWCOL>(index.column() + 1);
    CGXControl* control = m_view.GetControl(row, col);
    if (!control)
        return;
    model->setData(index, ToQString(control->GetValue(editor)), Qt::EditRole);
    control->OnEndEditing(m_view);
}

bool CGXControlDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const auto id = static_cast<uint32_t>(object->property("gxControl").toULongLong());
        if (CGXControl* control = m_view.GetRegisteredControl(id); control && text.size() == 1 && text[0].isPrint() &&
                                                                   !control->ValidateChar(text[0].unicode()))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// The view.
CGXGridView::CGXGridView(QWidget* parent)
    : QTableView(parent), m_model(std::make_unique<CGXGridTableModel>(*this)),
      m_delegate(std::make_unique<CGXControlDelegate>(*this)), m_fontMeasurer(std::make_unique<CGXFontMeasurer>(*this))
{
    setHorizontalHeader(new CGXHeaderView(Qt::Horizontal, *this, this));
    setVerticalHeader(new CGXHeaderView(Qt::Vertical, *this, this));
    RegisterControl(std::make_unique<CGXControl>(GX_IDS_CTRL_EDIT));
    RegisterControl(std::make_unique<CGXStaticControl>());
    RegisterControl(std::make_unique<CGXComboControl>());
    RegisterControl(std::make_unique<CGXDateTimeControl>());
    setModel(m_model.get());
    setItemDelegate(m_delegate.get());
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_syncing || !current.isValid())
            return;
        auto row = static_cast<ROWCOL>(current.row() + 1);
        auto col = static_cast<ROWCOL>(current.column() + 1);
        if (CGXRange run; GetMergedCellsRowCol(row, col, run))
        {
            row = run.top;
            col = run.left;
        }
        CGXGridCore::SetCurrentCell(row, col, gridmodel::kUpdateNone);
        InitCurrentCellControl(row, col);
        OnUserMovedCurrentCell(row, col);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing)
            return;
        gridmodel::CGXRangeList& list = GetParam()->GetRangeList();
        list.clear();
        for (const QItemSelectionRange& range : selectionModel()->selection())
            list.push_back(CGXRange(static_cast<ROWCOL>(range.top() + 1), static_cast<ROWCOL>(range.left() + 1),
                                    static_cast<ROWCOL>(range.bottom() + 1), static_cast<ROWCOL>(range.right() + 1)));
    });
    // Anything else put on the clipboard ends a pending cut.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (GetParam() && GetParam()->IsCutPending())
            IsCutPending();
    });
    SyncLayout();
}

CGXGridView::~CGXGridView()
{
    // The overlays and the view itself must let go of the model and the
    // delegate before they go.
    for (QTableView** overlay : {&m_frozenRows, &m_frozenCols, &m_frozenCorner})
    {
        QTableView* gone = *overlay;
        *overlay = nullptr;
        delete gone;
    }
    setModel(nullptr);
    // The grid-line style goes before the view does.
    setStyle(QApplication::style());
}

void CGXGridView::RegisterControl(std::unique_ptr<CGXControl> control)
{
    if (control)
    {
        const uint32_t id = control->GetId();
        m_controls[id] = std::move(control);
    }
}

CGXControl* CGXGridView::GetRegisteredControl(uint32_t id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second.get();
}

CGXControl* CGXGridView::GetControl(ROWCOL row, ROWCOL col)
{
    const CGXStyle style = LookupStyleRowCol(row, col);
    if (style.GetIncludeControl())
        if (CGXControl* control = GetRegisteredControl(style.GetControl()))
            return control;
    return GetRegisteredControl(GX_IDS_CTRL_EDIT);
}

int CGXGridView::Zoomed(int pixels) const { return static_cast<int>(static_cast<int64_t>(pixels) * GetZoom() / 100); }

void CGXGridView::ApplyAxes(QTableView& view)
{
    const ROWCOL rows = GetRowCount();
    const ROWCOL cols = GetColCount();
    const bool rowsOnly = &view == m_frozenRows || &view == m_frozenCorner;
    const bool colsOnly = &view == m_frozenCols || &view == m_frozenCorner;
    for (ROWCOL r = 1; r <= rows; ++r)
    {
        const bool hidden = IsRowHidden(r) || (rowsOnly && r > GetFrozenRows());
        view.setRowHidden(static_cast<int>(r - 1), hidden);
        if (!hidden)
            view.setRowHeight(static_cast<int>(r - 1), Zoomed(GetRowHeight(r)));
    }
    for (ROWCOL c = 1; c <= cols; ++c)
    {
        const bool hidden = IsColHidden(c) || (colsOnly && c > GetFrozenCols());
        view.setColumnHidden(static_cast<int>(c - 1), hidden);
        if (!hidden)
            view.setColumnWidth(static_cast<int>(c - 1), Zoomed(GetColWidth(c)));
    }
    const int headerHeight = Zoomed(GetRowHeight(0));
    const int headerWidth = Zoomed(GetColWidth(0));
    const bool headersResized =
        view.horizontalHeader()->maximumHeight() != headerHeight || view.verticalHeader()->maximumWidth() != headerWidth;
    view.horizontalHeader()->setFixedHeight(headerHeight);
    view.verticalHeader()->setFixedWidth(headerWidth);
    // The cells' area starts where the headers end: the view places it anew
    // (a header shown again would otherwise cover the first column or row).
    if (headersResized)
        QMetaObject::invokeMethod(&view, "updateGeometries", Qt::DirectConnection);
    QFont headerFont = font();
    headerFont.setPointSizeF(10.0 * GetZoom() / 100.0);
    view.horizontalHeader()->setFont(headerFont);
    view.verticalHeader()->setFont(headerFont);
}

void CGXGridView::ApplySpans(QTableView& view)
{
    if (&view == this)
    {
        m_appliedMerged = m_mergedSpans;
        m_appliedCovered = GetParam()->GetCoveredCells();
        m_spansApplied = true;
    }
    view.clearSpans();
    const auto span = [&view](const CGXRange& block) {
        if (block.valid && block.top >= 1 && block.left >= 1)
            view.setSpan(static_cast<int>(block.top - 1), static_cast<int>(block.left - 1),
                         static_cast<int>(block.bottom - block.top + 1), static_cast<int>(block.right - block.left + 1));
    };
    for (const CGXRange& block : GetParam()->GetCoveredCells())
        span(block);
    for (const CGXRange& block : m_mergedSpans)
        span(block);
}

void CGXGridView::ApplySpansToAll()
{
    ComputeMergedSpans();
    ApplySpans(*this);
    for (QTableView* overlay : {m_frozenRows, m_frozenCols, m_frozenCorner})
        if (overlay)
            ApplySpans(*overlay);
}

bool CGXGridView::ApplySpansWhenChanged()
{
    ComputeMergedSpans();
    if (m_spansApplied && m_appliedMerged == m_mergedSpans && m_appliedCovered == GetParam()->GetCoveredCells())
        return false;
    ApplySpans(*this);
    for (QTableView* overlay : {m_frozenRows, m_frozenCols, m_frozenCorner})
        if (overlay)
            ApplySpans(*overlay);
    return true;
}

void CGXGridView::UpdateRowsOf(const CGXRange& range)
{
    if (!range.IsValid() || !(range.IsCells() || range.IsRows()) || range.top == 0 || range.top > range.bottom)
    {
        viewport()->update();
        return;
    }
    ROWCOL top = range.top;
    ROWCOL bottom = std::min(range.bottom, GetRowCount());
    // A span cut by the rows is painted whole; widening to one may cut
    // another.
    for (bool widened = true; widened && top <= bottom;)
    {
        widened = false;
        for (const auto* blocks : {&m_appliedMerged, &m_appliedCovered})
            for (const CGXRange& block : *blocks)
                if (block.valid && block.top <= bottom && block.bottom >= top &&
                    (block.top < top || block.bottom > bottom))
                {
                    top = std::min(top, block.top);
                    bottom = std::max(bottom, block.bottom);
                    widened = true;
                }
    }
    if (top > bottom || top == 0)
        return;
    // Rows scrolled out of view lie outside the viewport, which clips. A
    // thick border (up to 4 pixels wide, drawn about the cell's edge) reaches
    // 2 pixels into the row above: those pixels are painted again too.
    constexpr int kBorderReach = 2;
    const int first = rowViewportPosition(static_cast<int>(top - 1)) - kBorderReach;
    const int last = rowViewportPosition(static_cast<int>(bottom - 1)) + rowHeight(static_cast<int>(bottom - 1)) +
                     kBorderReach;
    viewport()->update(QRect(0, first, viewport()->width(), last - first));
}

void CGXGridView::ComputeMergedSpans()
{
    m_mergedSpans.clear();
    const ROWCOL rows = GetRowCount();
    const ROWCOL cols = GetColCount();
    if (GetMergeCellsMode() == gxnMergeDisable || rows == 0 || cols == 0)
        return;
    // The cells in view and a margin around them, at most a fixed area, so
    // that a large grid costs no more than a small one; scrolling looks again.
    constexpr ROWCOL kRowMargin = 64;
    constexpr ROWCOL kColMargin = 16;
    constexpr ROWCOL kMaxRows = 256;
    constexpr ROWCOL kMaxCols = 96;
    const auto around = [](int first, int last, ROWCOL count, ROWCOL margin, ROWCOL most) {
        const ROWCOL from = first < 0 ? 1 : static_cast<ROWCOL>(first) + 1;
        ROWCOL to = last < 0 ? count : static_cast<ROWCOL>(last) + 1;
        const ROWCOL start = from > margin ? from - margin : 1;
        to = std::min({count, to + margin, start + most - 1});
        return std::pair<ROWCOL, ROWCOL>(start, std::max(start, to));
    };
    const auto [top, bottom] = around(rowAt(0), rowAt(viewport()->height() - 1), rows, kRowMargin, kMaxRows);
    const auto [left, right] = around(columnAt(0), columnAt(viewport()->width() - 1), cols, kColMargin, kMaxCols);
    std::set<std::pair<ROWCOL, ROWCOL>> found;
    const auto scan = [&](ROWCOL fromRow, ROWCOL toRow, ROWCOL fromCol, ROWCOL toCol) {
        for (ROWCOL r = fromRow; r <= toRow && r <= rows; ++r)
            for (ROWCOL c = fromCol; c <= toCol && c <= cols; ++c)
            {
                CGXRange run;
                if (!GetMergedCellsRowCol(r, c, run))
                    continue;
                if (found.insert({run.top, run.left}).second)
                    m_mergedSpans.push_back(run);
                // The rest of a run across is the same run.
                c = std::max(c, run.right);
            }
    };
    scan(top, bottom, left, right);
    // The frozen rows and columns show whatever the scrolling.
    const ROWCOL frozenRows = std::min(GetFrozenRows(), kMaxRows);
    const ROWCOL frozenCols = std::min(GetFrozenCols(), kMaxCols);
    if (frozenRows > 0)
        scan(1, frozenRows, left, right);
    if (frozenCols > 0)
        scan(top, bottom, 1, frozenCols);
    if (frozenRows > 0 && frozenCols > 0)
        scan(1, frozenRows, 1, frozenCols);
}

int32_t CGXGridView::CalcTextWidth(const std::wstring& text, const CGXStyle& style)
{
    // A picture is drawn to fit its cell and never floats over others.
    if (!CellPicture(text).isNull())
        return 0;
    // The control leaves two pixels on each side.
    return m_fontMeasurer->MeasureText(text, style.GetFont()).first + 4;
}

void CGXGridView::EnableCellSizeCalculation(bool enable)
{
    m_cellSizeCalculation = enable;
    SetTextMeasurer(enable ? m_fontMeasurer.get() : nullptr);
}

void CGXGridView::ApplyProperties(QTableView& view)
{
    const gridmodel::CGXProperties& properties = GetParam()->GetProperties();
    const QColor lines = ToQColor(properties.GetColour(gridmodel::CGXProperties::colourGridLines));
    if (&view == this)
    {
        if (!m_gridStyle)
            m_gridStyle = std::make_unique<CGXGridLineStyle>(*this);
        if (style() != m_gridStyle.get())
            setStyle(m_gridStyle.get());
    }
    else
        // The frozen panes draw through their style sheet, which names the colour.
        view.setStyleSheet(OverlayStyleSheet(lines));
    // The area beyond the cells shows the background colour.
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, ToQColor(properties.GetColour(gridmodel::CGXProperties::colourBackground)));
    view.setPalette(palette);
    view.setShowGrid(properties.GetSwitch(gridmodel::CGXProperties::displayVertLines) ||
                     properties.GetSwitch(gridmodel::CGXProperties::displayHorzLines));
}

void CGXGridView::DrawFloatedCells(QTableView& view)
{
    if (GetFloatCellsMode() == gxnFloatDisable || GetRowCount() == 0 || GetColCount() == 0)
        return;
    QWidget* port = view.viewport();
    const int firstRow = std::max(view.rowAt(0), 0);
    int lastRow = view.rowAt(port->height() - 1);
    if (lastRow < 0)
        lastRow = static_cast<int>(std::min<ROWCOL>(GetRowCount(), INT32_MAX)) - 1;
    const int firstCol = std::max(view.columnAt(0), 0);
    int lastCol = view.columnAt(port->width() - 1);
    if (lastCol < 0)
        lastCol = static_cast<int>(std::min<ROWCOL>(GetColCount(), INT32_MAX)) - 1;
    QPainter painter(port);
    const QColor base = port->palette().color(QPalette::Base);
    for (int r = firstRow; r <= lastRow; ++r)
    {
        if (view.isRowHidden(r))
            continue;
        const auto row = static_cast<ROWCOL>(r + 1);
        for (const CGXRange& range :
             GetFloatedCellsInRow(row, static_cast<ROWCOL>(firstCol + 1), static_cast<ROWCOL>(lastCol + 1)))
        {
            QRect area;
            ROWCOL source = 0;
            for (ROWCOL c = range.left; c <= range.right; ++c)
            {
                if (!view.isColumnHidden(static_cast<int>(c - 1)))
                    area |= view.visualRect(m_model->index(r, static_cast<int>(c - 1)));
                if (source == 0 && !GetCellText(row, c).empty())
                    source = c;
            }
            CGXControl* control = source ? GetControl(row, source) : nullptr;
            if (area.isEmpty() || !control)
                continue;
            // The grid lines around the range stay; those inside it go.
            const QRect inner = area.adjusted(0, 0, -1, -1);
            const CGXStyle style = LookupStyleRowCol(row, source);
            painter.save();
            painter.setClipRect(inner);
            painter.fillRect(inner, base);
            painter.setFont(GridViewFont(style, GetZoom(), font()));
            control->Draw(painter, inner, row, source, style, GetCellText(row, source), false);
            for (ROWCOL c = range.left; c <= range.right; ++c)
            {
                const QModelIndex index = m_model->index(r, static_cast<int>(c - 1));
                if (view.selectionModel() && view.selectionModel()->isSelected(index))
                    painter.fillRect(view.visualRect(index) & inner, QColor(0, 0, 128, 60));
            }
            painter.restore();
        }
    }
}

QTableView* CGXGridView::MakeOverlay()
{
    auto* overlay = new CGXFrozenPaneView(*this);
    overlay->setHorizontalHeader(new CGXHeaderView(Qt::Horizontal, *this, overlay));
    overlay->setVerticalHeader(new CGXHeaderView(Qt::Vertical, *this, overlay));
    overlay->setModel(m_model.get());
    overlay->setSelectionModel(selectionModel());
    overlay->setItemDelegate(new CGXControlDelegate(*this));
    overlay->itemDelegate()->setParent(overlay);
    overlay->setFocusPolicy(Qt::NoFocus);
    overlay->setEditTriggers(editTriggers());
    overlay->setSelectionMode(selectionMode());
    overlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->horizontalHeader()->setMinimumSectionSize(0);
    overlay->verticalHeader()->setMinimumSectionSize(0);
    // Sizes come from the grid: a drag on a pane's header would size the
    // pane's section alone.
    overlay->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    overlay->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    overlay->setFrameShape(QFrame::NoFrame);
    overlay->setStyleSheet(OverlayStyleSheet(
        ToQColor(GetParam()->GetProperties().GetColour(gridmodel::CGXProperties::colourGridLines))));
    overlay->viewport()->installEventFilter(this);
    overlay->viewport()->setMouseTracking(m_cellTips != nullptr);
    overlay->viewport()->setAcceptDrops(m_dropTargetFlags != 0);
    overlay->show();
    return overlay;
}

void CGXGridView::SyncLayout()
{
    m_syncing = true;
    m_model->Reset();
    ApplyProperties(*this);
    ApplyAxes(*this);
    ComputeMergedSpans();
    ApplySpans(*this);
    auto keep = [this](QTableView*& overlay, bool wanted) {
        if (wanted && !overlay)
            overlay = MakeOverlay();
        else if (!wanted && overlay)
        {
            // Forgotten before it goes: its deletion may lay the view out.
            QTableView* gone = overlay;
            overlay = nullptr;
            delete gone;
        }
    };
    keep(m_frozenRows, GetFrozenRows() > 0);
    keep(m_frozenCols, GetFrozenCols() > 0);
    keep(m_frozenCorner, GetFrozenRows() > 0 && GetFrozenCols() > 0);
    if (m_frozenRows)
    {
        m_frozenRows->horizontalHeader()->hide();
        ApplyProperties(*m_frozenRows);
        ApplyAxes(*m_frozenRows);
        ApplySpans(*m_frozenRows);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_frozenRows->horizontalScrollBar(),
                &QScrollBar::setValue, Qt::UniqueConnection);
    }
    if (m_frozenCols)
    {
        m_frozenCols->verticalHeader()->hide();
        ApplyProperties(*m_frozenCols);
        ApplyAxes(*m_frozenCols);
        ApplySpans(*m_frozenCols);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozenCols->verticalScrollBar(),
                &QScrollBar::setValue, Qt::UniqueConnection);
    }
    if (m_frozenCorner)
    {
        m_frozenCorner->horizontalHeader()->hide();
        m_frozenCorner->verticalHeader()->hide();
        ApplyProperties(*m_frozenCorner);
        ApplyAxes(*m_frozenCorner);
        ApplySpans(*m_frozenCorner);
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && row >= 1 && col >= 1 && row <= GetRowCount() && col <= GetColCount())
        setCurrentIndex(m_model->index(static_cast<int>(row - 1), static_cast<int>(col - 1)));
    m_syncing = false;
    PlaceOverlays();
    viewport()->update();
}

void CGXGridView::UpdateScrollbars()
{
    // Before the window shows, the view has no size to scroll in (and no
    // line at its top to take the top row from).
    if (!isVisible())
    {
        m_scrollWhenShown = true;
        return;
    }
    m_scrollWhenShown = false;
    updateGeometries();
    // Scrolled by whole lines, a scroll bar counts the lines shown before
    // the first one in the window.
    const auto shownBefore = [](const QHeaderView& header, ROWCOL line) {
        int shown = 0;
        for (int index = 0; index + 1 < static_cast<int64_t>(line) && index < header.count(); ++index)
            if (!header.isSectionHidden(index))
                ++shown;
        return shown;
    };
    // Both first: scrolling either way takes both from what the window shows.
    const int rows = shownBefore(*verticalHeader(), GetTopRow());
    const int cols = shownBefore(*horizontalHeader(), GetLeftCol());
    verticalScrollBar()->setValue(rows);
    horizontalScrollBar()->setValue(cols);
    PlaceOverlays();
}

void CGXGridView::PlaceOverlays()
{
    const int frame = frameWidth();
    const int headerWidth = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    const int headerHeight = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    int rowsHeight = 0;
    for (ROWCOL r = 1; r <= GetFrozenRows() && r <= GetRowCount(); ++r)
        rowsHeight += isRowHidden(static_cast<int>(r - 1)) ? 0 : rowHeight(static_cast<int>(r - 1));
    int colsWidth = 0;
    for (ROWCOL c = 1; c <= GetFrozenCols() && c <= GetColCount(); ++c)
        colsWidth += isColumnHidden(static_cast<int>(c - 1)) ? 0 : columnWidth(static_cast<int>(c - 1));
    if (m_frozenRows)
    {
        m_frozenRows->setGeometry(frame, frame + headerHeight, headerWidth + viewport()->width(), rowsHeight);
        m_frozenRows->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
        m_frozenRows->raise();
    }
    if (m_frozenCols)
    {
        m_frozenCols->setGeometry(frame + headerWidth, frame, colsWidth, headerHeight + viewport()->height());
        m_frozenCols->horizontalHeader()->setFixedHeight(headerHeight);
        m_frozenCols->verticalScrollBar()->setValue(verticalScrollBar()->value());
        m_frozenCols->raise();
    }
    if (m_frozenCorner)
    {
        m_frozenCorner->setGeometry(frame + headerWidth, frame + headerHeight, colsWidth, rowsHeight);
        m_frozenCorner->raise();
    }
}

int CGXGridView::HitTest(const QPoint& point, ROWCOL& row, ROWCOL& col) const
{
    row = 0;
    col = 0;
    // The frozen panes lie over the viewport: they answer first.
    for (QTableView* overlay : {m_frozenCorner, m_frozenRows, m_frozenCols})
    {
        if (!overlay)
            continue;
        const QPoint inOverlay = overlay->viewport()->mapFromGlobal(viewport()->mapToGlobal(point));
        if (overlay->viewport()->rect().contains(inOverlay))
        {
            const QModelIndex index = overlay->indexAt(inOverlay);
            if (!index.isValid())
                return GX_NOHIT;
            row = static_cast<ROWCOL>(index.row() + 1);
            col = static_cast<ROWCOL>(index.column() + 1);
            return GX_CELLHIT;
        }
    }
    if (point.y() < 0 || point.x() < 0)
    {
        const int c = columnAt(point.x());
        const int r = rowAt(point.y());
        row = point.y() < 0 ? 0 : static_cast<ROWCOL>(r + 1);
        col = point.x() < 0 ? 0 : static_cast<ROWCOL>(c + 1);
        return (point.y() < 0 && c >= 0) || (point.x() < 0 && r >= 0) ? GX_HEADERHIT : GX_NOHIT;
    }
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return GX_NOHIT;
    row = static_cast<ROWCOL>(index.row() + 1);
    col = static_cast<ROWCOL>(index.column() + 1);
    // Working out merged runs reads the cells' styles (which caches nothing
    // that a const view could tell apart).
    CGXRange block;
    if (const_cast<CGXGridView*>(this)->GetCellRangeRowCol(row, col, block))
    {
        row = block.top;
        col = block.left;
    }
    return GX_CELLHIT;
}

QRect CGXGridView::CalcRectFromRowCol(ROWCOL row, ROWCOL col) const
{
    if (row < 1 || col < 1 || row > GetRowCount() || col > GetColCount())
        return {};
    return visualRect(m_model->index(static_cast<int>(row - 1), static_cast<int>(col - 1)));
}

// Clipboard.
QString CGXGridView::RegisterClipboardFormat(const std::wstring& name)
{
    QString type = QStringLiteral("application/x-zentry-");
    for (const QChar ch : ToQString(name))
        type += ch.isLetterOrNumber() ? ch.toLower() : QLatin1Char('-');
    return type;
}

QString CGXGridView::BlockFormat() { return RegisterClipboardFormat(L"grid block"); }

std::unique_ptr<QMimeData> CGXGridView::MakeCopyData()
{
    gridmodel::CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.empty())
        return nullptr;
    return MakeCopyData(ranges.front());
}

std::unique_ptr<QMimeData> CGXGridView::MakeCopyData(const CGXRange& copied)
{
    if (!copied.valid)
        return nullptr;
    CGXRange range = copied;
    if (range.top == 0 || range.left == 0)
        range = CGXRange(std::max<ROWCOL>(range.top, 1), std::max<ROWCOL>(range.left, 1),
                         std::min(range.bottom, GetRowCount()), std::min(range.right, GetColCount()));
    auto data = std::make_unique<QMimeData>();
    data->setText(ToQString(CopyToText(range)));
    const std::vector<uint8_t> block = CopyToBlock(range);
    data->setData(BlockFormat(), QByteArray(reinterpret_cast<const char*>(block.data()),
                                            static_cast<qsizetype>(block.size())));
    OnCopyFormats(*data, range);
    return data;
}

bool CGXGridView::Copy()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        if (CGXControl* control = GetControl(row, col); control && control->Copy(*this))
            return true;
    gridmodel::CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.empty())
        return false;
    return CopyRange(ranges.front());
}

bool CGXGridView::CopyRange(const CGXRange& range)
{
    std::unique_ptr<QMimeData> data = MakeCopyData(range);
    if (!data)
        return false;
    QApplication::clipboard()->setMimeData(data.release());
    return true;
}

namespace
{
// The clipboard format that marks cells cut from a grid: the process, the
// view, its parameter object and the cut range.
QString CutSourceFormat() { return QStringLiteral("application/x-zentry-grid-cut-source"); }
}

QByteArray CGXGridView::CutMark(const CGXRange& range) const
{
    return (QString::number(QCoreApplication::applicationPid()) + QLatin1Char(':') +
            QString::number(reinterpret_cast<quintptr>(this), 16) + QLatin1Char(':') +
            QString::number(reinterpret_cast<quintptr>(GetParam()), 16) +
            QStringLiteral(":%1,%2,%3,%4,%5").arg(range.top).arg(range.left).arg(range.bottom).arg(range.right).arg(
                static_cast<int>(range.kind)))
        .toUtf8();
}

bool CGXGridView::Cut()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        if (CGXControl* control = GetControl(row, col); control && control->Cut(*this))
            return true;
    gridmodel::CGXRangeList ranges;
    if (!CanCut() || !CopyRangeList(ranges, true) || ranges.empty())
        return false;
    std::unique_ptr<QMimeData> data = MakeCopyData(ranges.front());
    if (!data)
        return false;
    CancelCut();
    data->setData(CutSourceFormat(), CutMark(ranges.front()));
    QApplication::clipboard()->setMimeData(data.release());
    // The cells stay until the paste moves them.
    gridmodel::CGXRangeList cut;
    cut.push_back(ranges.front());
    GetParam()->SetCutRanges(std::move(cut));
    viewport()->update();
    return true;
}

bool CGXGridView::IsCutPending()
{
    gridmodel::CGXGridParam* param = GetParam();
    if (!param || param->GetCutRanges().size() != 1)
        return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && data->data(CutSourceFormat()) == CutMark(param->GetCutRanges().front()))
        return true;
    // The clipboard no longer holds the cut cells: nothing waits for a paste.
    CancelCut();
    return false;
}

void CGXGridView::CancelCut()
{
    gridmodel::CGXGridParam* param = GetParam();
    if (!param || !param->IsCutPending())
        return;
    param->ClearCut();
    viewport()->update();
}

bool CGXGridView::PasteCut()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!IsCutPending() || !GetCurrentCell(row, col))
        return false;
    const CGXRange cut = GetParam()->GetCutRanges().front();
    CGXRange source = cut;
    source.ExpandRange(GetHeaderRows() + 1, GetHeaderCols() + 1, GetRowCount(), GetColCount());
    source.bottom = std::min(source.bottom, GetRowCount());
    source.right = std::min(source.right, GetColCount());
    if (source.top > source.bottom || source.left > source.right)
    {
        CancelCut();
        return false;
    }
    // Whole rows keep their columns, whole columns their rows.
    if (cut.IsRows() || cut.IsTable())
        col = source.left;
    if (cut.IsCols() || cut.IsTable())
        row = source.top;
    bool moved = true;
    if (source.top != row || source.left != col)
    {
        BeginTrans(L"PasteFromClipboard");
        moved = MoveCells(source, row, col);
        moved ? CommitTrans() : Rollback();
    }
    if (!moved)
        return false;
    CancelCut();
    QApplication::clipboard()->clear();
    return true;
}

bool CGXGridView::PasteFrom(const QMimeData& data)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col))
        return false;
    return PasteAt(data, row, col);
}

bool CGXGridView::PasteAt(const QMimeData& data, ROWCOL row, ROWCOL col, bool block, bool text)
{
    if (block && data.hasFormat(BlockFormat()))
    {
        const QByteArray bytes = data.data(BlockFormat());
        try
        {
            return PasteBlock(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()),
                              row, col);
        }
        catch (...)
        {
            // A malformed block changes nothing.
            return false;
        }
    }
    if (text && data.hasText())
        return PasteText(FromQString(data.text()), row, col);
    return false;
}

// Drag and drop.
namespace
{
// The grid a drag came from and the range it drags: the process, the view
// and the range as text. Read back only by the view that wrote it.
QString DragSourceFormat() { return QStringLiteral("application/x-zentry-grid-drag-source"); }

QString DragSourceKey(const CGXGridView& view)
{
    return QString::number(QCoreApplication::applicationPid()) + QLatin1Char(':') +
           QString::number(reinterpret_cast<quintptr>(&view), 16);
}
}

void CGXGridView::EnableOleDataSource(unsigned flags)
{
    m_dataSourceFlags = flags;
    setDragEnabled((flags & GX_DNDDRAGSELECTION) != 0 && (flags & (GX_DNDTEXT | GX_DNDSTYLES)) != 0);
}

void CGXGridView::EnableOleDropTarget(unsigned flags)
{
    m_dropTargetFlags = flags;
    setAcceptDrops(flags != 0);
    viewport()->setAcceptDrops(flags != 0);
    for (QTableView* overlay : {m_frozenCorner, m_frozenRows, m_frozenCols})
        if (overlay)
            overlay->viewport()->setAcceptDrops(flags != 0);
    setDropIndicatorShown(false);
}

std::unique_ptr<QMimeData> CGXGridView::MakeDragData()
{
    if ((m_dataSourceFlags & (GX_DNDTEXT | GX_DNDSTYLES)) == 0)
        return nullptr;
    gridmodel::CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.empty())
        return nullptr;
    CGXRange range = ranges.front();
    range = CGXRange(std::max<ROWCOL>(range.top, 1), std::max<ROWCOL>(range.left, 1),
                     std::min(range.bottom, GetRowCount()), std::min(range.right, GetColCount()));
    if (range.top > range.bottom || range.left > range.right)
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    if (m_dataSourceFlags & GX_DNDTEXT)
        data->setText(ToQString(CopyToText(range)));
    if (m_dataSourceFlags & GX_DNDSTYLES)
    {
        const std::vector<uint8_t> block = CopyToBlock(range);
        data->setData(BlockFormat(), QByteArray(reinterpret_cast<const char*>(block.data()),
                                                static_cast<qsizetype>(block.size())));
    }
    if (m_dataSourceFlags & GX_DNDPROGRAMFORMATS)
        OnCopyFormats(*data, range);
    data->setData(DragSourceFormat(), (DragSourceKey(*this) + QStringLiteral(":%1,%2,%3,%4")
                                                                  .arg(range.top)
                                                                  .arg(range.left)
                                                                  .arg(range.bottom)
                                                                  .arg(range.right))
                                          .toUtf8());
    return data;
}

bool CGXGridView::CanDrop(const QMimeData& data) const
{
    const QByteArray source = data.data(DragSourceFormat());
    const bool own = source.startsWith((DragSourceKey(*this) + QLatin1Char(':')).toUtf8());
    if (!own && (m_dropTargetFlags & GX_DNDFOREIGN) == 0)
        return false;
    return ((m_dropTargetFlags & GX_DNDSTYLES) && data.hasFormat(BlockFormat())) ||
           ((m_dropTargetFlags & GX_DNDTEXT) && data.hasText());
}

bool CGXGridView::DropData(const QMimeData& data, ROWCOL row, ROWCOL col, Qt::DropAction action)
{
    if (row == 0 || col == 0 || row > GetRowCount() || col > GetColCount() || !CanDrop(data))
        return false;
    // The grid's own drag: its range, checked against the grid.
    const QString key = DragSourceKey(*this) + QLatin1Char(':');
    const QString source = QString::fromUtf8(data.data(DragSourceFormat()).left(128));
    if (source.startsWith(key))
    {
        const QStringList parts = source.mid(key.size()).split(QLatin1Char(','));
        ROWCOL bounds[4] = {};
        bool valid = parts.size() == 4;
        for (qsizetype i = 0; valid && i < 4; ++i)
            bounds[i] = static_cast<ROWCOL>(parts[i].toUInt(&valid));
        const CGXRange range(bounds[0], bounds[1], bounds[2], bounds[3]);
        if (!valid || range.top == 0 || range.left == 0 || range.top > range.bottom || range.left > range.right ||
            range.bottom > GetRowCount() || range.right > GetColCount())
            return false;
        if (range.top == row && range.left == col)
            return false;
        const bool moved = action == Qt::MoveAction ? MoveCells(range, row, col) : CopyCells(range, row, col);
        if (moved)
        {
            m_ownDropDone = true;
            SetCurrentCell(row, col);
        }
        return moved;
    }
    return PasteAt(data, row, col, (m_dropTargetFlags & GX_DNDSTYLES) != 0, (m_dropTargetFlags & GX_DNDTEXT) != 0);
}

void CGXGridView::startDrag(Qt::DropActions supportedActions)
{
    gridmodel::CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.empty() || !OnGridStartDrag(ranges.front()))
        return;
    std::unique_ptr<QMimeData> data = MakeDragData();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    m_ownDropDone = false;
    // Cells moved to another window or program leave the grid.
    if (ExecDrag(*drag, supportedActions & (Qt::CopyAction | Qt::MoveAction), Qt::MoveAction) == Qt::MoveAction &&
        !m_ownDropDone)
    {
        gridmodel::CGXRangeList dragged;
        dragged.push_back(ranges.front());
        ClearCells(dragged, true);
    }
}

void CGXGridView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && CanDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CGXGridView::dragMoveEvent(QDragMoveEvent* event)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    const QPoint point = event->position().toPoint();
    if (!event->mimeData() || !CanDrop(*event->mimeData()) || HitTest(point, row, col) != GX_CELLHIT)
    {
        event->ignore();
        return;
    }
    if (m_dropTargetFlags & GX_DNDEDGESCROLL)
    {
        // Near an edge the grid scrolls one line that way.
        constexpr int kEdge = 16;
        const QRect inner = viewport()->rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
        if (point.y() < inner.top())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (point.y() > inner.bottom())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (point.x() < inner.left())
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (point.x() > inner.right())
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    event->acceptProposedAction();
}

void CGXGridView::dropEvent(QDropEvent* event)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (event->mimeData() && HitTest(event->position().toPoint(), row, col) == GX_CELLHIT &&
        DropData(*event->mimeData(), row, col, event->dropAction()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool CGXGridView::Paste()
{
    if (IsCutPending())
        return PasteCut();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && PasteFrom(*data);
}

// Undo.
bool CGXGridView::Undo()
{
    TransferCurrentCell(true);
    const bool done = CGXGridCore::Undo();
    SyncLayout();
    return done;
}

bool CGXGridView::Redo()
{
    TransferCurrentCell(true);
    const bool done = CGXGridCore::Redo();
    SyncLayout();
    return done;
}

std::wstring CGXGridView::GetCommandText(const std::wstring& name)
{
    // The names of the grid's own transactions; any other name shows as it
    // stands.
    static const std::pair<std::wstring_view, std::wstring_view> kTexts[] = {
        {L"PasteFromClipboard", L"Paste"},
        {L"PasteLink", L"Paste Link"},
        {L"MoveCells", L"Move"},
        {L"CopyCells", L"Copy"},
        {L"DeleteCells", L"Delete"},
        {L"ClearCellFormats", L"Clear Formats"},
        {L"BorderFormatting", L"Borders"},
        {L"ModifyProperties", L"Properties"},
        {L"UpdateCellSizes", L"Cell Size"},
        {L"GridDimensions", L"Grid Dimensions"},
        {L"InsertRowsCols", L"Insert"},
        {L"RemoveRowsCols", L"Remove"},
    };
    for (const auto& [kit, text] : kTexts)
        if (name == kit)
            return std::wstring(text);
    const size_t first = name.find_first_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : name.substr(first);
}

namespace
{
std::wstring MenuText(const wchar_t* verb, const std::wstring& name)
{
    const std::wstring text = CGXGridView::GetCommandText(name);
    return text.empty() ? std::wstring(verb) : std::wstring(verb) + L' ' + text;
}
}

std::wstring CGXGridView::GetUndoMenuText() const { return MenuText(L"&Undo", GetUndoName()); }

std::wstring CGXGridView::GetRedoMenuText() const { return MenuText(L"&Redo", GetRedoName()); }

// Hooks.
bool CGXGridView::OnGridKeyDown(QKeyEvent& event)
{
    if (event.matches(QKeySequence::Copy))
        return Copy(), true;
    if (event.matches(QKeySequence::Cut))
        return Cut(), true;
    if (event.matches(QKeySequence::Paste))
        return Paste(), true;
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (modifiers == Qt::ControlModifier && event.key() == Qt::Key_Z)
        return Undo(), true;
    if ((modifiers == Qt::ControlModifier && event.key() == Qt::Key_Y) ||
        (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event.key() == Qt::Key_Z))
        return Redo(), true;
    if (event.key() == Qt::Key_Escape && modifiers == Qt::NoModifier && IsCutPending())
    {
        // The cut ends; its cells leave the clipboard.
        CancelCut();
        QApplication::clipboard()->clear();
        return true;
    }
    if (event.key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState)
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (GetCurrentCell(row, col))
            if (CGXControl* control = GetControl(row, col); control && control->Delete(*this))
                return true;
        gridmodel::CGXRangeList ranges;
        if (CopyRangeList(ranges, true))
            ClearCells(ranges, true);
        return true;
    }
    return false;
}

void CGXGridView::keyPressEvent(QKeyEvent* event)
{
    if (OnGridKeyDown(*event))
        return;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        if (CGXControl* control = GetControl(row, col); control && control->OnKeyDown(*this, event->key(), event->modifiers()))
            return;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState && MoveAfterEnter())
    {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CGXGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The item delegate ends an edit with this hint for Enter (and Return)
    // only, after storing what was typed.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, hint);
    if (enter)
        MoveAfterEnter();
}

bool CGXGridView::MoveAfterEnter()
{
    if (m_enterKeyAction != EnterKeyAction::nextRow || !currentIndex().isValid())
        return false;
    const QModelIndex next = moveCursor(QAbstractItemView::MoveDown, Qt::NoModifier);
    if (next.isValid() && next != currentIndex())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
    return true;
}

void CGXGridView::mousePressEvent(QMouseEvent* event)
{
    if (m_cellTips)
        m_cellTips->RelayEvent(*event);
    ROWCOL row = 0;
    ROWCOL col = 0;
    HitTest(event->position().toPoint(), row, col);
    if (OnGridMouseDown(*event, row, col))
        return;
    if (row && col)
        if (CGXControl* control = GetControl(row, col); control && control->OnLButtonClickAt(*this, row, col, event->pos()))
            return;
    QTableView::mousePressEvent(event);
}

void CGXGridView::EnableCellTips(bool enable, int delay)
{
    if (!enable)
    {
        m_cellTips.reset();
        return;
    }
    if (!m_cellTips)
    {
        m_cellTips = std::make_unique<CToolTipCtrl>(*viewport());
        viewport()->setMouseTracking(true);
        for (QTableView* overlay : {m_frozenCorner, m_frozenRows, m_frozenCols})
            if (overlay)
                overlay->viewport()->setMouseTracking(true);
    }
    m_cellTips->SetDelayTime(CToolTipCtrl::TTDT_INITIAL, delay);
}

std::wstring CGXGridView::GetCellTipText(ROWCOL row, ROWCOL col)
{
    std::wstring text = GetCellText(row, col);
    // A picture is drawn to fit its cell: nothing of it is cut off.
    if (text.empty() || !CellPicture(text).isNull())
        return {};
    // Floating text has the room of the cells it floats over.
    QRect rect = CalcRectFromRowCol(row, col);
    if (CGXRange floated; GetFloatedCellsRowCol(row, col, floated))
        for (ROWCOL c = floated.left; c <= floated.right; ++c)
            rect |= CalcRectFromRowCol(row, c);
    const CGXStyle style = LookupStyleRowCol(row, col);
    const QFontMetrics metrics(GridViewFont(style, GetZoom(), font()));
    // The room the control leaves the text: two pixels each side.
    const QRect room = rect.adjusted(2, 0, -2, 0);
    const int flags = style.GetWrapText() ? Qt::TextWordWrap : 0;
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(1, room.width()), 0x7FFF), flags, ToQString(text));
    if (needed.width() <= room.width() && needed.height() <= room.height())
        text.clear();
    return text;
}

bool CGXGridView::viewportEvent(QEvent* event)
{
    if (m_cellTips && event->type() == QEvent::Leave)
        m_cellTips->RelayEvent(*event);
    return QTableView::viewportEvent(event);
}

void CGXGridView::TrackCellTip(const QMouseEvent& event)
{
    m_cellTips->RelayEvent(event);
    ROWCOL row = 0;
    ROWCOL col = 0;
    std::wstring text;
    if (event.buttons() == Qt::NoButton && HitTest(event.position().toPoint(), row, col) == GX_CELLHIT)
        text = GetCellTipText(row, col);
    if (text != m_cellTips->GetTipText())
        m_cellTips->UpdateTipText(text);
}

bool CGXGridView::eventFilter(QObject* object, QEvent* event)
{
    // Drags over the frozen panes are drags over the grid.
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
        for (QTableView* overlay : {m_frozenCorner, m_frozenRows, m_frozenCols})
            if (overlay && object == overlay->viewport())
            {
                auto& drop = static_cast<QDropEvent&>(*event);
                const QPoint point =
                    viewport()->mapFromGlobal(overlay->viewport()->mapToGlobal(drop.position().toPoint()));
                if (type == QEvent::Drop)
                {
                    QDropEvent mapped(QPointF(point), drop.possibleActions(), drop.mimeData(), drop.buttons(),
                                      drop.modifiers());
                    mapped.setDropAction(drop.dropAction());
                    dropEvent(&mapped);
                    drop.setDropAction(mapped.dropAction());
                    drop.setAccepted(mapped.isAccepted());
                }
                else
                {
                    QDragMoveEvent mapped(point, drop.possibleActions(), drop.mimeData(), drop.buttons(),
                                          drop.modifiers());
                    dragMoveEvent(&mapped);
                    drop.setDropAction(mapped.dropAction());
                    drop.setAccepted(mapped.isAccepted());
                }
                return true;
            }
    // The frozen panes' pointer moves count for the cell tips as if they
    // came to the grid's own viewport.
    if (m_cellTips)
        for (QTableView* overlay : {m_frozenCorner, m_frozenRows, m_frozenCols})
            if (overlay && object == overlay->viewport())
            {
                if (event->type() == QEvent::MouseMove)
                {
                    const auto& move = static_cast<const QMouseEvent&>(*event);
                    const QPoint point = viewport()->mapFromGlobal(overlay->viewport()->mapToGlobal(move.position().toPoint()));
                    const QMouseEvent mapped(QEvent::MouseMove, point, move.globalPosition(), move.button(),
                                             move.buttons(), move.modifiers());
                    TrackCellTip(mapped);
                }
                else
                    m_cellTips->RelayEvent(*event);
                break;
            }
    return QTableView::eventFilter(object, event);
}

void CGXGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_cellTips)
        TrackCellTip(*event);
    if (event->buttons() & Qt::LeftButton)
    {
        const QPoint point = event->position().toPoint();
        if (!viewport()->rect().contains(point))
        {
            // The anchor of the auto-scroll: the cell at the edge the pointer left by.
            const QPoint inside(std::clamp(point.x(), 0, viewport()->width() - 1),
                                std::clamp(point.y(), 0, viewport()->height() - 1));
            const QModelIndex index = indexAt(inside);
            if (index.isValid())
                OnAutoScroll(static_cast<ROWCOL>(index.row() + 1), static_cast<ROWCOL>(index.column() + 1));
        }
    }
    QTableView::mouseMoveEvent(event);
}

void CGXGridView::wheelEvent(QWheelEvent* event)
{
    if (OnGridMouseWheel(*event))
        return;
    if (!m_wheelScrolling)
    {
        event->ignore();
        return;
    }
    QTableView::wheelEvent(event);
}

void CGXGridView::contextMenuEvent(QContextMenuEvent* event)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    // The scroll area hands on the viewport's events with the viewport's
    // co-ordinates, others with its own: the screen position serves both.
    HitTest(viewport()->mapFromGlobal(event->globalPos()), row, col);
    if (OnGridContextMenu(*event, row, col))
        return;
    QTableView::contextMenuEvent(event);
}

void CGXGridView::DrawCutOutline()
{
    const gridmodel::CGXGridParam* param = GetParam();
    if (!param || param->GetCutRanges().size() != 1)
        return;
    CGXRange cut = param->GetCutRanges().front();
    cut.ExpandRange(1, 1, GetRowCount(), GetColCount());
    cut.bottom = std::min(cut.bottom, GetRowCount());
    cut.right = std::min(cut.right, GetColCount());
    if (cut.top == 0 || cut.left == 0 || cut.top > cut.bottom || cut.left > cut.right)
        return;
    const QRect first = CalcRectFromRowCol(cut.top, cut.left);
    const QRect last = CalcRectFromRowCol(cut.bottom, cut.right);
    QPainter painter(viewport());
    QPen pen(Qt::black, 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(first.united(last).adjusted(1, 1, -1, -1));
}

void CGXGridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    DrawFloatedCells(*this);
    DrawCutOutline();
    ++m_drawCount;
    OnGridDrawn();
}

void CGXGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    PlaceOverlays();
}

void CGXGridView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Once the window that shows it has laid out its children.
    if (m_scrollWhenShown)
        QTimer::singleShot(0, this, [this] {
            if (m_scrollWhenShown)
                UpdateScrollbars();
        });
}

void CGXGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (GetMergeCellsMode() != gxnMergeDisable)
        ApplySpansToAll();
    CGXGridCore::SetTopRow(static_cast<ROWCOL>(std::max(rowAt(0), 0) + 1), gridmodel::kUpdateNone);
    CGXGridCore::SetLeftCol(static_cast<ROWCOL>(std::max(columnAt(0), 0) + 1), gridmodel::kUpdateNone);
    PlaceOverlays();
}

// The core's window hooks.
void CGXGridView::Redraw(unsigned) { SyncLayout(); }

void CGXGridView::RedrawRowCol(const CGXRange& range, unsigned)
{
    // Covering and uncovering a block redraws its range only; a changed text
    // may join or split merged runs. Of the ranges a redraw batch held, the
    // last lays them out for all. Spans as they were leave the rest of the
    // view as it is painted: only the rows of the range are painted again.
    const bool relaid = gridmodel::CGXRedrawBatch::HeldRangesAfter(*this) == 0 && ApplySpansWhenChanged();
    m_model->CellsChanged(range);
    if (relaid)
        viewport()->update();
    else
        UpdateRowsOf(range);
    for (QTableView* overlay : {m_frozenRows, m_frozenCols, m_frozenCorner})
        if (overlay)
            overlay->viewport()->update();
}

void CGXGridView::Invalidate(bool) { SyncLayout(); }

bool CGXGridView::SetCurrentCell(ROWCOL row, ROWCOL col, unsigned flags)
{
    // A merged run is current as its top-left cell.
    if (CGXRange run; GetMergedCellsRowCol(row, col, run))
    {
        row = run.top;
        col = run.left;
    }
    if (!CGXGridCore::SetCurrentCell(row, col, flags))
        return false;
    if (row == gridmodel::kInvalidRowCol || col == gridmodel::kInvalidRowCol)
    {
        // No current cell: the view forgets its current index too, so a click
        // on the cell that was current makes it current again.
        m_syncing = true;
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        m_syncing = false;
        return true;
    }
    if (row >= 1 && col >= 1 && row <= GetRowCount() && col <= GetColCount())
    {
        m_syncing = true;
        selectionModel()->setCurrentIndex(m_model->index(static_cast<int>(row - 1), static_cast<int>(col - 1)),
                                          QItemSelectionModel::NoUpdate);
        m_syncing = false;
        InitCurrentCellControl(row, col);
    }
    return true;
}

void CGXGridView::InitCurrentCellControl(ROWCOL row, ROWCOL col)
{
    if (CGXControl* control = GetControl(row, col))
        control->OnInitCurrentCell(*this, row, col);
}

void CGXGridView::SelectRange(const CGXRange& range, bool select, unsigned flags)
{
    CGXGridCore::SelectRange(range, select, flags);
    if (!range.valid || GetRowCount() == 0 || GetColCount() == 0)
        return;
    const int top = static_cast<int>(std::max<ROWCOL>(range.top, 1)) - 1;
    const int left = static_cast<int>(std::max<ROWCOL>(range.left, 1)) - 1;
    const int bottom = static_cast<int>(std::min(range.bottom, GetRowCount())) - 1;
    const int right = static_cast<int>(std::min(range.right, GetColCount())) - 1;
    if (top > bottom || left > right)
        return;
    m_syncing = true;
    selectionModel()->select(QItemSelection(m_model->index(top, left), m_model->index(bottom, right)),
                             select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    m_syncing = false;
}

bool CGXGridView::TransferCurrentCell(bool store, unsigned)
{
    if (state() != QAbstractItemView::EditingState)
        return true;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        editor = focusWidget();
    if (editor && store)
        commitData(editor);
    if (editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}
}

bool gui::CGXGridView::StoreStyleRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const gridmodel::CGXStyle* style,
                                   gridmodel::GXModifyType mt, int nType)
{
    if (style && row > 0 && col > 0)
        if (gui::CGXControl* control = GetControl(row, col))
            control->OnStoreStyle(*this, row, col, *style);
    return gridmodel::CGXGridCore::StoreStyleRowCol(row, col, style, mt, nType);
}

bool gui::CGXGridView::SetControlTextRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const std::wstring& text)
{
    if (row > 0 && col > 0)
        if (gui::CGXControl* control = GetControl(row, col))
            return control->SetControlText(*this, row, col, text);
    return gridmodel::CGXGridCore::SetControlTextRowCol(row, col, text);
}
