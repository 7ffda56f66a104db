#include "ui/layout/Layout.h"

#include "foundation/Exception.h"
#include "tests/support/FakeWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Layout;
using testsupport::FakeWindow;
using Move = FakeWindow::Move;

namespace
{
constexpr uint32_t kMeasured = CConstraint::kMeasured;
constexpr uint32_t kUnlimited = CConstraint::kUnlimited;
// SetWindowPos flags of the default reposition mode, and of modes 0 and 3.
constexpr long kDeferErase = 0x2514;
constexpr long kNoRedraw = 0x051C;

// Base units 4 × 8: one dialog unit is one pixel both ways.
CLayoutContext PixelContext()
{
    CLayoutContext context;
    context.SetBaseUnits(4, 8);
    return context;
}

CConstraint Fixed(uint32_t size)
{
    return CConstraint(size, size, 0.0f);
}

TEST(LayoutConstraint, ValidatesWhatItIsBuiltFrom)
{
    struct Case
    {
        uint32_t minimum, maximum;
        float proportion;
        CConstraint expected;
    };
    const Case cases[] = {
        {10, 5, 1.0f, {5, 10, 1.0f}},
        {7, 7, 2.0f, {7, 7, 0.0f}},
        {kMeasured, 5, 1.0f, {kMeasured, 5, 1.0f}}, // a measured minimum is never swapped
        {0, kUnlimited, 0.5f, {0, kUnlimited, 0.5f}},
    };
    for (const Case& test : cases)
    {
        const CConstraint built(test.minimum, test.maximum, test.proportion);
        EXPECT_EQ(test.expected.minimum, built.minimum);
        EXPECT_EQ(test.expected.maximum, built.maximum);
        EXPECT_EQ(test.expected.proportion, built.proportion);
    }
    EXPECT_EQ((CConstraint{0, kUnlimited, 1.5f}), CConstraint(1.5f));

    for (const float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        try
        {
            CConstraint(0, 10, bad);
            ADD_FAILURE() << "accepted " << bad;
        }
        catch (const CConstraint::XBadProportion& e)
        {
            EXPECT_EQ(L"Layout: A bad proportion was passed as a constraint", GetExceptionMessage(e));
        }
        EXPECT_THROW(CConstraint{bad}, CConstraint::XBadProportion);
    }
}

TEST(LayoutConstraint, ResolvesDialogUnitsAndMeasuredSizes)
{
    CLayoutContext context;
    context.SetBaseUnits(6, 13);
    struct Case
    {
        CConstraint given;
        uint32_t measured;
        bool horizontal;
        CConstraint expected;
    };
    const Case cases[] = {
        {{10, 20, 1.0f}, 0, true, {15, 30, 1.0f}},
        {{8, 16, 1.0f}, 0, false, {13, 26, 1.0f}},
        {{kMeasured, kUnlimited, 1.0f}, 50, true, {50, kUnlimited, 1.0f}},
        // The measured minimum raises a smaller maximum.
        {{kMeasured, 10, 0.0f}, 50, true, {50, 50, 0.0f}},
        // A measured maximum lowers a larger minimum, and equal bounds drop
        // the proportion.
        {{30, kMeasured, 1.0f}, 20, true, {20, 20, 0.0f}},
        {{kMeasured, kMeasured, 0.0f}, 37, false, {37, 37, 0.0f}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.expected, test.given.Resolve(test.measured, context, test.horizontal));
}

TEST(LayoutConstraint, EnlargeKeepsMeasuredSizesAndSaturates)
{
    CConstraint constraint(10, kUnlimited, 0.0f);
    constraint.Enlarge(5);
    EXPECT_EQ((CConstraint{15, kUnlimited, 0.0f}), constraint);
    CConstraint nearTop(kMeasured, 0xFFFFFFF0u, 0.0f);
    nearTop.Enlarge(0x20);
    EXPECT_EQ(kMeasured, nearTop.minimum);
    EXPECT_EQ(kUnlimited, nearTop.maximum);
}

TEST(LayoutControl, KeepsItsMeasuredSizeAndOnlyMoves)
{
    FakeWindow window(40, 12);
    const CLayoutContext context = PixelContext();
    auto control = MakeControl(&window);
    control->Measure(context);
    control->Place(context, 10, 20, 200, 100);
    EXPECT_EQ((std::vector<Move>{{10, 20, 40, 12, kDeferErase}}), window.moves);
    // Measuring again takes up a size the program gave the window meanwhile.
    window.rect = {0, 0, 60, 12};
    control->Measure(context);
    EXPECT_EQ(Fixed(60), control->GetHorizontal(context));
}

TEST(LayoutControl, SizesAreLimitedByTheConstraints)
{
    FakeWindow window(40, 12);
    const CLayoutContext context = PixelContext();
    auto control = MakeControl(&window, CConstraint(20, 50, 1.0f), CConstraint(10, 30, 0.0f));
    control->Measure(context);
    control->Place(context, 0, 0, 80, 5);
    EXPECT_EQ((Move{0, 0, 50, 10, kDeferErase}), window.moves.back());

    FakeWindow combo(50, 20);
    combo.droppedHeight = 120;
    auto dropDown = MakeDropDown(&combo);
    dropDown->Measure(context);
    dropDown->Place(context, 5, 5, 90, 20);
    EXPECT_EQ((Move{5, 5, 50, 120, kDeferErase}), combo.moves.back());

    FakeWindow picture(10, 10);
    auto pixels = MakeConstantPixelSizeCtrl(&picture, 30, 12);
    pixels->Measure(context);
    EXPECT_EQ(Fixed(30), pixels->GetHorizontal(context));
    pixels->Place(context, 0, 0, 100, 100);
    EXPECT_EQ((Move{0, 0, 30, 12, kDeferErase}), picture.moves.back());
}

TEST(LayoutControl, RepositionModes)
{
    struct Case
    {
        int mode;
        long flags;
        std::vector<unsigned> hostRedraws;
    };
    const Case cases[] = {
        {CLayoutContext::MoveAndRepaint, -1, {}},
        {CLayoutContext::DeferErase, kDeferErase, {}},
        {CLayoutContext::NoRedraw, kNoRedraw, {}},
        {CLayoutContext::RedrawAfterPlace, kNoRedraw, {0x505}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mode);
        FakeWindow dialog(200, 100), button(40, 12);
        auto root = AddHorizontal(0, 0, 0);
        root->Add(MakeControl(&button));
        CLayoutHost host;
        CLayoutContext context = PixelContext();
        context.repositionMode = test.mode;
        host.SetContext(context);
        host.SetLayout(root, &dialog);
        host.SetContext(context);
        dialog.redraws.clear();
        host.PlaceInClient();
        EXPECT_EQ((Move{0, 0, 40, 12, test.flags}), button.moves.back());
        EXPECT_EQ(test.hostRedraws, dialog.redraws);
        EXPECT_EQ(test.hostRedraws, button.redraws);
    }
}

TEST(LayoutGroup, ProportionalChildrenShareTheSpaceAndTheLastAbsorbsRounding)
{
    FakeWindow first(1, 1), second(1, 1);
    const CLayoutContext context = PixelContext();
    auto group = AddHorizontal(0, 0, 0);
    group->Add(MakeControl(&first, CConstraint(30, kUnlimited, 1.0f), Fixed(10)))
        ->Add(MakeControl(&second, CConstraint(30, kUnlimited, 2.0f), Fixed(10)));
    group->Measure(context);
    EXPECT_EQ(90u, group->GetProportionalMinimum());
    EXPECT_EQ((CConstraint{90, kUnlimited, 3.0f}), group->GetHorizontal(context));
    group->Place(context, 0, 0, 100, 10);
    EXPECT_EQ((Move{0, 0, 33, 10, kDeferErase}), first.moves.back());
    EXPECT_EQ((Move{33, 0, 67, 10, kDeferErase}), second.moves.back());
}

TEST(LayoutGroup, AMaximumLimitsAChildAndTheSurplusStaysUnused)
{
    FakeWindow limited(1, 1), open(1, 1);
    const CLayoutContext context = PixelContext();
    auto group = AddHorizontal(0, 0, 0);
    group->Add(MakeControl(&limited, CConstraint(10, 20, 1.0f), Fixed(10)))
        ->Add(MakeControl(&open, CConstraint(10, kUnlimited, 1.0f), Fixed(10)));
    group->Measure(context);
    group->Place(context, 0, 0, 100, 10);
    EXPECT_EQ((Move{0, 0, 20, 10, kDeferErase}), limited.moves.back());
    EXPECT_EQ((Move{20, 0, 50, 10, kDeferErase}), open.moves.back());
}

TEST(LayoutGroup, LessRoomThanTheMinimaLeavesProportionalChildrenTheirMinimum)
{
    // The text needs 70 pixels on one line of 13, more than the 40 given.
    FakeWindow stretched(1, 1), text(70, 13);
    text.text = L"aaaa bbbb cccc";
    const CLayoutContext context = PixelContext();
    auto group = AddHorizontal(0, 0, 0);
    group->Add(MakeControl(&stretched, CConstraint(10, kUnlimited, 1.0f), Fixed(13)))
        ->Add(MakeTextBox(&text, CConstraint(0, kUnlimited, 0.0f), CConstraint(kMeasured, kMeasured, 0.0f)));
    group->Measure(context);
    ASSERT_TRUE(group->IsSpecial());
    EXPECT_EQ(80u, group->GetMinimumWidth(context, 13));
    group->Place(context, 0, 0, 40, 13);
    EXPECT_EQ((Move{0, 0, 10, 13, kDeferErase}), stretched.moves.back());
    EXPECT_EQ((Move{10, 0, 70, 13, kDeferErase}), text.moves.back());
}

TEST(LayoutGroup, SpacingModesAndAlignment)
{
    struct Case
    {
        int spacingMode;
        int alignment;
        uint32_t minimum;
        int xs[3];
        int ys[3];
    };
    // Gaps of 4 pixels (the context's spacing); the children are 10 wide and
    // 10, 6 and 8 high in a group given 20 pixels across (limited to 10).
    const Case cases[] = {
        {0, 0, 30, {100, 110, 120}, {50, 50, 50}},
        {1, 1, 38, {100, 114, 128}, {50, 52, 51}},
        {2, 2, 46, {104, 118, 132}, {50, 54, 52}},
        // Any other mode counts the gaps around but places none before the first.
        {7, 0, 46, {100, 114, 128}, {50, 50, 50}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.spacingMode);
        FakeWindow windows[3];
        const CLayoutContext context = PixelContext();
        auto group = AddHorizontal(test.alignment, test.spacingMode, 0);
        const uint32_t heights[] = {10, 6, 8};
        for (int i = 0; i < 3; ++i)
            group->Add(MakeControl(&windows[i], Fixed(10), Fixed(heights[i])));
        group->Measure(context);
        EXPECT_EQ(test.minimum, group->GetHorizontal(context).minimum);
        group->Place(context, 100, 50, 200, 20);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(test.xs[i], windows[i].moves.back().x);
            EXPECT_EQ(test.ys[i], windows[i].moves.back().y);
        }
    }
}

TEST(LayoutTextBox, CutsItsTextIntoWords)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<CTextBox::Word> words;
        uint32_t newlines;
    };
    const Case cases[] = {
        {L"a b\n\ncc", {{10, true}, {5, false}, {0, false}, {0, false}, {10, false}}, 2},
        {L"\n\n\n", {{0, false}, {0, false}, {0, false}}, 3},
        // A lone space is a word, but not one that ends in a space.
        {L"  x", {{5, false}, {5, false}, {5, false}}, 0},
        {L"", {}, 0},
    };
    const CLayoutContext context = PixelContext();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(test.text)));
        FakeWindow window(40, 13);
        window.text = test.text;
        auto box = MakeTextBox(&window, CConstraint(0, kUnlimited, 0.0f), CConstraint(0, kUnlimited, 0.0f));
        box->Measure(context);
        EXPECT_TRUE(box->IsSpecial());
        EXPECT_EQ(test.words, box->GetWords());
        EXPECT_EQ(test.newlines, box->GetNewlineCount());
    }
}

TEST(LayoutTextBox, WrapsByWholeLines)
{
    // Words of 25 ("aaaa "), 25 ("bbbb ") and 20 pixels; text 70 wide, lines
    // 13 high.
    FakeWindow window(70, 13);
    window.text = L"aaaa bbbb cccc";
    const CLayoutContext context = PixelContext();
    auto box = MakeTextBox(&window, CConstraint(20, kUnlimited, 1.0f), CConstraint(0, kUnlimited, 0.0f));
    auto group = AddVertical(0, 0, 0);
    group->Add(box);
    group->Measure(context);
    EXPECT_TRUE(group->IsSpecial());
    struct Case
    {
        uint32_t width, height;
    };
    // At 20 pixels each word ends its line although its space does not fit;
    // below the text box's minimum width the width counts as 20.
    for (const Case& test : {Case{70, 13}, Case{50, 26}, Case{25, 39}, Case{20, 39}, Case{5, 39}})
        EXPECT_EQ(test.height, group->GetMinimumHeight(context, test.width)) << test.width;

    auto ranged = MakeTextBox(&window, CConstraint(0, kUnlimited, 0.0f), CConstraint(0, kUnlimited, 0.0f));
    ranged->Measure(context);
    // The width needed for a height: the text over as many lines as fit,
    // at least one and at most one per word.
    for (const Case& test : {Case{70, 13}, Case{35, 26}, Case{23, 39}, Case{23, 100}, Case{70, 1}})
        EXPECT_EQ(test.width, ranged->GetMinimumWidth(context, test.height)) << test.height;
}

TEST(LayoutFrame, BordersAndGroupBoxes)
{
    const CLayoutContext context = PixelContext();
    FakeWindow inner(1, 1);
    auto frame = MakeFrame(MakeControl(&inner, Fixed(10), CConstraint(5, 20, 1.0f)));
    frame->Measure(context);
    EXPECT_EQ(Fixed(18), frame->GetHorizontal(context)); // the spacing of 4 on both sides
    EXPECT_EQ((CConstraint{13, 28, 1.0f}), frame->GetVertical(context));
    frame->Place(context, 10, 10, 50, 50);
    EXPECT_EQ((Move{14, 14, 10, 20, kDeferErase}), inner.moves.back());

    // A parent with base units 4 × 8: side borders 7, top band 11, bottom
    // border 7, caption gap 2.
    FakeWindow dialog(300, 200), box(1, 1), caption(30, 13), content(1, 1);
    dialog.baseUnits = {4, 8};
    box.parent = &dialog;
    auto groupBox =
        MakeGroupBox(&box, MakeControl(&caption), MakeControl(&content, CConstraint(1.0f), CConstraint(1.0f)));
    EXPECT_TRUE(box.behindSiblings);
    groupBox->Measure(context);
    EXPECT_EQ((CConstraint{14, kUnlimited, 1.0f}), groupBox->GetHorizontal(context));
    EXPECT_EQ((CConstraint{22, kUnlimited, 1.0f}), groupBox->GetVertical(context));
    groupBox->Place(context, 0, 0, 100, 80);
    // The caption is 4 pixels taller than the band above the gap: the frame
    // moves down by half of that.
    EXPECT_EQ((Move{0, 2, 100, 78, kDeferErase}), box.moves.back());
    EXPECT_EQ((Move{7, 0, 30, 13, kDeferErase}), caption.moves.back());
    EXPECT_EQ((Move{7, 15, 86, 58, kDeferErase}), content.moves.back());

    FakeWindow smallCaption(30, 7);
    auto centred =
        MakeGroupBox(&box, MakeControl(&smallCaption), MakeControl(&content, CConstraint(1.0f), CConstraint(1.0f)));
    centred->Measure(context);
    centred->Place(context, 0, 0, 100, 80);
    EXPECT_EQ((Move{0, 0, 100, 80, kDeferErase}), box.moves.back());
    EXPECT_EQ((Move{7, 2, 30, 7, kDeferErase}), smallCaption.moves.back());
    EXPECT_EQ((Move{7, 11, 86, 62, kDeferErase}), content.moves.back());
}

TEST(LayoutFrame, WindowWalksStopWhenTheVisitorSaysSo)
{
    struct Recorder : CWindowVisitor
    {
        bool Visit(platform::IWindow* window) override
        {
            seen.push_back(window);
            return window != stopAt;
        }
        std::vector<platform::IWindow*> seen;
        platform::IWindow* stopAt = nullptr;
    };
    FakeWindow box, caption, first, second;
    auto content = AddVertical(0, 1, 0);
    content->Add(MakeControl(&first))->Add(MakePadding(Fixed(1), Fixed(1)))->Add(MakeControl(&second));
    auto groupBox = MakeGroupBox(&box, MakeControl(&caption), content);
    Recorder all;
    EXPECT_TRUE(groupBox->ForEachWindow(all));
    EXPECT_EQ((std::vector<platform::IWindow*>{&caption, &box, &first, &second}), all.seen);
    Recorder stopping;
    stopping.stopAt = &first;
    EXPECT_FALSE(groupBox->ForEachWindow(stopping));
    EXPECT_EQ((std::vector<platform::IWindow*>{&caption, &box, &first}), stopping.seen);

    CShowWindow hide(false);
    groupBox->ForEachWindow(hide);
    EXPECT_FALSE(second.visible);
    EXPECT_FALSE(box.visible);
}

TEST(LayoutHost, SizeLimitsFollowTheTreeAndTheFrame)
{
    // A frame of 8 × 27 pixels around the client area.
    FakeWindow dialog(10, 10), list(1, 1);
    auto root = AddVertical(0, 0, 0);
    root->Add(MakeControl(&list, CConstraint(50, kUnlimited, 1.0f), CConstraint(20, kUnlimited, 1.0f)));
    dialog.baseUnits = {4, 8};
    CLayoutHost host;
    host.SetLayout(root, &dialog);
    EXPECT_EQ(58u, host.GetMinimumWindowWidth());
    EXPECT_EQ(47u, host.GetMinimumWindowHeight());
    // The window was smaller than allowed and is brought up to the minimum.
    EXPECT_EQ((Move{0, 0, 58, 47, -1}), dialog.moves.back());

    // No maximum anywhere leaves the system's tracking limits.
    platform::MinMaxInfo info;
    info.ptMaxTrackSize = {1932, 1092};
    info.ptMaxSize = {3000, 20};
    host.GetMinMaxInfo(info);
    EXPECT_EQ((platform::Point{58, 47}), info.ptMinTrackSize);
    EXPECT_EQ((platform::Point{1932, 1092}), info.ptMaxTrackSize);
    EXPECT_EQ((platform::Point{1932, 47}), info.ptMaxSize);

    host.SetMinimumSize(100, 10);
    EXPECT_EQ(108u, host.GetMinimumWindowWidth());
    EXPECT_EQ(47u, host.GetMinimumWindowHeight());

    FakeWindow fixedDialog(10, 10), field(1, 1);
    fixedDialog.baseUnits = {4, 8};
    auto fixedRoot = AddVertical(0, 0, 0);
    fixedRoot->Add(MakeControl(&field, CConstraint(50, 80, 1.0f), Fixed(20)));
    CLayoutHost fixedHost;
    fixedHost.SetLayout(fixedRoot, &fixedDialog);
    platform::MinMaxInfo limited;
    limited.ptMaxTrackSize = limited.ptMaxSize = {1932, 1092};
    fixedHost.GetMinMaxInfo(limited);
    EXPECT_EQ((platform::Point{80, 47}), limited.ptMaxTrackSize);
}

TEST(LayoutHost, MenuBarsCountOnceWhetherOrNotTheyWrap)
{
    struct Metrics : platform::IWindowMetricsSource
    {
        platform::Size GetDialogBaseUnits() const override { return {8, 16}; }
        int GetVerticalScrollBarWidth() const override { return 17; }
        int GetHorizontalScrollBarHeight() const override { return 15; }
        int GetBorderHeight() const override { return 1; }
        platform::Size GetMaximumTrackSize() const override { return {1932, 1092}; }
        bool GetDragFullWindows(bool& on) const override
        {
            on = dragFull;
            return true;
        }
        bool dragFull = true;
    } metrics;
    const platform::IWindowMetricsSource* previous = platform::SetWindowMetricsSource(&metrics);
    struct Case
    {
        bool hasMenu, dragFull;
        uint32_t style;
        uint32_t minimumWidth, minimumHeight, trackHeight;
    };
    const Case cases[] = {
        {false, true, 0, 58, 47, 47},
        // A menu that may wrap is added at its current height when tracking.
        {true, true, 0, 58, 47, 67},
        {true, false, 0, 58, 66, 66},
        {false, true, platform::WS_VSCROLL | platform::WS_HSCROLL, 75, 62, 62},
    };
    for (const Case& test : cases)
    {
        FakeWindow dialog(500, 500), list(1, 1);
        dialog.baseUnits = {4, 8};
        dialog.hasMenu = test.hasMenu;
        dialog.style = test.style;
        metrics.dragFull = test.dragFull;
        auto root = AddVertical(0, 0, 0);
        root->Add(MakeControl(&list, CConstraint(50, kUnlimited, 1.0f), CConstraint(20, kUnlimited, 1.0f)));
        CLayoutHost host;
        host.SetLayout(root, &dialog);
        EXPECT_EQ(test.minimumWidth, host.GetMinimumWindowWidth());
        EXPECT_EQ(test.minimumHeight, host.GetMinimumWindowHeight());
        platform::MinMaxInfo info;
        host.GetMinMaxInfo(info);
        EXPECT_EQ(static_cast<int>(test.trackHeight), info.ptMinTrackSize.y);
    }
    platform::SetWindowMetricsSource(previous);
}

TEST(LayoutContext, BaseUnitsFromTheWindowOrTheSystem)
{
    CLayoutContext context;
    EXPECT_EQ(8, context.horizontalBase); // the plain desktop's system font
    EXPECT_EQ(16, context.verticalBase);
    FakeWindow window;
    window.baseUnits = {7, 15};
    context.InitFromWindow(&window);
    EXPECT_EQ(7, context.horizontalBase);
    EXPECT_EQ(15, context.verticalBase);
    context.SetBaseUnits(0, 0);
    EXPECT_EQ(4, context.horizontalBase);
    EXPECT_EQ(8, context.verticalBase);
    // Dialog units are rounded to the nearest pixel.
    context.SetBaseUnits(6, 13);
    EXPECT_EQ(5, context.DluToPixelsX(3));
    EXPECT_EQ(7, context.DluToPixelsY(4));
}
}
