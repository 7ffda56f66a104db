#include "app/shell/SplashScreen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "foundation/FileVersionValue.h"
#include "platform/files/ResourcePackage.h"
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
    WriteNameAndVersion();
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

void CSplashScreen::WriteNameAndVersion()
{
    std::wstring name = gui::LoadResourceString(kNameString);
    // The package's version is the program's (the program refuses another).
    const auto package = platform::GetResourcePackage();
    std::wstring version = package ? package->GetProductVersion() : std::wstring();
    if (name.empty())
        GetFileVersionValue(name, L"ProductName");
    QPainter painter(&m_bitmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(56);
    title.setBold(true);
    painter.setFont(title);
    const QRect band(0, kNameTop, m_bitmap.width(), kVersionTop - kNameTop);
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom, gui::ToQString(name));
    if (version.empty())
        return;
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(16);
    painter.setFont(small);
    painter.setPen(QColor(0xE8, 0xEE, 0xF7));
    painter.drawText(QRect(0, kVersionTop + 6, m_bitmap.width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                     gui::ToQString(L"Version " + version));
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
