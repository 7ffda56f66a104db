#include "platform/gui/Resources.h"

#include <vector>

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QToolBar>

#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
const char* kCommandProperty = "zentryCommand";

void FillMenu(QMenu* menu, const platform::MenuItemResource& resource)
{
    for (const auto& item : resource.children)
    {
        if (item.separator)
            menu->addSeparator();
        else if (item.popup)
            FillMenu(menu->addMenu(ToQString(item.text)), item);
        else
        {
            QAction* action = menu->addAction(ToQString(item.text));
            action->setProperty(kCommandProperty, static_cast<uint>(item.id));
            action->setEnabled(!item.grayed);
            if (item.checked)
            {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
}
}

QPixmap PixmapFromXpm(const platform::ImageResource& image)
{
    std::vector<const char*> lines;
    lines.reserve(image.xpm.size() + 1);
    for (const auto& line : image.xpm)
        lines.push_back(line.c_str());
    // The XPM reader reads as many lines as the header announces: a null
    // after the last keeps a short image from being read past its end.
    lines.push_back(nullptr);
    return QPixmap(lines.data());
}

QPixmap LoadBitmapResource(uint32_t id)
{
    auto package = platform::GetResourcePackage();
    const platform::ImageResource* image = package ? package->FindBitmap(id) : nullptr;
    return image ? PixmapFromXpm(*image) : QPixmap();
}

QIcon LoadIconResource(uint32_t id)
{
    auto package = platform::GetResourcePackage();
    const platform::ImageResource* image = package ? package->FindIcon(id) : nullptr;
    if (!image)
        return QIcon();
    QPixmap pixmap = PixmapFromXpm(*image);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

std::wstring LoadResourceString(uint32_t id)
{
    std::wstring text;
    if (auto package = platform::GetResourcePackage())
        package->LoadString(id, text);
    return text;
}

uint32_t CommandOf(const QAction* action)
{
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

void SetCommandOf(QAction* action, uint32_t id) { action->setProperty(kCommandProperty, static_cast<uint>(id)); }

QMenu* CreateMenuFromResource(const platform::MenuItemResource& root, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    FillMenu(menu, root);
    return menu;
}

QMenu* CreateMenuFromResource(uint32_t id, QWidget* parent)
{
    auto package = platform::GetResourcePackage();
    const platform::MenuItemResource* root = package ? package->FindMenu(id) : nullptr;
    return root ? CreateMenuFromResource(*root, parent) : nullptr;
}

bool InstallAccelerators(QWidget* window, uint32_t id, std::function<void(uint32_t)> onCommand)
{
    auto package = platform::GetResourcePackage();
    const auto* table = package ? package->FindAccelerators(id) : nullptr;
    if (!table)
        return false;
    for (const auto& entry : *table)
    {
        auto* shortcut = new QShortcut(QKeySequence(ToQString(entry.keys)), window);
        shortcut->setContext(Qt::WindowShortcut);
        const uint32_t command = entry.command;
        QObject::connect(shortcut, &QShortcut::activated, window, [onCommand, command] { onCommand(command); });
    }
    return true;
}

QToolBar* CreateToolbarFromResource(uint32_t id, QWidget* parent)
{
    auto package = platform::GetResourcePackage();
    const platform::ToolbarResource* layout = package ? package->FindToolbar(id) : nullptr;
    if (!layout)
        return nullptr;
    const QPixmap strip = LoadBitmapResource(id);
    auto* toolbar = new QToolBar(parent);
    toolbar->setIconSize(QSize(layout->buttonWidth, layout->buttonHeight));
    int image = 0;
    for (uint32_t command : layout->buttons)
    {
        if (command == 0)
        {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = toolbar->addAction(QString());
        action->setProperty(kCommandProperty, static_cast<uint>(command));
        const int x = image * layout->buttonWidth;
        if (!strip.isNull() && x + layout->buttonWidth <= strip.width())
            action->setIcon(QIcon(strip.copy(x, 0, layout->buttonWidth, layout->buttonHeight)));
        ++image;
    }
    return toolbar;
}
}
