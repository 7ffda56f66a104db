#pragma once
// A static control that paints its text (or icon) without a background, so
// that whatever its dialog painted behind it shows through. The alignment,
// wrapping, prefix and ellipsis of the text follow the static's styles.

#include <cstdint>

#include <QLabel>

// Text drawing flags.
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;
inline constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;
inline constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;

// The drawing flags of a text static's styles.
unsigned TextFlagsOfStaticStyle(uint32_t style);

// Draws text into a rectangle as the flags say: horizontal alignment,
// vertical centring of a single line, word breaks, ellipses, and "&" marking
// the next character as a mnemonic (underlined) unless DT_NOPREFIX is given.
void DrawStaticText(QPainter& painter, const QRect& rect, const QString& text, unsigned flags);

class CTransparentStatic : public QLabel
{
public:
    explicit CTransparentStatic(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
