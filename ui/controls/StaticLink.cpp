#include "ui/controls/StaticLink.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "foundation/TextUtility.h"
#include "platform/windowing/Prompter.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ShellOpen.h"

const QColor CStaticLink::kUnvisited(0, 0, 255);
const QColor CStaticLink::kVisited(128, 0, 128);

CStaticLink::CStaticLink(QWidget* parent) : CStaticLink(L"", L"", parent) {}

CStaticLink::CStaticLink(std::wstring target, std::wstring errorText, QWidget* parent)
    : QLabel(parent), m_target(std::move(target)), m_errorText(std::move(errorText))
{
    // The static takes the mouse and the keys it wants.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

bool CStaticLink::SubclassWithTarget(int id, gui::CDialog& dialog, const std::wstring& target)
{
    m_target = target;
    return dialog.SubclassDlgItem(id, *this);
}

void CStaticLink::Colour()
{
    // Only statics of plain left, centred or right text are coloured.
    if ((gui::GetStaticStyle(this) & 0xFF) > gui::SS_RIGHT)
        return;
    if (!m_fontMade)
    {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        m_fontMade = true;
    }
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, m_colour);
    colours.setColor(QPalette::Text, m_colour);
    setPalette(colours);
    setAutoFillBackground(false);
}

void CStaticLink::showEvent(QShowEvent* event)
{
    Colour();
    QLabel::showEvent(event);
}

void CStaticLink::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = GetFocusFrameRect().translated(-pos()).intersected(rect().adjusted(0, 0, -1, -1));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

bool CStaticLink::Open()
{
    if (gui::ShellOpen(m_target) > 32 || (m_fallback && m_fallback(m_target)))
    {
        m_colour = kVisited;
        Colour();
        update();
        return true;
    }
    platform::MessageBox(WrapText(m_errorText), L"Error", platform::MB_TOPMOST | platform::MB_ICONERROR, this);
    return false;
}

QRect CStaticLink::GetFocusFrameRect() const
{
    QRect frame;
    const uint32_t type = gui::GetStaticStyle(this) & gui::SS_TYPEMASK;
    if (type == gui::SS_LEFT && pixmap().isNull())
    {
        const QRect area = contentsRect();
        frame = fontMetrics().boundingRect(QRect(area.topLeft(), QSize(area.width(), 0x7FFF)),
                                           Qt::AlignLeft | Qt::AlignTop | (wordWrap() ? Qt::TextWordWrap : 0), text());
        frame.moveTopLeft(area.topLeft());
    }
    else
        frame = rect();
    return frame.adjusted(-1, -1, 1, 1).translated(pos());
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Open();
    QLabel::mouseReleaseEvent(event);
}

void CStaticLink::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
    {
        Open();
        return;
    }
    QLabel::keyPressEvent(event);
}

void CStaticLink::DrawFocusFrame()
{
    // The frame is painted with the link while it has the focus.
    update(GetFocusFrameRect().translated(-pos()));
}

void CStaticLink::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    DrawFocusFrame();
}

void CStaticLink::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    DrawFocusFrame();
}
