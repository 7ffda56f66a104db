// Deals and orders as XML attributes: whole elements against text written out
// by hand, then read back by an XML parser.
#include "packages/InstrumentPropertiesLookup.h"
#include "packages/RecordNameResolver.h"
#include "packages/TradeRecordXml.h"
#include "platform/text/Text.h"
#include "records/DealRecord.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordMemberTypes.h"
#include "records/GoodForSessionFlag.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordExtensionMembers.h"
#include "records/ZQRecord.h"
#include "records/ZQRecordOperations.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>
#include <string>

using namespace RecordText;
using Quintrel_Numeric::CPrecisionDouble;

namespace
{
void InitialiseRecordTypes()
{
    static CapabilityManifest::impl::CManifestManagerImpl manager;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!DealRecordMemberTypes::GetDealRecordFactory().IsFinalised())
        {
            RegisterDealRecordFrontEndMetadata();
            InitialiseDealRecordType();
        }
        if (!ZQRecordOperations::GetFactory().IsFinalised())
        {
            RegisterRecordExtensionMembers();
            InitialiseZQRecordOperations();
        }
        if (!InstrumentProperties::CRecord::GetFactory().IsFinalised())
            InstrumentProperties::InitialiseInstrumentProperties(manager);
    });
}

std::wstring RenderedRecord(const CXMLDataFormat::CXMLTag& tag)
{
    std::wstring text;
    tag.Render(text);
    return text;
}

// The root element's attribute as libxml2 reads it; "<missing>" when absent.
std::string ParsedAttribute(const std::wstring& text, const char* name)
{
    const std::string utf8 = platform::ToUtf8(text);
    xmlDocPtr document = xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!document)
        return "<not well formed>";
    xmlChar* value = xmlGetProp(xmlDocGetRootElement(document), reinterpret_cast<const xmlChar*>(name));
    std::string result = value ? reinterpret_cast<const char*>(value) : "<missing>";
    xmlFree(value);
    xmlFreeDoc(document);
    return result;
}

CSystemTime At(uint16_t day, uint16_t hour, uint16_t minute, uint16_t second, uint16_t milliseconds)
{
    return CSystemTime(2024, 3, 0, day, hour, minute, second, milliseconds);
}

class TradeRecordXmlTest : public ::testing::Test
{
protected:
    void SetUp() override { InitialiseRecordTypes(); }

    static CDealRecord Deal()
    {
        CDealRecord deal;
        deal.SetDealKey(4, CDealId(77));
        deal.SetRelationshipId(CDealRelationshipId(12));
        deal.SetSideAndPrice(InitiatorBought, CPrecisionDouble(-101.5, 1));
        deal.SetSettlementPrice(CPrecisionDouble(100.25, 2));
        deal.SetQuantityAndUnit(CPrecisionDouble(1250.5, 1), L"Lots");
        deal.SetDealTime(At(14, 9, 30, 10, 100));
        deal.SetLastUpdateTime(At(14, 9, 31, 0, 0));
        deal.SetAggressorCompany(2, L"South & Co");
        deal.SetAggressorTrader(21, L"Ann");
        deal.SetAggressorUser(22, L"ann1");
        deal.SetAggressorBroker(23, L"BrokerS");
        deal.SetInitiatorCompany(1, L"North");
        deal.SetInitiatorTrader(11, L"Bob");
        deal.SetInitiatorUser(12, L"bob1");
        deal.SetInitiatorBroker(13, L"BrokerN");
        deal.GetInitiator().AccountId = 5;
        deal.GetInitiator().AccountName = L"Main";
        deal.SetClearing(CDealClearingId(900), ClearingGranted);
        deal.SetClearingHouse(L"LCH");
        deal.SetFlags(CDealFlags::ManualDeal | CDealFlags::VoiceDeal, CDealFlags::HVQ | CDealFlags::InitiatorBrokerage);
        deal.SetConfirmState(InitiatorActionPending | AggressorActionPending);
        return deal;
    }

    static std::wstring DealText(const CDealRecord& deal, const InstrumentProperties::CRecord& properties,
                                 const CSystemTime& time)
    {
        CXMLDataFormat::CXMLTag element(L"DEAL", 0);
        WriteDealXml(deal, element, properties, time);
        return RenderedRecord(element);
    }
};
}

TEST_F(TradeRecordXmlTest, DealAgainstItsText)
{
    InstrumentProperties::CRecord properties;
    properties.PropertyFlags = InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE;
    const std::wstring text = DealText(Deal(), properties, At(14, 9, 40, 0, 0));
    EXPECT_EQ(text,
              L"<DEAL TradeID=\"77\" RelationshipID=\"12\" Price=\"101.5\" SettlementPrice=\"100.25\" "
              L"Volume=\"1250.5\" DateTime=\"2024-03-14T09:30:10.100\" LastUpdate=\"2024-03-14T09:31:00.000\" "
              L"AggressorCompany=\"South &amp; Co\" AggressorCompanyID=\"2\" AggressorTrader=\"Ann\" "
              L"AggressorTraderID=\"21\" AggressorUser=\"ann1\" AggressorUserID=\"22\" AggressorAction=\"Sell\" "
              L"AggressorBroker =\"BrokerS\" AggressorBrokerID=\"23\" "
              L"InitiatorCompany=\"North\" InitiatorCompanyID=\"1\" InitiatorTrader=\"Bob\" InitiatorTraderID=\"11\" "
              L"InitiatorUser=\"bob1\" InitiatorUserID=\"12\" InitiatorAction=\"Buy\" InitiatorBroker =\"BrokerN\" "
              L"InitiatorBrokerID=\"13\" InitiatorAccount=\"Main\" InitiatorAccountID=\"5\" "
              L"ClearingStatus=\"Granted\" ClearingID=\"900\" ClearingHouse=\"LCH\" "
              L"ManualDeal=\"true\" AuctionedDeal=\"false\" VoiceDeal=\"true\" InitSleeve=\"false\" "
              L"AggSleeve=\"false\" QRB=\"false\" Synthetic=\"false\" InitiatorOwnedSpread=\"false\" "
              L"AggressorOwnedSpread=\"false\" UnderInvestigation=\"false\" PriceSetting=\"true\" "
              L"FromBrokenSpread=\"false\" HVQ=\"true\" InitiatorBrokerage=\"false\" AggressorBrokerage=\"true\" "
              L"IsOtcGiveUp=\"false\" AggressorVoiceDealConfirmState=\"Pending\" "
              L"InitiatorVoiceDealConfirmState=\"Pending\"/>");
    EXPECT_EQ(ParsedAttribute(text, "AggressorBroker"), "BrokerS");
    EXPECT_EQ(ParsedAttribute(text, "AggressorCompany"), "South & Co");
}

TEST_F(TradeRecordXmlTest, DealSoldByTheInitiatorWithoutSettlementDisplay)
{
    CDealRecord deal = Deal();
    deal.SetSideAndPrice(InitiatorSold, CPrecisionDouble(99.75, 2));
    deal.SetForeignRelationshipId(CDealForeignRelationshipId(5));
    deal.SetConfirmState(0);
    // Every property flag but the one that shows settlement prices.
    InstrumentProperties::CRecord properties;
    properties.PropertyFlags = ~InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE;
    const std::wstring text = DealText(deal, properties, At(14, 9, 40, 0, 0));
    EXPECT_EQ(ParsedAttribute(text, "Price"), "99.75");
    EXPECT_EQ(ParsedAttribute(text, "SettlementPrice"), "<missing>");
    EXPECT_NE(text.find(L"LastUpdate=\"2024-03-14T09:31:00.000\" ForeignRelationshipID=\"5\" Aggressor"),
              std::wstring::npos)
        << text;
    EXPECT_EQ(ParsedAttribute(text, "AggressorAction"), "Buy");
    EXPECT_EQ(ParsedAttribute(text, "InitiatorAction"), "Sell");
    EXPECT_EQ(ParsedAttribute(text, "AggressorAccount"), "<missing>");
    EXPECT_EQ(text.find(L"VoiceDealConfirmState"), std::wstring::npos) << text;
}

TEST_F(TradeRecordXmlTest, VoiceConfirmationStates)
{
    // A 60-second timeout after the last update at 09:31:00.
    InstrumentProperties::CRecord properties;
    properties.DealConfirmationTimeoutEnabled = true;
    properties.DealConfirmationTimeout = 60;
    struct Case
    {
        uint32_t state;
        CSystemTime time;
        const char* aggressor;
        const char* initiator;
    };
    const Case cases[] = {
        {ConfirmedByBoth | InitiatorActionPending, At(14, 10, 0, 0, 0), "Confirmed", "Confirmed"},
        {0x2, At(14, 9, 31, 0, 0), "Timed Out", "Timed Out"},
        {InitiatorActionPending, At(14, 9, 32, 0, 0), "Confirmed", "Pending"},
        {InitiatorActionPending, At(14, 9, 32, 0, 1), "Timed Out", "Timed Out"},
        {AggressorActionPendingSecond, At(14, 9, 31, 30, 0), "Pending", "Confirmed"},
        {AggressorRejected | InitiatorRejected, At(14, 10, 0, 0, 0), "Rejected", "Rejected"},
    };
    for (const Case& c : cases)
    {
        CDealRecord deal = Deal();
        deal.SetConfirmState(c.state);
        const std::wstring text = DealText(deal, properties, c.time);
        EXPECT_EQ(ParsedAttribute(text, "AggressorVoiceDealConfirmState"), c.aggressor) << std::hex << c.state;
        EXPECT_EQ(ParsedAttribute(text, "InitiatorVoiceDealConfirmState"), c.initiator) << std::hex << c.state;
    }

    // Without an enabled timeout a pending deal never times out.
    CDealRecord deal = Deal();
    deal.SetConfirmState(InitiatorActionPending);
    const std::wstring text = DealText(deal, InstrumentProperties::CRecord(), At(20, 0, 0, 0, 0));
    EXPECT_EQ(ParsedAttribute(text, "InitiatorVoiceDealConfirmState"), "Pending");
}

namespace
{
class CFixedProperties : public IInstrumentPropertiesLookup
{
public:
    bool GetProperties(int32_t serverId, const CInstLocator&, InstrumentProperties::CRecord& out) const override
    {
        if (serverId != kOwnServer)
            return false;
        out.PropertyFlags = InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE;
        out.PriceDisplayFormat = {2, 4};
        out.QuantityDisplayFormat = {0, 2};
        out.SettlementPriceDisplayFormat = {1, 1};
        return true;
    }
};

class CNames : public IRecordNameResolver
{
public:
    std::wstring GetUserName(int32_t userId) const override { return userId == 11 ? L"Bob" : L"bob1"; }
    std::wstring GetCompanyName(int32_t companyId) const override
    {
        return companyId == 1 ? L"North & Co" : L"BrokerCo";
    }
    std::wstring GetAccountName(int32_t companyId, int32_t accountId) const override
    {
        return companyId == 1 && accountId == 5 ? L"Main" : L"?";
    }
};

std::wstring OrderText(const CZQRecord& record, int32_t action, uint32_t oldEngineId, int32_t oldOrderId,
                       int32_t full)
{
    CXMLDataFormat::CXMLTag element(L"ORDER", 0);
    WriteOrderXml(record, action, oldEngineId, oldOrderId, CFixedProperties(), CNames(), element, full);
    return RenderedRecord(element);
}
}

TEST_F(TradeRecordXmlTest, FullOrderAgainstItsText)
{
    CZQRecord record(CInstLocator(7, 0x105, 12, 3, 0), kBidSide);
    record.SetPriceLocator(CPriceLocator(CEngineId(3000000000u), COrderId(8)));
    record.SetPersistentOrderId(41);
    record.SetDateTime(At(14, 9, 30, 10, 100));
    record.SetBidAskPrice(kBidSide, CZQRecord::CPrice(1015, 10));
    record.SetSettlementPrice(CZQRecord::CPrice(100));
    record.SetQuantity(CZQRecord::CQuantity(2500));
    record.SetHiddenQuantity(CZQRecord::CQuantity(500), CZQRecord::CQuantity(300), CZQRecord::CPrice(1, 8));
    record.SetStopActivationPrice(kBidSide, CZQRecord::CPrice(99));
    record.SetPriceState(ZQS_FIRM);
    record.SetCompanyId(1);
    record.SetBrokerCompanyId(2);
    record.SetActionUserId(12);
    record.SetPriceOwnerId(11);
    record.SetTimeInForce(TIF_GoodTillDate);
    record.SetExpiryTime(At(15, 17, 0, 0, 0));
    record.SetDuration(90061);
    record.SetSystemRank(1234567890123);
    record.SetControlFlag(ZQQ_ALLORNONE, true);
    record.SetAccountId(5);

    const std::wstring text = OrderText(record, 0x800002, 0, 0, 1);
    EXPECT_EQ(text,
              L"<ORDER Action=\"Insert\" EngineID=\"3000000000\" PersistentOrderID=\"41\" OrderID=\"8\" "
              L"OldEngineID=\"0\" OldOrderID=\"0\" DateTime=\"2024-03-14T09:30:10.100\" Price=\"101.50\" "
              L"SettlementPrice=\"100.0\" Volume=\"2500\" HiddenVolume=\"300\" PriceDelta=\"0.125\" Side=\"Bid\" "
              L"Status=\"Stop Order\" Company=\"North &amp; Co\" CompanyID=\"1\" Broker=\"BrokerCo\" BrokerID=\"2\" "
              L"User=\"bob1\" UserID=\"12\" Trader=\"Bob\" TraderID=\"11\" OrderType=\"GoodTillDate\" "
              L"SystemRank=\"1234567890123\" ExpiryTime=\"2024-03-15T17:00:00.000\" "
              L"Duration=\"P0Y0M1DT1H1M1S\" StopPrice=\"99.00\" AllOrNone=\"true\" CurrentSessionOnly=\"false\" "
              L"AccountID=\"5\" AccountName=\"Main\"/>");
    EXPECT_EQ(ParsedAttribute(text, "Company"), "North & Co");
    EXPECT_EQ(ParsedAttribute(text, "Duration"), "P0Y0M1DT1H1M1S");
}

TEST_F(TradeRecordXmlTest, DeltaOrderCarriesOnlyWhatItsPresenceNames)
{
    CZQRecord record;
    record.SetPriceLocator(CPriceLocator(CEngineId(5), COrderId(9)));
    record.SetDateTime(At(14, 9, 30, 10, 100));
    record.SetSide(kAskSide);
    record.SetBidAskPrice(kAskSide, CZQRecord::CPrice(101));
    record.SetQuantity(CZQRecord::CQuantity(10));
    record.SetCompanyId(1);
    record.SetState(ZQS_FIRM);
    record.SetSystemRank(7);
    record.ClearPresence(0xFFFFFFFF);

    EXPECT_EQ(OrderText(record, 0x800004, 5, 0, 0),
              L"<ORDER Action=\"Remove\" EngineID=\"5\" OrderID=\"9\" OldEngineID=\"5\" "
              L"DateTime=\"2024-03-14T09:30:10.100\" Side=\"Ask\" Status=\"Firm\" OrderType=\"GoodTillCancelled\" "
              L"SystemRank=\"7\"/>");

    // The presence bits bring back their fields, ids without names.
    record.SetPresence(ZQP_PRICE | ZQP_QUANTITY | ZQP_COMPANY_ID);
    const std::wstring text = OrderText(record, 0x800003, 0, 0, 0);
    EXPECT_EQ(ParsedAttribute(text, "Action"), "Update");
    EXPECT_EQ(ParsedAttribute(text, "Price"), "101.00");
    EXPECT_EQ(ParsedAttribute(text, "Volume"), "10");
    EXPECT_EQ(ParsedAttribute(text, "CompanyID"), "1");
    EXPECT_EQ(ParsedAttribute(text, "Company"), "<missing>");
    EXPECT_EQ(ParsedAttribute(text, "OldEngineID"), "<missing>");
}
