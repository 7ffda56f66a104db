// The group control object: its cells, the button hit test, the toggle of
// the group's keep-withheld flag, its archive record, its texts, its
// registration and its editing.

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <QCursor>
#include <QImage>

#include "grid/interests/GroupCtrlInterest.h"
#include "grid/objects/PriceMenuHandler.h"
#include "tests/grid/interests/GroupCtrlGrid.h"
#include "platform/gui/GXGridView.h"
#include "packages/AliasBundle.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "tests/grid/interests/ArchiveBytes.h"
#include "tests/grid/interests/FilterTesting.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/Text.h"

namespace
{
using gridmodel::CGXStyle;
using gridmodel::GXHorizontalAlignment;
using gridmodel::GXVerticalAlignment;
using interesttest::FakeTradingGrid;

using CGroupCtrlTagged = CFixedRangeSerializationContext<1, 1, 0>;
using CGroupCtrlUntagged = CFixedRangeSerializationContext<0, 1, 0>;

constexpr int32_t kGroupAccount = 7;

GUID CtrlGroupGuid(uint32_t key)
{
    GUID guid;
    guid.Data1 = key;
    guid.Data4[7] = 0x5A;
    return guid;
}

// One account's session: its name, its groups and its alias bundles.
class FakeGroupSessions : public CGroupCtrlInterest::ISessionView
{
public:
    bool GetAccountName(int32_t accountId, std::wstring& name) const override
    {
        if (accountId != kGroupAccount)
            return false;
        name = L"Prime Broker";
        return true;
    }
    InstrumentGroups::CInstrumentGroup* FindGroup(int32_t accountId, const GUID& guid) const override
    {
        if (accountId != kGroupAccount)
            return nullptr;
        for (auto& group : groups)
            if (group.GetGuid() == guid)
                return &group;
        return nullptr;
    }
    const CAliasBundle* FindAliasBundle(int32_t accountId, int32_t bundleId) const override
    {
        return accountId == kGroupAccount && aliases && bundleId == aliases->GetId() ? &*aliases : nullptr;
    }

    mutable std::list<InstrumentGroups::CInstrumentGroup> groups{{31, L"Euro Govies", -1, 0, -1, CtrlGroupGuid(31)}};
    std::optional<CAliasBundle> aliases;
};

CServerDetailsInterestFieldList Fields(std::initializer_list<int32_t> ids)
{
    CServerDetailsInterestFieldList fields;
    for (const int32_t id : ids)
        fields.AddField(id, 0);
    return fields;
}

struct GroupCtrlTest : testing::Test
{
    std::unique_ptr<CGroupCtrlInterest> Make(std::initializer_list<int32_t> ids, int32_t groupId = 31,
                                             uint32_t guidKey = 31)
    {
        auto object = std::make_unique<CGroupCtrlInterest>(&context, &grid, 2, 3, groupId, CtrlGroupGuid(guidKey),
                                                           Fields(ids), kGroupAccount);
        object->SetSessionView(&sessions);
        return object;
    }
    std::wstring Value(gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        CGXStyle style;
        grid.GetStyleRowCol(row, col, style);
        return style.GetValue();
    }
    CCellMessage Click(bool design = false) const
    {
        CCellMessage message;
        message.commandId = CGroupCtrlInterest::kCellClick;
        message.design = design;
        return message;
    }
    InstrumentGroups::CInstrumentGroup& Group() { return sessions.groups.front(); }

    FakeTradingGrid grid;
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    FakeGroupSessions sessions;
};
}

TEST(GroupCtrlHitTest, ButtonSquaresFollowTheCellAlignment)
{
    struct Case
    {
        const char* name;
        int x;
        int y;
        int width;
        int height;
        GXHorizontalAlignment horizontal;
        GXVerticalAlignment vertical;
        int expected; // 1 firm, 0 withhold, -1 miss
    };
    const Case cases[] = {
        {"centred 100 by 20: firm from 30", 30, 0, 100, 20, GXHorizontalAlignment::centre, GXVerticalAlignment::top, 1},
        {"centred: firm to 49", 49, 19, 100, 20, GXHorizontalAlignment::centre, GXVerticalAlignment::top, 1},
        {"centred: withhold from 50", 50, 5, 100, 20, GXHorizontalAlignment::centre, GXVerticalAlignment::top, 0},
        {"centred: withhold to 69", 69, 5, 100, 20, GXHorizontalAlignment::centre, GXVerticalAlignment::top, 0},
        {"centred: 70 misses", 70, 5, 100, 20, GXHorizontalAlignment::centre, GXVerticalAlignment::top, -1},
        {"centred: 29 misses", 29, 5, 100, 20, GXHorizontalAlignment::centre, GXVerticalAlignment::top, -1},
        {"narrow left: firm fills the left half", 0, 0, 30, 40, GXHorizontalAlignment::left, GXVerticalAlignment::top, 1},
        {"narrow left: withhold to the edge", 29, 14, 30, 40, GXHorizontalAlignment::left, GXVerticalAlignment::top, 0},
        {"narrow left: below the squares", 10, 15, 30, 40, GXHorizontalAlignment::left, GXVerticalAlignment::top, -1},
        {"right: the last pixel withholds", 99, 0, 100, 20, GXHorizontalAlignment::right, GXVerticalAlignment::top, 0},
        {"right: firm starts at 60", 60, 0, 100, 20, GXHorizontalAlignment::right, GXVerticalAlignment::top, 1},
        {"narrow middle: squares start at 13", 5, 12, 30, 40, GXHorizontalAlignment::left, GXVerticalAlignment::centre, -1},
        {"narrow middle: inside", 5, 13, 30, 40, GXHorizontalAlignment::left, GXVerticalAlignment::centre, 1},
        {"narrow bottom: squares from 25", 20, 25, 30, 40, GXHorizontalAlignment::left, GXVerticalAlignment::bottom, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetHorizontalAlignment(c.horizontal).SetVerticalAlignment(c.vertical);
        bool firm = false;
        const bool hit = CGroupCtrlInterest::HitTestButtons(c.x, c.y, c.width, c.height, style, firm);
        EXPECT_EQ(hit ? (firm ? 1 : 0) : -1, c.expected);
    }
    // No alignment at all is left and top.
    bool firm = false;
    EXPECT_TRUE(CGroupCtrlInterest::HitTestButtons(0, 0, 100, 20, CGXStyle(), firm));
    EXPECT_TRUE(firm);
}

TEST_F(GroupCtrlTest, CellsShowButtonsTogglesAndSpacers)
{
    grid.StoreStyleRowCol(2, 6, &CGXStyle().SetHorizontalAlignment(GXHorizontalAlignment::right),
                          gridmodel::modifyOverride);
    auto object = Make({1, 0, 4, 3});
    EXPECT_EQ(object->GetTypeId(), 111u);
    EXPECT_EQ(object->GetRowCount(), 1u);
    EXPECT_EQ(object->GetColCount(), 4u);
    object->WriteValues(nullptr);
    EXPECT_EQ(Value(2, 3), L"#BMP(241)");
    EXPECT_EQ(Value(2, 4), L"");
    EXPECT_EQ(Value(2, 5), L"#BMP(203)");
    EXPECT_EQ(Value(2, 6), L"#BMP(241)");
    CGXStyle toggle;
    grid.GetStyleRowCol(2, 5, toggle);
    EXPECT_EQ(toggle.GetHorizontalAlignment(), GXHorizontalAlignment::centre);
    EXPECT_EQ(toggle.GetVerticalAlignment(), GXVerticalAlignment::centre);
    // A button cell keeps its own alignment.
    CGXStyle button;
    grid.GetStyleRowCol(2, 6, button);
    EXPECT_EQ(button.GetHorizontalAlignment(), GXHorizontalAlignment::right);
}

TEST_F(GroupCtrlTest, TheToggleSetsTheGroupFlagAndOnlyClicksInTradingModeCount)
{
    auto object = Make({3, 4});
    // Design mode, other commands, the spacer-less column 5: not handled.
    EXPECT_FALSE(object->HandleCellMessage(Click(true), 0, 1, &grid));
    CCellMessage other = Click();
    other.commandId = 33013;
    EXPECT_FALSE(object->HandleCellMessage(other, 0, 1, &grid));
    EXPECT_FALSE(object->HandleCellMessage(Click(), 0, 5, &grid));
    EXPECT_FALSE(Group().GetMarker());

    ASSERT_TRUE(object->HandleCellMessage(Click(), 0, 1, &grid));
    EXPECT_TRUE(Group().GetMarker());
    EXPECT_EQ(Value(2, 4), L"#BMP(243)");
    std::wstring tip;
    object->GetCellTipText(0, 1, tip);
    EXPECT_EQ(tip, L"Keep withheld on update");
    ASSERT_TRUE(object->HandleCellMessage(Click(), 0, 1, &grid));
    EXPECT_FALSE(Group().GetMarker());
    EXPECT_EQ(Value(2, 4), L"#BMP(203)");
    object->GetCellTipText(0, 1, tip);
    EXPECT_EQ(tip, L"Firm on update");

    // A button cell on a grid that is no window: the hit test misses.
    EXPECT_FALSE(object->HandleCellMessage(Click(), 0, 0, &grid));
    EXPECT_EQ(object->GetSide(), 3);

    // Without the group only the object's own flag changes.
    auto lost = Make({4}, 0, 99);
    ASSERT_TRUE(lost->HandleCellMessage(Click(), 0, 0, &grid));
    EXPECT_TRUE(lost->GetKeepWithheldOnUpdate());
    EXPECT_FALSE(Group().GetMarker());
}

TEST_F(GroupCtrlTest, RecordHoldsAccountAndGuidAndLoadingLeavesTheGroupFlag)
{
    int alive = 0;
    filtertest::MappingRelocator relocator;
    auto saved = Make({1, 4});
    saved->HandleCellMessage(Click(), 0, 1, &grid); // the group's flag goes on
    ASSERT_TRUE(Group().GetMarker());
    platform::MemoryStream out;
    {
        platform::Archive archive(out, platform::Archive::Mode::store);
        ASSERT_TRUE(saved->Serialize(relocator, nullptr, archive, CGroupCtrlTagged()));
    }
    // The record ends with the account and the GUID.
    const std::vector<uint8_t> tail =
        gridtest::ArchiveBytes().I32(kGroupAccount).U32(31).Append({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A}).bytes;
    const std::vector<uint8_t>& bytes = out.Bytes();
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
    const std::vector<uint8_t> head = gridtest::ArchiveBytes().Tag(CGroupCtrlInterest::kClassTag, 100).bytes;
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));

    for (const uint32_t known : {31u, 77u})
    {
        SCOPED_TRACE(known == 31 ? "a group the session knows" : "an unknown group");
        std::vector<uint8_t> stored = bytes;
        stored[stored.size() - 16] = static_cast<uint8_t>(known);
        platform::MemoryStream in(stored);
        platform::Archive archive(in, platform::Archive::Mode::load);
        CGroupCtrlInterest read(&context);
        read.SetSessionView(&sessions);
        ASSERT_TRUE(read.Serialize(relocator, nullptr, archive, CGroupCtrlTagged(1)));
        EXPECT_EQ(read.GetAccountId(), kGroupAccount);
        EXPECT_EQ(read.GetGroupGuid(), CtrlGroupGuid(known));
        EXPECT_EQ(read.GetInstrumentGroupId(), known == 31 ? 31 : 0);
        EXPECT_EQ(read.GetFields().GetIds(), (std::vector<int32_t>{1, 4}));
        EXPECT_EQ(read.GetLoadedVersion(), 100u);
        // Loading changes no group flag; a known group's flag shows.
        EXPECT_TRUE(Group().GetMarker());
        EXPECT_EQ(read.GetKeepWithheldOnUpdate(), known == 31);
    }
    (void)alive;
}

TEST_F(GroupCtrlTest, UntaggedRecordsNeedAnExplicitVersion100)
{
    filtertest::MappingRelocator relocator;
    auto saved = Make({2});
    // The legacy base record: the grid's range record (18 bytes), base
    // version 100, the type id, the orientation byte and the field list of
    // one id.
    const std::vector<uint8_t> base = gridtest::ArchiveBytes()
                                          .Append(std::vector<uint8_t>(18, 0))
                                          .U32(100)
                                          .U32(111)
                                          .Byte(0)
                                          .I32(1)
                                          .I32(2)
                                          .bytes;
    for (const uint32_t version : {100u, 101u})
    {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = gridtest::ArchiveBytes()
                                               .Append(base)
                                               .U32(version)
                                               .I32(kGroupAccount)
                                               .U32(31)
                                               .Append(std::vector<uint8_t>(12, 0))
                                               .bytes;
        platform::MemoryStream in(bytes);
        platform::Archive archive(in, platform::Archive::Mode::load);
        CGroupCtrlInterest read(&context);
        if (version == 100)
        {
            EXPECT_TRUE(read.Serialize(relocator, nullptr, archive, CGroupCtrlUntagged(0)));
            EXPECT_EQ(read.GetLoadedVersion(), 0u);
            EXPECT_EQ(read.GetFields().GetIds(), (std::vector<int32_t>{2}));
            EXPECT_EQ(read.GetAccountId(), kGroupAccount);
        }
        else
            EXPECT_THROW(read.Serialize(relocator, nullptr, archive, CGroupCtrlUntagged(0)), platform::ArchiveError);
    }
    // A stored account the relocator cannot write is a bad schema.
    relocator.failing = kGroupAccount;
    platform::MemoryStream failed;
    platform::Archive archive(failed, platform::Archive::Mode::store);
    EXPECT_THROW(saved->Serialize(relocator, nullptr, archive, CGroupCtrlTagged()), platform::ArchiveError);
}

TEST_F(GroupCtrlTest, TipsAndDescriptionsNameSidesAccountGroupAndField)
{
    auto object = Make({1, 2, 3, 0});
    std::wstring tip = L"unchanged";
    object->GetCellTipText(0, 3, tip);
    EXPECT_EQ(tip, L"unchanged");
    object->GetCellTipText(0, 0, tip);
    EXPECT_EQ(tip, L"Firm / Withhold group Bid prices");
    object->GetCellTipText(0, 2, tip);
    EXPECT_EQ(tip, L"Firm / Withhold group prices");
    sessions.aliases.emplace(-2, L"System Default Aliases", L"");
    sessions.aliases->SetAlias(0, L"Buy");
    sessions.aliases->SetAlias(1, L"Sell");
    object->GetCellTipText(0, 0, tip);
    EXPECT_EQ(tip, L"Firm / Withhold group Buy prices");
    object->GetCellTipText(0, 1, tip);
    EXPECT_EQ(tip, L"Firm / Withhold group Sell prices");

    std::wstring text;
    object->GetCellDescription(0, 1, text);
    EXPECT_EQ(text, L"Group Control Object\nAccount: Prime Broker\nGroup: Euro Govies\nField: Firm/Withhold(Ask)\n");
    auto lost = Make({4}, 0, 99);
    lost->GetCellDescription(0, 0, text);
    EXPECT_EQ(text, L"Group Control Object\nAccount: Prime Broker\nGroup: Unknown\nField: Toggle Firm on Update\n");
    CGroupCtrlInterest loose(&context, &grid, 1, 1);
    loose.SetSessionView(&sessions);
    loose.GetCellDescription(0, 0, text);
    EXPECT_EQ(text, L"Group Control Object\nAccount: Unknown\nGroup: Unknown\nField: Unknown\n");
}

TEST_F(GroupCtrlTest, PlacedObjectsAndTheirClonesAreRegistered)
{
    interesttest::TimedServices timed;
    CInterestReg registry{nullptr, nullptr, &timed.manager, timed.loop, timed.clock};
    context.InterestReg = &registry;
    auto object = Make({4});
    object->OnPlaced();
    EXPECT_TRUE(object->IsRegistered());
    EXPECT_TRUE(registry.IsRegistered(*object));
    {
        const std::unique_ptr<CGridDispObj> copy = object->Clone();
        auto& clone = dynamic_cast<CGroupCtrlInterest&>(*copy);
        EXPECT_TRUE(clone.IsRegistered());
        EXPECT_EQ(clone.GetGroupGuid(), object->GetGroupGuid());
        EXPECT_EQ(clone.GetFields().GetIds(), object->GetFields().GetIds());
        EXPECT_TRUE(registry.IsRegistered(clone));
    }
    // The clone's destructor left the registry.
    EXPECT_TRUE(registry.IsRegistered(*object));
    object->OnRemoved();
    EXPECT_FALSE(object->IsRegistered());
    EXPECT_FALSE(registry.IsRegistered(*object));
    context.InterestReg = nullptr;
}

namespace
{
class FakeGroupCtrlEditor : public CGroupCtrlInterest::IPropertiesEditor
{
public:
    bool Edit(Zentry::ServerConnection::COrdoCollection*, const CInterestFieldList& catalogue,
              CServerDetailsInterestFieldList& fields, const CGroupCtrlInterest&, void*, gridmodel::CGXGridCore*,
              CChoice& chosen) override
    {
        offered = catalogue;
        if (!accept)
            return false;
        fields.AddField(2, 0);
        chosen = choice;
        return true;
    }
    bool accept = true;
    CChoice choice;
    CInterestFieldList offered;
};
}

TEST_F(GroupCtrlTest, EditingGivesANewObjectAndCancelKeepsTheOld)
{
    auto object = Make({1});
    {
        // Without the properties dialog the user is told the object cannot be edited.
        testsupport::AnsweringPrompter prompter;
        EXPECT_EQ(object->EditProperties(nullptr), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, CGridDispObj::kNotEditableText);
    }
    FakeGroupCtrlEditor editor;
    CGroupCtrlInterest::SetPropertiesEditor(&editor);
    editor.accept = false;
    EXPECT_EQ(object->EditProperties(nullptr), nullptr);
    std::vector<int32_t> offeredIds;
    editor.offered.GetIds(offeredIds);
    EXPECT_EQ(offeredIds, (std::vector<int32_t>{0, 3, 1, 2, 4}));
    EXPECT_EQ(object->GetFields().GetIds(), (std::vector<int32_t>{1}));

    editor.accept = true;
    for (const bool chooseGroup : {false, true})
    {
        SCOPED_TRACE(chooseGroup ? "another group" : "no group chosen");
        editor.choice = {.accountId = 9, .hasGroup = chooseGroup, .groupId = 44, .groupGuid = CtrlGroupGuid(44)};
        std::unique_ptr<CGridDispObj> edited(object->EditProperties(nullptr));
        auto* result = dynamic_cast<CGroupCtrlInterest*>(edited.get());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetAccountId(), 9);
        EXPECT_EQ(result->GetInstrumentGroupId(), chooseGroup ? 44 : 31);
        EXPECT_EQ(result->GetGroupGuid(), CtrlGroupGuid(chooseGroup ? 44 : 31));
        EXPECT_EQ(result->GetFields().GetIds(), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(result->GetTop(), 2u);
        EXPECT_EQ(result->GetLeft(), 3u);
        EXPECT_FALSE(result->IsRegistered());
    }
    CGroupCtrlInterest::SetPropertiesEditor(nullptr);
}

namespace
{
class RecordingPriceCellHandlers : public IPriceMenuHandlerMaker
{
public:
    class Handler : public IPriceMenuHandler
    {
    public:
        explicit Handler(RecordingPriceCellHandlers& owner) : m_owner(owner) {}
        bool AppendMenuItems(CMenuMgr&, bool) override
        {
            ADD_FAILURE() << "a group control cell has no price menu";
            return false;
        }
        bool OnPriceActivated(CMenuMgr&, bool, const CInstLocator&, int32_t, const CZQRecord*) override
        {
            ADD_FAILURE() << "a group control cell has no price menu";
            return false;
        }
        bool ExecuteCommand(const CCellMessage&, gridmodel::ROWCOL, gridmodel::ROWCOL, const CInstLocator&, int32_t,
                            const CZQRecord*, CBaseInterest&, gridmodel::CGXGridCore*, bool) override
        {
            ADD_FAILURE() << "a group command names no instrument";
            return false;
        }
        bool OnCommand(const CPriceCellCommand& command) override
        {
            m_owner.commands.push_back(command);
            m_owner.firm.push_back(dynamic_cast<CGroupCtrlInterest&>(*command.object).IsFirmRequested());
            return m_owner.answer;
        }

    private:
        RecordingPriceCellHandlers& m_owner;
    };
    std::unique_ptr<IPriceMenuHandler> Make(CInterestContext*, int32_t accountId, bool aggregated,
                                            bool dynamic) override
    {
        accounts.push_back(accountId);
        EXPECT_FALSE(aggregated);
        EXPECT_FALSE(dynamic);
        return std::make_unique<Handler>(*this);
    }
    bool answer = true;
    std::vector<int32_t> accounts;
    std::vector<CPriceCellCommand> commands;
    std::vector<bool> firm;
};

using groupctrltest::GroupCtrlGrid;
}

TEST_F(GroupCtrlTest, ButtonClicksGoToThePriceCellHandlerWithTheSideAndButton)
{
    testsupport::CGuiApplication app;
    GroupCtrlGrid view;
    view.show();
    RecordingPriceCellHandlers handlers;
    IPriceMenuHandlerMaker* before = SetPriceMenuHandlerMaker(&handlers);
    auto object = std::make_unique<CGroupCtrlInterest>(&context, &view, 2, 3, 31, CtrlGroupGuid(31),
                                                       Fields({1, 2, 3}), kGroupAccount);
    object->SetSessionView(&sessions);
    for (const gridmodel::ROWCOL col : {3u, 4u, 5u})
        view.StoreStyleRowCol(2, col, &CGXStyle().SetHorizontalAlignment(GXHorizontalAlignment::centre),
                              gridmodel::modifyOverride);
    const auto pointAt = [&](gridmodel::ROWCOL col, int x) {
        const QRect cell = view.CalcRectFromRowCol(2, col);
        QCursor::setPos(view.viewport()->mapToGlobal(cell.topLeft() + QPoint(x, 5)));
    };
    struct Case
    {
        gridmodel::ROWCOL col;
        int x;
        bool handled;
        int32_t side;
        bool firm;
    };
    // Columns 100 by 20 with their grid lines, so cells drawn 99 by 19,
    // centred: firm 30..48, withhold 49..67.
    for (const Case& c : {Case{3, 35, true, 1, true}, Case{4, 55, true, 2, false}, Case{5, 48, true, 3, true},
                          Case{5, 49, true, 3, false}, Case{5, 68, false, 3, false}})
    {
        SCOPED_TRACE(c.col * 1000 + c.x);
        const size_t sent = handlers.commands.size();
        pointAt(c.col, c.x);
        CCellMessage click = Click();
        click.commandData = 77;
        EXPECT_EQ(object->HandleCellMessage(click, 0, c.col - 3, &view), c.handled);
        EXPECT_EQ(object->GetSide(), c.side);
        ASSERT_EQ(handlers.commands.size(), sent + (c.handled ? 1 : 0));
        if (!c.handled)
            continue;
        const CPriceCellCommand& command = handlers.commands.back();
        EXPECT_EQ(command.commandId, kGroupPricesCommand);
        EXPECT_EQ(command.commandData, 77u);
        EXPECT_EQ(command.first, 1);
        EXPECT_EQ(command.second, 0);
        EXPECT_EQ(command.col, c.col - 3);
        EXPECT_EQ(command.side, c.side);
        EXPECT_EQ(command.object, object.get());
        EXPECT_EQ(command.price, nullptr);
        EXPECT_EQ(handlers.firm.back(), c.firm);
    }
    EXPECT_EQ(handlers.accounts, std::vector<int32_t>(4, kGroupAccount));
    // The handler's answer is the click's.
    handlers.answer = false;
    pointAt(3, 35);
    EXPECT_FALSE(object->HandleCellMessage(Click(), 0, 0, &view));
    // Without a handler maker nothing acts.
    SetPriceMenuHandlerMaker(nullptr);
    EXPECT_FALSE(object->HandleCellMessage(Click(), 0, 0, &view));
    SetPriceMenuHandlerMaker(before);
}

namespace
{
// Solid pictures: every pixel drawn tells which button or toggle state it
// shows.
constexpr const char* kSolidPictures = R"(
ProductVersion "0"
BITMAP 241
  "2 1 2 1"
  "g c #00FF00"
  "r c #FF0000"
  "gr"
END
BITMAP 243
  "1 1 1 1"
  "b c #0000FF"
  "b"
END
BITMAP 203
  "1 1 1 1"
  "y c #FFFF00"
  "y"
END
)";

QImage DrawnCells(GroupCtrlGrid& view)
{
    testsupport::ProcessEvents();
    return view.viewport()->grab().toImage();
}

QColor PixelOf(const QImage& image, const QRect& cell, int x, int y)
{
    return QColor(image.pixel(cell.left() + x, cell.top() + y));
}
}

TEST_F(GroupCtrlTest, TheButtonsDrawnAreTheButtonsHit)
{
    testsupport::CGuiApplication app;
    ASSERT_TRUE(testsupport::UseResourcePackageText(kSolidPictures));
    GroupCtrlGrid view;
    // A cell half as wide as the others and narrower than twice its height.
    view.SetColWidth(4, 4, 31, gridmodel::kUpdateNone);
    view.SyncLayout();
    view.show();
    view.StoreStyleRowCol(2, 3, &CGXStyle().SetHorizontalAlignment(GXHorizontalAlignment::centre),
                          gridmodel::modifyOverride);
    auto object = std::make_unique<CGroupCtrlInterest>(&context, &view, 2, 3, 31, CtrlGroupGuid(31),
                                                       Fields({3, 1}), kGroupAccount);
    object->SetSessionView(&sessions);
    object->WriteValues(nullptr);
    const QImage image = DrawnCells(view);
    const QColor green(0, 255, 0);
    const QColor red(255, 0, 0);
    for (const gridmodel::ROWCOL col : {3u, 4u})
    {
        SCOPED_TRACE(col);
        const QRect cell = view.CalcRectFromRowCol(2, col);
        const CGXStyle style = view.LookupStyleRowCol(2, col);
        int firmPixels = 0;
        int withholdPixels = 0;
        int wrong = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
            {
                bool firm = false;
                const bool hit = CGroupCtrlInterest::HitTestButtons(x, y, cell.width(), cell.height(), style, firm);
                const QColor drawn = PixelOf(image, cell, x, y);
                const QColor expected = hit ? (firm ? green : red) : QColor();
                const bool right = hit ? drawn == expected : drawn != green && drawn != red;
                if (!right && wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << " drawn " << drawn.name().toStdString()
                                  << (hit ? (firm ? " in the firm button" : " in the withhold button") : " off them");
                firmPixels += hit && firm;
                withholdPixels += hit && !firm;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(firmPixels, 0);
        EXPECT_EQ(firmPixels, withholdPixels);
    }
    // The narrow cell is filled edge to edge by its two buttons.
    const QRect narrow = view.CalcRectFromRowCol(2, 4);
    EXPECT_EQ(PixelOf(image, narrow, 0, 0), green);
    EXPECT_EQ(PixelOf(image, narrow, narrow.width() - 1, 0), red);
    platform::SetResourcePackage(nullptr);
}

TEST_F(GroupCtrlTest, TheToggleShowsItsStateCentred)
{
    testsupport::CGuiApplication app;
    ASSERT_TRUE(testsupport::UseResourcePackageText(kSolidPictures));
    GroupCtrlGrid view;
    view.show();
    auto object = std::make_unique<CGroupCtrlInterest>(&context, &view, 2, 3, 31, CtrlGroupGuid(31), Fields({4}),
                                                       kGroupAccount);
    object->SetSessionView(&sessions);
    object->WriteValues(nullptr);
    const QRect cell = view.CalcRectFromRowCol(2, 3);
    // A square as high as the cell, in its middle.
    const int side = cell.height();
    const int left = cell.width() / 2 - side / 2;
    const auto shows = [&](const QColor& colour) {
        const QImage image = DrawnCells(view);
        return PixelOf(image, cell, left, 0) == colour && PixelOf(image, cell, left + side - 1, side - 1) == colour &&
               PixelOf(image, cell, left - 1, side / 2) != colour && PixelOf(image, cell, left + side, 0) != colour;
    };
    const QColor firmOnUpdate(255, 255, 0);
    const QColor keptWithheld(0, 0, 255);
    EXPECT_TRUE(shows(firmOnUpdate));
    ASSERT_TRUE(object->HandleCellMessage(Click(), 0, 0, &view));
    EXPECT_EQ(view.LookupStyleRowCol(2, 3).GetValue(), L"#BMP(243)");
    EXPECT_TRUE(shows(keptWithheld));
    ASSERT_TRUE(object->HandleCellMessage(Click(), 0, 0, &view));
    EXPECT_TRUE(shows(firmOnUpdate));
    EXPECT_FALSE(Group().GetMarker());
    platform::SetResourcePackage(nullptr);
}

// The program's own pictures have the shapes the hit test reads: two squares
// side by side for the buttons, one square for each toggle state.
TEST_F(GroupCtrlTest, ProgramPicturesHaveTheButtonShapes)
{
    testsupport::CGuiApplication app;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    const QPixmap buttons = gui::CellPicture(L"#BMP(241)");
    ASSERT_FALSE(buttons.isNull());
    EXPECT_EQ(buttons.width(), 2 * buttons.height());
    for (const wchar_t* toggle : {L"#BMP(243)", L"#BMP(203)"})
    {
        const QPixmap picture = gui::CellPicture(toggle);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), picture.height());
    }
    // Every other picture the trading objects write: the deal summary
    // movements, the deal buttons and the details' firm and withheld marks.
    for (const wchar_t* other : {L"#BMP(167)", L"#BMP(168)", L"#BMP(169)", L"#BMP(170)", L"#BMP(171)",
                                 L"#BMP(172)", L"#BMP(218)", L"#BMP(219)", L"#BMP(244)", L"#BMP(245)"})
        EXPECT_FALSE(gui::CellPicture(other).isNull()) << platform::ToUtf8(other);
    // Both sides, bid, ask, the toggle off and on, a spacer.
    GroupCtrlGrid view;
    view.SetDefaultRowHeight(24, gridmodel::kUpdateNone);
    view.SyncLayout();
    view.show();
    for (gridmodel::ROWCOL col = 2; col <= 7; ++col)
        view.StoreStyleRowCol(2, col,
                              &CGXStyle()
                                   .SetHorizontalAlignment(GXHorizontalAlignment::centre)
                                   .SetVerticalAlignment(GXVerticalAlignment::centre),
                              gridmodel::modifyOverride);
    auto object = std::make_unique<CGroupCtrlInterest>(&context, &view, 2, 2, 31, CtrlGroupGuid(31),
                                                       Fields({3, 1, 2, 4}), kGroupAccount);
    object->SetSessionView(&sessions);
    object->WriteValues(nullptr);
    auto toggled = std::make_unique<CGroupCtrlInterest>(&context, &view, 2, 6, 31, CtrlGroupGuid(31),
                                                        Fields({4, 0}), kGroupAccount);
    toggled->SetSessionView(&sessions);
    ASSERT_TRUE(toggled->HandleCellMessage(Click(), 0, 0, &view));
    EXPECT_FALSE(testsupport::GrabToPng(view, "group-control-cells").empty());
    platform::SetResourcePackage(nullptr);
}
