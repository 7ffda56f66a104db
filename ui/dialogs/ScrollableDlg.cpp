#include "ui/dialogs/ScrollableDlg.h"

#include <algorithm>

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

CScrollableDlg::CScrollableDlg() : gui::CDialog(kTemplateId), m_bar(new QScrollBar(Qt::Vertical, this))
{
    connect(m_bar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        switch (action)
        {
        case QAbstractSlider::SliderSingleStepSub: OnVScroll(SB_LINEUP, 0); break;
        case QAbstractSlider::SliderSingleStepAdd: OnVScroll(SB_LINEDOWN, 0); break;
        case QAbstractSlider::SliderPageStepSub: OnVScroll(SB_PAGEUP, 0); break;
        case QAbstractSlider::SliderPageStepAdd: OnVScroll(SB_PAGEDOWN, 0); break;
        case QAbstractSlider::SliderMove: OnVScroll(SB_THUMBTRACK, m_bar->sliderPosition()); break;
        default: break;
        }
        // The bar shows where the content is, whatever step it took itself.
        m_bar->setSliderPosition(m_position);
    });
}

bool CScrollableDlg::Create(QWidget* parent)
{
    if (!gui::CDialog::Create(parent))
        return false;
    m_bar->show();
    return true;
}

bool CScrollableDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (QWidget* parent = parentWidget())
    {
        setWindowFlags(Qt::Widget);
        setParent(parent);
        // Over the parent's whole window.
        setGeometry(parent->rect());
        m_window = geometry();
        m_contentHeight = m_window.height();
        UpdateScrollBar();
    }
    m_position = 0;
    show();
    return true;
}

int CScrollableDlg::GetLineStep() const { return std::max(LargestOffset() / 20, 5); }

int CScrollableDlg::GetPageStep() const { return std::max(LargestOffset() / 10, 5); }

void CScrollableDlg::UpdateScrollBar()
{
    const int page = m_window.height();
    const int range = std::max(m_contentHeight, page);
    const QSignalBlocker quiet(m_bar);
    // The thumb is the page; the bar shows where the content is.
    m_bar->setRange(0, range - page);
    m_bar->setPageStep(std::max(page, 1));
    m_bar->setSingleStep(GetLineStep());
    m_bar->setValue(m_position);
    m_bar->setVisible(page < range);
    m_bar->setGeometry(width() - m_bar->sizeHint().width(), 0, m_bar->sizeHint().width(), height());
    m_bar->raise();
}

void CScrollableDlg::ExtendToInclude(QWidget* control)
{
    if (!control)
        return;
    const int bottom = control->mapTo(this, QPoint(0, control->height())).y();
    if (bottom > m_contentHeight)
    {
        m_contentHeight = bottom;
        UpdateScrollBar();
    }
}

void CScrollableDlg::ScrollBy(int delta)
{
    if (delta == 0)
        return;
    m_position += delta;
    {
        const QSignalBlocker quiet(m_bar);
        m_bar->setValue(m_position);
    }
    // The content moves the other way; the bar stays.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != m_bar && !widget->isWindow())
            widget->move(widget->x(), widget->y() - delta);
}

void CScrollableDlg::OnVScroll(int code, int thumbPosition)
{
    const int largest = LargestOffset();
    int delta = 0;
    switch (code)
    {
    case SB_LINEUP:
    case SB_PAGEUP:
        if (m_position > 0)
            delta = -std::min(code == SB_LINEUP ? GetLineStep() : GetPageStep(), m_position);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        if (m_position < largest)
            delta = std::min(code == SB_LINEDOWN ? GetLineStep() : GetPageStep(), largest - m_position);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: delta = thumbPosition - m_position; break;
    default: return;
    }
    ScrollBy(delta);
}

void CScrollableDlg::OnMouseWheel(int delta)
{
    if (delta < 0 && m_position < LargestOffset())
        ScrollBy(std::min(GetLineStep(), LargestOffset() - m_position));
    else if (delta > 0 && m_position > 0)
        ScrollBy(-std::min(GetLineStep(), m_position));
}

void CScrollableDlg::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    UpdateScrollBar();
}

void CScrollableDlg::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}
