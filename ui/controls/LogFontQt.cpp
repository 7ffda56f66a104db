#include "ui/controls/LogFontQt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Dialog.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QWidget>

namespace
{
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kFamilyMask = 0xF0;
}

QFont QFontFromLogFont(const platform::LOGFONTW& logFont)
{
    QFont font(gui::ToQString(logFont.lfFaceName));
    if (logFont.lfHeight != 0)
        font.setPixelSize(std::max(1, std::abs(logFont.lfHeight)));
    const int weight = logFont.lfWeight <= 0 ? platform::FW_NORMAL : std::clamp(logFont.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    font.setFixedPitch((logFont.lfPitchAndFamily & 0x3) == kFixedPitch);
    switch (logFont.lfPitchAndFamily & kFamilyMask)
    {
    case platform::FF_ROMAN: font.setStyleHint(QFont::Serif); break;
    case platform::FF_SWISS: font.setStyleHint(QFont::SansSerif); break;
    case platform::FF_MODERN: font.setStyleHint(QFont::TypeWriter); break;
    default: break;
    }
    return font;
}

platform::LOGFONTW LogFontFromQFont(const QFont& font)
{
    platform::LOGFONTW logFont;
    if (font.pixelSize() > 0)
        logFont.lfHeight = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        logFont.lfHeight =
            -static_cast<int32_t>(std::lround(font.pointSizeF() * platform::GetScreenLogPixelsY() / 72.0));
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    logFont.lfCharSet = platform::DEFAULT_CHARSET;
    uint8_t family = 0;
    switch (font.styleHint())
    {
    case QFont::Serif: family = platform::FF_ROMAN; break;
    case QFont::SansSerif: family = platform::FF_SWISS; break;
    case QFont::TypeWriter: family = platform::FF_MODERN; break;
    default: break;
    }
    logFont.lfPitchAndFamily = static_cast<uint8_t>(family | (font.fixedPitch() ? kFixedPitch : 0));
    platform::SetFaceName(logFont, font.family().toStdWString().c_str());
    return logFont;
}

void ShowFontSample(QWidget* sample, const platform::LOGFONTW& font)
{
    if (!sample)
        return;
    gui::SetWindowTextOf(sample, font.lfFaceName);
    sample->setFont(QFontFromLogFont(font));
    sample->update();
}

bool ChooseFontRecord(QWidget* parent, const platform::LOGFONTW* start, platform::LOGFONTW& chosen)
{
    QFontDialog dialog(parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    dialog.setOption(QFontDialog::ScalableFonts, true);
    if (start)
    {
        // The dialog lists the installed families: a face name that the font
        // configuration maps to another starts on the family it maps to.
        QFont initial = QFontFromLogFont(*start);
        initial.setFamily(QFontInfo(initial).family());
        dialog.setCurrentFont(initial);
    }
    if (gui::ExecModal(dialog) != QDialog::Accepted)
        return false;
    chosen = LogFontFromQFont(dialog.selectedFont());
    return true;
}
