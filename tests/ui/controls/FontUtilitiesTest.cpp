#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/windowing/Font.h"
#include "tests/support/ScopedScreenResolution.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/FontUtilities.h"
#include "ui/controls/LogFontQt.h"

using platform::CFont;
using platform::LOGFONTW;

TEST(FontUtilities, DefaultDialogFontAndItsTextForm)
{
    testsupport::ScopedScreenResolution screen(96);
    CFont font;
    ASSERT_TRUE(CreateDefaultDialogFont(font));
    std::wstring text;
    ASSERT_TRUE(FontToText(font, text));
    EXPECT_EQ(text, L"-11,0,0,0,400,0,0,0,0,0,0,0,32,MS Shell Dlg");

    // Back into an object that holds a font: an equal record.
    CFont other;
    other.CreateFont(5, 0, 0, 0, 700, 1, 1, 1, 2, 0, 0, 0, 0, L"X");
    ASSERT_TRUE(FontFromText(text, other));
    LOGFONTW a, b;
    ASSERT_TRUE(GetLogFont(font, a));
    ASSERT_TRUE(GetLogFont(other, b));
    EXPECT_TRUE(LogFontsEqual(a, b));

    testsupport::ScopedScreenResolution larger(120);
    CFont at120;
    CreateDefaultDialogFont(at120);
    at120.GetLogFont(a);
    EXPECT_EQ(a.lfHeight, -13);
}

TEST(FontUtilities, TextFormEdges)
{
    struct Case
    {
        const wchar_t* text;
        bool ok;
        int32_t height;
        uint8_t charSet;
        const wchar_t* face;
    };
    const Case cases[] = {
        {L"-11,0,0,0,400,0,0,0,0,0,0,0,32,MS Shell Dlg", true, -11, 0, L"MS Shell Dlg"},
        {L"-11,0,0,0,400,0,0,0,0,0,0,0,32,Face, with, commas ", true, -11, 0, L"Face, with, commas "},
        {L" -9,0,0,0,400,0,0,0,300,0,0,0,32,", true, -9, 44, L""},
        {L"-11,0,0,0,400,0,0,0,0,0,0,0,32,0123456789012345678901234567890123", true, -11, 0,
         L"0123456789012345678901234567890"},
        {L"-11,0,0,0,400,0,0", false, -11, 0, L""},
        {L"", false, 0, 0, L""},
        {L"a,b", false, 0, 0, L""},
    };
    for (const Case& c : cases)
    {
        LOGFONTW font;
        EXPECT_EQ(LogFontFromText(c.text, font), c.ok) << c.text;
        EXPECT_EQ(font.lfHeight, c.height) << c.text;
        EXPECT_EQ(font.lfCharSet, c.charSet) << c.text;
        EXPECT_EQ(std::wstring(font.lfFaceName), c.face) << c.text;
    }

    // A text without its numbers leaves the font as it was.
    CFont font;
    font.CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Keep");
    EXPECT_FALSE(FontFromText(L"nonsense", font));
    LOGFONTW kept;
    font.GetLogFont(kept);
    EXPECT_EQ(kept.lfHeight, -20);
    // An empty object gets a font.
    CFont empty;
    EXPECT_TRUE(FontFromText(L"-11,0,0,0,400,0,0,0,0,0,0,0,32,Arial", empty));
    EXPECT_FALSE(empty.IsNull());
}

TEST(FontUtilities, CopiesAndComparisons)
{
    LOGFONTW arial;
    arial.lfHeight = -13;
    platform::SetFaceName(arial, L"Arial");
    LOGFONTW lower = arial;
    platform::SetFaceName(lower, L"arial");
    EXPECT_FALSE(LogFontsEqual(arial, lower));
    LOGFONTW copy;
    CopyLogFont(arial, copy);
    EXPECT_TRUE(LogFontsEqual(arial, copy));
    copy.lfQuality = 1;
    EXPECT_FALSE(LogFontsEqual(arial, copy));

    CFont source;
    CFont target;
    EXPECT_FALSE(CopyFont(source, target));
    ASSERT_TRUE(CreateFontFromLogFont(arial, source));
    ASSERT_TRUE(CreateFontFromLogFont(arial, source)); // replaces its own font
    ASSERT_TRUE(CopyFont(source, target));
    LOGFONTW copied;
    target.GetLogFont(copied);
    EXPECT_TRUE(LogFontsEqual(copied, arial));
    std::wstring text;
    EXPECT_FALSE(FontToText(CFont(), text));
}

TEST(FontUtilities, RecordsBecomeToolkitFontsAndBack)
{
    testsupport::EnsureGuiApplication();
    LOGFONTW dialog;
    dialog.lfHeight = -11;
    dialog.lfWeight = platform::FW_BOLD;
    dialog.lfItalic = 1;
    dialog.lfPitchAndFamily = platform::FF_SWISS;
    platform::SetFaceName(dialog, L"MS Shell Dlg");
    const QFont font = QFontFromLogFont(dialog);
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.family(), QString("MS Shell Dlg"));

    const LOGFONTW back = LogFontFromQFont(font);
    EXPECT_EQ(back.lfHeight, -11);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfPitchAndFamily, platform::FF_SWISS);
    EXPECT_EQ(std::wstring(back.lfFaceName), L"MS Shell Dlg");

    // A size in points converts at the screen's resolution.
    testsupport::ScopedScreenResolution screen(120);
    QFont points(QString("Arial"));
    points.setPointSize(12);
    EXPECT_EQ(LogFontFromQFont(points).lfHeight, -20);
    // The record's drawing font resolves to a real face of the machine.
    QFontInfo info(QFontFromLogFont(dialog));
    EXPECT_FALSE(info.family().isEmpty());
}
