#include "grid/views/ZentryColourPropertyPage.h"

#include <QComboBox>
#include <QPainter>
#include <QWidget>

#include "platform/gui/ComboBox.h"
#include "platform/gui/Drawing.h"
#include "platform/windowing/SysColours.h"
#include "ui/controls/ColourCombo.h"

using gridmodel::CGXBrush;

namespace
{
// Fills a rectangle with a brush of the grid: the background colour, then
// the pattern or hatch in the pattern colour over it.
void PaintColourPageBrush(QPainter& painter, const QRect& box, const CGXBrush& brush)
{
    if (brush.GetKind() == CGXBrush::solid)
    {
        painter.fillRect(box, gui::ToQColor(brush.GetPatternColour()));
        return;
    }
    painter.fillRect(box, gui::ToQColor(brush.GetBackColour()));
    if (brush.GetKind() == CGXBrush::hollow)
        return;
    Qt::BrushStyle style = Qt::SolidPattern;
    if (brush.GetKind() == CGXBrush::hatched)
    {
        static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                      Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        if (brush.GetStyle() >= 6)
            return;
        style = kHatches[brush.GetStyle()];
    }
    else
    {
        // The kit's 33 patterns as the seven dense patterns and the hatches,
        // lightest first.
        static constexpr Qt::BrushStyle kPatterns[] = {
            Qt::Dense7Pattern, Qt::Dense6Pattern, Qt::Dense5Pattern, Qt::Dense4Pattern, Qt::Dense3Pattern,
            Qt::Dense2Pattern, Qt::Dense1Pattern, Qt::HorPattern,    Qt::VerPattern,    Qt::FDiagPattern,
            Qt::BDiagPattern,  Qt::CrossPattern,  Qt::DiagCrossPattern};
        style = kPatterns[brush.GetStyle() % (sizeof kPatterns / sizeof kPatterns[0])];
    }
    painter.fillRect(box, QBrush(gui::ToQColor(brush.GetPatternColour()), style));
}

CGXBrush ColourPageBrushOfEntry(int entry, COLORREF pattern, COLORREF back)
{
    using Page = CZentryColourPropertyPage;
    if (entry == Page::kEntrySolid)
        return CGXBrush(CGXBrush::solid, 0, pattern, back);
    if (entry >= Page::kEntryFirstPattern && entry < Page::kEntryFirstHatch)
        return CGXBrush(CGXBrush::pattern, static_cast<uint8_t>(entry - Page::kEntryFirstPattern), pattern, back);
    if (entry >= Page::kEntryFirstHatch && entry < Page::kEntryCount)
        return CGXBrush(CGXBrush::hatched, static_cast<uint8_t>(entry - Page::kEntryFirstHatch), pattern, back);
    return CGXBrush(CGXBrush::hollow, 0, pattern, back);
}
}

// The kit's pattern combo: each entry drawn in the current colours.
class CZentryColourPropertyPage::CPatternCombo : public gui::CComboBox
{
public:
    CPatternCombo()
    {
        SetOwnerDraw(true, false);
        for (int entry = 0; entry < kEntryCount; ++entry)
            AddItemData(entry);
    }
    void SetColours(COLORREF pattern, COLORREF back)
    {
        m_pattern = pattern;
        m_back = back;
        update();
    }
    void DrawItem(gui::DRAWITEMSTRUCT& draw) override
    {
        if (!draw.painter || draw.itemID < 0)
            return;
        const QRect box = QRect(draw.rcItem.left, draw.rcItem.top, draw.rcItem.right - draw.rcItem.left,
                                draw.rcItem.bottom - draw.rcItem.top)
                              .adjusted(2, 2, -2, -2);
        const int entry = static_cast<int>(GetItemData(draw.itemID));
        if (entry == kEntryNone)
            draw.painter->drawText(box, Qt::AlignCenter, QStringLiteral("No Interior"));
        else
            PaintColourPageBrush(*draw.painter, box, ColourPageBrushOfEntry(entry, m_pattern, m_back));
        draw.painter->setPen(Qt::black);
        draw.painter->drawRect(box.adjusted(0, 0, -1, -1));
    }

private:
    COLORREF m_pattern = RGB(0, 0, 0);
    COLORREF m_back = RGB(255, 255, 255);
};

// The kit's colour sample: the brush inside the cell frame.
class CZentryColourPropertyPage::CPreview : public QWidget
{
public:
    void Show(const CGXBrush& brush, int frame)
    {
        m_brush = brush;
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect box = rect().adjusted(4, 4, -5, -5);
        PaintColourPageBrush(painter, box, m_brush);
        if (m_frame == 1 || m_frame == 2)
        {
            const QColor light = gui::ToQColor(platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
            const QColor topLeft = m_frame == 1 ? light : QColor(Qt::black);
            const QColor bottomRight = m_frame == 1 ? QColor(Qt::black) : light;
            painter.setPen(topLeft);
            painter.drawLine(box.topLeft(), box.topRight());
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomRight());
        }
    }

private:
    CGXBrush m_brush;
    int m_frame = 0;
};

CZentryColourPropertyPage::CZentryColourPropertyPage() : CZentryPropertyPage(kTemplate) {}

CZentryColourPropertyPage::~CZentryColourPropertyPage() = default;

void CZentryColourPropertyPage::InitFromStyle(const gridmodel::CGXStyle& style)
{
    m_included = style.GetIncludeInterior();
    if (m_included)
        m_brush = style.GetInterior();
    m_frame = style.GetIncludeDraw3dFrame() ? static_cast<int>(style.GetDraw3dFrame()) : kFrameNotIncluded;
}

void CZentryColourPropertyPage::ApplyToStyle(gridmodel::CGXStyle& style)
{
    if (m_included)
    {
        CGXBrush brush = m_brush;
        if (brush.GetKind() == CGXBrush::solid)
            brush = CGXBrush(CGXBrush::solid, 0, brush.GetPatternColour(), brush.GetPatternColour());
        else if (brush.GetKind() == CGXBrush::hollow)
            brush = CGXBrush(CGXBrush::solid, 0, brush.GetBackColour(), brush.GetBackColour());
        style.SetInterior(brush);
    }
    else
        style.SetIncludeInterior(false);
    if (m_frame >= 0 && m_frame <= 2)
        style.SetDraw3dFrame(static_cast<gridmodel::GX3dFrame>(m_frame));
    else
        style.SetIncludeDraw3dFrame(false);
}

int CZentryColourPropertyPage::EntryOf(const CGXBrush& brush)
{
    switch (brush.GetKind())
    {
    case CGXBrush::solid: return kEntrySolid;
    case CGXBrush::hollow: return kEntryHollow;
    case CGXBrush::pattern:
        return brush.GetStyle() < CGXBrush::kPatternCount ? kEntryFirstPattern + brush.GetStyle() : -1;
    case CGXBrush::hatched: {
        // A stored hatch style of 7 counts as 6; neither has an entry.
        const int style = brush.GetStyle() == 7 ? 6 : brush.GetStyle();
        const int entry = kEntryFirstHatch + style;
        return entry < kEntryCount ? entry : -1;
    }
    }
    return -1;
}

bool CZentryColourPropertyPage::OnInitDialog()
{
    if (!CZentryPropertyPage::OnInitDialog())
        return false;
    m_patterns = std::make_unique<CPatternCombo>();
    SubclassDlgItem(kPatternCombo, *m_patterns);
    m_preview = std::make_unique<CPreview>();
    SubclassDlgItem(kPreview, *m_preview);
    m_background = std::make_unique<CColourCombo>(kBackgroundCombo, kBackgroundButton);
    m_background->Initialise(*this, m_brush.GetBackColour());
    m_patternColour = std::make_unique<CColourCombo>(kPatternColourCombo, kPatternColourButton);
    m_patternColour->Initialise(*this, m_brush.GetPatternColour());
    m_patterns->SetCurSel(m_included ? EntryOf(m_brush) : kEntryNone);
    for (int value = 0; value < 4; ++value)
        gui::CheckDlgButton(this, kFrameFirst + value, value == m_frame ? 1 : 0);
    m_patterns->SetColours(m_brush.GetPatternColour(), m_brush.GetBackColour());
    m_preview->Show(m_included ? m_brush
                               : CGXBrush::Solid(platform::GetSysColor(platform::COLOR_WINDOW)),
                    m_frame);
    return true;
}

void CZentryColourPropertyPage::ReadControls()
{
    if (!IsWindowCreated() || !m_patterns)
        return;
    const COLORREF pattern = static_cast<COLORREF>(GetComboSelectedData(*m_patternColour)) & 0xFFFFFFu;
    const COLORREF back = static_cast<COLORREF>(GetComboSelectedData(*m_background)) & 0xFFFFFFu;
    const int entry = m_patterns->GetCurSel();
    m_included = entry > kEntryNone;
    m_brush = ColourPageBrushOfEntry(entry, pattern, back);
    for (int value = 0; value < 4; ++value)
        if (gui::IsDlgButtonChecked(this, kFrameFirst + value) == 1)
            m_frame = value;
}

void CZentryColourPropertyPage::Update()
{
    ReadControls();
    if (m_preview)
    {
        // Without an interior the preview shows the window's own colours.
        const CGXBrush shown =
            m_included ? m_brush
                       : CGXBrush(CGXBrush::solid, 0, platform::GetSysColor(platform::COLOR_WINDOW),
                                  platform::GetSysColor(platform::COLOR_WINDOW));
        m_preview->Show(shown, m_frame);
    }
    if (m_patterns)
        m_patterns->SetColours(m_brush.GetPatternColour(), m_brush.GetBackColour());
}

bool CZentryColourPropertyPage::OnCommand(int id, int code)
{
    if (id == kPatternCombo && code == gui::CBN_SELCHANGE)
    {
        Update();
        return true;
    }
    if (id >= kFrameFirst && id < kFrameFirst + 4 && code == gui::BN_CLICKED)
    {
        Update();
        return true;
    }
    if ((id == kPatternColourCombo || id == kBackgroundCombo) && code == gui::CBN_SELCHANGE)
    {
        if (m_patterns && m_patterns->GetCurSel() <= kEntryNone)
            m_patterns->SetCurSel(id == kPatternColourCombo ? kEntrySolid : kEntryHollow);
        Update();
        return true;
    }
    return CZentryPropertyPage::OnCommand(id, code);
}
