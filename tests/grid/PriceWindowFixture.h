#pragma once
// A trading-server session for the window-side price tests: the session
// layer's fakes for everything (the fake trading database answers the
// permission, state and flag questions the test sets), or, with a real
// trading database, the static data of the small scenario server (companies
// 1 "ONE" and 6 "OWN", users 7 and 8, instrument 10 "A10" with alias bundle
// 5, engine 1). The tests answer every message box.

#include "tests/prices/PriceTesting.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"

#include "grid/objects/PriceEntryTools.h"
#include "grid/objects/ZentryPrice.h"
#include "packages/PriceFormatRecord.h"
#include "packages/StaticDataLists.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefString.h"
#include "records/AttribValsCollection.h"
#include "records/InstrumentPropertiesRecord.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "settings/GeneralSettings.h"
#include "settings/PriceColourSettings.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pricewindowtest
{
using namespace sessiontest;

// A price format: text attributes of the labels (marked for tips when
// tipTexts is set), then, with lots, "Lots" (1 to 100) and "Desk" (text, the
// seller's only), both marked for tips.
inline CDataTypeDefContainer TipAttributeFormat(int32_t id, std::initializer_list<const wchar_t*> texts, bool lots,
                                                bool tipTexts = true)
{
    constexpr uint32_t kShownInTips = 0x10;
    CDataTypeDefContainer format;
    format.SetFormatId(id);
    for (const wchar_t* label : texts)
    {
        auto text = std::make_unique<CDataTypeDefString>();
        text->Label = label;
        text->Flags = tipTexts ? kShownInTips : 0;
        format.AddDefinition(std::move(text));
    }
    if (lots)
    {
        auto number = std::make_unique<CDataTypeDefInteger>();
        number->Label = L"Lots";
        number->MinValue = 1;
        number->MaxValue = 100;
        number->Flags = kShownInTips;
        format.AddDefinition(std::move(number));
        auto desk = std::make_unique<CDataTypeDefString>();
        desk->Label = L"Desk";
        desk->Flags = kShownInTips;
        desk->SetCounterparty(CounterpartySeller);
        format.AddDefinition(std::move(desk));
    }
    return format;
}

// Instrument 10 with a term format (1: "Venue", not for tips) and a primary
// format (3: "Ref", "Lots" and "Desk"); the broker's format 3 has the
// primary's definitions.
inline void AddAttributeFormats(staticdatatest::CStaticDataScenario& scenario)
{
    scenario.Answer(L"GET ALL INSTRUMENT PROPERTIES", [] {
        auto command = CorePackageTypes::AdoptPackage(
            new InstrumentProperties::CCommand(L"GET ALL INSTRUMENT PROPERTIES"));
        auto record = std::make_unique<InstrumentProperties::CRecord>();
        record->Locator = CInstLocator(10, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::Quantities | InstrumentProperties::Prices |
                              InstrumentProperties::InstrumentDefinition;
        record->PriceFormats = propertiestest::FormatsImage(TipAttributeFormat(1, {L"Venue"}, false, false),
                                                            TipAttributeFormat(3, {L"Ref"}, true));
        command->Records.push_back(std::move(record));
        command->VersionGuid.Data1 = 79;
        return std::vector<CorePackageTypes::CPackagePtr>{command};
    });
    scenario.Answer(L"GET PRICE FORMAT RECORDS", [] {
        auto list = CorePackageTypes::AdoptPackage(new CPriceFormatListPackage());
        auto format = std::make_unique<CPriceFormatRecord>();
        format->GetDefinition() = TipAttributeFormat(3, {L"Ref"}, true);
        list->GetRecords().push_back(std::move(format));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

// Attribute values of instrument 10's formats of AddAttributeFormats: "V1"
// for the venue, "abc" for Ref and 5 lots.
inline void SetAttributeValues(CZQRecord& record, CClientTradingDB& database)
{
    const auto& formats = database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(record.GetInstLocator());
    PrcFmt::CAttribValsCollection values(formats, false);
    formats.MakeAllDefaultValues(values);
    values.GetEntry(0).values.GetWritableValue(0, PrcFmt::SideCommon).SetString(L"V1");
    values.GetEntry(1).values.GetWritableValue(0, PrcFmt::SideCommon).SetString(L"abc");
    values.GetEntry(1).values.GetWritableValue(1, PrcFmt::SideCommon).SetInt32(5);
    record.GetAttributeValuesForChange() = values;
}

// The fake factory, or the real database loaded from the scenario.
class CWindowSessionFactory : public FakeSessionFactory
{
public:
    using FakeSessionFactory::FakeSessionFactory;

    bool realDatabase = false;
    // Changes the scenario's answers before the database loads.
    std::function<void(staticdatatest::CStaticDataScenario&)> adjustScenario;
    COrdoSessionTradingDB* real = nullptr;

    std::unique_ptr<ISessionTradingDB> MakeTradingDB() override
    {
        if (!realDatabase)
            return FakeSessionFactory::MakeTradingDB();
        auto made = std::make_unique<COrdoSessionTradingDB>();
        staticdatatest::CStaticDataScenario scenario;
        if (adjustScenario)
            adjustScenario(scenario);
        testsupport::CRecordingStaticDataQuerier querier;
        querier.loginVersion = CVersionTriple{1, 0x08070000, 2};
        scenario.Serve(querier);
        std::wstring error;
        EXPECT_TRUE(made->GetTradingDB().Load(CClientTradingDB::kSessionStartMask, querier, error)) << error;
        real = made.get();
        return made;
    }
};

// The trading tools: dialogs end as the test says and note what they were
// asked.
class FakeEntryTools : public IPriceEntryTools
{
public:
    explicit FakeEntryTools(Journal& journal) : m_journal(journal) {}

    bool dialogAnswer = true;
    bool sanityAnswer = true;
    bool hasDefaultBroker = false;
    int32_t defaultBroker = 0;
    int32_t defaultAccount = 0;
    // The records the sanity check was asked about.
    std::vector<std::unique_ptr<CZQRecord>> checked;

    bool RunPriceEntryDialog(int32_t mode, CZentryPrice& price, void*, const void*) override
    {
        const CZQRecord& record = price.GetRecord();
        m_journal.push_back("entry dialog " + std::to_string(mode) + " state " + std::to_string(record.GetState()) +
                            " owner " + std::to_string(record.GetCompanyId()) + "/" +
                            std::to_string(record.GetPriceOwnerId()) + " broker " +
                            std::to_string(record.GetBrokerCompanyId()) + " order " +
                            std::to_string(record.GetPriceLocator().GetOrderId().Get()));
        return dialogAnswer;
    }
    bool RunDealVolumeDialog(CZentryPrice&, void*) override
    {
        m_journal.push_back("deal volume dialog");
        return dialogAnswer;
    }
    bool RunSanityCheck(const CZQRecord& record, COrdoSession&, bool autoMatching, const void*) override
    {
        m_journal.push_back("sanity check state " + std::to_string(record.GetState()) +
                            (autoMatching ? " auto-matching" : ""));
        checked.push_back(record.Clone());
        return sanityAnswer;
    }
    void ApplyOrderDefaults(CZQRecord&, COrdoSession&) override { m_journal.push_back("order defaults"); }
    bool GetDefaultBrokerAccount(COrdoSession&, const CInstLocator&, int32_t& broker, int32_t& account) override
    {
        if (!hasDefaultBroker)
            return false;
        broker = defaultBroker;
        account = defaultAccount;
        return true;
    }

private:
    Journal& m_journal;
};

class PriceWindowFixture
    : public testing::Test,
      protected testsupport::SessionCollectionWiring<Zentry::ServerConnection::CZentryServerActionProcessor>
{
protected:
    static constexpr int32_t kConnector = 7;

    explicit PriceWindowFixture(bool realDatabase = false,
                                std::function<void(staticdatatest::CStaticDataScenario&)> adjustScenario = {})
    {
        recordstest::EnsurePriceRecordTypes();
        m_connections.known = {kConnector};
        m_factory.realDatabase = realDatabase;
        m_factory.adjustScenario = std::move(adjustScenario);
        m_session = std::make_unique<COrdoSession>(m_account, m_sessions, m_delayed,
                                                   COrdoSession::CServices{m_factory, m_settings, m_userInterface});
    }

    FakeTradingDB& Database() { return *m_factory.database; }
    CClientTradingDB& RealDatabase() { return m_factory.real->GetTradingDB(); }
    COrdoSession& Session() { return *m_session; }

    // The application before any widget of a test.
    testsupport::CGuiApplication m_application;
    Journal m_parts;
    testsupport::AnsweringPrompter m_prompter;
    FakeAccount m_account{kConnector, m_parts};
    FakeSessionSettings m_settings;
    CWindowSessionFactory m_factory{m_parts};
    CGeneralSettings m_general;
    CPriceColourSettings m_colours;
    FakeEntryTools m_tools{m_journal};
    std::unique_ptr<COrdoSession> m_session;
};
}
