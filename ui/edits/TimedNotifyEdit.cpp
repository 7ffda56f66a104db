#include "ui/edits/TimedNotifyEdit.h"

CTimedNotifyEdit::CTimedNotifyEdit(Owner owner, uint32_t message, uint32_t delayMs, platform::IWindowThreadLoop& loop,
                                   QWidget* parent)
    : QLineEdit(parent), m_owner(std::move(owner)), m_message(message), m_delay(delayMs), m_loop(loop)
{
    connect(this, &QLineEdit::textChanged, this, [this] { OnChange(); });
}

CTimedNotifyEdit::~CTimedNotifyEdit() { OnDestroy(); }

void CTimedNotifyEdit::OnChange()
{
    if (m_timerId != 0)
        m_loop.KillTimer(m_timerId);
    m_timerId = m_loop.SetTimer(m_delay, [this] { OnTimer(); });
}

void CTimedNotifyEdit::OnTimer()
{
    if (m_timerId != 0)
        m_loop.KillTimer(m_timerId);
    m_timerId = 0;
    if (m_owner)
        m_owner(m_message);
}

void CTimedNotifyEdit::OnDestroy()
{
    if (m_timerId != 0)
        m_loop.KillTimer(m_timerId);
    m_timerId = 0;
}
