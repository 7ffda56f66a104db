#pragma once
// A static control that paints its text (or icon) without a background, so
// that whatever its dialog painted behind it shows through. The alignment,
// wrapping, prefix and ellipsis of the text follow the static's styles.

#include <cstdint>

#include <QLabel>

#include "platform/gui/Drawing.h"

// Text drawing flags.
using gui::DT_LEFT;
using gui::DT_CENTER;
using gui::DT_RIGHT;
using gui::DT_VCENTER;
using gui::DT_WORDBREAK;
using gui::DT_SINGLELINE;
using gui::DT_CALCRECT;
using gui::DT_NOPREFIX;
using gui::DT_PATH_ELLIPSIS;
using gui::DT_END_ELLIPSIS;
using gui::DT_WORD_ELLIPSIS;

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
