// The workbook frame's toolbars: the bands in their order, the buttons the
// feature settings hide, the list-style texts, showing and hiding bars and
// the hover bar's band, and the band layout kept in the frame's details.

#include <QAction>
#include <QIcon>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "app/shell/ZentryFrameMenuManager.h"
#include "app/shell/ZentryStatusBar.h"
#include "app/shell/ZentryToolbarsManager.h"
#include "platform/gui/DocView.h"
#include "platform/gui/ReBar.h"
#include "platform/gui/Resources.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "tests/support/gui/GuiTest.h"
#include "app/shell/HoverStyleBar.h"
#include "platform/gridmodel/GXGridCore.h"
#include "ui/hover/HoverButton.h"

namespace
{
void SwitchFeature(CGeneralSettings& settings, const wchar_t* key, bool on)
{
    CPersistableDetails details(L"General");
    details.SetString(key, on ? L"true" : L"false");
    settings.Load(details);
}

bool ButtonVisible(QToolBar* bar, uint32_t command)
{
    for (QAction* action : bar->actions())
        if (gui::CommandOf(action) == command)
            return action->isVisible();
    ADD_FAILURE() << "no button " << command;
    return false;
}

struct ToolbarsTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    CGeneralSettings settings;
    gui::CFrameWnd frame;
    CMfcBasedZentryToolbarsManager manager{&settings};

    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        frame.resize(640, 240);
    }
    // The bars of the bands, as kinds, first to last.
    std::vector<int> BandKinds() const
    {
        std::vector<int> kinds;
        for (int i = 0; i < manager.GetReBar()->GetBandCount(); ++i)
        {
            QWidget* child = manager.GetReBar()->GetBandChild(i);
            int kind = -1;
            for (int k = 0; k <= 5; ++k)
                if (child == manager.GetToolbar(k) || (k == 4 && child == const_cast<CMfcBasedZentryToolbarsManager&>(manager).GetHoverStyleBar()))
                    kind = k;
            kinds.push_back(kind);
        }
        return kinds;
    }
    std::vector<bool> BandsShown() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < manager.GetReBar()->GetBandCount(); ++i)
            shown.push_back(!manager.GetReBar()->GetBandChild(i)->isHidden());
        return shown;
    }
};
}

TEST_F(ToolbarsTest, CreatesTheBandsWithTheSettingsButtons)
{
    SwitchFeature(settings, L"EnableEnergyFeatures", false);
    SwitchFeature(settings, L"EnableDeprecatedFeatures", true);
    ASSERT_TRUE(manager.Create(frame));
    EXPECT_EQ(BandKinds(), (std::vector<int>{0, 1, 2, 5, 3, 4}));
    QToolBar* energy = manager.GetToolbar(CMfcBasedZentryToolbarsManager::kEnergy);
    EXPECT_FALSE(ButtonVisible(energy, 32936));
    EXPECT_FALSE(ButtonVisible(energy, 32930));
    EXPECT_TRUE(ButtonVisible(energy, 32935));
    EXPECT_EQ(manager.GetToolbar(CMfcBasedZentryToolbarsManager::kWithdraw)->actions()[0]->text(), "Withdraw All");
    EXPECT_EQ(manager.GetToolbar(CMfcBasedZentryToolbarsManager::kWithdraw)->actions()[2]->text(), "Withdraw Me");
    EXPECT_EQ(manager.GetToolbar(CMfcBasedZentryToolbarsManager::kDelete)->actions()[2]->text(), "Delete Me");

    // Shown with its menu and status bar, for a person to look at.
    CMfcBasedFrameMenuManager menus(frame, &settings);
    menus.LoadFrameMenu(CMfcBasedFrameMenuManager::kGridView, false);
    CMfcStatusBar status(nullptr, settings);
    status.Create(frame);
    frame.show();
    testsupport::ProcessEvents();
    testsupport::GrabToPng(frame, "workbook_frame_toolbars");

    CGeneralSettings other;
    SwitchFeature(other, L"EnableDeprecatedFeatures", false);
    gui::CFrameWnd second;
    CMfcBasedZentryToolbarsManager deprecatedOff(&other);
    ASSERT_TRUE(deprecatedOff.Create(second));
    EXPECT_FALSE(ButtonVisible(deprecatedOff.GetToolbar(CMfcBasedZentryToolbarsManager::kEnergy), 32935));
}

namespace
{
// The hatched square that stood in for every picture: the light diagonals of
// one 16 x 15 tile, whatever its colours.
constexpr const char* kPlaceholderTile[15] = {
    "++++++++++++++++", "+..............+", "+..............+", "+..............+", "+...o...o...o..+",
    "+..o...o...o...+", "+.o...o...o....+", "+....o...o...o.+", "+...o...o...o..+", "+..o...o...o...+",
    "+.o...o...o....+", "+..............+", "+..............+", "+..............+", "++++++++++++++++"};

// The picture's pixels as light or dark, split halfway between its darkest
// and lightest seen pixels; see-through pixels count as light.
std::vector<bool> LightPixels(const QImage& image)
{
    int darkest = 255, lightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            if (qAlpha(image.pixel(x, y)) < 128)
                continue;
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    std::vector<bool> light;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            light.push_back(qAlpha(image.pixel(x, y)) < 128 || qGray(image.pixel(x, y)) * 2 > darkest + lightest);
    return light;
}

bool IsPlaceholder(const QImage& picture)
{
    if (picture.size() != QSize(16, 15))
        return false;
    std::vector<bool> hatch;
    for (const char* row : kPlaceholderTile)
        for (const char* c = row; *c; ++c)
            hatch.push_back(*c == 'o');
    const std::vector<bool> light = LightPixels(picture);
    // The hatch's light pixels on a uniform ground (its frame ignored).
    std::vector<bool> inner, innerHatch;
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 15; ++x)
        {
            inner.push_back(light[static_cast<size_t>(y * 16 + x)]);
            innerHatch.push_back(hatch[static_cast<size_t>(y * 16 + x)]);
        }
    return inner == innerHatch;
}
}

// A button shows the state the frame's update gives its command and runs the
// command once a click, only while it is enabled; so again once the layout
// was reloaded and the bars hidden and shown.
TEST_F(ToolbarsTest, AClickOnAButtonRunsItsCommandOnceWhenTheCommandIsEnabled)
{
    // New Workbook and Accounts on the first bar, Options on the second,
    // Withdraw All on a list-style bar; Save stays disabled; Accounts shows
    // pressed.
    std::vector<uint32_t> ran;
    for (uint32_t id : {57600u, 32872u, 32977u, 32898u, 57603u})
        frame.OnCommand(id, [&ran, id] { ran.push_back(id); });
    frame.OnUpdateCommandUI(57603, [](gui::CCmdUI& ui) { ui.Enable(false); });
    frame.OnUpdateCommandUI(32872, [](gui::CCmdUI& ui) { ui.SetCheck(1); });
    ASSERT_TRUE(manager.Create(frame));
    frame.show();
    testsupport::ProcessEvents();

    const std::pair<int, uint32_t> buttons[] = {{CMfcBasedZentryToolbarsManager::kStandard1, 57600},
                                                {CMfcBasedZentryToolbarsManager::kStandard1, 32872},
                                                {CMfcBasedZentryToolbarsManager::kStandard2, 32977},
                                                {CMfcBasedZentryToolbarsManager::kWithdraw, 32898},
                                                {CMfcBasedZentryToolbarsManager::kStandard1, 57603}};
    const auto buttonOf = [this](int kind, uint32_t id) -> QAction* {
        for (QAction* candidate : manager.GetToolbar(kind)->actions())
            if (gui::CommandOf(candidate) == id)
                return candidate;
        return nullptr;
    };
    const auto clickEach = [&] {
        for (const auto& [kind, id] : buttons)
        {
            QAction* action = buttonOf(kind, id);
            ASSERT_NE(action, nullptr) << id;
            // Shown enabled, as a state not yet brought up to date may be.
            action->setEnabled(true);
            QWidget* button = manager.GetToolbar(kind)->widgetForAction(action);
            ASSERT_NE(button, nullptr) << id;
            QTest::mouseClick(button, Qt::LeftButton);
            testsupport::ProcessEvents();
        }
    };

    // The thread goes idle: the buttons are brought up to date.
    QTest::qWait(20);
    EXPECT_FALSE(buttonOf(CMfcBasedZentryToolbarsManager::kStandard1, 57603)->isEnabled());
    EXPECT_TRUE(buttonOf(CMfcBasedZentryToolbarsManager::kStandard1, 57600)->isEnabled());
    EXPECT_TRUE(buttonOf(CMfcBasedZentryToolbarsManager::kStandard1, 32872)->isChecked());

    clickEach();
    const std::vector<uint32_t> once = {57600, 32872, 32977, 32898};
    EXPECT_EQ(ran, once);

    ran.clear();
    CPersistableDetails details(L"Frame");
    manager.Save(details);
    manager.Load(details);
    for (const int kind : {CMfcBasedZentryToolbarsManager::kStandard1, CMfcBasedZentryToolbarsManager::kWithdraw})
    {
        manager.ToggleBar(kind);
        manager.ToggleBar(kind);
    }
    clickEach();
    EXPECT_EQ(ran, once);
}

// The formatting bar sends its commands as the frame's own: not while the
// frame's update disables them or once the frame is closed, and a command
// that closes the frame leaves the frame, and the bar in it, until it ends.
TEST_F(ToolbarsTest, TheFormattingBarsButtonsRunTheirCommandsAsTheFramesOwn)
{
    struct Case
    {
        const char* what;
        bool enabled;
        bool closedBefore;
        bool closesItsFrame;
        int ran;
    };
    const Case cases[] = {
        {"enabled", true, false, false, 1},
        {"disabled by the frame's update", false, false, false, 0},
        {"frame closed before the click", true, true, false, 0},
        {"the command closes the frame", true, false, true, 1},
    };
    gridmodel::CGXGridCore grid;
    grid.SetRowCount(10);
    grid.SetColCount(5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QPointer<gui::CFrameWnd> formatted = new gui::CFrameWnd;
        int ran = 0;
        formatted->OnCommand(CHoverStyleBar::kBold, [&ran, &formatted, &c] {
            ++ran;
            if (!c.closesItsFrame)
                return;
            // As a loop of the command would run the toolkit's deferred
            // deletions.
            formatted->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        formatted->OnUpdateCommandUI(CHoverStyleBar::kBold, [&c](gui::CCmdUI& ui) { ui.Enable(c.enabled); });
        auto bars = std::make_unique<CMfcBasedZentryToolbarsManager>(&settings);
        ASSERT_TRUE(bars->Create(*formatted));
        CHoverStyleBar* hover = bars->GetHoverStyleBar();
        hover->SetEnabled(true);
        ASSERT_TRUE(hover->AttachCell(&grid, 1, 1));
        formatted->show();
        testsupport::ProcessEvents();
        CHoverButton* bold = hover->GetButton(CHoverStyleBar::kBold);
        ASSERT_NE(bold, nullptr);
        if (c.closedBefore)
            formatted->close();
        QTest::mouseClick(bold, Qt::LeftButton);
        EXPECT_EQ(ran, c.ran);
        if (c.closesItsFrame)
            EXPECT_FALSE(formatted.isNull());
        bars.reset();
        if (!formatted.isNull() && formatted->isVisible())
            formatted->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(formatted.isNull());
        delete formatted.data();
    }
}

TEST_F(ToolbarsTest, EveryButtonOfABarShowsAPictureOfItsOwnFromTheDesktopThemeOrTheResourcePackage)
{
    for (const bool themed : {true, false})
    {
        SCOPED_TRACE(themed ? "desktop icon theme" : "no icon theme");
        QIcon::setThemeName(themed ? QString() : QStringLiteral("no-such-theme"));
        if (themed)
            gui::UseDesktopIconTheme();
        SwitchFeature(settings, L"EnableEnergyFeatures", true);
        SwitchFeature(settings, L"EnableDeprecatedFeatures", true);
        gui::CFrameWnd frameOfBars;
        CMfcBasedZentryToolbarsManager bars(&settings);
        ASSERT_TRUE(bars.Create(frameOfBars));
        std::vector<QImage> shownPictures;
        for (const int kind : {CMfcBasedZentryToolbarsManager::kStandard1, CMfcBasedZentryToolbarsManager::kStandard2,
                               CMfcBasedZentryToolbarsManager::kWithdraw, CMfcBasedZentryToolbarsManager::kEnergy,
                               CMfcBasedZentryToolbarsManager::kDelete})
        {
            std::vector<std::pair<uint32_t, QImage>> seen;
            for (QAction* action : bars.GetToolbar(kind)->actions())
            {
                if (action->isSeparator())
                    continue;
                const uint32_t command = gui::CommandOf(action);
                const QImage picture =
                    action->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
                ASSERT_FALSE(picture.isNull()) << command;
                EXPECT_FALSE(IsPlaceholder(picture)) << command;
                const std::vector<bool> light = LightPixels(picture);
                EXPECT_NE(std::count(light.begin(), light.end(), false), 0) << command << " shows nothing";
                for (const auto& [other, earlier] : seen)
                    EXPECT_NE(picture, earlier) << command << " looks like " << other;
                seen.emplace_back(command, picture);
                shownPictures.push_back(picture);
            }
        }
        EXPECT_EQ(shownPictures.size(), 14u);
        // The theme's picture is the one shown where the theme has it.
        const QImage newWorkbook = gui::LoadCommandIcon(57600).pixmap(QSize(16, 15)).toImage();
        const QImage ours = gui::ToolbarButtonIcon(128, 0).pixmap(QSize(16, 15)).toImage();
        EXPECT_EQ(themed, !gui::LoadThemeIcon(L"document-new").isNull());
        EXPECT_EQ(newWorkbook, ours);

        // The pictures as an enabled button shows them, twice their size, for
        // a person to look at.
        QWidget sheet;
        auto* row = new QHBoxLayout(&sheet);
        for (const QImage& picture : shownPictures)
        {
            auto* label = new QLabel(&sheet);
            label->setPixmap(QPixmap::fromImage(picture.scaled(picture.size() * 2)));
            row->addWidget(label);
        }
        sheet.show();
        testsupport::ProcessEvents();
        testsupport::GrabToPng(sheet, themed ? "toolbar_pictures_theme" : "toolbar_pictures_own");
    }
    QIcon::setThemeName(QString());
    gui::UseDesktopIconTheme();
}

TEST_F(ToolbarsTest, ToggleCheckAndHide)
{
    ASSERT_TRUE(manager.Create(frame));
    EXPECT_TRUE(manager.IsBarVisible(CMfcBasedZentryToolbarsManager::kStandard2));
    manager.ToggleBar(CMfcBasedZentryToolbarsManager::kStandard2);
    EXPECT_FALSE(manager.IsBarVisible(CMfcBasedZentryToolbarsManager::kStandard2));
    manager.ToggleBar(CMfcBasedZentryToolbarsManager::kStandard2);
    EXPECT_TRUE(manager.IsBarVisible(CMfcBasedZentryToolbarsManager::kStandard2));
    EXPECT_FALSE(manager.IsBarVisible(9));

    // The hover bar's band is hidden, recorded in the band's style.
    manager.ToggleBar(CMfcBasedZentryToolbarsManager::kHover);
    EXPECT_FALSE(manager.IsBarVisible(CMfcBasedZentryToolbarsManager::kHover));
    gui::REBARBANDINFOW info;
    info.fMask = gui::RBBIM_STYLE;
    ASSERT_TRUE(manager.GetReBar()->GetBandInfo(5, info));
    EXPECT_TRUE(info.fStyle & gui::RBBS_HIDDEN);
    manager.ToggleBar(CMfcBasedZentryToolbarsManager::kHover);
    EXPECT_TRUE(manager.IsBarVisible(CMfcBasedZentryToolbarsManager::kHover));

    manager.CheckButton(CMfcBasedZentryToolbarsManager::kStandard1, 32872, true);
    for (QAction* action : manager.GetToolbar(CMfcBasedZentryToolbarsManager::kStandard1)->actions())
    {
        if (gui::CommandOf(action) == 32872)
        {
            EXPECT_TRUE(action->isChecked());
        }
    }

    EXPECT_FALSE(manager.AreAllBandsHidden());
    EXPECT_EQ(manager.HideAllBands(), 6);
    EXPECT_TRUE(manager.AreAllBandsHidden());
}

TEST_F(ToolbarsTest, BandLayoutRoundTrip)
{
    ASSERT_TRUE(manager.Create(frame));
    // The hover bar hidden by its band, a toolbar by the View command.
    manager.ToggleBar(CMfcBasedZentryToolbarsManager::kHover);
    manager.ToggleBar(CMfcBasedZentryToolbarsManager::kStandard2);
    CPersistableDetails details(L"Frame");
    manager.Save(details);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(details.GetBytes(L"Toolbar0", bytes));
    ASSERT_EQ(bytes.size(), 80u);
    // The size field, then the mask, little-endian.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{80, 0, 0, 0, 0x79, 0x0A, 0, 0}));
    ASSERT_TRUE(details.GetBytes(L"RebarPlacement", bytes));
    EXPECT_EQ(bytes.size(), 16u);
    int32_t index = -1;
    ASSERT_TRUE(details.GetInt32(L"ToolbarIndex1", index));
    EXPECT_EQ(index, 2); // standard bar 2 is third in the band list

    CMfcBasedZentryToolbarsManager reloaded(&settings);
    gui::CFrameWnd other;
    ASSERT_TRUE(reloaded.Create(other));
    reloaded.Load(details);
    EXPECT_EQ(reloaded.GetReBar()->GetBandCount(), 6);
    EXPECT_FALSE(reloaded.IsBarVisible(CMfcBasedZentryToolbarsManager::kHover));
    EXPECT_FALSE(reloaded.IsBarVisible(CMfcBasedZentryToolbarsManager::kStandard2));
    EXPECT_TRUE(reloaded.IsBarVisible(CMfcBasedZentryToolbarsManager::kStandard1));
    for (int i = 0; i < 6; ++i)
    {
        gui::REBARBANDINFOW before, after;
        before.fMask = after.fMask = CMfcBasedZentryToolbarsManager::kSavedBandMask;
        manager.GetReBar()->GetBandInfo(i, before);
        reloaded.GetReBar()->GetBandInfo(i, after);
        EXPECT_EQ(before.ToBytes(), after.ToBytes()) << i;
    }
}

// In a frame too narrow for all its bands the formatting bar keeps the width
// of its items, so its band's saved record still fits it at the next load.
TEST_F(ToolbarsTest, ANarrowFrameKeepsTheFormattingBarWideAndItsBandThroughSaveAndLoad)
{
    ASSERT_TRUE(manager.Create(frame));
    CHoverStyleBar* bar = manager.GetHoverStyleBar();
    ASSERT_NE(bar, nullptr);
    const int laidOut = bar->sizeHint().width();
    ASSERT_GT(laidOut, 100);
    frame.resize(260, 240);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QCoreApplication::sendPostedEvents();
    manager.GetReBar()->layout()->activate();
    EXPECT_EQ(bar->width(), laidOut);
    CPersistableDetails details(L"Frame");
    manager.Save(details);
    std::vector<std::array<uint8_t, gui::REBARBANDINFOW::kSize>> before;
    for (int i = 0; i < manager.GetReBar()->GetBandCount(); ++i)
    {
        gui::REBARBANDINFOW info;
        info.fMask = CMfcBasedZentryToolbarsManager::kSavedBandMask;
        manager.GetReBar()->GetBandInfo(i, info);
        before.push_back(info.ToBytes());
    }
    manager.Load(details);
    manager.GetReBar()->layout()->activate();
    ASSERT_EQ(manager.GetReBar()->GetBandCount(), static_cast<int>(before.size()));
    for (int i = 0; i < manager.GetReBar()->GetBandCount(); ++i)
    {
        gui::REBARBANDINFOW info;
        info.fMask = CMfcBasedZentryToolbarsManager::kSavedBandMask;
        manager.GetReBar()->GetBandInfo(i, info);
        EXPECT_EQ(info.ToBytes(), before[i]) << i;
    }
    EXPECT_EQ(bar->width(), laidOut);
}

TEST_F(ToolbarsTest, DetailsWithoutBandCountGiveEveryBarHidden)
{
    ASSERT_TRUE(manager.Create(frame));
    CPersistableDetails details(L"Frame");
    manager.Load(details);
    EXPECT_EQ(manager.GetReBar()->GetBandCount(), 6);
    EXPECT_EQ(BandKinds(), (std::vector<int>{0, 2, 1, 4, 3, 5}));
    EXPECT_TRUE(manager.AreAllBandsHidden());
    // So they stay when that layout is saved and loaded again.
    CPersistableDetails again(L"Frame");
    manager.Save(again);
    manager.Load(again);
    EXPECT_TRUE(manager.AreAllBandsHidden());

    // A band whose saved width no longer fits falls back, and so does every
    // later band; an index outside the list is skipped.
    CPersistableDetails saved(L"Frame");
    saved.SetInt32(L"BandCount", 3);
    gui::REBARBANDINFOW stale;
    stale.cxMinChild = 1;
    const auto record = stale.ToBytes();
    for (int i = 0; i < 3; ++i)
        saved.SetBinary(L"Toolbar" + std::to_wstring(i), record.data(), record.size());
    saved.SetInt32(L"ToolbarIndex0", 4);
    saved.SetInt32(L"ToolbarIndex1", 0);
    saved.SetInt32(L"ToolbarIndex2", 17);
    manager.Load(saved);
    EXPECT_EQ(BandKinds(), (std::vector<int>{3, 0, 2, 1, 4, 5}));
    EXPECT_EQ(BandsShown(), (std::vector<bool>{true, true, false, false, false, false}));
}

// A saved band count is read only as far as there are bars: bands beyond them
// are not read (a bar is never placed twice), and a count of 2^31 - 1 loads
// at once.
TEST_F(ToolbarsTest, TheSavedBandCountIsBoundedByTheBars)
{
    ASSERT_TRUE(manager.Create(frame));
    CPersistableDetails saved(L"Frame");
    manager.Save(saved);
    std::vector<uint8_t> bytes;
    gui::REBARBANDINFOW hidden;
    ASSERT_TRUE(saved.GetBytes(L"Toolbar0", bytes) && hidden.FromBytes(bytes));
    // A seventh band would hide the first bar again.
    hidden.fStyle |= gui::RBBS_HIDDEN;
    const auto record = hidden.ToBytes();
    saved.SetBinary(L"Toolbar6", record.data(), record.size());
    saved.SetInt32(L"ToolbarIndex6", 0);
    for (const int32_t count : {7, INT32_MAX})
    {
        saved.SetInt32(L"BandCount", count);
        manager.Load(saved);
        EXPECT_EQ(manager.GetReBar()->GetBandCount(), 6) << count;
        EXPECT_EQ(BandKinds(), (std::vector<int>{0, 1, 2, 5, 3, 4})) << count;
        EXPECT_TRUE(manager.IsBarVisible(CMfcBasedZentryToolbarsManager::kStandard1)) << count;
    }
}
