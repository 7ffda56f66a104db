#include "app/shell/SplashScreen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"

CSplashScreen::CSplashScreen()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_NoSystemBackground);
}

bool CSplashScreen::Create(QWidget* parent)
{
    m_bitmap = gui::LoadBitmapResource(kBitmapId);
    if (m_bitmap.isNull())
        return false;
    setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setFixedSize(m_bitmap.size());
    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(10);
    m_font.setStyleStrategy(QFont::PreferDefault);
    SetStatusText(L"Starting up......");
    m_created = true;
    show();
    return true;
}

void CSplashScreen::SetMainText(const std::wstring& text)
{
    m_mainText = text;
    if (m_created)
        repaint();
}

void CSplashScreen::SetStatusText(const std::wstring& text)
{
    m_statusText = text;
    if (m_created)
        repaint(QRect(QPoint(7, 271), QPoint(470, 290)));
}

void CSplashScreen::paintEvent(QPaintEvent*)
{
    if (!m_created)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
    if (!m_showTexts)
        return;
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    painter.drawText(QRect(QPoint(5, 251), QPoint(m_bitmap.width(), m_bitmap.height())), flags,
                     gui::ToQString(m_mainText));
    painter.drawText(QRect(QPoint(5, 228), QPoint(m_bitmap.width(), 290)), flags, gui::ToQString(m_statusText));
}
