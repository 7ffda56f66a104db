#include "platform/files/ResourcePackage.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/text/Text.h"

namespace platform
{
namespace
{
// A package larger than this is not ours.
constexpr size_t kMaxPackageBytes = 16u << 20;
// Deeper menus than this are refused.
constexpr int kMaxMenuDepth = 16;

struct Token
{
    std::string text;
    bool quoted = false;
};

class CLineReader
{
public:
    explicit CLineReader(const std::string& text) : m_text(text) {}

    // The next line with statements, cut into tokens; false at the end.
    bool Next(std::vector<Token>& tokens, std::wstring& error)
    {
        while (m_pos < m_text.size())
        {
            size_t end = m_text.find('\n', m_pos);
            if (end == std::string::npos)
                end = m_text.size();
            std::string_view line(m_text.data() + m_pos, end - m_pos);
            m_pos = end + 1;
            ++m_line;
            if (!Tokenise(line, tokens, error))
                return false;
            if (!tokens.empty())
                return true;
        }
        tokens.clear();
        return false;
    }
    int Line() const { return m_line; }
    bool AtEnd() const { return m_pos >= m_text.size(); }

private:
    bool Tokenise(std::string_view line, std::vector<Token>& tokens, std::wstring& error)
    {
        tokens.clear();
        size_t i = 0;
        while (i < line.size())
        {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r')
            {
                ++i;
                continue;
            }
            if (c == '#' && tokens.empty())
                return true;
            Token token;
            if (c == '"')
            {
                token.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size())
                {
                    const char d = line[i++];
                    if (d == '"')
                    {
                        closed = true;
                        break;
                    }
                    if (d == '\\')
                    {
                        if (i >= line.size())
                            break;
                        const char e = line[i++];
                        switch (e)
                        {
                        case 'n': token.text += '\n'; break;
                        case 't': token.text += '\t'; break;
                        case '\\': token.text += '\\'; break;
                        case '"': token.text += '"'; break;
                        default:
                            error = L"unknown escape in a text";
                            return false;
                        }
                        continue;
                    }
                    token.text += d;
                }
                if (!closed)
                {
                    error = L"a text is not closed";
                    return false;
                }
            }
            else
            {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
                    token.text += line[i++];
            }
            tokens.push_back(std::move(token));
        }
        return true;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    int m_line = 0;
};

bool IsWord(const Token& t, const char* word) { return !t.quoted && t.text == word; }

bool ParseUnsigned(const Token& t, uint32_t& value)
{
    if (t.quoted || t.text.empty())
        return false;
    const char* first = t.text.data();
    const char* last = first + t.text.size();
    int base = 10;
    if (t.text.size() > 2 && t.text[0] == '0' && (t.text[1] == 'x' || t.text[1] == 'X'))
        first += 2, base = 16;
    auto [ptr, ec] = std::from_chars(first, last, value, base);
    return ec == std::errc() && ptr == last;
}

bool ParseCoordinate(const Token& t, int& value)
{
    if (t.quoted || t.text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
    return ec == std::errc() && ptr == t.text.data() + t.text.size() && value >= -32768 && value <= 32767;
}

std::wstring Wide(const Token& t) { return FromUtf8(t.text); }

class CParser
{
public:
    explicit CParser(const std::string& text) : m_reader(text) {}

    bool Run(std::wstring& version, std::map<uint32_t, std::wstring>& strings,
             std::map<uint32_t, MenuItemResource>& menus,
             std::map<uint32_t, std::vector<AcceleratorResource>>& accelerators,
             std::map<uint32_t, DialogResource>& dialogs, std::map<uint32_t, ToolbarResource>& toolbars,
             std::map<uint32_t, ImageResource>& bitmaps, std::map<uint32_t, ImageResource>& icons,
             std::map<uint32_t, ImageResource>& images, std::map<uint32_t, std::vector<uint8_t>>& xml,
             std::wstring& error)
    {
        std::vector<Token> t;
        bool haveVersion = false;
        while (true)
        {
            if (!m_reader.Next(t, m_error))
            {
                if (!m_error.empty())
                    return Fail(error);
                break;
            }
            const std::string& head = t[0].text;
            uint32_t id = 0;
            if (IsWord(t[0], "ProductVersion"))
            {
                if (t.size() != 2 || !t[1].quoted || haveVersion)
                    return Fail(error, L"ProductVersion needs one text, once");
                version = Wide(t[1]);
                haveVersion = true;
                continue;
            }
            if (t[0].quoted || t.size() < 2 || !ParseUnsigned(t[1], id))
                return Fail(error, L"a statement must start with a kind and an id");
            bool fresh = true;
            if (head == "STRING")
            {
                if (t.size() != 3 || !t[2].quoted)
                    return Fail(error, L"STRING needs an id and one text");
                fresh = strings.emplace(id, Wide(t[2])).second;
            }
            else if (head == "MENU")
            {
                MenuItemResource root;
                root.popup = true;
                if (t.size() != 2 || !ReadMenu(root, 0))
                    return Fail(error, L"malformed MENU");
                fresh = menus.emplace(id, std::move(root)).second;
            }
            else if (head == "ACCELERATORS")
            {
                std::vector<AcceleratorResource> table;
                if (t.size() != 2 || !ReadAccelerators(table))
                    return Fail(error, L"malformed ACCELERATORS");
                fresh = accelerators.emplace(id, std::move(table)).second;
            }
            else if (head == "DIALOG")
            {
                DialogResource dialog;
                if (!ReadDialog(t, dialog))
                    return Fail(error, L"malformed DIALOG");
                fresh = dialogs.emplace(id, std::move(dialog)).second;
            }
            else if (head == "TOOLBAR")
            {
                ToolbarResource toolbar;
                if (!ReadToolbar(t, toolbar))
                    return Fail(error, L"malformed TOOLBAR");
                fresh = toolbars.emplace(id, std::move(toolbar)).second;
            }
            else if (head == "BITMAP" || head == "ICON" || head == "IMAGE")
            {
                ImageResource image;
                if (t.size() != 2 || !ReadImage(image))
                    return Fail(error, L"malformed image");
                auto& kind = head == "BITMAP" ? bitmaps : head == "ICON" ? icons : images;
                fresh = kind.emplace(id, std::move(image)).second;
            }
            else if (head == "XML")
            {
                std::vector<uint8_t> bytes;
                if (t.size() != 2 || !ReadTextLines(bytes))
                    return Fail(error, L"malformed XML");
                fresh = xml.emplace(id, std::move(bytes)).second;
            }
            else
                return Fail(error, L"unknown kind of resource");
            if (!fresh)
                return Fail(error, L"a resource id is given twice");
        }
        if (!haveVersion)
        {
            error = L"the package has no ProductVersion";
            return false;
        }
        return true;
    }

private:
    bool Fail(std::wstring& error, const wchar_t* what = nullptr)
    {
        if (what && m_error.empty())
            m_error = what;
        error = L"line " + std::to_wstring(m_reader.Line()) + L": " + m_error;
        return false;
    }

    bool ReadMenu(MenuItemResource& parent, int depth)
    {
        if (depth >= kMaxMenuDepth)
            return false;
        std::vector<Token> t;
        while (m_reader.Next(t, m_error))
        {
            if (IsWord(t[0], "END") && t.size() == 1)
                return true;
            MenuItemResource item;
            if (IsWord(t[0], "SEPARATOR") && t.size() == 1)
                item.separator = true;
            else if (IsWord(t[0], "POPUP") && t.size() == 2 && t[1].quoted)
            {
                item.popup = true;
                item.text = Wide(t[1]);
                if (!ReadMenu(item, depth + 1))
                    return false;
            }
            else if (IsWord(t[0], "ITEM") && t.size() >= 3 && ParseUnsigned(t[1], item.id) && item.id != 0 &&
                     t[2].quoted)
            {
                item.text = Wide(t[2]);
                for (size_t i = 3; i < t.size(); ++i)
                {
                    if (IsWord(t[i], "GRAYED"))
                        item.grayed = true;
                    else if (IsWord(t[i], "CHECKED"))
                        item.checked = true;
                    else
                        return false;
                }
            }
            else
                return false;
            parent.children.push_back(std::move(item));
        }
        return false;
    }

    bool ReadAccelerators(std::vector<AcceleratorResource>& table)
    {
        std::vector<Token> t;
        while (m_reader.Next(t, m_error))
        {
            if (IsWord(t[0], "END") && t.size() == 1)
                return true;
            AcceleratorResource entry;
            if (!(IsWord(t[0], "KEY") && t.size() == 3 && t[1].quoted && ParseUnsigned(t[2], entry.command)))
                return false;
            entry.keys = Wide(t[1]);
            table.push_back(std::move(entry));
        }
        return false;
    }

    static bool ReadStyles(const std::vector<Token>& t, size_t from, std::set<std::wstring>& styles)
    {
        for (size_t i = from; i < t.size(); ++i)
        {
            if (t[i].quoted)
                return false;
            styles.insert(Wide(t[i]));
        }
        return true;
    }

    bool ReadDialog(const std::vector<Token>& t, DialogResource& dialog)
    {
        // DIALOG id x y cx cy "caption" FONT points "face" styles...
        if (t.size() < 10 || !ParseCoordinate(t[2], dialog.x) || !ParseCoordinate(t[3], dialog.y) ||
            !ParseCoordinate(t[4], dialog.cx) || !ParseCoordinate(t[5], dialog.cy) || !t[6].quoted ||
            !IsWord(t[7], "FONT") || !ParseCoordinate(t[8], dialog.fontPoints) || dialog.fontPoints <= 0 ||
            !t[9].quoted || !ReadStyles(t, 10, dialog.styles))
            return false;
        dialog.caption = Wide(t[6]);
        dialog.fontFace = Wide(t[9]);
        std::vector<Token> c;
        while (m_reader.Next(c, m_error))
        {
            if (IsWord(c[0], "END") && c.size() == 1)
                return true;
            // CONTROL id CLASS "text" x y cx cy styles...
            DialogControlResource control;
            if (!(IsWord(c[0], "CONTROL") && c.size() >= 8 && ParseUnsigned(c[1], control.id) && !c[2].quoted &&
                  c[3].quoted && ParseCoordinate(c[4], control.x) && ParseCoordinate(c[5], control.y) &&
                  ParseCoordinate(c[6], control.cx) && ParseCoordinate(c[7], control.cy) &&
                  ReadStyles(c, 8, control.styles)))
                return false;
            control.className = Wide(c[2]);
            control.text = Wide(c[3]);
            dialog.controls.push_back(std::move(control));
        }
        return false;
    }

    bool ReadToolbar(const std::vector<Token>& t, ToolbarResource& toolbar)
    {
        if (t.size() != 4 || !ParseCoordinate(t[2], toolbar.buttonWidth) ||
            !ParseCoordinate(t[3], toolbar.buttonHeight) || toolbar.buttonWidth <= 0 || toolbar.buttonHeight <= 0)
            return false;
        std::vector<Token> b;
        while (m_reader.Next(b, m_error))
        {
            if (IsWord(b[0], "END") && b.size() == 1)
                return true;
            uint32_t command = 0;
            if (IsWord(b[0], "SEPARATOR") && b.size() == 1)
            {
                toolbar.buttons.push_back(0);
                toolbar.themeIcons.emplace_back();
            }
            else if (IsWord(b[0], "BUTTON") && (b.size() == 2 || (b.size() == 3 && b[2].quoted)) &&
                     ParseUnsigned(b[1], command) && command != 0)
            {
                toolbar.buttons.push_back(command);
                toolbar.themeIcons.push_back(b.size() == 3 ? Wide(b[2]) : std::wstring());
            }
            else
                return false;
        }
        return false;
    }

    bool ReadImage(ImageResource& image)
    {
        std::vector<Token> t;
        while (m_reader.Next(t, m_error))
        {
            if (IsWord(t[0], "END") && t.size() == 1)
                return !image.xpm.empty();
            if (t.size() != 1 || !t[0].quoted)
                return false;
            image.xpm.push_back(t[0].text);
        }
        return false;
    }

    // Quoted lines up to END, as UTF-16LE text with CR LF after each line.
    bool ReadTextLines(std::vector<uint8_t>& bytes)
    {
        std::vector<Token> t;
        std::string text;
        while (m_reader.Next(t, m_error))
        {
            if (IsWord(t[0], "END") && t.size() == 1)
            {
                bytes.assign(text.begin(), text.end());
                return true;
            }
            if (t.size() != 1 || !t[0].quoted)
                return false;
            AppendUtf16LE(text, Wide(t[0]) + L"\r\n");
        }
        return false;
    }

    CLineReader m_reader;
    std::wstring m_error;
};

std::mutex g_packageMutex;
std::shared_ptr<const CResourcePackage> g_package;
}

bool CResourcePackage::Parse(const std::string& utf8, std::wstring& error)
{
    if (utf8.size() > kMaxPackageBytes)
    {
        error = L"the package is too large";
        return false;
    }
    CResourcePackage fresh;
    CParser parser(utf8);
    if (!parser.Run(fresh.m_productVersion, fresh.m_strings, fresh.m_menus, fresh.m_accelerators, fresh.m_dialogs,
                    fresh.m_toolbars, fresh.m_bitmaps, fresh.m_icons, fresh.m_images, fresh.m_xml, error))
        return false;
    *this = std::move(fresh);
    return true;
}

bool CResourcePackage::Load(const std::wstring& path, const std::wstring& programVersion, std::wstring& error)
{
    std::ifstream file(ToUtf8(path), std::ios::binary);
    if (!file)
    {
        error = L"The resource package \"" + path + L"\" cannot be opened.";
        return false;
    }
    std::string text;
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
    {
        text.append(buffer, static_cast<size_t>(file.gcount()));
        if (text.size() > kMaxPackageBytes)
        {
            error = L"The resource package \"" + path + L"\" is too large.";
            return false;
        }
    }
    CResourcePackage fresh;
    std::wstring reason;
    if (!fresh.Parse(text, reason))
    {
        error = L"The resource package \"" + path + L"\" is malformed (" + reason + L").";
        return false;
    }
    if (fresh.m_productVersion != programVersion)
    {
        error = L"The resource package \"" + path + L"\" has version " + fresh.m_productVersion +
                L", but the program has version " + programVersion + L".";
        return false;
    }
    *this = std::move(fresh);
    return true;
}

bool CResourcePackage::LoadString(uint32_t id, std::wstring& text) const
{
    auto it = m_strings.find(id);
    if (it == m_strings.end())
        return false;
    text = it->second;
    return true;
}

template <typename Map> static auto FindIn(const Map& map, uint32_t id) -> const typename Map::mapped_type*
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

const MenuItemResource* CResourcePackage::FindMenu(uint32_t id) const { return FindIn(m_menus, id); }
const std::vector<AcceleratorResource>* CResourcePackage::FindAccelerators(uint32_t id) const
{
    return FindIn(m_accelerators, id);
}
const DialogResource* CResourcePackage::FindDialog(uint32_t id) const { return FindIn(m_dialogs, id); }
const ToolbarResource* CResourcePackage::FindToolbar(uint32_t id) const { return FindIn(m_toolbars, id); }
const ImageResource* CResourcePackage::FindBitmap(uint32_t id) const { return FindIn(m_bitmaps, id); }
const ImageResource* CResourcePackage::FindImage(uint32_t id) const { return FindIn(m_images, id); }
const ImageResource* CResourcePackage::FindIcon(uint32_t id) const { return FindIn(m_icons, id); }
const std::vector<uint8_t>* CResourcePackage::FindXml(uint32_t id) const { return FindIn(m_xml, id); }

void SetResourcePackage(std::shared_ptr<const CResourcePackage> package)
{
    std::lock_guard lock(g_packageMutex);
    g_package = std::move(package);
}

std::shared_ptr<const CResourcePackage> GetResourcePackage()
{
    std::lock_guard lock(g_packageMutex);
    return g_package;
}

std::wstring GetApplicationTitle()
{
    std::wstring title;
    const auto package = GetResourcePackage();
    if (!package || !package->LoadString(kApplicationTitleStringId, title) || title.empty())
        title = L"Zentry8";
    return title;
}
}
