#include "platform/gui/ToolTipCtrl.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "platform/gui/QtText.h"

namespace gui
{
CToolTipCtrl::CToolTipCtrl(QWidget& tool) : m_tool(tool)
{
    m_wait.setSingleShot(true);
    m_popDown.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] { Show(); });
    connect(&m_popDown, &QTimer::timeout, this, [this] { Hide(); });
}

CToolTipCtrl::~CToolTipCtrl() { delete m_tip; }

void CToolTipCtrl::Activate(bool active)
{
    m_active = active;
    if (!active)
    {
        m_wait.stop();
        Hide();
    }
}

void CToolTipCtrl::UpdateTipText(const std::wstring& text)
{
    m_text = text;
    if (m_text.empty())
        Hide();
    else
        Refresh();
}

void CToolTipCtrl::SetTitle(const std::wstring& title)
{
    m_title = title;
    Refresh();
}

void CToolTipCtrl::SetDelayTime(DelayKind kind, int milliseconds)
{
    milliseconds = std::max(0, milliseconds);
    switch (kind)
    {
    case TTDT_RESHOW: m_reshow = milliseconds; break;
    case TTDT_AUTOPOP: m_autoPop = milliseconds; break;
    case TTDT_INITIAL: m_initial = milliseconds; break;
    }
}

int CToolTipCtrl::GetDelayTime(DelayKind kind) const
{
    switch (kind)
    {
    case TTDT_RESHOW: return m_reshow;
    case TTDT_AUTOPOP: return m_autoPop;
    case TTDT_INITIAL: return m_initial;
    }
    return 0;
}

void CToolTipCtrl::SetMaxTipWidth(int width)
{
    m_maxWidth = std::max(1, width);
    Refresh();
}

void CToolTipCtrl::RelayEvent(const QEvent& event)
{
    switch (event.type())
    {
    case QEvent::MouseMove:
    {
        const auto& move = static_cast<const QMouseEvent&>(event);
        m_pointer = move.globalPosition().toPoint();
        if (!IsTipShown())
            m_wait.start(m_recentlyShown ? m_reshow : m_initial);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        m_wait.stop();
        Hide();
        m_recentlyShown = false;
        break;
    default: break;
    }
}

bool CToolTipCtrl::IsTipShown() const { return m_tip && m_tip->isVisible(); }

void CToolTipCtrl::Refresh()
{
    if (!m_tip)
        return;
    QString html;
    if (!m_title.empty())
        html = QStringLiteral("<b>") + ToQString(m_title).toHtmlEscaped() + QStringLiteral("</b><br>");
    html += ToQString(m_text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    m_tip->setText(html);
    // One line per line of text, wrapped only beyond the widest tip.
    m_tip->setWordWrap(false);
    m_tip->setMinimumWidth(0);
    m_tip->setMaximumWidth(QWIDGETSIZE_MAX);
    m_tip->adjustSize();
    if (m_tip->width() > m_maxWidth)
    {
        m_tip->setWordWrap(true);
        m_tip->setFixedWidth(m_maxWidth);
        m_tip->adjustSize();
    }
}

void CToolTipCtrl::Show()
{
    if (!m_active || m_text.empty() || !m_tool.isVisible())
        return;
    if (!m_tip)
    {
        m_tip = new QLabel(nullptr, Qt::ToolTip);
        m_tip->setTextFormat(Qt::RichText);
        m_tip->setForegroundRole(QPalette::ToolTipText);
        m_tip->setBackgroundRole(QPalette::ToolTipBase);
        m_tip->setAutoFillBackground(true);
        m_tip->setMargin(3);
    }
    Refresh();
    m_tip->move(m_pointer + QPoint(0, 20));
    m_tip->show();
    m_recentlyShown = true;
    if (m_autoPop > 0)
        m_popDown.start(m_autoPop);
}

void CToolTipCtrl::Hide()
{
    m_popDown.stop();
    if (m_tip)
        m_tip->hide();
}
}
