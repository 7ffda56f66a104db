// The instrument details object: its texts, firm and withhold cells and
// the trader's best prices live from the scripted trading server, the cell
// commands with and without direct entry, typed prices and quantities, the
// midnight refresh on the fake clock, read-only objects, the description,
// editing and its workbook records old and new.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/objects/PriceEntryTools.h"
#include "grid/objects/ZentryPrice.h"
#include "grid/views/BasicTradingGrid.h"
#include "grid/views/GXPriceEditControl.h"
#include "grid/workbook/GridSheet.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "ui/controls/MenuMgr.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/PriceObjectSession.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
using gridmodel::ROWCOL;
using priceobjecttest::FakeSpecifier;
using priceobjecttest::FakeSubscriber;
using priceobjecttest::kPricedInstrument;

constexpr int32_t kDetailsOwnCompany = 6;
constexpr int32_t kDetailsOwnUser = 7;

CServerDetailsInterestFieldList DetailFields(std::initializer_list<int32_t> ids)
{
    CServerDetailsInterestFieldList fields;
    for (const int32_t id : ids)
        fields.AddField(id, 0);
    return fields;
}

CCellMessage DetailsMessage(uint32_t command, bool forced = false)
{
    CCellMessage message;
    message.commandId = command;
    message.forced = forced;
    return message;
}

// Price entry tools whose sanity check keeps the record and refuses it, so
// that nothing is sent.
class KeepingEntryTools : public IPriceEntryTools
{
public:
    bool RunPriceEntryDialog(int32_t, CZentryPrice&, void*, const void*) override { return false; }
    bool RunDealVolumeDialog(CZentryPrice&, void*) override { return false; }
    bool RunSanityCheck(const CZQRecord& record, Zentry::ServerConnection::COrdoSession&, bool,
                        const void*) override
    {
        checked.push_back(record.Clone());
        return false;
    }
    void ApplyOrderDefaults(CZQRecord&, Zentry::ServerConnection::COrdoSession&) override {}
    bool GetDefaultBrokerAccount(Zentry::ServerConnection::COrdoSession&, const CInstLocator&, int32_t&,
                                 int32_t&) override
    {
        return false;
    }
    std::vector<std::unique_ptr<CZQRecord>> checked;
};

struct ScopedDirectEntryTools
{
    explicit ScopedDirectEntryTools(IPriceEntryTools& tools) : before(SetDirectEntryPriceTools(&tools)) {}
    ~ScopedDirectEntryTools() { SetDirectEntryPriceTools(before); }
    IPriceEntryTools* before;
};

// Along the columns of row 1 from column 1: code, full name, firm/withhold
// bid and ask, the trader's best bid, bid quantity, ask and ask quantity.
const std::initializer_list<int32_t> kLiveFields = {1, 3, 18, 19, 2020, 2021, 2024, 2025};
constexpr ROWCOL kBidPictureCol = 3;
constexpr ROWCOL kAskPictureCol = 4;
constexpr ROWCOL kBestBidCol = 5;
constexpr ROWCOL kBestBidQuantityCol = 6;

class InstDetailsLive : public priceobjecttest::PriceObjectSession
{
protected:
    InstDetailsLive()
    {
        CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().SetAllowDirectPriceEntry(true);
    }

    std::unique_ptr<CInstDetailsInterest> Make(bool directEntry, bool readOnly = false)
    {
        auto object = std::make_unique<CInstDetailsInterest>(
            context.get(), &grid, 1, 1, DetailFields(kLiveFields), false, makers.subscribers.registry,
            FakeSpecifier(kAccount, kPricedInstrument), readOnly, false, uint8_t{0}, directEntry);
        object->OnPlaced();
        return object;
    }
    // The trader's own price.
    static std::unique_ptr<CZQRecord> Own(int32_t side, int32_t order, int64_t price, uint32_t state = ZQS_FIRM,
                                          int64_t quantity = 10)
    {
        auto record = Price(side, order, price, quantity, kDetailsOwnCompany, state);
        record->SetPriceOwnerId(kDetailsOwnUser);
        return record;
    }
    uint32_t ControlAt(ROWCOL row, ROWCOL col)
    {
        gridmodel::CGXStyle style;
        grid.GetStyleRowCol(row, col, style);
        return style.GetIncludeControl() ? style.GetControl() : 0;
    }
};
}

TEST_F(InstDetailsLive, CellsShowTheInstrumentAndTheTradersBestPricesWithTheirFirmAndWithholdPictures)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    auto object = Make(true);
    EXPECT_TRUE(object->IsRegistered());
    EXPECT_TRUE(object->IsObservingSummary());
    EXPECT_EQ(Cell(1, 1), L"A10");
    EXPECT_EQ(Cell(1, 2), L"A10");
    EXPECT_EQ(Cell(1, kBidPictureCol), L"");
    // The price cells take typed prices, the quantity cells typed numbers.
    EXPECT_EQ(ControlAt(1, kBestBidCol), CGXPriceEditControl::kCurrencyId);
    EXPECT_EQ(ControlAt(1, kBestBidQuantityCol), CGXPriceEditControl::kNumberId);

    // Another company's prices are not the trader's.
    Push(Batch(Insert(Own(kBidSide, 1, 101)), Insert(Own(kAskSide, 2, 103, ZQS_WITHHELD)),
               Insert(Price(kBidSide, 3, 102, 5))),
         *object);
    EXPECT_EQ(Cell(1, kBidPictureCol), L"#BMP(245)");
    EXPECT_EQ(Cell(1, kAskPictureCol), L"#BMP(244)");
    EXPECT_EQ(Cell(1, kBestBidCol), L"101");
    EXPECT_EQ(Cell(1, kBestBidQuantityCol), L"10.0");

    // A read-only object installs no edit controls and leaves the firm and
    // withhold cells empty.
    object.reset();
    for (ROWCOL col = 1; col <= 8; ++col)
        grid.GetData().StoreStyleRowCol(1, col, &gridmodel::CGXStyle().SetValue(L""), gridmodel::modifyOverride, 0);
    auto readOnly = std::make_unique<CInstDetailsInterest>(context.get(), &grid, 1, 1, DetailFields(kLiveFields),
                                                           false, kAccount, kPricedInstrument, true);
    readOnly->OnPlaced();
    readOnly->Update();
    EXPECT_EQ(Cell(1, 1), L"A10");
    EXPECT_EQ(Cell(1, kBidPictureCol), L"");
    EXPECT_NE(ControlAt(1, kBestBidCol), CGXPriceEditControl::kCurrencyId);
}

TEST_F(InstDetailsLive, ClicksOnTheFirmAndWithholdCellsAndTypedCharactersReachTheRightHandler)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    auto object = Make(true);
    auto withoutEntry = Make(false);
    struct Case
    {
        const char* name;
        uint32_t state; // of the trader's best bid; 0: none
        bool handled;
        uint32_t command; // what the handler was asked; 0: nothing
    };
    const Case cases[] = {
        {"withheld is firmed", ZQS_WITHHELD, true, CInstDetailsInterest::kFirmCommand},
        {"firm is withheld", ZQS_FIRM, true, CInstDetailsInterest::kWithholdCommand},
        {"stop order is withheld", ZQS_STOP_ORDER, true, CInstDetailsInterest::kWithholdCommand},
        {"indicative goes on as the click", ZQS_INDICATIVE, true, CInstDetailsInterest::kCellActivation},
        {"no best price", 0, false, 0},
    };
    bool present = false;
    int64_t quantity = 10;
    for (const Case& c : cases)
    {
        ++quantity; // each change is told apart by its quantity
        SCOPED_TRACE(c.name);
        if (!c.state)
            Push(Batch(Delete(1)), *object);
        else if (present)
            Push(Batch(Update(Own(kBidSide, 1, 101, c.state, quantity))), *object);
        else
            Push(Batch(Insert(Own(kBidSide, 1, 101, c.state, quantity))), *object);
        present = c.state != 0;
        makers.menus.requests.clear();
        EXPECT_EQ(object->HandleCellMessage(DetailsMessage(CInstDetailsInterest::kCellActivation), 0,
                                            kBidPictureCol - 1, &grid),
                  c.handled);
        ASSERT_EQ(makers.menus.requests.size(), c.command ? 1u : 0u);
        if (c.command)
        {
            EXPECT_EQ(makers.menus.requests[0].command, c.command);
            EXPECT_EQ(makers.menus.requests[0].side, kBidSide);
            EXPECT_EQ(makers.menus.requests[0].orderId, 1);
        }
        // Other commands on those cells are not handled.
        EXPECT_FALSE(object->HandleCellMessage(DetailsMessage(33013), 0, kBidPictureCol - 1, &grid));
    }

    // Typed characters on the best bid cell: the edit control's with direct
    // entry, the price menu handler's without.
    makers.menus.requests.clear();
    const uint32_t typed = CInstDetailsInterest::kFirstTypedCharacter;
    EXPECT_FALSE(object->HandleCellMessage(DetailsMessage(typed), 0, kBestBidCol - 1, &grid));
    EXPECT_TRUE(makers.menus.requests.empty());
    EXPECT_TRUE(withoutEntry->HandleCellMessage(DetailsMessage(typed), 0, kBestBidCol - 1, &grid));
    ASSERT_EQ(makers.menus.requests.size(), 1u);
    EXPECT_EQ(makers.menus.requests[0].command, typed);
    // The general setting switches direct entry off for every object.
    CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().SetAllowDirectPriceEntry(false);
    EXPECT_FALSE(object->IsDirectEntryAllowed());
    EXPECT_TRUE(object->HandleCellMessage(DetailsMessage(typed), 0, kBestBidCol - 1, &grid));
}

TEST_F(InstDetailsLive, TypedPricesBecomeTheTradersPriceOnlyFromThePriceTheEditStartedFrom)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    KeepingEntryTools tools;
    ScopedDirectEntryTools installed(tools);
    testsupport::AnsweringPrompter prompter;
    auto object = Make(true);

    // Without a best bid only the price cell takes a value; committing it
    // makes a new bid of the instrument's default quantity.
    EXPECT_TRUE(object->CanEditCell(1, kBestBidCol));
    EXPECT_FALSE(object->CanEditCell(1, kBestBidQuantityCol));
    EXPECT_FALSE(object->CanEditCell(1, 1));
    object->BeginPriceEdit(1, kBestBidCol);
    EXPECT_EQ(object->GetEditStartPrice(), nullptr);
    object->CommitPriceEdit(1, kBestBidCol, 101.5, false, false, nullptr);
    ASSERT_EQ(tools.checked.size(), 1u);
    const CZQRecord& made = *tools.checked[0];
    EXPECT_EQ(made.GetSide(), kBidSide);
    EXPECT_EQ(made.GetInstLocator(), kPricedInstrument);
    EXPECT_FALSE(made.IsAllOrNone());
    EXPECT_EQ(made.GetPriceValue(), CZQRecord::CPrice(203, 2));

    // The bid sent comes back as the bid the cell shows.
    auto echoed = made.Clone();
    echoed->SetPriceLocator(pricestest::Locator(5));
    echoed->SetCompanyId(kDetailsOwnCompany);
    echoed->SetPriceOwnerId(kDetailsOwnUser);
    echoed->SetPermittedActions(CZQRecord::kPermitTrade);
    Push(Batch(Insert(std::move(echoed))), *object);
    EXPECT_EQ(Cell(1, kBestBidCol), L"101.5");
    EXPECT_TRUE(object->CanEditCell(1, kBestBidQuantityCol));

    // A quantity typed over the bid the edit started from updates it.
    object->BeginPriceEdit(1, kBestBidQuantityCol);
    ASSERT_NE(object->GetEditStartPrice(), nullptr);
    object->CommitPriceEdit(1, kBestBidQuantityCol, 25, false, false, nullptr);
    ASSERT_EQ(tools.checked.size(), 2u);
    EXPECT_EQ(tools.checked[1]->GetPriceLocator(), pricestest::Locator(5));
    EXPECT_EQ(tools.checked[1]->GetQuantity(), CZQRecord::CQuantity(25));
    EXPECT_EQ(tools.checked[1]->GetPriceValue(), CZQRecord::CPrice(203, 2));
    EXPECT_TRUE(prompter.asked.empty());

    // The best bid the edit started from was replaced meanwhile, or the
    // edit did not start from the best bid there is: nothing is sent.
    object->BeginPriceEdit(1, kBestBidCol);
    Push(Batch(Delete(5), Insert(Own(kBidSide, 6, 100))), *object);
    object->CommitPriceEdit(1, kBestBidCol, 99, false, false, nullptr);
    object->BeginPriceEdit(1, 1);
    object->CommitPriceEdit(1, kBestBidCol, 99, false, false, nullptr);
    EXPECT_EQ(tools.checked.size(), 2u);
    ASSERT_EQ(prompter.asked.size(), 2u);
    for (const platform::MessageBoxRequest& box : prompter.asked)
    {
        EXPECT_EQ(box.text, CInstDetailsInterest::kPriceChangedText);
        EXPECT_EQ(box.caption, L"Error");
        EXPECT_TRUE(box.flags & platform::MB_ICONERROR);
    }
}

namespace
{
struct InstDetailsOffline : priceobjecttest::OfflinePriceObjects
{
    std::unique_ptr<CInstDetailsInterest> Make(bool readOnly, bool dynamic, uint8_t spare, bool directEntry)
    {
        return std::make_unique<CInstDetailsInterest>(&context, &grid, 1, 1, DetailFields({1, 18, 2020}), false,
                                                      makers.subscribers.registry,
                                                      FakeSpecifier(7, kPricedInstrument), readOnly, dynamic, spare,
                                                      directEntry);
    }
    // A record written before instrument sources, as OldRecord writes them,
    // with the base part of a details object (its field list of ids 1, 18
    // and 2020), then the flag bytes.
    std::vector<uint8_t> OldDetailsRecord(bool tagged, uint32_t version, const std::vector<uint8_t>& flags)
    {
        const priceobjecttest::CRecordTagged withTags;
        const priceobjecttest::CRecordUntagged withoutTags;
        const CSerializationContext& writing =
            tagged ? static_cast<const CSerializationContext&>(withTags) : withoutTags;
        auto base = Make(false, false, 0, false);
        platform::MemoryStream out;
        {
            platform::Archive archive(out, platform::Archive::Mode::store);
            if (tagged)
                ReadWriteClassTag(archive, CInstDetailsInterest::kClassTag, version);
            priceobjecttest::WriteOldBasePart(archive, *base, relocator, writing, tagged, kInstDetailsInterestId);
            if (!tagged)
                archive << version;
            priceobjecttest::WriteOldLocator(archive, kPricedInstrument, writing, tagged);
            int32_t account = 7;
            relocator.SerializeAccountId(archive, account, writing);
            archive << uint32_t{42};
            for (const uint8_t flag : flags)
                archive << flag;
        }
        return out.Bytes();
    }
    std::vector<uint8_t> Store(CInstDetailsInterest& object)
    {
        platform::MemoryStream out;
        {
            platform::Archive archive(out, platform::Archive::Mode::store);
            object.Serialize(relocator, nullptr, archive, gridtest::Tagged());
        }
        return out.Bytes();
    }
};
}

TEST_F(InstDetailsOffline, RecordsOfEveryVersionKeepTheirFlagsAndBadOnesFail)
{
    // The current form keeps every setting.
    auto original = Make(false, true, 1, true);
    const std::vector<uint8_t> stored = Store(*original);
    CInstDetailsInterest read(&context, makers.subscribers.registry);
    EXPECT_EQ(gridtest::Load(stored,
                             [&](platform::Archive& a) {
                                 EXPECT_TRUE(read.Serialize(relocator, nullptr, a, gridtest::Tagged(2)));
                             }),
              platform::ArchiveError::Cause::none);
    EXPECT_FALSE(read.IsReadOnly());
    EXPECT_TRUE(read.IsDynamic());
    EXPECT_EQ(read.GetSpareFlag(), 1);
    EXPECT_TRUE(read.IsDirectEntry());
    EXPECT_EQ(read.GetFields().GetIds(), original->GetFields().GetIds());
    EXPECT_EQ(read.GetAccountId(), 7);
    EXPECT_EQ(Store(read), stored);

    // Records written before instrument sources: the flags their version
    // holds, the rest false.
    struct Case
    {
        bool tagged;
        uint32_t version;
        std::vector<uint8_t> flags;
        bool readOnly, dynamic;
        uint8_t spare;
    };
    const Case cases[] = {
        {true, 100, {}, false, false, 0},
        {true, 101, {}, false, false, 0},
        {true, 102, {1}, true, false, 0},
        {true, 105, {1, 1, 1}, true, true, 1},
        {false, 100, {}, false, false, 0},
        {false, 103, {1, 1}, true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.tagged ? "tagged " : "plain ") << c.version);
        const auto bytes = OldDetailsRecord(c.tagged, c.version, c.flags);
        CInstDetailsInterest old(&context, makers.subscribers.registry);
        bool read = false;
        EXPECT_NO_THROW(read = ReadRecord(bytes, c.tagged, old));
        ASSERT_TRUE(read);
        EXPECT_EQ(old.IsReadOnly(), c.readOnly);
        EXPECT_EQ(old.IsDynamic(), c.dynamic);
        EXPECT_EQ(old.GetSpareFlag(), c.spare);
        EXPECT_FALSE(old.IsDirectEntry());
        EXPECT_EQ(old.GetAccountId(), 7);
        EXPECT_EQ(old.GetInstLocator(), kPricedInstrument);
        EXPECT_TRUE(static_cast<const FakeSubscriber&>(old.GetSubscriber()).standard);
    }

    // Versions outside what was ever written.
    for (const auto& [tagged, version] : {std::pair{true, 108u}, std::pair{true, 99u}, std::pair{false, 104u}})
    {
        SCOPED_TRACE(version);
        const auto bytes = OldDetailsRecord(tagged, version, {});
        CInstDetailsInterest bad(&context, makers.subscribers.registry);
        EXPECT_THROW(ReadRecord(bytes, tagged, bad), platform::ArchiveError);
    }
}

TEST_F(InstDetailsOffline, AReadOnlyObjectTakesCommandsOnlyWhenForced)
{
    auto object = Make(true, false, 0, true);
    EXPECT_EQ(object->GetFrameColour(), CInstDetailsInterest::kReadOnlyFrameColour);
    EXPECT_EQ(Make(false, false, 0, false)->GetFrameColour(), CInstDetailsInterest::kFrameColour);
    EXPECT_FALSE(object->IsDirectEntryAllowed());
    CStandardWindowsMenuManager menu;
    object->AddContextMenuItems(menu, false, 0, 2);
    EXPECT_FALSE(object->HandleCellMessage(DetailsMessage(CInstDetailsInterest::kCellActivation), 0, 0, &grid));
    EXPECT_TRUE(makers.menus.requests.empty());
    // Forced, a cell of an own field goes to the handler for either side.
    EXPECT_TRUE(object->HandleCellMessage(DetailsMessage(33013, true), 0, 0, &grid));
    ASSERT_EQ(makers.menus.requests.size(), 1u);
    EXPECT_EQ(makers.menus.requests[0].command, 33013u);
    EXPECT_EQ(makers.menus.requests[0].side, 3);
    // The best tradable quantity (either side) is in neither set; the
    // trader's best bid quantity is in the first.
    CInstDetailsInterest quantities(&context, &grid, 1, 1, DetailFields({2039, 2021, 2020}), false, 7,
                                    kPricedInstrument, true);
    EXPECT_FALSE(quantities.IsFieldInFirstSet(0));
    EXPECT_FALSE(quantities.IsFieldInSecondSet(0));
    EXPECT_TRUE(quantities.IsFieldInFirstSet(1));
    EXPECT_TRUE(quantities.IsFieldInSecondSet(2));
}

TEST_F(InstDetailsOffline, TheDescriptionSaysUnknownForWhatItCannotFind)
{
    auto object = Make(true, true, 0, false);
    std::wstring text;
    EXPECT_TRUE(object->GetCellDescription(0, 5, text));
    EXPECT_EQ(text, L"Instrument Details Object\nAccount: Unknown\nInstrument: Unknown\nField: Unknown\n"
                    L"Read Only: Yes\nDynamic: Yes");
    EXPECT_TRUE(object->GetCellDescription(0, 0, text));
    EXPECT_NE(text.find(L"Field: Instrument Code\n"), std::wstring::npos);
    // Without a session there is no tip.
    EXPECT_FALSE(object->GetCellTipText(0, 0, text));
}

TEST_F(InstDetailsOffline, PropertiesGiveANewObjectKeepingTheSpareFlag)
{
    auto object = Make(false, false, 1, true);
    makers.editor.answer.reset();
    EXPECT_EQ(object->EditProperties(nullptr), nullptr);
    ASSERT_TRUE(makers.editor.offered);
    EXPECT_EQ(makers.editor.offered->typeId, uint32_t{kInstDetailsInterestId});
    EXPECT_EQ(makers.editor.offered->detailFieldIds, (std::vector<int32_t>{1, 18, 2020}));
    EXPECT_FALSE(makers.editor.offered->readOnly);
    EXPECT_TRUE(makers.editor.offered->detailsOption);
    EXPECT_EQ(makers.editor.offeredSpecifier->locator, kPricedInstrument);

    // Direct entry needs an editable object.
    for (const bool readOnly : {false, true})
    {
        SCOPED_TRACE(readOnly);
        CInterestProperties answer = *makers.editor.offered;
        answer.detailFieldIds = {2, 19};
        answer.readOnly = readOnly;
        answer.detailsOption = true;
        answer.dynamic = true;
        answer.fieldsAlongRows = true;
        answer.chosenSpecifier = std::make_shared<FakeSpecifier>(7, CInstLocator(11, 0, 0, 0, 0));
        makers.editor.answer = answer;
        std::unique_ptr<CGridDispObj> edited(object->EditProperties(nullptr));
        auto* details = dynamic_cast<CInstDetailsInterest*>(edited.get());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->GetFields().GetIds(), (std::vector<int32_t>{2, 19}));
        EXPECT_EQ(details->IsReadOnly(), readOnly);
        EXPECT_EQ(details->IsDirectEntry(), !readOnly);
        EXPECT_TRUE(details->IsDynamic());
        EXPECT_TRUE(details->AreFieldsAlongRows());
        EXPECT_EQ(details->GetSpareFlag(), 1);
        EXPECT_EQ(details->GetInstLocator(), CInstLocator(11, 0, 0, 0, 0));
        EXPECT_EQ(details->GetTop(), 1u);
    }
}

TEST(InstDetailsMidnight, TheValuesAreRewrittenJustAfterMidnightAlsoInDesignMode)
{
    priceobjecttest::ScopedPriceObjectMakers makers;
    interesttest::TimedServices timed;
    ASSERT_TRUE(timed.Start());
    CInstrumentGroupInterest::SetUtcClock([] { return CSystemTime(2030, 6, 0, 14, 23, 59, 59, 999); });
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, &timed.manager, nullptr};
    interesttest::FakeTradingGrid grid;
    {
        std::unique_ptr<CInstDetailsInterest> object;
        ASSERT_TRUE(timed.Settle([&] {
            object = std::make_unique<CInstDetailsInterest>(&context, &grid, 1, 1, DetailFields({1, 2}), false, 7,
                                                            kPricedInstrument, false);
        }));
        EXPECT_EQ(object->GetMidnightDelay(), 147u);
        // Never placed: the sheet is in design mode.
        grid.GetData().StoreStyleRowCol(1, 2, &gridmodel::CGXStyle().SetValue(L"x"), gridmodel::modifyOverride, 0);
        timed.AdvanceQuietly(146);
        gridmodel::CGXStyle style;
        grid.GetStyleRowCol(1, 2, style);
        EXPECT_EQ(style.GetValue(), L"x");
        // 00:00:00.146: the values are written (blank without a session)
        // and the next refresh is scheduled.
        ASSERT_TRUE(timed.AdvanceAndRun(1));
        gridmodel::CGXStyle after;
        grid.GetStyleRowCol(1, 2, after);
        EXPECT_EQ(after.GetValue(), L"");
        EXPECT_EQ(timed.manager.GetPendingCount(), 1u);
    }
    EXPECT_EQ(timed.manager.GetPendingCount(), 0u);
    CInstrumentGroupInterest::SetUtcClock(nullptr);
}

namespace
{
// The details object on a sheet of a trading view, as the trader meets it:
// keys and double-clicks reach its cells through the view and their price
// entry controls.
class InstDetailsView : public InstDetailsLive
{
protected:
    ~InstDetailsView() override
    {
        // The objects go while the view they draw on is there.
        sheet.RemoveDispObjsInRanges({gridmodel::CGXRange::Table()});
        sheet.AttachGrid(nullptr);
    }

    // Places a direct-entry object on the view's sheet and shows the view.
    CInstDetailsInterest& PlaceOnView()
    {
        view.OnCreate(0);
        view.AttachSheet(&sheet);
        sheet.AttachGrid(&view);
        view.OnInitialUpdate();
        auto object = std::make_unique<CInstDetailsInterest>(
            context.get(), &view, 1, 1, DetailFields(kLiveFields), false, makers.subscribers.registry,
            FakeSpecifier(kAccount, kPricedInstrument), false, false, uint8_t{0}, true);
        CInstDetailsInterest& placed = *object;
        sheet.AddDispObj(std::move(object));
        placed.OnPlaced();
        view.resize(900, 200);
        view.show();
        view.setFocus();
        testsupport::ProcessEvents();
        return placed;
    }
    QLineEdit* Editor() { return view.IsCurrentCellEditing() ? view.findChild<QLineEdit*>() : nullptr; }
    // A key to the open edit, or to the view.
    void Press(int key)
    {
        QWidget* target = Editor() ? static_cast<QWidget*>(Editor()) : static_cast<QWidget*>(&view);
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        testsupport::ProcessEvents();
    }
    void DoubleClick(ROWCOL row, ROWCOL col)
    {
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.CalcRectFromRowCol(row, col).center());
        testsupport::ProcessEvents();
    }

    testsupport::CGuiApplication app;
    // The sheet outlives the view, whose cells are the sheet's.
    CGridSheet sheet{0};
    CBasicTradingGrid view{nullptr, &m_passLoop};
};
}

// F2, a double-click and a typed digit edit a best-price cell only while
// direct entry is allowed, and a quantity cell only while the trader has a
// best price on its side; Enter then sends nothing from a cell that may not
// be edited.
TEST_F(InstDetailsView, OnlyCellsTheTraderMayEditTakeTypedPrices)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    KeepingEntryTools tools;
    ScopedDirectEntryTools installed(tools);
    testsupport::AnsweringPrompter prompter;
    CGeneralSettings& general = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
    CInstDetailsInterest& object = PlaceOnView();
    struct Case
    {
        const char* name;
        bool allowed;
        ROWCOL col;
        bool editable;
    };
    const Case cases[] = {
        {"bid price, direct entry off", false, kBestBidCol, false},
        {"bid quantity without a best bid", true, kBestBidQuantityCol, false},
        {"bid price", true, kBestBidCol, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        general.SetAllowDirectPriceEntry(c.allowed);
        tools.checked.clear();
        for (const int way : {0, 1})
        {
            view.SetCurrentCell(1, c.col);
            view.setFocus();
            if (way == 0)
                Press(Qt::Key_F2);
            else
                DoubleClick(1, c.col);
            EXPECT_EQ(view.IsCurrentCellEditing(), c.editable) << way;
            for (const int key : {Qt::Key_1, Qt::Key_0, Qt::Key_5, Qt::Key_Return})
                Press(key);
            EXPECT_FALSE(view.IsCurrentCellEditing()) << way;
        }
        EXPECT_EQ(tools.checked.size(), c.editable ? 2u : 0u);
        for (const auto& sent : tools.checked)
            EXPECT_EQ(sent->GetPriceValue(), CZQRecord::CPrice(105)) << "the bid typed";
        // The object itself takes a value only for such a cell.
        tools.checked.clear();
        object.BeginPriceEdit(1, c.col);
        object.CommitPriceEdit(1, c.col, 101, false, false, nullptr);
        EXPECT_EQ(tools.checked.size(), c.editable ? 1u : 0u);
    }
    EXPECT_TRUE(prompter.asked.empty());
}
