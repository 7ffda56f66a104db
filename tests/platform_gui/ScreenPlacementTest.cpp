// Fitting a window's frame into a screen's available area.

#include <gtest/gtest.h>

#include <QRect>

#include "platform/gui/ScreenPlacement.h"

TEST(ScreenPlacement, AFrameIsMovedAndShrunkIntoTheArea)
{
    // A screen less a panel of 40 pixels at its top.
    const QRect area(0, 40, 1600, 960);
    struct Case
    {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect expected;
    };
    const Case cases[] = {
        {"inside", QRect(100, 100, 800, 500), QSize(), QRect(100, 100, 800, 500)},
        {"beyond the bottom right", QRect(800, 515, 810, 530), QSize(), QRect(790, 470, 810, 530)},
        {"above and left", QRect(-300, 0, 400, 300), QSize(), QRect(0, 40, 400, 300)},
        {"larger than the area", QRect(50, 50, 2000, 1300), QSize(), QRect(0, 40, 1600, 960)},
        {"a minimum larger than the area", QRect(50, 50, 2000, 1300), QSize(1700, 500), QRect(0, 40, 1700, 960)},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(gui::FitFrameIntoArea(entry.frame, area, entry.minimum), entry.expected) << entry.what;
    // Without an area nothing moves.
    EXPECT_EQ(gui::FitFrameIntoArea(QRect(-5, -5, 10, 10), QRect(), QSize()), QRect(-5, -5, 10, 10));
}
