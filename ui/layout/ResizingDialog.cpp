#include "ui/layout/ResizingDialog.h"

#include <cmath>

#include <QResizeEvent>
#include <QSizeGrip>

namespace
{
int Round(double value) { return static_cast<int>(std::lround(value)); }

gui::RECT RectOf(const QWidget* w)
{
    const QRect g = w->geometry();
    return gui::RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// One direction of an entry: start and end of the current rectangle, from
// the registered one, by the anchor.
void Apply(unsigned anchor, int& start, int& end, int registeredStart, int registeredEnd, int growth, int change,
           int& carry, int index, double share)
{
    switch (anchor)
    {
    case CResizingDialogImpl::Stretch:
        end = registeredEnd + growth;
        break;
    case CResizingDialogImpl::Follow:
        start += change;
        end += change;
        break;
    case CResizingDialogImpl::Share:
        end = registeredEnd + Round(share);
        break;
    case CResizingDialogImpl::Centre:
    {
        const int total = change + carry;
        const int half = total / 2;
        carry = total % 2;
        start += half;
        end += half;
        break;
    }
    case CResizingDialogImpl::ShareRow:
        start = registeredStart + Round(index * share);
        end = registeredEnd + Round((index + 1) * share);
        break;
    default:
        break;
    }
}
}

CResizingDialogImpl::~CResizingDialogImpl() = default;

void CResizingDialogImpl::AddControl(QWidget& dialog, int id, unsigned horizontalAnchor, unsigned verticalAnchor,
                                     int horizontalIndex, int verticalIndex)
{
    Entry entry;
    entry.horizontal = horizontalAnchor;
    entry.vertical = verticalAnchor;
    entry.id = id;
    if (QWidget* control = gui::FindDlgItem(&dialog, id))
        entry.current = entry.registered = RectOf(control);
    entry.horizontalIndex = horizontalIndex;
    entry.verticalIndex = verticalIndex;
    if (horizontalAnchor == Share || horizontalAnchor == ShareRow)
        m_horizontalCount = std::max(m_horizontalCount, horizontalIndex);
    if (verticalAnchor == Share || verticalAnchor == ShareRow)
        m_verticalCount = std::max(m_verticalCount, verticalIndex);
    m_entries.push_back(entry);
}

void CResizingDialogImpl::SetResizable(bool horizontal, bool vertical)
{
    m_horizontallyResizable = horizontal;
    m_verticallyResizable = vertical;
}

void CResizingDialogImpl::HideSizeGrip()
{
    if (m_grip)
        m_grip->hide();
}

bool CResizingDialogImpl::IsOnSizeGrip(const QPoint& screenPoint) const
{
    if (!m_grip || m_grip->isHidden())
        return false;
    return QRect(m_grip->mapToGlobal(QPoint(0, 0)), m_grip->size()).contains(screenPoint);
}

void CResizingDialogImpl::InitResizing(QWidget& dialog)
{
    // The dialog is measured by its client area: the window manager's frame
    // is not known before the window is mapped and lies outside every size
    // the toolkit gives, and a window's growth is its client area's.
    m_lastWindowSize = dialog.size();
    m_initialWidth = m_lastWindowSize.width();
    m_initialHeight = m_lastWindowSize.height();
    if (!m_grip)
    {
        // The grip: a child in the bottom-right corner, above the controls,
        // that resizes the dialog when dragged.
        m_grip = new QSizeGrip(&dialog);
        gui::SetDlgCtrlID(m_grip, kGripId);
    }
    const QSize grip = m_grip->sizeHint();
    m_grip->setGeometry(dialog.width() - grip.width(), dialog.height() - grip.height(), grip.width(), grip.height());
    m_grip->raise();
    m_grip->show();
    AddControl(dialog, kGripId, Follow, Follow);
    m_initialised = true;
    ApplySizeLimits(dialog);
}

void CResizingDialogImpl::ApplySizeLimits(QWidget& dialog)
{
    if (!m_initialised)
        return;
    dialog.setMinimumSize(m_initialWidth, m_initialHeight);
    dialog.setMaximumSize(m_horizontallyResizable ? QWIDGETSIZE_MAX : m_initialWidth,
                          m_verticallyResizable ? QWIDGETSIZE_MAX : m_initialHeight);
}

void CResizingDialogImpl::ResizeControls(QWidget& dialog)
{
    if (m_entries.empty())
        return;
    const QSize size = dialog.size();
    const int growthX = size.width() - m_initialWidth;
    const int growthY = size.height() - m_initialHeight;
    const int changeX = size.width() - m_lastWindowSize.width();
    const int changeY = size.height() - m_lastWindowSize.height();
    const double shareX = m_horizontalCount > 0 ? static_cast<double>(growthX) / (m_horizontalCount + 1) : 0.0;
    const double shareY = m_verticalCount > 0 ? static_cast<double>(growthY) / (m_verticalCount + 1) : 0.0;
    // One batch: the dialog repaints once, after every control has moved.
    const bool updates = dialog.updatesEnabled();
    dialog.setUpdatesEnabled(false);
    for (Entry& entry : m_entries)
    {
        gui::RECT next = entry.current;
        Apply(entry.horizontal, next.left, next.right, entry.registered.left, entry.registered.right, growthX,
              changeX, entry.horizontalCarry, entry.horizontalIndex, shareX);
        Apply(entry.vertical, next.top, next.bottom, entry.registered.top, entry.registered.bottom, growthY, changeY,
              entry.verticalCarry, entry.verticalIndex, shareY);
        if (next == entry.current)
            continue;
        // An id without a control in the dialog is skipped.
        if (QWidget* control = gui::FindDlgItem(&dialog, entry.id))
            control->setGeometry(next.left, next.top, next.Width(), next.Height());
        entry.current = next;
    }
    dialog.setUpdatesEnabled(updates);
    m_lastWindowSize = size;
}

bool CResizingDialog::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    InitResizing(*this);
    return true;
}

void CResizingDialog::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    ResizeControls(*this);
}
