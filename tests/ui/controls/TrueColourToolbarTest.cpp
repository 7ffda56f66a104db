#include "ui/controls/TrueColourToolbar.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <string>

#include "platform/files/ResourcePackage.h"
#include "platform/windowing/SysColours.h"
#include "platform/gui/Resources.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
// Two 16 × 15 pictures: a grey (128) square on silver, and a black one.
std::string ToolbarPackage()
{
    std::string text = "ProductVersion \"1\"\nTOOLBAR 300 16 15\n  BUTTON 1001\n  SEPARATOR\n  BUTTON 1002\nEND\n"
                       "BITMAP 300\n  \"32 15 3 1\"\n  \"s c #C0C0C0\"\n  \"g c #808080\"\n  \"k c #000000\"\n";
    for (int y = 0; y < 15; ++y)
    {
        std::string row;
        for (int x = 0; x < 32; ++x)
        {
            const bool edge = y < 2 || y > 12 || x % 16 < 2 || x % 16 > 13;
            row += edge ? 's' : (x < 16 ? 'g' : 'k');
        }
        text += "  \"" + row + "\"\n";
    }
    return text + "END\n";
}

class CToolbarFace : public platform::ISysColourSource
{
public:
    explicit CToolbarFace(COLORREF face) : m_face(face), m_previous(platform::SetSysColourSource(this)) {}
    ~CToolbarFace() override { platform::SetSysColourSource(m_previous); }
    CToolbarFace(const CToolbarFace&) = delete;
    CToolbarFace& operator=(const CToolbarFace&) = delete;
    COLORREF GetSysColor(int) const override { return m_face; }
    void Set(COLORREF face) { m_face = face; }

private:
    COLORREF m_face;
    const platform::ISysColourSource* m_previous;
};

QRgb PixelOf(const gui::CImageList& list, int image, int x, int y)
{
    return list.GetImage(image).toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

class TrueColourToolbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackageText(ToolbarPackage().c_str()));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }
};

TEST_F(TrueColourToolbarTest, HotAndDisabledPicturesAreComputedFromTheBitmap)
{
    CToolbarFace face(gui::RGB(212, 212, 212));
    QMainWindow frame;
    auto* toolbar = new CTrueColourToolbar(false);
    frame.addToolBar(toolbar);
    EXPECT_FALSE(toolbar->LoadToolBarResource(301, gui::RGB(192, 192, 192)));
    ASSERT_TRUE(toolbar->LoadToolBarResource(300, gui::RGB(192, 192, 192)));

    EXPECT_EQ(toolbar->GetImageCount(), 3) << "the separator counts";
    EXPECT_EQ(toolbar->GetImageSize(), (gui::SIZE{16, 15}));
    const gui::CImageList* lists[] = {&toolbar->GetNormalImages(), &toolbar->GetHotImages(),
                                      &toolbar->GetDisabledImages()};
    for (const gui::CImageList* list : lists)
    {
        ASSERT_EQ(list->GetImageCount(), 2);
        EXPECT_EQ(qAlpha(PixelOf(*list, 0, 0, 0)), 0) << "silver stays transparent";
        EXPECT_EQ(qAlpha(PixelOf(*list, 1, 15, 14)), 0);
    }
    EXPECT_EQ(PixelOf(*lists[0], 0, 5, 5), qRgb(128, 128, 128));
    EXPECT_EQ(PixelOf(*lists[1], 0, 5, 5), qRgb(97, 97, 97));
    EXPECT_EQ(PixelOf(*lists[1], 1, 5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(PixelOf(*lists[2], 1, 5, 5), qRgb(180, 180, 180)) << "black on a grey face";

    // Each button's icon holds its three pictures.
    QList<QAction*> buttons;
    for (QAction* action : toolbar->actions())
        if (!action->isSeparator())
            buttons.append(action);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(gui::CommandOf(buttons[1]), 1002u);
    const QImage hot = buttons[0]->icon().pixmap(QSize(16, 15), QIcon::Active).toImage();
    EXPECT_EQ(hot.pixel(5, 5), qRgb(97, 97, 97));
    buttons[1]->setEnabled(false);
    frame.resize(200, 60);
    EXPECT_FALSE(testsupport::GrabToPng(frame, "true_colour_toolbar").empty());

    // A change of the system colours tints the disabled pictures anew.
    face.Set(gui::RGB(0, 0, 255));
    QEvent change(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(qApp, &change);
    EXPECT_EQ(PixelOf(toolbar->GetDisabledImages(), 1, 5, 5), qRgb(153, 153, 153))
        << "black raised to the lightness floor of a coloured face";
}

TEST_F(TrueColourToolbarTest, TheRightButtonReachesTheFrameOnlyWhenAllowed)
{
    for (const bool allowed : {false, true})
    {
        CTrueColourToolbar toolbar(allowed);
        ASSERT_TRUE(toolbar.LoadToolBarResource(300, gui::RGB(192, 192, 192)));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), toolbar.mapToGlobal(QPoint(2, 2)));
        menu.ignore();
        QCoreApplication::sendEvent(&toolbar, &menu);
        EXPECT_EQ(menu.isAccepted(), !allowed) << allowed;
    }
}
}
