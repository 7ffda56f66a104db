#include "grid/views/ZentryBordersPropertyPage.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "ui/controls/ColourCombo.h"

using gridmodel::CGXPen;

// The kit's border type button: a flat button showing a line in its pen,
// drawn sunken while it is on.
class CZentryBordersPropertyPage::CBorderButton : public QPushButton
{
public:
    void Show(bool on, const CGXPen& pen)
    {
        m_on = on;
        m_pen = pen;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect box = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(box, m_on ? QColor(255, 255, 255) : palette().button().color());
        painter.setPen(m_on ? QColor(Qt::black) : palette().mid().color());
        painter.drawRect(box);
        if (!isEnabled() || m_pen.GetStyle() == CGXPen::nullLine)
            return;
        static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                   Qt::DashDotDotLine, Qt::NoPen};
        QPen line(gui::ToQColor(m_pen.GetColour()), m_pen.GetWidth(), kStyles[m_pen.GetStyle()]);
        painter.setPen(line);
        const int y = box.center().y();
        painter.drawLine(box.left() + 4, y, box.right() - 4, y);
    }

private:
    bool m_on = false;
    CGXPen m_pen;
};

CZentryBordersPropertyPage::CZentryBordersPropertyPage() : CZentryPropertyPage(kTemplate)
{
    for (int k = 0; k < kStyleCount; ++k)
        m_stylePens[static_cast<size_t>(k)] = StylePen(k);
    m_pens.fill(StylePen(0));
}

CZentryBordersPropertyPage::~CZentryBordersPropertyPage() = default;

CGXPen CZentryBordersPropertyPage::StylePen(int index)
{
    const COLORREF black = RGB(0, 0, 0);
    switch (index)
    {
    case 1: return CGXPen(CGXPen::solidLine, 2, black);
    case 2: return CGXPen(CGXPen::solidLine, 3, black);
    case 3: return CGXPen(CGXPen::solidLine, 4, black);
    case 4: return CGXPen(CGXPen::dash, 1, black);
    case 5: return CGXPen(CGXPen::dot, 1, black);
    case 6: return CGXPen(CGXPen::dashDot, 1, black);
    case 7: return CGXPen(CGXPen::nullLine, 1, black);
    default: return CGXPen(CGXPen::solidLine, 1, black);
    }
}

void CZentryBordersPropertyPage::InitFromStyle(const gridmodel::CGXStyle& style)
{
    for (int border = 0; border < 4; ++border)
    {
        const auto type = static_cast<gridmodel::GXBorderType>(border);
        const size_t slot = Slot(kLeftButton + border);
        m_on[slot] = style.GetIncludeBorders(type);
        if (m_on[slot])
            m_pens[slot] = style.GetBorders(type);
    }
    ShowButtons();
}

void CZentryBordersPropertyPage::ApplyToStyle(gridmodel::CGXStyle& style)
{
    bool any = false;
    for (int border = 0; border < 4; ++border)
        any = any || m_on[Slot(kLeftButton + border)];
    if (!any)
    {
        style.SetIncludeBorders(false);
        return;
    }
    for (int border = 0; border < 4; ++border)
    {
        const auto type = static_cast<gridmodel::GXBorderType>(border);
        const size_t slot = Slot(kLeftButton + border);
        if (m_on[slot])
            style.SetBorders(type, m_pens[slot]);
        else
            style.SetIncludeBorders(type, false);
    }
}

bool CZentryBordersPropertyPage::OnInitDialog()
{
    if (!CZentryPropertyPage::OnInitDialog())
        return false;
    for (int id = kOutlineButton; id < kFirstStyleButton + kStyleCount; ++id)
    {
        auto button = std::make_unique<CBorderButton>();
        if (QWidget* placed = GetDlgItem(id))
        {
            const bool enabled = placed->isEnabled();
            SubclassDlgItem(id, *button);
            button->setEnabled(enabled);
            button->installEventFilter(this);
            QObject::connect(button.get(), &QPushButton::clicked, button.get(),
                             [b = button.get()] { gui::NotifyDialog(b, gui::BN_CLICKED); });
        }
        m_buttons[static_cast<size_t>(id - kOutlineButton)] = std::move(button);
    }
    m_colour = std::make_unique<CColourCombo>(kColourCombo, kColourButton);
    m_colour->Initialise(*this, RGB(0, 0, 0));
    ShowButtons();
    return true;
}

COLORREF CZentryBordersPropertyPage::ComboColour() const
{
    if (!m_colour)
        return RGB(0, 0, 0);
    return static_cast<COLORREF>(GetComboSelectedData(*m_colour)) & 0xFFFFFFu;
}

void CZentryBordersPropertyPage::ColourCurrent()
{
    if (m_colour)
        m_pens[Slot(m_current)].SetColour(ComboColour());
}

void CZentryBordersPropertyPage::ShowButtons()
{
    for (int id = kOutlineButton; id < kFirstStyleButton; ++id)
        if (CBorderButton* button = m_buttons[Slot(id)].get())
            button->Show(m_on[Slot(id)], m_pens[Slot(id)]);
    for (int k = 0; k < kStyleCount; ++k)
        if (CBorderButton* button = m_buttons[static_cast<size_t>(kFirstStyleButton - kOutlineButton + k)].get())
            button->Show(k == m_selectedStyle, m_stylePens[static_cast<size_t>(k)]);
}

bool CZentryBordersPropertyPage::OnCommand(int id, int code)
{
    bool handled = false;
    if (code == gui::BN_CLICKED && id >= kFirstStyleButton && id < kFirstStyleButton + kStyleCount)
    {
        m_selectedStyle = id - kFirstStyleButton;
        m_on[Slot(m_current)] = true;
        m_pens[Slot(m_current)] = m_stylePens[static_cast<size_t>(m_selectedStyle)];
        handled = true;
    }
    else if (code == gui::BN_CLICKED && id >= kLeftButton && id <= kBottomButton)
    {
        m_current = id;
        m_on[Slot(id)] = !m_on[Slot(id)];
        m_pens[Slot(id)] = m_stylePens[static_cast<size_t>(m_selectedStyle)];
        handled = true;
    }
    else if (id == kColourCombo && code == gui::CBN_SELCHANGE)
    {
        const COLORREF colour = ComboColour();
        for (CGXPen& pen : m_stylePens)
            pen.SetColour(colour);
        if (!m_on[Slot(m_current)])
        {
            m_on[Slot(m_current)] = true;
            m_pens[Slot(m_current)] = m_stylePens[static_cast<size_t>(m_selectedStyle)];
        }
        handled = true;
    }
    if (!handled)
        handled = CZentryPropertyPage::OnCommand(id, code);
    // Whatever reached the page, the current border takes the border colour.
    ColourCurrent();
    ShowButtons();
    return handled;
}

bool CZentryBordersPropertyPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
    {
        const int id = gui::GetDlgCtrlID(qobject_cast<QWidget*>(watched));
        if (id >= kLeftButton && id <= kBottomButton)
            m_current = id;
    }
    return CZentryPropertyPage::eventFilter(watched, event);
}
