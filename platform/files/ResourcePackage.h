#pragma once
// The resource package "config" that ships beside the program: strings,
// menus, accelerator tables, dialog templates, toolbar layouts, bitmaps and
// icons, each by a numeric id. The package is a UTF-8 text file; the build
// writes the program's version into it, and a package whose "ProductVersion"
// differs from the program's is refused. The package is outside input: a
// malformed one is refused with the line that broke it, never half loaded.
//
// Grammar, one statement a line ('#' starts a comment line; texts are in
// double quotes with the escapes \" \\ \n \t):
//   ProductVersion "8.0.0.1"
//   STRING id "text"
//   MENU id            ... POPUP "text" / ITEM id "text" [GRAYED] [CHECKED] / SEPARATOR / END ... END
//   ACCELERATORS id    ... KEY "Ctrl+N" command ... END
//   DIALOG id x y cx cy "caption" FONT points "face" [style words]
//       CONTROL id CLASS "text" x y cx cy [style words]  ... END
//   TOOLBAR id cx cy   ... BUTTON command ["theme icon name"] / SEPARATOR ... END
//   BITMAP id / ICON id / IMAGE id ... "XPM line" ... END
//   XML id             ... "line" ... END   (a text document, kept as UTF-16LE
//                      lines ending in CR LF, the form its readers take)

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform
{
struct MenuItemResource
{
    // 0 for a separator and for a popup.
    uint32_t id = 0;
    std::wstring text;
    bool separator = false;
    bool popup = false;
    bool grayed = false;
    bool checked = false;
    std::vector<MenuItemResource> children;
};

struct AcceleratorResource
{
    std::wstring keys;
    uint32_t command = 0;
};

struct DialogControlResource
{
    uint32_t id = 0;
    // The control's class: BUTTON, EDIT, STATIC, LISTBOX, COMBOBOX, LISTVIEW,
    // GROUPBOX, CHECKBOX, RADIO.
    std::wstring className;
    std::wstring text;
    // Position and size in dialog units.
    int x = 0, y = 0, cx = 0, cy = 0;
    std::set<std::wstring> styles;
    bool HasStyle(const wchar_t* style) const { return styles.count(style) != 0; }
};

struct DialogResource
{
    int x = 0, y = 0, cx = 0, cy = 0;
    std::wstring caption;
    int fontPoints = 8;
    std::wstring fontFace = L"MS Shell Dlg";
    std::set<std::wstring> styles;
    std::vector<DialogControlResource> controls;
    bool HasStyle(const wchar_t* style) const { return styles.count(style) != 0; }
};

struct ToolbarResource
{
    int buttonWidth = 16, buttonHeight = 15;
    // Command ids in order; 0 stands for a separator.
    std::vector<uint32_t> buttons;
    // For each entry of buttons, the name of the desktop icon theme's picture
    // of the command (empty for none and for separators).
    std::vector<std::wstring> themeIcons;
};

// An image as the lines of an XPM picture.
struct ImageResource
{
    std::vector<std::string> xpm;
};

class CResourcePackage
{
public:
    // Reads the package from text; false with the reason (and the package
    // unchanged) when it is malformed.
    bool Parse(const std::string& utf8, std::wstring& error);
    // Reads the package file and requires its "ProductVersion" to equal
    // programVersion; false with the reason otherwise.
    bool Load(const std::wstring& path, const std::wstring& programVersion, std::wstring& error);

    const std::wstring& GetProductVersion() const { return m_productVersion; }

    // Each answers null (or false) when the package has no resource of that id.
    bool LoadString(uint32_t id, std::wstring& text) const;
    const MenuItemResource* FindMenu(uint32_t id) const;
    const std::map<uint32_t, MenuItemResource>& GetMenus() const { return m_menus; }
    const std::vector<AcceleratorResource>* FindAccelerators(uint32_t id) const;
    const std::map<uint32_t, std::vector<AcceleratorResource>>& GetAcceleratorTables() const { return m_accelerators; }
    const DialogResource* FindDialog(uint32_t id) const;
    const ToolbarResource* FindToolbar(uint32_t id) const;
    const std::map<uint32_t, ToolbarResource>& GetToolbars() const { return m_toolbars; }
    const ImageResource* FindBitmap(uint32_t id) const;
    const ImageResource* FindIcon(uint32_t id) const;
    // The images that workbooks may take as pictures.
    const ImageResource* FindImage(uint32_t id) const;
    // The bytes of the resource of type "XML" with the id, or null.
    const std::vector<uint8_t>* FindXml(uint32_t id) const;

private:
    std::wstring m_productVersion;
    std::map<uint32_t, std::wstring> m_strings;
    std::map<uint32_t, MenuItemResource> m_menus;
    std::map<uint32_t, std::vector<AcceleratorResource>> m_accelerators;
    std::map<uint32_t, DialogResource> m_dialogs;
    std::map<uint32_t, ToolbarResource> m_toolbars;
    std::map<uint32_t, ImageResource> m_bitmaps;
    std::map<uint32_t, ImageResource> m_icons;
    std::map<uint32_t, ImageResource> m_images;
    std::map<uint32_t, std::vector<uint8_t>> m_xml;
};

// The package resources are loaded from; null until one is set.
void SetResourcePackage(std::shared_ptr<const CResourcePackage> package);
std::shared_ptr<const CResourcePackage> GetResourcePackage();

// The application's title, the caption of its message boxes: string 0xE000
// of the current package, else the program's name.
inline constexpr uint32_t kApplicationTitleStringId = 0xE000;
std::wstring GetApplicationTitle();
}
