#include "ui/hover/HoverKeypad.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <QApplication>
#include <QFontMetrics>

#include "foundation/DiscriminatedRational.h"
#include "foundation/PrecisionDouble.h"
#include "platform/windowing/EditControl.h"
#include "platform/windowing/Keyboard.h"
#include "platform/gui/KeyInput.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WindowMessages.h"
#include "ui/hover/HoverSubclassMgr.h"
#include "ui/hover/KeypadImageStore.h"
#include "ui/controls/LogFontQt.h"
#include "ui/edits/NumEditWnd.h"

using gui::RECT;

namespace
{
constexpr int kDecimalKey = 20;
constexpr int kSignKey = 21;
constexpr int kClearEntryKey = 22;
constexpr int kAllClearKey = 23;
constexpr unsigned kFirstStepId = 15;
// The face pictures are drawn over with this colour showing through.
constexpr gui::COLORREF kFaceMask = gui::RGB(46, 182, 231);

const wchar_t* const kInitialStepTexts[CHoverKeypad::kStepKeyCount] = {
    L"+0.5", L"-0.5", L"+0.25", L"-0.25", L"+0.1", L"-0.1", L"+0.05", L"-0.05", L"+0.025", L"-0.025"};

struct CKeyPlace
{
    int index;
    unsigned id;
    RECT rect;
    const wchar_t* label;
    int list; // image list of the store
};

// Keys 10 to 23.
const CKeyPlace kKeys[] = {
    {23, 13, {0, 45, 65, 85}, L"AC", 1},     {17, 7, {70, 45, 110, 85}, L"7", 0},
    {18, 8, {115, 45, 155, 85}, L"8", 0},    {19, 9, {160, 45, 200, 85}, L"9", 0},
    {22, 12, {0, 90, 65, 130}, L"CE", 1},    {14, 4, {70, 90, 110, 130}, L"4", 0},
    {15, 5, {115, 90, 155, 130}, L"5", 0},   {16, 6, {160, 90, 200, 130}, L"6", 0},
    {21, 11, {25, 135, 65, 175}, L"+/-", 0}, {11, 1, {70, 135, 110, 175}, L"1", 0},
    {12, 2, {115, 135, 155, 175}, L"2", 0},  {13, 3, {160, 135, 200, 175}, L"3", 0},
    {10, 0, {70, 180, 155, 220}, L"0", 2},   {20, 10, {160, 180, 200, 220}, L".", 0},
};
constexpr int kStepList = 3;

bool MakeFont(platform::CFont& font, int height, const wchar_t* face)
{
    return font.CreateFont(height, 0, 0, 0, platform::FW_BOLD, 0, 0, 0, platform::ANSI_CHARSET,
                           platform::OUT_DEFAULT_PRECIS, platform::CLIP_DEFAULT_PRECIS, platform::DEFAULT_QUALITY,
                           platform::FF_SWISS, face);
}

void GiveFont(QWidget& key, const platform::CFont& font)
{
    platform::LOGFONTW logFont;
    if (font.GetLogFont(logFont))
        key.setFont(QFontFromLogFont(logFont));
    key.update();
}

// The step amount of a label without its sign (and for tick counts without
// the trailing "x"), read with the keypad's decimal character: digits with at
// most one decimal character, nothing else.
bool ReadStepAmount(const std::wstring& text, wchar_t decimalCharacter, double& amount)
{
    if (text.empty())
        return false;
    std::string ascii;
    bool separator = false;
    bool digits = false;
    for (const wchar_t c : text)
    {
        if (c >= L'0' && c <= L'9')
        {
            ascii += static_cast<char>(c);
            digits = true;
        }
        else if (c == decimalCharacter && !separator)
        {
            ascii += '.';
            separator = true;
        }
        else
            return false;
    }
    if (!digits)
        return false;
    amount = std::strtod(ascii.c_str(), nullptr);
    return std::isfinite(amount);
}

// The number edit of a number edit window; null for any other window.
CNumEdit* NumEditOf(QWidget* window)
{
    auto* edit = dynamic_cast<CNumEditWnd*>(window);
    return edit ? &edit->GetNumEdit() : nullptr;
}
}

gui::RECT CKeypadHoverButton::DrawBackground(QPainter&, const RECT& client, bool) { return client; }

void CKeypadHoverButton::DrawContent(QPainter& painter, const RECT&, bool pressed)
{
    DrawKeypadFace(painter, GetImageList(), GetImageIndex() + (pressed ? 1 : 0), GetWindowText(), pressed,
                   isEnabled());
}

CHoverKeypad::CHoverKeypad() : m_decimalKey(platform::VkKeyScanW(L'.'))
{
    // Clicking a key leaves the focus on the field it types into.
    setFocusPolicy(Qt::NoFocus);
}

CHoverKeypad::~CHoverKeypad()
{
    DeleteStepKeyFonts();
    for (auto& key : m_keys)
        key.reset();
}

bool CHoverKeypad::Create(int x, int y, QWidget* parent)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(x, y, kWidth, kHeight);
    setWindowTitle(QStringLiteral("Hover Keypad"));
    show();

    MakeFont(m_keyFont, 38, L"Arial");
    MakeFont(m_stepFont, 32, L"Arial Narrow");
    for (int k = 0; k < kStepKeyCount; ++k)
        m_stepTexts[k] = kInitialStepTexts[k];

    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 2; ++row)
        {
            const int k = 2 * column + row;
            m_keys[k] = std::make_unique<CKeypadHoverButton>();
            m_keys[k]->Create(m_stepTexts[k], RECT{40 * column, 20 * row, 40 * column + 40, 20 * row + 20}, this,
                              kFirstStepId + static_cast<unsigned>(column + 5 * row));
            m_keys[k]->SetCacheFaces(false);
        }
    for (const CKeyPlace& place : kKeys)
    {
        m_keys[place.index] = std::make_unique<CKeypadHoverButton>();
        m_keys[place.index]->Create(place.label, place.rect, this, place.id);
    }

    CKeypadImageStore& store = **KeypadImageStore();
    if (!store.filled)
    {
        store.filled = true;
        const struct
        {
            int width, height;
            uint32_t bitmap;
        } lists[4] = {{40, 40, kDigitFaces}, {65, 40, kWideFaces}, {85, 40, kZeroFace}, {40, 20, kStepFaces}};
        for (int i = 0; i < 4; ++i)
        {
            store.lists[i].Create(lists[i].width, lists[i].height, gui::ILC_COLOR24 | gui::ILC_MASK, 2, 2);
            gui::CBitmap bitmap;
            bitmap.Attach(gui::LoadBitmapResource(lists[i].bitmap).toImage());
            store.lists[i].Add(bitmap, kFaceMask);
        }
    }

    for (int k = 0; k < kKeyCount; ++k)
    {
        int list = kStepList;
        for (const CKeyPlace& place : kKeys)
            if (place.index == k)
                list = place.list;
        CKeypadHoverButton& key = *m_keys[k];
        key.SetImageList(&store.lists[list]);
        key.SetImageIndex(0);
        key.AddFlags(CHoverButton::kPressOnDown);
        GiveFont(key, k < kStepKeyCount ? m_stepFont : m_keyFont);
        key.Click.attach(this, &CHoverKeypad::OnKeyPressed);
    }
    EnableStepKeys(false);
    return true;
}

void CHoverKeypad::AttachEdit(QWidget* field, bool allowSteps)
{
    if (CHoverSubclassMgr::CSubclassedWnd* record = CHoverSubclassMgr::Instance().Subclass(field))
    {
        record->attach(this, &CHoverKeypad::OnEditMessage);
        record->HookMessage(gui::WM_KEYDOWN);
        record->HookMessage(gui::WM_KEYUP);
        record->HookMessage(gui::WM_SETFOCUS);
        record->HookMessage(gui::WM_KILLFOCUS);
    }
    if (!field)
        return;
    if (m_attached.emplace(field, allowSteps ? 1u : 0u).second)
        // A later window made at the same address is not this field.
        connect(field, &QObject::destroyed, this, [this, field] { m_attached.erase(field); });
}

void CHoverKeypad::SetKeyText(const std::wstring& text, int index)
{
    if (index < 0 || index > 13 || !m_keys[10 + index])
        return;
    m_keys[10 + index]->SetWindowText(text);
    m_keys[10 + index]->update();
}

void CHoverKeypad::SetStepText(int column, int row, const std::wstring& text)
{
    if (column < 0 || column > 4 || row < 0 || row > 1)
        return;
    const int k = 2 * column + row;
    m_stepTexts[k] = text;
    if (m_keys[k])
    {
        m_keys[k]->SetWindowText(text);
        m_keys[k]->update();
    }
}

void CHoverKeypad::EnableStepKeys(bool enable)
{
    for (int k = 0; k < kStepKeyCount; ++k)
        if (m_keys[k])
            m_keys[k]->setEnabled(enable);
}

void CHoverKeypad::OnKeyPressed(unsigned id)
{
    QWidget* window = QApplication::focusWidget();
    CHoverSubclassMgr* manager = CHoverSubclassMgr::Existing();
    if (!window || !manager || !manager->Find(window))
    {
        if (!m_target)
            return;
        m_target->setFocus();
        window = m_target;
    }
    if (id <= 9)
        SendKey(platform::VK_NUMPAD0 + id);
    else if (id == 10)
        SendKey(static_cast<uint32_t>(m_decimalKey) & 0xFF);
    else if (id == 11)
    {
        if (CNumEdit* edit = NumEditOf(window))
            edit->ToggleSign();
    }
    else if (id == 12)
        SendKey(platform::VK_BACK);
    else if (id == 13)
    {
        if (auto* edit = dynamic_cast<platform::IEditControl*>(window))
            edit->SetText(std::wstring());
    }
    else if (id >= kFirstStepId && id < kFirstStepId + kStepKeyCount)
        Step(window, id);
}

void CHoverKeypad::Step(QWidget* window, unsigned id)
{
    CNumEdit* edit = NumEditOf(window);
    if (!edit)
        return;
    const unsigned column = (id - kFirstStepId) % 5;
    const unsigned row = (id - kFirstStepId) / 5;
    const std::wstring& text = m_stepTexts[2 * column + row];
    if (text.size() < 2)
        return;
    double steps = 0;
    if (!m_stepping.GetBands().empty())
    {
        // A tick count: sign, number, "x".
        if (!ReadStepAmount(text.substr(1, text.size() - 2), m_decimalCharacter, steps))
            return;
    }
    else
    {
        double amount = 0;
        const double step = m_stepping.GetDefaultStep().ToDouble();
        if (!ReadStepAmount(text.substr(1), m_decimalCharacter, amount) || !(step > 0))
            return;
        steps = Quintrel_Numeric::RoundToNearestMultiple(amount / step, 1);
    }
    if (!std::isfinite(steps) || std::fabs(steps) > std::numeric_limits<int>::max())
        return;
    auto price = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(edit->GetValue(), 7);
    m_stepping.MovePrice(price, text[0] == L'+', static_cast<int>(steps), m_minimum, m_maximum);
    edit->SetValue(price.ToDouble());
}

void CHoverKeypad::SendKey(uint32_t virtualKey)
{
    m_sending = true;
    const bool shift = virtualKey == (static_cast<uint32_t>(m_decimalKey) & 0xFF) &&
                       static_cast<wchar_t>(platform::MapVirtualKeyW(virtualKey, platform::MAPVK_VK_TO_CHAR) & 0xFF) !=
                           m_decimalCharacter &&
                       (platform::GetKeyState(platform::VK_SHIFT) & 0xF0) == 0;
    auto input = [](uint32_t key, bool up) {
        gui::KEYBDINPUT stroke;
        stroke.wVk = static_cast<uint16_t>(key);
        stroke.wScan = static_cast<uint16_t>(platform::MapVirtualKeyW(key, platform::MAPVK_VK_TO_VSC));
        stroke.dwFlags = up ? gui::KEYEVENTF_KEYUP : 0;
        return stroke;
    };
    if (shift)
    {
        const gui::KEYBDINPUT strokes[4] = {input(platform::VK_SHIFT, false), input(virtualKey, false),
                                            input(virtualKey, true), input(platform::VK_SHIFT, true)};
        gui::SendInput(strokes, 4);
    }
    else
    {
        const gui::KEYBDINPUT strokes[2] = {input(virtualKey, false), input(virtualKey, true)};
        gui::SendInput(strokes, 2);
    }
    m_sending = false;
}

void CHoverKeypad::OnEditMessage(QWidget* window, unsigned message, unsigned wParam, int32_t, int32_t&, bool&)
{
    if (m_sending)
        return;
    if (message == gui::WM_SETFOCUS)
    {
        if (CNumEdit* edit = NumEditOf(window))
        {
            const wchar_t separator = edit->GetDecimalSeparator();
            UpdateDecimalKey(m_decimalCharacter, separator);
            m_decimalCharacter = separator;
            m_decimalKey = platform::VkKeyScanW(separator);
        }
        const auto attached = m_attached.find(window);
        EnableStepKeys(attached != m_attached.end() && attached->second != 0);
        return;
    }
    if (message != gui::WM_KEYDOWN && message != gui::WM_KEYUP)
        return;
    const bool down = message == gui::WM_KEYDOWN;
    const uint32_t key = wParam;
    int index = -1;
    if (key == (static_cast<uint32_t>(m_decimalKey) & 0xFF) || key == platform::VK_DECIMAL)
        index = kDecimalKey;
    else if (key == platform::VK_BACK)
        index = kClearEntryKey;
    else if (key >= '0' && key <= '9')
        index = 10 + static_cast<int>(key - '0');
    else if (key >= platform::VK_NUMPAD0 && key <= platform::VK_NUMPAD9)
        index = 10 + static_cast<int>(key - platform::VK_NUMPAD0);
    if (index < 0)
        ReleaseTypingKeys();
    else
        ShowKeyPressed(index, down);
}

void CHoverKeypad::ShowKeyPressed(int index, bool pressed)
{
    if (m_keys[index])
        m_keys[index]->SetPressedLook(pressed, true);
}

void CHoverKeypad::ReleaseTypingKeys()
{
    for (int index = 10; index <= kClearEntryKey; ++index)
        ShowKeyPressed(index, false);
}

void CHoverKeypad::UpdateDecimalKey(wchar_t oldCharacter, wchar_t newCharacter)
{
    if (oldCharacter == newCharacter)
        return;
    if (m_keys[kDecimalKey])
        m_keys[kDecimalKey]->SetWindowText(std::wstring(1, newCharacter));
    for (int k = 0; k < kStepKeyCount; ++k)
    {
        // The sign in front stays what it is, also when a separator looks
        // like it ('-' in treasury notation).
        std::wstring text = m_stepTexts[k];
        for (size_t i = 1; i < text.size(); ++i)
            if (text[i] == oldCharacter)
                text[i] = newCharacter;
        if (m_keys[k])
        {
            m_keys[k]->SetWindowText(text);
            m_keys[k]->repaint();
        }
        m_stepTexts[k] = text;
    }
    update();
}

void CHoverKeypad::FitStepKeyFonts()
{
    DeleteStepKeyFonts();
    // The metrics of a fresh device context of a key: the default font's.
    const QFontMetrics metrics(QApplication::font());
    for (int k = 0; k < kStepKeyCount; ++k)
    {
        CKeypadHoverButton* key = m_keys[k].get();
        if (!key)
            continue;
        const int width = key->width();
        key->EnableToolTips(false);
        const int needed = static_cast<int>(key->GetWindowText().size()) * metrics.averageCharWidth();
        if (needed < width || needed <= 0)
            continue;
        const int height = static_cast<int>(static_cast<double>(width) / needed * metrics.height()) * 2;
        auto font = std::make_unique<platform::CFont>();
        MakeFont(*font, height, L"Arial Narrow");
        GiveFont(*key, *font);
        m_fittedFonts[k] = std::move(font);
        key->EnableToolTips(true);
        key->update();
    }
}

void CHoverKeypad::DeleteStepKeyFonts()
{
    for (int k = 0; k < kStepKeyCount; ++k)
    {
        if (!m_fittedFonts[k])
            continue;
        m_fittedFonts[k].reset();
        if (m_keys[k])
            GiveFont(*m_keys[k], m_stepFont);
    }
}
