#include "platform/gui/Resources.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QBitmap>
#include <QDir>
#include <QFileInfo>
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
            if (const QIcon picture = LoadCommandIcon(item.id); !picture.isNull())
                action->setIcon(picture);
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
    auto* toolbar = new QToolBar(parent);
    toolbar->setIconSize(QSize(layout->buttonWidth, layout->buttonHeight));
    for (size_t position = 0; position < layout->buttons.size(); ++position)
    {
        const uint32_t command = layout->buttons[position];
        if (command == 0)
        {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = toolbar->addAction(QString());
        action->setProperty(kCommandProperty, static_cast<uint>(command));
        if (const QIcon picture = ToolbarButtonIcon(id, position); !picture.isNull())
            action->setIcon(picture);
    }
    return toolbar;
}

void UseDesktopIconTheme()
{
    // The freedesktop folders of icon themes, which not every platform plug-in
    // searches (the offscreen one searches none): the user's, then the
    // system's data folders.
    QStringList folders = QIcon::themeSearchPaths();
    const QString home = QDir::homePath();
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    QStringList wanted{dataHome + QStringLiteral("/icons"), home + QStringLiteral("/.icons")};
    for (const QString& data :
         qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")).split(QLatin1Char(':')))
        if (!data.isEmpty())
            wanted << data + QStringLiteral("/icons");
    for (const QString& folder : wanted)
        if (!folders.contains(folder) && QFileInfo(folder).isDir())
            folders << folder;
    QIcon::setThemeSearchPaths(folders);
    // A theme counts as installed when one of the search paths holds its
    // index; "hicolor" only backs the others up.
    const auto installed = [](const QString& theme) {
        for (const QString& folder : QIcon::themeSearchPaths())
            if (QFileInfo::exists(folder + QLatin1Char('/') + theme + QStringLiteral("/index.theme")))
                return true;
        return false;
    };
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != QLatin1String("hicolor") && installed(current))
        return;
    for (const char* theme : {"Tango", "Adwaita", "breeze", "oxygen"})
        if (installed(QLatin1String(theme)))
        {
            QIcon::setThemeName(QLatin1String(theme));
            return;
        }
}

QIcon LoadThemeIcon(const std::wstring& name)
{
    const QString themed = ToQString(name);
    return !themed.isEmpty() && QIcon::hasThemeIcon(themed) ? QIcon::fromTheme(themed) : QIcon();
}

QIcon ToolbarButtonIcon(uint32_t toolbarId, size_t position)
{
    auto package = platform::GetResourcePackage();
    const platform::ToolbarResource* layout = package ? package->FindToolbar(toolbarId) : nullptr;
    if (!layout || position >= layout->buttons.size() || layout->buttons[position] == 0)
        return QIcon();
    if (position < layout->themeIcons.size())
        if (QIcon themed = LoadThemeIcon(layout->themeIcons[position]); !themed.isNull())
            return themed;
    const auto before = layout->buttons.begin() + static_cast<std::ptrdiff_t>(position);
    const auto image = std::count_if(layout->buttons.begin(), before, [](uint32_t command) { return command != 0; });
    const QPixmap strip = LoadBitmapResource(toolbarId);
    const int x = static_cast<int>(image) * layout->buttonWidth;
    if (strip.isNull() || x + layout->buttonWidth > strip.width() || layout->buttonHeight > strip.height())
        return QIcon();
    QPixmap picture = strip.copy(x, 0, layout->buttonWidth, layout->buttonHeight);
    picture.setMask(picture.createMaskFromColor(QColor::fromRgb(kToolbarTransparent), Qt::MaskInColor));
    return QIcon(picture);
}

QIcon LoadCommandIcon(uint32_t command)
{
    auto package = platform::GetResourcePackage();
    if (!package || command == 0)
        return QIcon();
    for (const auto& [id, layout] : package->GetToolbars())
        for (size_t position = 0; position < layout.buttons.size(); ++position)
            if (layout.buttons[position] == command)
                return ToolbarButtonIcon(id, position);
    return QIcon();
}
}
