#include "ui/layout/LayoutDialog.h"

#include <climits>

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>

#include "platform/gui/QtWindow.h"

namespace Layout
{
CLayoutDialog::CLayoutDialog(uint32_t templateId, QWidget* parent) : gui::CDialog(templateId, parent)
{
    ResetLayout();
}

CLayoutDialog::~CLayoutDialog() = default;

void CLayoutDialog::ResetLayout()
{
    m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = 0;
    m_grip = gui::RECT{};
    m_nonClientWidth = m_nonClientHeight = 0;
    m_nonClientKnown = false;
    m_host.SetLayout(nullptr);
}

void CLayoutDialog::SetRepositionMode(int mode)
{
    CLayoutContext context = m_host.GetContext();
    context.repositionMode = mode;
    m_host.SetContext(context);
}

void CLayoutDialog::SetMinimumSize(uint32_t width, uint32_t height)
{
    m_host.SetMinimumSize(width, height);
    ApplySizeLimits();
}

void CLayoutDialog::SetMargins(int left, int top, int right, int bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
    FitWindow();
}

void CLayoutDialog::SetMarginsFromWindow(QWidget* window, bool left, bool top)
{
    if (!left && !top)
        return;
    const QPoint origin = window ? window->mapTo(this, QPoint(0, 0)) : QPoint(0, 0);
    if (left)
        m_marginLeft = origin.x();
    if (top)
        m_marginTop = origin.y();
    FitWindow();
}

void CLayoutDialog::SetLayout(const CObjectPtr& root)
{
    m_host.SetLayout(root);
    FitWindow();
}

void CLayoutDialog::Remeasure()
{
    m_host.Remeasure();
    FitWindow();
}

void CLayoutDialog::UseDialogFont(bool useDialogFont)
{
    CLayoutContext context = m_host.GetContext();
    if (useDialogFont)
        context.InitFromWindow(gui::WindowOf(this));
    else
        context.InitFromSystem();
    m_host.SetContext(context);
    m_host.Remeasure();
    FitWindow();
}

void CLayoutDialog::SetBaseUnits(int horizontal, int vertical)
{
    CLayoutContext context = m_host.GetContext();
    context.SetBaseUnits(horizontal, vertical);
    m_host.SetContext(context);
    m_host.Remeasure();
    FitWindow();
}

void CLayoutDialog::SetSpacing(int dialogUnits)
{
    CLayoutContext context = m_host.GetContext();
    context.spacing = dialogUnits;
    m_host.SetContext(context);
    m_host.Remeasure();
    FitWindow();
}

void CLayoutDialog::SetFlags(uint32_t flags)
{
    const bool gripChanged = ((flags ^ m_flags) & NoGrip) != 0;
    m_flags = flags;
    if (gripChanged && IsWindowCreated())
        UpdateGrip(width(), height());
    ApplySizeLimits();
}

void CLayoutDialog::Redraw(unsigned flags)
{
    update();
    m_host.Redraw(flags);
}

bool CLayoutDialog::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    CLayoutContext context = m_host.GetContext();
    context.InitFromWindow(gui::WindowOf(this));
    m_host.SetContext(context);
    m_host.Remeasure();
    FitWindow();
    const CObjectPtr root = CreateLayout();
    if (!(m_flags & NoDefaultMargins) && !IsChild())
    {
        const int margin = platform::MulDiv(7, m_host.GetContext().verticalBase, 8);
        m_marginLeft += margin;
        m_marginTop += margin;
        m_marginRight += margin;
        m_marginBottom += margin;
    }
    // The toolkit sizes a window by its client area and the window manager
    // puts its frame outside it (known only once the window is mapped): the
    // dialog's own measures are those of its client area, with no
    // non-client share.
    m_nonClientWidth = 0;
    m_nonClientHeight = 0;
    m_nonClientKnown = true;
    SetLayout(root);
    return true;
}

platform::MinMaxInfo CLayoutDialog::GetMinMaxInfo() const
{
    platform::MinMaxInfo info;
    const platform::Size largest = platform::GetWindowMetrics().GetMaximumTrackSize();
    info.ptMaxSize = info.ptMaxTrackSize = platform::Point{largest.cx, largest.cy};
    if (m_flags & NoLimits)
        return info;
    m_host.GetMinMaxInfo(info);
    info.ptMaxSize.x += ExtraWidth();
    info.ptMaxTrackSize.x += ExtraWidth();
    info.ptMinTrackSize.x += ExtraWidth();
    info.ptMaxSize.y += ExtraHeight();
    info.ptMaxTrackSize.y += ExtraHeight();
    info.ptMinTrackSize.y += ExtraHeight();
    return info;
}

void CLayoutDialog::ApplySizeLimits()
{
    // A dialog without a sizing frame keeps the size it is given.
    if (!IsWindowCreated() || IsChild() || !HasSizingFrame())
        return;
    if ((m_flags & NoLimits) || !m_host.GetLayout())
    {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    const platform::MinMaxInfo info = GetMinMaxInfo();
    // Qt's limits are of the client area: the frame's share comes off.
    setMinimumSize(std::max(info.ptMinTrackSize.x - m_nonClientWidth, 0),
                   std::max(info.ptMinTrackSize.y - m_nonClientHeight, 0));
    setMaximumSize(std::min(std::max(info.ptMaxTrackSize.x - m_nonClientWidth, 0), QWIDGETSIZE_MAX),
                   std::min(std::max(info.ptMaxTrackSize.y - m_nonClientHeight, 0), QWIDGETSIZE_MAX));
}

void CLayoutDialog::FitWindow()
{
    if (!m_host.GetLayout() || !IsWindowCreated())
        return;
    const int w = width();
    const int h = height();
    if ((m_flags & NoLimits) || IsChild())
    {
        if (IsChild() || m_nonClientKnown)
            LayoutToClient(w - m_nonClientWidth, h - m_nonClientHeight);
        return;
    }
    const platform::Size system = platform::GetWindowMetrics().GetMaximumTrackSize();
    const int maximumWidth = static_cast<int>(m_host.GetMaximumWindowWidth());
    const int maximumHeight = static_cast<int>(m_host.GetMaximumWindowHeight());
    const int upperWidth = maximumWidth > 0 ? maximumWidth + ExtraWidth() : system.cx;
    const int upperHeight = maximumHeight > 0 ? maximumHeight + ExtraHeight() : system.cy;
    // The upper bound first, the lower last: the lower wins.
    int newWidth = std::min(w, upperWidth);
    newWidth = std::max(newWidth, static_cast<int>(m_host.GetMinimumWindowWidth()) + ExtraWidth());
    int newHeight = std::min(h, upperHeight);
    newHeight = std::max(newHeight, static_cast<int>(m_host.GetMinimumWindowHeight()) + ExtraHeight());
    ApplySizeLimits();
    if (newWidth == w && newHeight == h)
    {
        if (m_nonClientKnown)
            LayoutToClient(w - m_nonClientWidth, h - m_nonClientHeight);
        return;
    }
    // The resize places the layout.
    if (HasSizingFrame())
        resize(newWidth - m_nonClientWidth, newHeight - m_nonClientHeight);
    else
        setFixedSize(newWidth - m_nonClientWidth, newHeight - m_nonClientHeight);
    if (size() == QSize(newWidth - m_nonClientWidth, newHeight - m_nonClientHeight))
        LayoutToClient(width(), height());
}

void CLayoutDialog::LayoutToClient(int cx, int cy)
{
    UpdateGrip(cx, cy);
    m_host.PlaceAt(m_marginLeft, m_marginTop, static_cast<uint32_t>(std::max(cx - m_marginLeft - m_marginRight, 0)),
                   static_cast<uint32_t>(std::max(cy - m_marginTop - m_marginBottom, 0)));
    if (m_host.GetContext().repositionMode == CLayoutContext::RedrawAfterPlace)
        update();
}

void CLayoutDialog::UpdateGrip(int cx, int cy)
{
    if (!gui::IsRectEmpty(m_grip))
        update(QRect(m_grip.left, m_grip.top, m_grip.Width(), m_grip.Height()));
    m_grip = gui::RECT{};
    if (m_flags & NoGrip)
        return;
    // Only a sizable window that is not maximised has a grip.
    const bool sizable = !IsChild() && HasSizingFrame();
    int gripWidth = 0, gripHeight = 0;
    if (sizable && !isMaximized())
    {
        gripWidth = platform::GetWindowMetrics().GetHorizontalScrollBarHeight();
        gripHeight = platform::GetWindowMetrics().GetVerticalScrollBarWidth();
    }
    m_grip = gui::RECT{cx - gripWidth, cy - gripHeight, cx, cy};
    if (!gui::IsRectEmpty(m_grip))
        update(QRect(m_grip.left, m_grip.top, m_grip.Width(), m_grip.Height()));
}

int CLayoutDialog::WindowHitTest(const QPoint& clientPoint) const
{
    if (!gui::IsRectEmpty(m_grip) && QRect(m_grip.left, m_grip.top, m_grip.Width(), m_grip.Height()).contains(clientPoint))
        return layoutDirection() == Qt::RightToLeft ? HitBottomLeft : HitBottomRight;
    return HitClient;
}

void CLayoutDialog::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    if (m_host.GetLayout())
        LayoutToClient(width(), height());
}

void CLayoutDialog::paintEvent(QPaintEvent* event)
{
    gui::CDialog::paintEvent(event);
    if (gui::IsRectEmpty(m_grip))
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(m_grip.left, m_grip.top, m_grip.Width(), m_grip.Height());
    style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

void CLayoutDialog::mousePressEvent(QMouseEvent* event)
{
    const int hit = WindowHitTest(event->position().toPoint());
    if (hit != HitClient && event->button() == Qt::LeftButton && windowHandle())
    {
        windowHandle()->startSystemResize(hit == HitBottomLeft ? (Qt::BottomEdge | Qt::LeftEdge)
                                                               : (Qt::BottomEdge | Qt::RightEdge));
        return;
    }
    gui::CDialog::mousePressEvent(event);
}

void CLayoutDialog::changeEvent(QEvent* event)
{
    gui::CDialog::changeEvent(event);
    // Maximising removes the grip, restoring brings it back.
    if (event->type() == QEvent::WindowStateChange && m_host.GetLayout())
        UpdateGrip(width(), height());
}

void CLayoutDialog::PostNcDestroy()
{
    ResetLayout();
    gui::CDialog::PostNcDestroy();
}
}
