#pragma once
// What the price-cell menu handler's tests share: the trading database of
// the small scenario server (instruments, users, aliases), with instrument
// 10 live so that its locator validates for trading.

#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/RecordingStaticDataQuerier.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pricemenutest
{
// Loads the scenario's answers, changed by adjust first when given.
inline void LoadScenarioDatabase(COrdoSessionTradingDB& database,
                                 const std::function<void(staticdatatest::CStaticDataScenario&)>& adjust = {})
{
    staticdatatest::CStaticDataScenario scenario;
    if (adjust)
        adjust(scenario);
    testsupport::CRecordingStaticDataQuerier querier;
    querier.loginVersion = CVersionTriple{1, 0x08070000, 2};
    scenario.Serve(querier);
    std::wstring error;
    EXPECT_TRUE(database.GetTradingDB().Load(CClientTradingDB::kSessionStartMask, querier, error));
    if (CInstTypeBase* live = database.GetTradingDB().GetInstCollection().FindInstrument(10))
        live->SetFlags(live->GetFlags() | CInstTypeBase::FlagLiveInstrument);
}
}
