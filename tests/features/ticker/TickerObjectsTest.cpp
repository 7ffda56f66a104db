// The ticker grid objects (deal ticker 107, ticker 109, market event ticker
// 112) and the ticker window over a session's ticker history: their field
// catalogues, the lines they show in top and bottom order within their item
// range, their workbook records read back through the factory, and the
// window's newest-first list with its instruments' filter.

#include "features/ticker/DealTickerInterest.h"
#include "features/ticker/MarketEventInterest.h"
#include "features/ticker/TickerDlg.h"
#include "features/ticker/TickerModule.h"
#include "features/ticker/TickerServices.h"

#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"

namespace grouptest
{
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;
}
#include "tests/grid/interests/ArchiveBytes.h"
#include "tests/grid/interests/FilterTesting.h"
#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/support/gui/GuiTest.h"

#include "grid/objects/GridObjectFactory.h"
#include "packages/FireMarketEventPackage.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tickertest
{
using OrderTrackingTypes::COrderStateRecord;
using CTagged = CFixedRangeSerializationContext<1, 1, 0>;
const CInstLocator kA10(10, 0, 0, 0, 0);
const CInstLocator kOther(17, 0, 0, 0, 0);

CServerDetailsInterestFieldList Fields(std::initializer_list<int32_t> ids)
{
    CServerDetailsInterestFieldList fields;
    for (int32_t id : ids)
        fields.AddField(id, 0);
    return fields;
}

class TickerObjectsTest : public grouptest::GroupObjectFixture
{
protected:
    TickerObjectsTest() { RegisterTickerEditKinds(); }
    ~TickerObjectsTest() override
    {
        m_window.reset();
        m_objects.clear();
        ReleaseTickerCache();
        UnregisterTickerEditKinds();
    }

    CTickerCache& Cache() { return GetTickerCache(&m_context); }

    // An order state of the fixture's account at a second past 10:00.
    void AddOrder(int32_t order, int32_t code, uint16_t second, const CInstLocator& instrument = kA10)
    {
        pricestest::CPriceSpec spec;
        spec.order = order;
        spec.second = second;
        spec.price = 100 + order;
        spec.instrument = instrument;
        Cache().AddOrderState(CSessionLocator(kConnector), COrderStateRecord(*pricestest::Price(spec), code));
    }

    void FireEvent(int32_t id, const std::wstring& name)
    {
        const auto event = std::make_shared<CMarketEvent>();
        event->SetId(id);
        event->SetName(name);
        auto fired = CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(event));
        fired->SetOwnerWord(kConnector);
        m_sessions.HandleServerPackage(*fired);
    }

    CTickerInterest& MakeTicker(int32_t lastRow, bool bottom, std::initializer_list<int32_t> fields,
                                const std::vector<CInstLocator>& instruments = {})
    {
        m_objects.push_back(std::make_unique<CTickerInterest>(&m_context, nullptr, 1, 1, 0, lastRow, kConnector,
                                                              Fields(fields), instruments, bottom,
                                                              MakeDefaultTickerMessage(), true, false));
        return static_cast<CTickerInterest&>(*m_objects.back());
    }

    std::vector<std::wstring> Column(const CTickerInterestBase& object, uint32_t position)
    {
        std::vector<std::wstring> texts;
        for (uint32_t item = 0; item < object.GetItemCount(); ++item)
            texts.push_back(object.GetShownText(item, position));
        return texts;
    }

    std::vector<uint8_t> Store(CGridDispObj& object)
    {
        platform::MemoryStream stream;
        platform::Archive archive(stream, platform::Archive::Mode::store);
        EXPECT_TRUE(object.Serialize(m_relocator, nullptr, archive, CTagged()));
        return stream.Bytes();
    }

    std::vector<std::unique_ptr<CGridDispObj>> m_objects;
    std::unique_ptr<CTickerDlg> m_window;
    filtertest::MappingRelocator m_relocator;
};
}
using namespace tickertest;

TEST_F(TickerObjectsTest, EachKindOffersItsCatalogueAndDescribesItself)
{
    using namespace TickerFields;
    struct Case
    {
        int32_t type;
        std::vector<int32_t> ids;
        const wchar_t* description;
    };
    const Case cases[] = {
        {107, {Message, Time, Instrument, Price, Quantity, Side, Kind}, L"Deal Ticker Interest"},
        {109, {Message, Time, Instrument, Price, Quantity, Side, State, EventName, EventActions, EventText, Kind},
         L"Ticker Interest"},
        // The deprecated market event ticker offers no fields to new objects.
        {112, {}, L"Deprecated Market Event Ticker Interest"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CInterestEditData record(c.type, nullptr);
        std::vector<int32_t> ids;
        record.GetCatalogue().GetIds(ids);
        EXPECT_EQ(ids, c.ids);
        CInterestFieldList primary;
        CInterestFieldList secondary;
        EXPECT_TRUE(record.FillCatalogues(kConnector, kA10, primary, secondary));
        EXPECT_EQ(primary.GetCount(), c.ids.size());
        EXPECT_EQ(record.Describe().rfind(c.description, 0), 0u) << record.Describe();
    }
    // Four fields and ten items.
    CInterestEditData dealTicker(107, false, 0, 9, kConnector, kA10, {kA10}, Fields({0, 1, 2, 3}),
                                 MakeDefaultTickerMessage(), false, false, false);
    EXPECT_EQ(dealTicker.Describe(), L"Deal Ticker Interest, Number of Fields: 4, Depth: 10");
}

TEST_F(TickerObjectsTest, TheTickerShowsItsInstrumentsOrderStatesNewestFirstWithinItsItemRange)
{
    using namespace TickerFields;
    AddOrder(1, OrderTrackingTypes::OrderInserted, 1);
    AddOrder(2, OrderTrackingTypes::OrderInserted, 2, kOther);
    AddOrder(1, OrderTrackingTypes::OrderDealt, 3);
    AddOrder(3, OrderTrackingTypes::OrderCancelled, 4);
    FireEvent(5, L"Open");

    CTickerInterest& top = MakeTicker(2, false, {State, Instrument, Price}, {kA10});
    EXPECT_EQ(top.GetItemCount(), 3u);
    EXPECT_EQ(Column(top, 0), (std::vector<std::wstring>{L"Cancelled", L"Dealt", L"Inserted"}));
    EXPECT_EQ(Column(top, 1), (std::vector<std::wstring>{L"A10", L"A10", L"A10"}));
    EXPECT_EQ(Column(top, 2), (std::vector<std::wstring>{L"103", L"101", L"101"}));

    // Bottom order: the newest on the last row; rows beyond the lines stay
    // empty above them.
    CTickerInterest& bottom = MakeTicker(5, true, {State});
    EXPECT_EQ(Column(bottom, 0),
              (std::vector<std::wstring>{L"", L"", L"Inserted", L"Inserted", L"Dealt", L"Cancelled"}));

    // The message field renders the line through the template.
    CTickerInterest& message = MakeTicker(0, false, {Message});
    EXPECT_NE(message.GetShownText(0, 0).find(L"Sell A10 10 at 103: Cancelled"), std::wstring::npos)
        << message.GetShownText(0, 0);

    // The market event ticker shows the fired event.
    m_objects.push_back(std::make_unique<CMarketEventInterest>(&m_context, nullptr, 1, 1, 0, 1, kConnector,
                                                               Fields({EventName, Kind}), CInterestEditData::InstrumentList{},
                                                               false, MakeDefaultTickerMessage(), true));
    auto& events = static_cast<CMarketEventInterest&>(*m_objects.back());
    EXPECT_EQ(Column(events, 0), (std::vector<std::wstring>{L"Open", L""}));
    EXPECT_EQ(events.GetShownText(0, 1), L"Market Event");
}

TEST_F(TickerObjectsTest, RecordsReadBackThroughTheFactoryAndRefuseWhatIsOutOfBounds)
{
    CGridObjectFactory factory;
    RegisterTickerMakers(factory);
    CSingleMessage message(TickerFields::Kind);
    message.GetGroup(L"Order").GetLines().emplace_back(L"an order");

    std::vector<std::unique_ptr<CTickerInterestBase>> made;
    made.push_back(std::make_unique<CDealTickerInterest>(&m_context, nullptr, 2, 3, 0, 4, kConnector, Fields({1, 2}),
                                                         CInterestEditData::InstrumentList{kA10}, true, message));
    made.push_back(std::make_unique<CTickerInterest>(&m_context, nullptr, 2, 3, 0, 7, kConnector, Fields({6}),
                                                     CInterestEditData::InstrumentList{kA10, kOther}, false, message,
                                                     false, true));
    made.push_back(std::make_unique<CMarketEventInterest>(&m_context, nullptr, 2, 3, 0, 1, kConnector, Fields({7}),
                                                          CInterestEditData::InstrumentList{}, true, message, true));
    for (auto& object : made)
    {
        SCOPED_TRACE(object->GetTypeId());
        CInterestContext::SetProcessWide(&m_context);
        std::unique_ptr<CGridDispObj> read = factory.CreateGridObject(object->GetTypeId(), nullptr);
        CInterestContext::SetProcessWide(nullptr);
        ASSERT_NE(read, nullptr);
        const std::vector<uint8_t> bytes = Store(*object);
        // The object's own tag comes first, then the base interest's.
        gridtest::ArchiveBytes start;
        start.Tag(object->GetTypeId() == 107   ? "CDealTickerInterest"
                  : object->GetTypeId() == 109 ? "CTickerInterest"
                                               : "CMarketEventInterest",
                  1)
            .Tag("CBaseInterest", 102);
        ASSERT_GE(bytes.size(), start.bytes.size());
        EXPECT_TRUE(std::equal(start.bytes.begin(), start.bytes.end(), bytes.begin()));

        platform::MemoryStream stream(bytes);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        ASSERT_TRUE(read->Serialize(m_relocator, nullptr, archive, CTagged(1)));
        EXPECT_EQ(stream.Remaining(), 0u);
        auto& back = dynamic_cast<CTickerInterestBase&>(*read);
        EXPECT_EQ(back.GetTypeId(), object->GetTypeId());
        EXPECT_EQ(back.GetLastRow(), object->GetLastRow());
        EXPECT_EQ(back.GetOrientation(), object->GetOrientation());
        EXPECT_EQ(back.GetInstrumentList(), object->GetInstrumentList());
        EXPECT_EQ(back.GetAccountKey(), kConnector);
        EXPECT_EQ(back.GetTickerOption(), object->GetTickerOption());
        EXPECT_EQ(back.IsDynamic(), object->IsDynamic());
        EXPECT_TRUE(back.GetMessage().HasGroup(L"Order"));
        EXPECT_EQ(Store(back), bytes);
    }

    // An item range beyond what an object shows, and more instruments than
    // the record holds bytes for, are refused.
    for (const auto& [lastRow, count] : {std::pair{int32_t{20000}, uint32_t{0}}, std::pair{int32_t{3}, uint32_t{0x7FFFFFF}}})
    {
        gridtest::ArchiveBytes bytes;
        bytes.Tag("CTickerInterest", 1).Tag("CBaseInterest", 102).Tag("CGridDispObj", 2).U32(1).U32(1);
        bytes.U32(109).Byte(0).Tag("CServerDetailsInterestFieldList", 1).U32(0);
        bytes.I32(0).I32(lastRow).Byte(0).Byte(0).Byte(0).U32(count);
        auto object = std::make_unique<CTickerInterest>(&m_context);
        platform::MemoryStream stream(bytes.bytes);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        EXPECT_THROW(object->Serialize(m_relocator, nullptr, archive, CTagged(1)), platform::ArchiveError);
    }
}

TEST_F(TickerObjectsTest, TheWindowListsTheSessionsHistoryNewestFirstAndTakesNewItemsOnTop)
{
    AddOrder(1, OrderTrackingTypes::OrderInserted, 1);
    AddOrder(2, OrderTrackingTypes::OrderInserted, 2, kOther);
    AddOrder(1, OrderTrackingTypes::OrderPartiallyDealt, 3);
    m_window = std::make_unique<CTickerDlg>(&m_context, m_session.get(), std::vector<CInstLocator>{kA10}, nullptr,
                                            nullptr);
    std::vector<std::wstring> lines = m_window->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(L"A10 10 at 101: Partially Dealt"), std::wstring::npos) << lines[0];
    EXPECT_NE(lines[1].find(L"A10 10 at 101: Inserted"), std::wstring::npos) << lines[1];

    FireEvent(6, L"Close the market");
    AddOrder(4, OrderTrackingTypes::OrderCancelled, 9);
    AddOrder(5, OrderTrackingTypes::OrderCancelled, 9, kOther);
    lines = m_window->GetLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(L"Cancelled"), std::wstring::npos) << lines[0];
    EXPECT_NE(lines[1].find(L"Close the market"), std::wstring::npos) << lines[1];

    m_window->show();
    testsupport::GrabToPng(*m_window, "ticker_window");

    // Without a session it shows nothing and says so.
    CTickerDlg empty(&m_context, nullptr, {}, nullptr, nullptr);
    EXPECT_TRUE(empty.GetLines().empty());
}
