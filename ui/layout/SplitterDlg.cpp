#include "ui/layout/SplitterDlg.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace
{
// The bar: the border width of the system and a pixel either side.
constexpr int kBorder = 1;
constexpr int kBarWidth = kBorder + 2;
}

CSplitterDlg::CSplitterDlg(uint32_t templateId, QWidget* parent) : gui::CDialog(templateId, parent), m_barWidth(kBarWidth)
{
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
}

CSplitterDlg::~CSplitterDlg()
{
    if (m_dragging)
        qApp->removeEventFilter(this);
}

bool CSplitterDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    m_clientWidth = width();
    m_clientHeight = height();
    ApplyLimits();
    return true;
}

void CSplitterDlg::SetSplitEnabled(bool enabled)
{
    if (enabled == m_splitEnabled)
        return;
    m_splitEnabled = enabled;
    ApplyLimits();
    ApplyRatio();
}

void CSplitterDlg::SetSplitRatio(double ratio)
{
    if (m_clientWidth == 0 && m_clientHeight == 0)
    {
        m_clientWidth = width();
        m_clientHeight = height();
    }
    m_ratio = std::max(std::min(ratio, m_maxRatio), m_minRatio);
    ApplyRatio();
}

void CSplitterDlg::SetOrientation(int orientation, int minimumOther, int maximumOther)
{
    if (orientation != m_orientation)
    {
        m_orientation = orientation;
        m_barWidth = kBarWidth;
    }
    m_minOther = minimumOther;
    m_maxOther = maximumOther;
    UpdateSize();
}

void CSplitterDlg::SetFirstPaneLimits(unsigned minimum, unsigned maximum, double minimumRatio)
{
    m_minFirst = minimum;
    m_maxFirst = maximum;
    m_minRatio = minimumRatio;
    if (m_minRatio > m_maxRatio)
        m_maxRatio = m_minRatio;
    UpdateSize();
}

void CSplitterDlg::SetSecondPaneLimits(unsigned minimum, unsigned maximum, double ratio)
{
    m_minSecond = minimum;
    m_maxSecond = maximum;
    m_maxRatio = 1.0 - ratio;
    if (m_maxRatio < m_minRatio)
        m_minRatio = m_maxRatio;
    UpdateSize();
}

void CSplitterDlg::SetLiveDrag(bool live)
{
    if (live != m_liveDrag && m_dragging)
        CancelDrag();
    m_liveDrag = live;
}

int CSplitterDlg::ClampBarPosition(int position) const
{
    const int total = SplitDimension();
    long long p = std::max(position, 0);
    p = std::max<long long>(p, static_cast<long long>(m_minRatio * total));
    p = std::min<long long>(p, static_cast<long long>(m_maxRatio * total));
    p = std::max<long long>(p, m_minFirst);
    if (m_maxFirst != 0)
        p = std::min<long long>(p, m_maxFirst);
    // The second pane's limits win over the first's.
    const long long second = static_cast<long long>(total) - m_barWidth - p;
    if (second < 0 || second < static_cast<long long>(m_minSecond))
        p -= static_cast<long long>(m_minSecond) - second;
    else if (m_maxSecond != 0 && second > static_cast<long long>(m_maxSecond))
        p += second - static_cast<long long>(m_maxSecond);
    return static_cast<int>(std::clamp<long long>(p, INT_MIN, INT_MAX));
}

bool CSplitterDlg::IsOnBar(const QPoint& p) const
{
    const int along = Along(p);
    return m_splitEnabled && along >= m_barPosition && along <= m_barPosition + m_barWidth;
}

void CSplitterDlg::ApplyRatio()
{
    m_barPosition = ClampBarPosition(static_cast<int>(m_ratio * SplitDimension()));
    RepositionPanes();
}

void CSplitterDlg::RepositionPanes()
{
    if (!m_splitEnabled)
    {
        MoveSinglePane(gui::RECT{0, 0, m_clientWidth, m_clientHeight});
        return;
    }
    if (m_orientation == Vertical)
    {
        MoveFirstPane(gui::RECT{0, 0, m_barPosition, m_clientHeight});
        MoveSecondPane(gui::RECT{m_barPosition + m_barWidth, 0, m_clientWidth, m_clientHeight});
    }
    else
    {
        MoveFirstPane(gui::RECT{0, 0, m_clientWidth, m_barPosition});
        MoveSecondPane(gui::RECT{0, m_barPosition + m_barWidth, m_clientWidth, m_clientHeight});
    }
    update();
}

void CSplitterDlg::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    m_clientWidth = width();
    m_clientHeight = height();
    if (!isMinimized() && (m_clientWidth != 0 || m_clientHeight != 0))
    {
        // The bar keeps its pixel place; the share follows from it.
        m_barPosition = ClampBarPosition(m_barPosition);
        const int total = SplitDimension();
        if (total > 0)
            m_ratio = static_cast<double>(m_barPosition) / total;
    }
    RepositionPanes();
}

void CSplitterDlg::ComputeLimits(QSize& minimum, QSize& maximum) const
{
    int maxAlong = INT_MAX, maxAcross = INT_MAX;
    if (m_maxFirst != 0 && m_maxSecond != 0)
        maxAlong = static_cast<int>(m_maxFirst + m_maxSecond) + m_barWidth;
    if (m_maxOther != 0)
        maxAcross = m_maxOther;
    long long f = 0;
    if (m_minRatio > 0)
    {
        f = static_cast<long long>(m_minSecond / (1.0 - m_minRatio)) - m_minSecond;
        if (m_maxFirst != 0)
            f = std::min<long long>(f, m_maxFirst);
    }
    long long s = 0;
    if (m_maxRatio < 1)
    {
        s = static_cast<long long>(m_minFirst / m_maxRatio) - m_minFirst;
        if (m_maxSecond != 0)
            s = std::min<long long>(s, m_maxSecond);
    }
    const long long minAlong =
        m_barWidth + std::max<long long>(m_minSecond, s) + std::max<long long>(m_minFirst, f);
    const int minAlongPixels = static_cast<int>(std::min<long long>(minAlong, INT_MAX));
    if (m_orientation == Vertical)
    {
        minimum = QSize(minAlongPixels, m_minOther);
        maximum = QSize(maxAlong, maxAcross);
    }
    else
    {
        minimum = QSize(m_minOther, minAlongPixels);
        maximum = QSize(maxAcross, maxAlong);
    }
}

void CSplitterDlg::ApplyLimits()
{
    if (!IsWindowCreated())
        return;
    if (!m_splitEnabled)
    {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    QSize minimum, maximum;
    ComputeLimits(minimum, maximum);
    setMinimumSize(minimum);
    setMaximumSize(maximum.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
}

void CSplitterDlg::UpdateSize()
{
    m_ratio = std::max(std::min(m_ratio, m_maxRatio), m_minRatio);
    if (!IsWindowCreated())
        return;
    ApplyLimits();
    const QSize clamped = size().expandedTo(minimumSize()).boundedTo(maximumSize());
    if (clamped == size())
        ApplyRatio();
    else
        resize(clamped);
}

void CSplitterDlg::StartKeyboardTracking()
{
    if (!m_splitEnabled)
        return;
    const QPoint onBar = m_orientation == Vertical ? QPoint(m_barPosition, m_clientHeight / 2)
                                                   : QPoint(m_clientWidth / 2, m_barPosition);
    QCursor::setPos(mapToGlobal(onBar));
    StartDrag(onBar);
}

void CSplitterDlg::StartDrag(const QPoint& p)
{
    m_dragging = true;
    m_pointer = p;
    grabMouse();
    setCursor(m_orientation == Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    // Keys go to the dialog while the bar moves.
    qApp->installEventFilter(this);
    if (!m_liveDrag)
        SetTracker(true);
}

void CSplitterDlg::DragTo(const QPoint& p)
{
    m_pointer = p;
    if (!m_liveDrag)
        SetTracker(false);
    m_barPosition = ClampBarPosition(std::max(Along(p), 0));
    if (m_liveDrag)
        RepositionPanes();
    else
        SetTracker(true);
}

void CSplitterDlg::EndDrag(const QPoint& p)
{
    m_dragging = false;
    releaseMouse();
    qApp->removeEventFilter(this);
    if (!m_liveDrag)
        SetTracker(false);
    const int total = SplitDimension();
    if (total > 0)
        m_ratio = static_cast<double>(ClampBarPosition(std::max(Along(p), 0))) / total;
    ApplyRatio();
}

void CSplitterDlg::CancelDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    releaseMouse();
    qApp->removeEventFilter(this);
    if (!m_liveDrag)
        SetTracker(false);
    // Back to where the unchanged share puts it.
    m_barPosition = ClampBarPosition(static_cast<int>(m_ratio * SplitDimension()));
    if (m_liveDrag)
        RepositionPanes();
}

void CSplitterDlg::SetTracker(bool shown)
{
    m_trackerShown = shown;
    update();
}

void CSplitterDlg::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::RightButton)
    {
        CancelDrag();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return gui::CDialog::mousePressEvent(event);
    if (m_dragging)
        EndDrag(p);
    else if (IsOnBar(p))
        StartDrag(p);
    else
        gui::CDialog::mousePressEvent(event);
}

void CSplitterDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_dragging)
        DragTo(p);
    else
        setCursor(IsOnBar(p) ? (m_orientation == Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor) : Qt::ArrowCursor);
}

void CSplitterDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton)
        EndDrag(event->position().toPoint());
    else
        gui::CDialog::mouseReleaseEvent(event);
}

void CSplitterDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelDrag();
    gui::CDialog::changeEvent(event);
}

bool CSplitterDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_dragging || event->type() != QEvent::KeyPress)
        return gui::CDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int step = (key->modifiers() & Qt::ShiftModifier) ? 1 : 10;
    QPoint moved = m_pointer;
    switch (key->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndDrag(m_pointer);
        return true;
    case Qt::Key_Escape:
        CancelDrag();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_orientation == Vertical)
            moved.rx() += key->key() == Qt::Key_Left ? -step : step;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_orientation == Horizontal)
            moved.ry() += key->key() == Qt::Key_Up ? -step : step;
        break;
    default:
        return gui::CDialog::eventFilter(watched, event);
    }
    // The pointer moves, and the bar with it; arrows along the bar do nothing.
    if (moved != m_pointer)
    {
        QCursor::setPos(mapToGlobal(moved));
        DragTo(moved);
    }
    return true;
}

void CSplitterDlg::paintEvent(QPaintEvent* event)
{
    gui::CDialog::paintEvent(event);
    if (!m_trackerShown)
        return;
    QPainter painter(this);
    const QRect bar = m_orientation == Vertical ? QRect(m_barPosition, 0, m_barWidth, m_clientHeight)
                                                : QRect(0, m_barPosition, m_clientWidth, m_barWidth);
    painter.fillRect(bar, QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
}
