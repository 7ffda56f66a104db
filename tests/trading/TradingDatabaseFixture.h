#pragma once
// A trading database loaded from the small static-data scenario (instrument
// 10 with alias bundle 5, companies 1 and 6, users 7 and 8), with the
// instrument properties of instrument 10 as the test sets them.

#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/RecordingStaticDataQuerier.h"

#include "records/InstrumentPropertiesRecord.h"
#include "records/ZQRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tradingtest
{
inline const CInstLocator kInstrument{10, 0, 0, 0, 0};

// The properties the scenario gives instrument 10, before a test's changes.
inline std::unique_ptr<InstrumentProperties::CRecord> BaseProperties()
{
    propertiestest::InitialiseRecords();
    auto record = std::make_unique<InstrumentProperties::CRecord>();
    record->Locator = kInstrument;
    record->SectionMask = InstrumentProperties::CorePropertyFlags | InstrumentProperties::Quantities |
                          InstrumentProperties::Prices | InstrumentProperties::PriceRange |
                          InstrumentProperties::PriceDisplay;
    record->AllowedPriceStates = ZQS_FIRM | ZQS_INDICATIVE | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER;
    return record;
}

// Loads the database from the scenario, with the properties of instrument
// 10 changed by the function.
inline void LoadTradingDatabase(CClientTradingDB& database,
                                const std::function<void(InstrumentProperties::CRecord&)>& change = {},
                                const std::function<void(staticdatatest::CStaticDataScenario&)>& adjust = {})
{
    staticdatatest::CStaticDataScenario scenario;
    scenario.Answer(L"GET ALL INSTRUMENT PROPERTIES", [change] {
        auto command = CorePackageTypes::AdoptPackage(
            new InstrumentProperties::CCommand(L"GET ALL INSTRUMENT PROPERTIES"));
        auto record = BaseProperties();
        if (change)
            change(*record);
        command->Records.push_back(std::move(record));
        command->VersionGuid.Data1 = 78;
        return std::vector<CorePackageTypes::CPackagePtr>{command};
    });
    if (adjust)
        adjust(scenario);
    testsupport::CRecordingStaticDataQuerier querier;
    querier.loginVersion = CVersionTriple{1, 0x08070000, 2};
    scenario.Serve(querier);
    std::wstring error;
    ASSERT_TRUE(database.Load(CClientTradingDB::kSessionStartMask, querier, error)) << error;
}
}
