#include "platform/gui/SpinButtonCtrl.h"

#include <algorithm>

#include <QToolButton>

#include "platform/gui/Dialog.h"
#include "platform/gui/QtText.h"

namespace gui
{
CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    for (QToolButton* button : {m_up, m_down})
    {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(m_up, &QToolButton::released, this, [this] { OnLButtonUp(); });
    connect(m_down, &QToolButton::released, this, [this] { OnLButtonUp(); });
}

QWidget* CSpinButtonCtrl::SetBuddy(QWidget* buddy)
{
    QWidget* previous = m_buddy;
    m_buddy = buddy;
    return previous;
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    lower = m_lower;
    upper = m_upper;
}

int CSpinButtonCtrl::SetPos(int position)
{
    const int previous = m_position;
    m_position = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    return previous;
}

void CSpinButtonCtrl::Step(int direction)
{
    const int delta = m_upper >= m_lower ? direction : -direction;
    const int result = OnDeltaPos(m_position, delta);
    emit DeltaPos(m_position, delta);
    if (result != 0)
        return;
    if (m_buddy)
    {
        bool ok = false;
        const int shown = ToQString(GetWindowTextOf(m_buddy)).trimmed().toInt(&ok);
        if (ok)
            m_position = shown;
    }
    const long long low = std::min(m_lower, m_upper);
    const long long high = std::max(m_lower, m_upper);
    const long long towardsUpper = m_upper >= m_lower ? direction : -direction;
    m_position = static_cast<int>(std::clamp(static_cast<long long>(m_position) + towardsUpper, low, high));
    if (m_buddy)
        SetWindowTextOf(m_buddy, std::to_wstring(m_position));
}

QSize CSpinButtonCtrl::sizeHint() const { return QSize(16, 22); }

void CSpinButtonCtrl::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}
}
