// The workbook frame's status bar: the subscription indicator's colour and
// text as the subscription set and the setting change, its tool tip only
// over its pane, and the persisted visibility.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <set>

#include <gtest/gtest.h>

#include "app/shell/ZentryStatusBar.h"
#include "platform/gui/DocView.h"
#include "platform/windowing/Keyboard.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "prices/registry/UpdateInstLocSubscriptionsPacket.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "tests/support/EventLoopSlice.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class CSubscriptionSet : public CClientInstLocSubscriptions
{
public:
    // The server refuses every instrument's prices.
    bool SendSubscriptionPacket(int32_t, CUpdateInstLocSubscriptionsPacket& package) override
    {
        return package.GetMode() != CUpdateInstLocSubscriptionsPacket::AllPrices;
    }
    void ScheduleFlush() override {}
    const CInstCollection* GetInstrumentCollection(int32_t) override { return nullptr; }

    void Use(uint32_t count, uint32_t limit, uint32_t threshold, bool allPricesRequested = false)
    {
        Stop();
        while (subscribed < count)
            Subscribe(CInstLocator(++subscribed, 0, 0, 0, 0));
        Start(1, limit, threshold, true, allPricesRequested);
    }
    uint32_t subscribed = 0;
};

struct StatusBarTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    CGeneralSettings settings;
    CSubscriptionSet set;
    StatusBarTest() { settings.SetEnableSubscriptionIndicator(true); }
};
}

TEST_F(StatusBarTest, IndicatorColourAndText)
{
    struct Case
    {
        uint32_t count, limit, threshold;
        int state;
        const wchar_t* text;
    };
    const Case cases[] = {
        {1, 50, 40, 0, L"You are using 1 instrument subscription."},
        {39, 50, 40, 0, L"You are using 39 instrument subscriptions."},
        {40, 50, 40, 1, L"You are using 40 out of a possible 50 instrument subscriptions."},
        {50, 50, 40, 1, L"You are at your limit of 50 instrument subscriptions."},
        {1, 1, 1, 1, L"You are at your limit of 1 instrument subscription."},
        {53, 50, 40, 2, L"You are oversubscribed by 3 instrument subscriptions."},
        {51, 50, 40, 2, L"You are oversubscribed by 1 instrument subscription."},
    };
    for (const Case& c : cases)
    {
        CSubscriptionSet own;
        CCustomStatusBar bar(&own, settings);
        own.Use(c.count, c.limit, c.threshold);
        SCOPED_TRACE(c.count);
        EXPECT_TRUE(bar.IsIndicatorShown());
        EXPECT_EQ(bar.GetIndicatorState(), c.state);
        EXPECT_EQ(bar.GetIndicatorText(), c.text);
    }
    EXPECT_EQ(CCustomStatusBar::GetStateColour(0), 0x5B9B5Bu);
    EXPECT_EQ(CCustomStatusBar::GetStateColour(1), 0x00E1DEu);
    EXPECT_EQ(CCustomStatusBar::GetStateColour(2), 0x2600A0u);
}

TEST_F(StatusBarTest, AllPricesAskedForAndRefusedStaysGreen)
{
    CCustomStatusBar bar(&set, settings);
    set.Use(53, 50, 40, true);
    EXPECT_TRUE(bar.IsIndicatorShown());
    EXPECT_EQ(bar.GetIndicatorState(), 0);
}

TEST_F(StatusBarTest, PaneComesAndGoesWithTheLimitAndTheSetting)
{
    gui::CFrameWnd frame;
    CMfcStatusBar status(&set, settings);
    ASSERT_TRUE(status.Create(frame));
    CCustomStatusBar& bar = *status.GetWindow();
    using Ids = std::vector<uint32_t>;
    EXPECT_EQ(bar.GetPaneIds(), (Ids{0, 59137, 59138, 59139}));

    set.Use(40, 50, 40);
    EXPECT_EQ(bar.GetPaneIds(), (Ids{0, 0, 59137, 59138, 59139}));
    frame.resize(500, 200);
    frame.show();
    testsupport::ProcessEvents();
    EXPECT_EQ(bar.GetIndicatorPane()->width(), 14);
    const QPoint inside = bar.GetIndicatorPane()->mapToGlobal(QPoint(3, 3));
    EXPECT_EQ(bar.GetToolTipTextAt(inside), L"You are using 40 out of a possible 50 instrument subscriptions.");
    EXPECT_EQ(bar.GetToolTipTextAt(bar.mapToGlobal(QPoint(2, 2))), L"");
    testsupport::GrabToPng(frame, "status_bar_indicator");

    settings.SetEnableSubscriptionIndicator(false);
    set.Subscribe(CInstLocator(999, 0, 0, 0, 0));
    set.Flush();
    EXPECT_EQ(bar.GetPaneIds(), (Ids{0, 59137, 59138, 59139}));
    EXPECT_EQ(bar.GetToolTipTextAt(inside), L"");

    settings.SetEnableSubscriptionIndicator(true);
    set.Stop();
    EXPECT_FALSE(bar.IsIndicatorShown());
}

TEST_F(StatusBarTest, VisibilityIsPersisted)
{
    gui::CFrameWnd frame;
    CMfcStatusBar status(&set, settings);
    ASSERT_TRUE(status.Create(frame));
    frame.show();
    CPersistableDetails details(L"Frame");
    status.Save(details);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(details.GetBytes(L"StatusBar", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{1});

    const uint8_t hidden = 0;
    details.SetBinary(L"StatusBar", &hidden, 1);
    status.Load(details);
    EXPECT_TRUE(status.GetWindow()->isHidden());
    // A value of another size means visible.
    details.SetBinary(L"StatusBar", "\0\0", 2);
    status.Load(details);
    EXPECT_FALSE(status.GetWindow()->isHidden());
}

// The key panes show their whole texts, the last one clear of the bar's end.
TEST_F(StatusBarTest, TheKeyPanesHoldTheirWholeTexts)
{
    QMainWindow window;
    auto* bar = new CCustomStatusBar(&set, settings, &window);
    window.setStatusBar(bar);
    window.resize(600, 200);
    window.show();
    QApplication::processEvents();
    int panes = 0;
    for (const QLabel* label : bar->findChildren<QLabel*>())
    {
        const QString text = label->text();
        if (text != QStringLiteral("CAP") && text != QStringLiteral("NUM") && text != QStringLiteral("SCRL"))
            continue;
        ++panes;
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().boundingRect(text).width()) << text.toStdString();
        EXPECT_LE(label->mapTo(bar, label->contentsRect().topRight()).x(), bar->width() - 3) << text.toStdString();
    }
    EXPECT_EQ(panes, 3);
}

namespace
{
class CFixedLocks : public platform::IKeyLockSource
{
public:
    bool IsLockOn(uint32_t virtualKey) const override { return locked.count(virtualKey) != 0; }
    std::set<uint32_t> locked;
};
}

// The CAP, NUM and SCRL panes show their keys' locks as the lock source
// tells them, and follow a change while the window shows.
TEST_F(StatusBarTest, TheKeyPanesFollowTheKeyboardsLocks)
{
    CFixedLocks locks;
    locks.locked = {platform::VK_CAPITAL};
    const platform::IKeyLockSource* previous = platform::SetKeyLockSource(&locks);
    QMainWindow window;
    auto* bar = new CCustomStatusBar(&set, settings, &window);
    window.setStatusBar(bar);
    window.show();
    const std::vector<QLabel*>& panes = bar->GetKeyPanes();
    ASSERT_EQ(panes.size(), 3u);
    auto shown = [&] {
        return std::vector<bool>{panes[0]->isEnabled(), panes[1]->isEnabled(), panes[2]->isEnabled()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    locks.locked = {platform::VK_NUMLOCK, platform::VK_SCROLL};
    testsupport::RunEventLoopFor(3 * CCustomStatusBar::kKeyIndicatorUpdateMs);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    testsupport::GrabToPng(window, "status_bar_locks");
    platform::SetKeyLockSource(previous);
}
