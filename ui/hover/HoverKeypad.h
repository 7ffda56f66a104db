#pragma once
// The on-screen keypad beside the price entry fields: 24 flat keys. Digit,
// decimal-point and backspace keys type into the focused field as key
// strokes of this process (the field reacts as to the keyboard; digits come
// as keys of the numeric keypad); "AC", "+/-" and the ten step keys act on
// the field directly. The keypad watches the fields attached to it through
// the window subclassing manager: it follows the decimal separator of the
// focused field, enables the step keys only for fields that allow steps, and
// shows a key pressed while the same key is held on the keyboard.
//
// Keys by index: 0 to 9 the step keys (key k in column k / 2, row k mod 2:
// row 0 steps up, row 1 down), 10 to 19 the digits, 20 the decimal point, 21
// "+/-", 22 "CE", 23 "AC". Control ids: the digits 0 to 9, the decimal point
// 10, "+/-" 11, "CE" 12, "AC" 13, the step key of column c and row r
// 15 + c + 5r.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "platform/windowing/Font.h"
#include "records/PriceStepping.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/SigSlot.h"

// A key of the keypad: its face picture from the keypad's image lists with
// the label drawn over it, the pressed picture (the next image) while
// pressed; no frame.
class CKeypadHoverButton : public CHoverButton
{
public:
    gui::RECT DrawBackground(QPainter& painter, const gui::RECT& client, bool pressed) override;
    void DrawContent(QPainter& painter, const gui::RECT& content, bool pressed) override;
    bool CanCacheImage() const override { return m_cacheFaces; }
    void SetCacheFaces(bool cache) { m_cacheFaces = cache; }

private:
    bool m_cacheFaces = true;
};

class CHoverKeypad : public QWidget, public sigslot::has_slots<>
{
public:
    static constexpr int kKeyCount = 24;
    static constexpr int kStepKeyCount = 10;
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 220;
    // The keys' face pictures in the resource library: two faces (at rest,
    // pressed) side by side.
    static constexpr uint32_t kDigitFaces = 6040;   // 40 × 40
    static constexpr uint32_t kWideFaces = 6041;    // 65 × 40
    static constexpr uint32_t kZeroFace = 6039;     // 85 × 40
    static constexpr uint32_t kStepFaces = 6042;    // 40 × 20

    CHoverKeypad();
    ~CHoverKeypad() override;

    // A shown child of the parent, 200 × 220 at (x, y), with its keys; false
    // (no keys made) without a parent.
    bool Create(int x, int y, QWidget* parent);

    // Watches the field (its keys and focus); allowSteps enables the step
    // keys while it has the focus. A field attached again keeps its first
    // allowSteps.
    void AttachEdit(QWidget* field, bool allowSteps);
    // Where the keys go when the focus is on no attached field.
    void SetTarget(QWidget* target) { m_target = target; }
    // The label of key 10 + index (index 10 is the decimal point).
    void SetKeyText(const std::wstring& text, int index);
    // The label and step text of the step key of the column and row.
    void SetStepText(int column, int row, const std::wstring& text);
    // Step labels wider than their keys get narrower fonts; run after
    // relabelling the step keys.
    void FitStepKeyFonts();
    void EnableStepKeys(bool enable);

    // Slot of every key's click.
    void OnKeyPressed(unsigned id);
    // Slot of the attached fields' hooked messages.
    void OnEditMessage(QWidget* window, unsigned message, unsigned wParam, int32_t lParam, int32_t& result,
                       bool& handled);

    CKeypadHoverButton* GetKey(int index) const { return m_keys[index].get(); }
    const std::wstring& GetStepText(int index) const { return m_stepTexts[index]; }
    wchar_t GetDecimalCharacter() const { return m_decimalCharacter; }

    // The range step results are kept in and the instrument's tick rules; the
    // owner sets them.
    double m_minimum = 0;
    double m_maximum = 0;
    CPriceStepping m_stepping{0.01};

private:
    // Strokes of the key (with Shift around it where the decimal character
    // needs it) to the focused window.
    void SendKey(uint32_t virtualKey);
    void Step(QWidget* window, unsigned id);
    // The decimal character became another: the decimal point key and the
    // step texts follow.
    void UpdateDecimalKey(wchar_t oldCharacter, wchar_t newCharacter);
    void ShowKeyPressed(int index, bool pressed);
    // Releases the look of keys 10 to 22.
    void ReleaseTypingKeys();
    void DeleteStepKeyFonts();

    std::unique_ptr<CKeypadHoverButton> m_keys[kKeyCount];
    std::wstring m_stepTexts[kStepKeyCount];
    platform::CFont m_stepFont;
    platform::CFont m_keyFont;
    // The fonts FitStepKeyFonts gave step keys (null where the key has the
    // step font).
    std::unique_ptr<platform::CFont> m_fittedFonts[kStepKeyCount];
    bool m_sending = false;
    QPointer<QWidget> m_target;
    std::map<QWidget*, uint32_t> m_attached;
    int16_t m_decimalKey;
    wchar_t m_decimalCharacter = L'.';
};
