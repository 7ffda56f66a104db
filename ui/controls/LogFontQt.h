#pragma once
// The font record as the toolkit draws it: a QFont of the record's face,
// size, weight and styles, and the record of a QFont. A negative record
// height is the character height in pixels, a positive one the cell height
// (taken as the pixel size); 0 keeps the toolkit's default size. Pixels and
// points convert at the screen's resolution.

#include <QFont>

#include "platform/windowing/Font.h"

QFont QFontFromLogFont(const platform::LOGFONTW& logFont);
platform::LOGFONTW LogFontFromQFont(const QFont& font);

class QWidget;

// A font sample: the control shows the face name, drawn in the font.
void ShowFontSample(QWidget* sample, const platform::LOGFONTW& font);
// The font chooser over the parent, starting from the font given (when
// there is one); true with the chosen font, false when cancelled.
bool ChooseFontRecord(QWidget* parent, const platform::LOGFONTW* start, platform::LOGFONTW& chosen);
