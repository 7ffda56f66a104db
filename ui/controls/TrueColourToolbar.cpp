#include "ui/controls/TrueColourToolbar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMouseEvent>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"
#include "platform/gui/SysColors.h"
#include "ui/controls/PixelCalculator.h"

namespace
{
// The pixel memory of an image laid out as blue, green, red bytes.
CBitmapPixels PixelsOf(QImage& image)
{
    CBitmapPixels pixels;
    if (image.isNull())
        return pixels;
    pixels.width = image.width();
    pixels.height = image.height();
    pixels.bitsPerPixel = image.format() == QImage::Format_BGR888 ? 24 : image.depth();
    pixels.widthBytes = static_cast<int>(image.bytesPerLine());
    pixels.bits = image.bits();
    return pixels;
}
}

CTrueColourToolbar::CTrueColourToolbar(bool allowRightButton, QWidget* parent)
    : QToolBar(parent), m_allowRightButton(allowRightButton)
{
    m_colourListener = gui::AddSysColorListener([this] { BuildDisabledImages(); });
}

CTrueColourToolbar::~CTrueColourToolbar() { gui::RemoveSysColorListener(m_colourListener); }

QImage CTrueColourToolbar::LoadBitmapCopy() const
{
    // The package's bitmaps are true colour: three bytes a pixel.
    const QPixmap bitmap = gui::LoadBitmapResource(m_resourceId);
    return bitmap.isNull() ? QImage() : bitmap.toImage().convertToFormat(QImage::Format_BGR888);
}

bool CTrueColourToolbar::LoadToolBarResource(uint32_t id, gui::COLORREF transparent)
{
    const auto package = platform::GetResourcePackage();
    const platform::ToolbarResource* layout = package ? package->FindToolbar(id) : nullptr;
    if (!layout)
        return false;
    m_resourceId = id;
    m_transparent = transparent;

    clear();
    m_themeIcons.clear();
    const int width = layout->buttonWidth;
    const int height = layout->buttonHeight;
    for (size_t position = 0; position < layout->buttons.size(); ++position)
    {
        const uint32_t command = layout->buttons[position];
        if (command == 0)
        {
            addSeparator();
            continue;
        }
        m_themeIcons.push_back(position < layout->themeIcons.size() ? layout->themeIcons[position] : std::wstring());
        QAction* action = addAction(QString());
        gui::SetCommandOf(action, command);
        if (QWidget* button = widgetForAction(action))
            button->setFixedSize(width + 7, height + 7);
    }
    m_imageWidth = width;
    m_imageHeight = height;
    m_imageCount = static_cast<int>(layout->buttons.size());
    setIconSize(QSize(width, height));

    m_bitmap = LoadBitmapCopy();
    BuildNormalImages();
    BuildHotImages();
    BuildDisabledImages();
    return true;
}

void CTrueColourToolbar::BuildNormalImages() { BuildImages(EList::Normal); }
void CTrueColourToolbar::BuildHotImages() { BuildImages(EList::Hot); }
void CTrueColourToolbar::BuildDisabledImages() { BuildImages(EList::Disabled); }

void CTrueColourToolbar::BuildImages(EList kind)
{
    if (m_imageWidth <= 0 || m_imageHeight <= 0)
        return;
    gui::CImageList& list = kind == EList::Normal ? m_normal : kind == EList::Hot ? m_hot : m_disabled;
    list.DeleteImageList();
    list.Create(m_imageWidth, m_imageHeight, gui::ILC_COLOR24 | gui::ILC_MASK, m_imageCount, 0);
    QImage copy = LoadBitmapCopy();
    if (kind != EList::Normal && !copy.isNull() && !m_bitmap.isNull())
    {
        CBitmapPixels source = PixelsOf(m_bitmap);
        CBitmapPixels target = PixelsOf(copy);
        try
        {
            if (kind == EList::Hot)
                ApplyPixelCalculator(source, target, CPixelCalculatorHot(), m_transparent);
            else
                ApplyPixelCalculator(source, target, CPixelCalculatorDisabled(), m_transparent);
        }
        catch (const XIncorrectBitDepth&)
        {
            // The pictures stay as they are.
        }
    }
    gui::CBitmap bitmap;
    bitmap.Attach(copy);
    list.Add(bitmap, m_transparent);
    UpdateIcons();
}

void CTrueColourToolbar::UpdateIcons()
{
    int image = 0;
    for (QAction* action : actions())
    {
        if (action->isSeparator())
            continue;
        // The desktop theme's picture where it has one for the button.
        if (const size_t at = static_cast<size_t>(image); at < m_themeIcons.size())
            if (QIcon themed = gui::LoadThemeIcon(m_themeIcons[at]); !themed.isNull())
            {
                action->setIcon(themed);
                ++image;
                continue;
            }
        QIcon icon;
        if (image < m_normal.GetImageCount())
            icon.addPixmap(m_normal.GetImage(image), QIcon::Normal);
        if (image < m_hot.GetImageCount())
            icon.addPixmap(m_hot.GetImage(image), QIcon::Active);
        if (image < m_disabled.GetImageCount())
            icon.addPixmap(m_disabled.GetImage(image), QIcon::Disabled);
        action->setIcon(icon);
        ++image;
    }
}

void CTrueColourToolbar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && !m_allowRightButton)
    {
        event->accept();
        return;
    }
    QToolBar::mousePressEvent(event);
}

void CTrueColourToolbar::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_allowRightButton)
    {
        event->accept();
        return;
    }
    QToolBar::contextMenuEvent(event);
}
