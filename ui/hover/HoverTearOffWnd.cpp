#include "ui/hover/HoverTearOffWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/ColourPalette.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "platform/windowing/SysColours.h"
#include "ui/controls/ColourCombo.h"
#include "ui/controls/FontUtilities.h"
#include "ui/controls/LogFontQt.h"

using gui::RECT;

namespace
{
constexpr Qt::WindowFlags kAttachedFlags = Qt::Popup | Qt::FramelessWindowHint;
constexpr Qt::WindowFlags kFloatingFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// The swatches and icons: a grid of 20-pixel buttons 22 pixels apart, 4 pixels
// in from the edges.
RECT GridCell(int index, int columns)
{
    const int x = 4 + 22 * (index % columns);
    const int y = 4 + 22 * (index / columns);
    return RECT{x, y, x + 20, y + 20};
}
}

CHoverTearOffWnd::CHoverTearOffWnd() : m_client(new QWidget(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A press that closes the palette is not handed on: a press on its arrow
    // closes it and no more.
    setAttribute(Qt::WA_NoMouseReplay);
}

CHoverTearOffWnd::~CHoverTearOffWnd() = default;

bool CHoverTearOffWnd::CreatePopup(const RECT& rect, QWidget* owner)
{
    if (!owner)
        return false;
    setParent(owner, kAttachedFlags);
    m_attached = true;
    setGeometry(gui::ToQRect(rect));
    m_client->setGeometry(0, kCaptionHeight, width(), std::max(height() - kCaptionHeight, 0));
    m_created = true;
    return true;
}

void CHoverTearOffWnd::ApplyWindowFlags()
{
    const Qt::WindowFlags wanted = m_attached ? kAttachedFlags : kFloatingFlags;
    const QSize client = m_client->size();
    const int caption = m_attached ? kCaptionHeight : 0;
    if (windowFlags() != wanted)
    {
        // New flags hide the window: it comes back where it was.
        const QPoint place = pos();
        const bool shown = isVisible();
        setWindowFlags(wanted);
        move(place);
        if (shown)
            show();
    }
    m_client->setGeometry(0, caption, client.width(), client.height());
    resize(client.width(), client.height() + caption);
}

void CHoverTearOffWnd::SetAttached(bool attached)
{
    m_attached = attached;
    if (attached)
        setWindowTitle(QString());
    else
        setWindowTitle(QString::fromStdWString(GetTitle()));
    ApplyWindowFlags();
    if (!attached)
        TornOff();
    update();
}

void CHoverTearOffWnd::SetClientSize(int width, int height)
{
    const int caption = m_attached ? kCaptionHeight : 0;
    m_client->setGeometry(0, caption, width, height);
    resize(width, height + caption);
}

void CHoverTearOffWnd::DestroyWindow()
{
    if (!m_created || m_destroyed)
        return;
    m_destroyed = true;
    hide();
    Destroyed();
}

void CHoverTearOffWnd::OnMove()
{
    if (m_attached)
        SetAttached(false);
}

void CHoverTearOffWnd::OnKillFocus(QWidget* newFocus)
{
    if (!m_attached || !IsWindow())
        return;
    for (QWidget* w = newFocus; w; w = w->parentWidget())
        if (w == this)
            return;
    DestroyWindow();
}

void CHoverTearOffWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    gui::FillSolidRect(painter, RECT{0, 0, width(), height()}, platform::GetSysColor(platform::COLOR_BTNFACE));
    if (m_attached)
    {
        // The empty caption strip the palette is dragged by.
        gui::FillSolidRect(painter, RECT{0, 0, width(), kCaptionHeight}, platform::GetSysColor(platform::COLOR_BTNSHADOW));
        gui::Draw3dRect(painter, RECT{0, 0, width(), height()}, platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT),
                        platform::GetSysColor(platform::COLOR_3DDKSHADOW));
    }
}

void CHoverTearOffWnd::mousePressEvent(QMouseEvent* event)
{
    if (m_attached && event->button() == Qt::LeftButton && event->position().y() < kCaptionHeight)
    {
        m_dragging = true;
        m_dragStart = event->globalPosition().toPoint();
        m_windowStart = pos();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CHoverTearOffWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    const QPoint moved = event->globalPosition().toPoint() - m_dragStart;
    if (moved.isNull())
        return;
    m_dragging = false;
    move(m_windowStart + moved);
    OnMove();
}

void CHoverTearOffWnd::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CHoverTearOffWnd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    OnKillFocus(QApplication::focusWidget());
}

void CHoverTearOffWnd::closeEvent(QCloseEvent* event)
{
    // Closed by a click elsewhere, Escape or the close box.
    QWidget::closeEvent(event);
    DestroyWindow();
}

CHoverColourTearOffWnd::CHoverColourTearOffWnd(gui::COLORREF colour) : m_colour(colour) {}

CHoverColourTearOffWnd::~CHoverColourTearOffWnd() = default;

void CHoverColourTearOffWnd::Populate()
{
    const COLORREF* colours = GetColourPaletteBegin();
    const int count = static_cast<int>(GetColourPaletteEnd() - colours);
    for (int n = 0; n < count; ++n)
    {
        auto swatch = std::make_shared<CColourSelectHoverButton>();
        swatch->Create(GridCell(n, 8), GetClient(), static_cast<unsigned>(n));
        swatch->SetColour(colours[n]);
        swatch->Click.attach(this, &CHoverColourTearOffWnd::OnSwatch);
        m_swatches.push_back(swatch);
    }
    const int rows = (count + 7) / 8;
    const int y0 = 4 + 22 * rows;
    m_more.Create(L"More Colours...", RECT{26, y0, 156, y0 + 20}, GetClient(), static_cast<unsigned>(count));
    platform::LOGFONTW logFont;
    if (CreateDefaultDialogFont(m_font) && m_font.GetLogFont(logFont))
        m_more.setFont(QFontFromLogFont(logFont));
    m_more.Click.attach(this, &CHoverColourTearOffWnd::OnSwatch);
    SetClientSize(182, y0 + 24);
}

void CHoverColourTearOffWnd::OnSwatch(unsigned k)
{
    if (k == m_swatches.size())
    {
        if (IsAttached())
            DestroyWindow();
        CZentryColourDialogue dialog(m_colour, this);
        if (dialog.DoModal() == gui::IDOK)
            ColourChosen(dialog.GetColor());
        return;
    }
    if (k > m_swatches.size())
        return;
    const gui::COLORREF colour = m_swatches[k]->GetColour();
    ColourChosen(colour);
    if (IsAttached())
        DestroyWindow();
}

bool CHoverIconTearOffWnd::FindCommand(int imageIndex, unsigned& command)
{
    for (const CIconCommand& icon : kIcons)
        if (icon.imageIndex == imageIndex)
        {
            command = icon.command;
            return true;
        }
    return false;
}

CHoverIconTearOffWnd::~CHoverIconTearOffWnd() = default;

void CHoverIconTearOffWnd::Populate()
{
    for (int i = 0; i < kIconCount; ++i)
    {
        m_icons[i] = std::make_unique<CIconHoverButton>();
        CIconHoverButton& icon = *m_icons[i];
        icon.Create(GridCell(i, 4), GetClient(), static_cast<unsigned>(kIcons[i].imageIndex));
        icon.SetImageList(m_imageList);
        icon.SetImageIndex(kIcons[i].imageIndex);
        icon.AddFlags(CHoverButton::kLineArtIcon);
        icon.Click.attach(this, &CHoverIconTearOffWnd::OnIcon);
    }
    SetClientSize(94, 72);
}

void CHoverIconTearOffWnd::OnIcon(unsigned imageIndex)
{
    if (IsAttached())
        DestroyWindow();
    Icon(imageIndex);
}
