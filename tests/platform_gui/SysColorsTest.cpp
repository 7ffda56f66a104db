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
