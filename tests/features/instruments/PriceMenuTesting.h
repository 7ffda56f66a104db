#pragma once
// What the price-cell menu handler's tests share: the trading database of
// the small scenario server (instruments, users, aliases), with instrument
// 10 live so that its locator validates for trading.

#include "grid/objects/PriceEntryTools.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/SessionMenu.h"
#include "session/SessionPriceWindows.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/RecordingStaticDataQuerier.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// The session's price front doors as they reach the windows: each request
// noted as one line.
class RecordingPriceWindows : public Zentry::ServerConnection::ISessionPriceWindows
{
public:
    explicit RecordingPriceWindows(std::vector<std::string>& log) : m_log(log) {}

    std::map<int32_t, const CZQRecord*> ownPrices; // by side

    class Price : public IPrice
    {
    public:
        Price(std::vector<std::string>& log, const CZQRecord* record, int32_t side)
            : m_log(log), m_order(record ? record->GetPriceLocator().GetOrderId().Get() : 0), m_side(side)
        {
        }
        bool Allows(int32_t) const override { return true; }
        bool Add(void*, const void* defaults) override
        {
            std::string line = "add side " + std::to_string(m_side);
            if (const auto* options = static_cast<const CPriceEntryOptions*>(defaults); options && options->active)
                line += std::string(" typed ") +
                        (options->character == CPriceEntryOptions::kNoCharacter
                             ? std::string("none")
                             : std::string(1, static_cast<char>(options->character))) +
                        (options->quantityFirst ? " quantity first" : "");
            m_log.push_back(line);
            return true;
        }
        bool AddFrom(void*, const CZQRecord& prefill) override
        {
            m_log.push_back("join side " + std::to_string(prefill.GetSide()) + " from " + std::to_string(m_order));
            return true;
        }
        bool Update(void*, const void*) override
        {
            m_log.push_back("update " + std::to_string(m_order));
            return true;
        }
        bool Delete() override
        {
            m_log.push_back("delete " + std::to_string(m_order));
            return true;
        }
        bool RequestState(uint32_t state, void*) override
        {
            m_log.push_back("state " + std::to_string(state) + " of " + std::to_string(m_order));
            return true;
        }
        bool CanReinstate() const override { return false; }
        bool InstrumentAllowsState(uint32_t) const override { return true; }
        uint32_t GetDefaultInitialState() const override { return ZQS_FIRM; }
        void AddMenuItems(Zentry::ServerConnection::CSessionMenu& menu, bool) override { menu[32879].text = L"Update Order"; }
        void AddCellMenuItems(Zentry::ServerConnection::CSessionMenu&, bool) override {}
        bool IsTradable(bool) const override { return true; }

    private:
        std::vector<std::string>& m_log;
        int32_t m_order;
        int32_t m_side;
    };

    std::unique_ptr<IPrice> MakePrice(Zentry::ServerConnection::COrdoSession&, const CInstLocator&, int32_t side,
                                      const CZQRecord* record) override
    {
        return std::make_unique<Price>(m_log, record, side);
    }
    bool OpenTradeDialog(Zentry::ServerConnection::COrdoSession&, void*, int32_t, const CZQRecord& price, uint32_t flag) override
    {
        m_log.push_back("trade " + std::to_string(price.GetPriceLocator().GetOrderId().Get()) + " flag " +
                        std::to_string(flag));
        return true;
    }
    bool OpenTradeDialog(Zentry::ServerConnection::COrdoSession&, void*, int32_t, const CInstLocator&, int32_t side) override
    {
        m_log.push_back("trade side " + std::to_string(side));
        return true;
    }
    bool OpenNewOrderEntry(Zentry::ServerConnection::COrdoSession&, void*, const CZQRecord& price) override
    {
        m_log.push_back("order against " + std::to_string(price.GetPriceLocator().GetOrderId().Get()));
        return true;
    }
    int32_t GetManualDealAccess(Zentry::ServerConnection::COrdoSession&, const CInstLocator&) override { return 1; }
    int32_t GetSpreadDealAccess(Zentry::ServerConnection::COrdoSession&, const CInstLocator&) override { return 1; }
    int32_t GetOptionExerciseAccess(Zentry::ServerConnection::COrdoSession&, const CInstLocator&) override { return 0; }
    void AddFavouritesItems(Zentry::ServerConnection::CSessionMenu&, const CInstLocator&, uint32_t) override {}
    const CZQRecord* FindPriceForCompanyInFocus(Zentry::ServerConnection::COrdoSession&, const CInstLocator&, int32_t side) override
    {
        const auto found = ownPrices.find(side);
        return found == ownPrices.end() ? nullptr : found->second;
    }
    bool SortsBefore(Zentry::ServerConnection::COrdoSession&, const CZQRecord&, const CZQRecord&) override { return false; }
    bool AreAligned(Zentry::ServerConnection::COrdoSession&, const CZQRecord&, const CZQRecord&) override { return false; }
    bool IsDealBasketOn() const override { return false; }

private:
    std::vector<std::string>& m_log;
};
}
