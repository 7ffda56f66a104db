#include "platform/gui/SysColors.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include "tests/support/gui/GuiTest.h"

TEST(SysColorsTest, ColoursComeFromThePaletteAndItsChangeIsHeard)
{
    testsupport::EnsureGuiApplication();
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 129, 130));
    int heard = 0;
    const int id = gui::AddSysColorListener([&] { ++heard; });
    QApplication::setPalette(palette);
    QApplication::processEvents();
    EXPECT_GE(heard, 1);
    EXPECT_EQ(gui::GetSysColor(gui::COLOR_WINDOW), gui::RGB(1, 2, 3));
    EXPECT_EQ(gui::GetSysColor(gui::COLOR_BTNFACE), gui::RGB(10, 20, 30));
    EXPECT_EQ(gui::GetSysColor(gui::COLOR_GRAYTEXT), gui::RGB(128, 129, 130));
    EXPECT_EQ(gui::GetSysColor(999), 0u);
    gui::RemoveSysColorListener(id);
    const int before = heard;
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    QApplication::setPalette(palette);
    QApplication::processEvents();
    EXPECT_EQ(heard, before);
}

TEST(MulDivTest, RoundsHalvesAwayFromZero)
{
    struct Case
    {
        int a, b, c, expected;
    };
    const Case cases[] = {{7, 13, 8, 11}, {5, 6, 4, 8}, {3, 6, 4, 5}, {-3, 6, 4, -5}, {1, 1, 0, -1}, {10, 3, -4, -8}};
    for (const Case& c : cases)
        EXPECT_EQ(gui::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}
