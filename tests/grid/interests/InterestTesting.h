#pragma once
// Fakes of the interest tests: a trading grid window that records what it
// repaints and the recalculation requests it gets, and a trading object
// with a bid/ask field list that writes a value into each cell of the items
// it is told to write.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/DelayedActionMgrEx.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/views/DynamicInstLink.h"
#include "grid/views/TradingGridWindow.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/threads/LoopMessageWindow.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

namespace interesttest
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;

class FakeTradingGrid : public gridmodel::CGXGridCore, public ITradingGridWindow, public CDynamicInstLink
{
public:
    FakeTradingGrid()
    {
        SetRowCount(40, gridmodel::kUpdateNone);
        SetColCount(20, gridmodel::kUpdateNone);
    }

    // ITradingGridWindow.
    CGridSheet* GetSheet() const override { return sheet; }
    ROWCOL GetLastVisibleRow() const override { return lastVisibleRow; }
    ROWCOL GetLastVisibleCol() const override { return lastVisibleCol; }
    bool IsDocumentModified() const override { return documentModified; }
    void SetDocumentModified(bool modified) override { documentModified = modified; }
    void PostRecalcSheet(bool full) override { recalcPosts.push_back(full); }

    // CDynamicInstLink.
    std::wstring GetLinkIdentifier() const override { return identifier; }
    bool IsSelectionSource() const override { return selectionSource; }
    bool RestrictsToLinkIdentifier() const override { return restricted; }

    void RedrawRowCol(const CGXRange& range, unsigned) override { repainted.push_back(range); }

    // Whether a repaint covered the cell.
    bool WasRepainted(ROWCOL row, ROWCOL col) const
    {
        for (const CGXRange& range : repainted)
            if (row >= range.top && row <= range.bottom && col >= range.left && col <= range.right)
                return true;
        return false;
    }

    CGridSheet* sheet = nullptr;
    ROWCOL lastVisibleRow = 30;
    ROWCOL lastVisibleCol = 15;
    bool documentModified = false;
    std::vector<bool> recalcPosts;
    std::wstring identifier = L"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
    bool selectionSource = true;
    bool restricted = false;
    std::vector<CGXRange> repainted;
};

class FakeInterest : public CBaseInterest
{
public:
    FakeInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left, uint32_t fields,
                 uint32_t items, bool fieldsAlongRows = false)
        : CBaseInterest(kPricesInterestId, context, grid, top, left, fieldsAlongRows), m_items(items)
    {
        for (uint32_t f = 0; f < fields; ++f)
            m_fields.AddField(static_cast<int32_t>(2000 + f), 1);
    }
    FakeInterest(const FakeInterest&) = default;

    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<FakeInterest>(*this); }
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    uint32_t GetItemCount() const override { return m_items; }
    void WriteValues(const CInterestRefresh*) override
    {
        ++passes;
        for (uint32_t item = 0; item < itemsToWrite; ++item)
            for (uint32_t f = 0; f < m_fields.GetCount(); ++f)
            {
                gridmodel::CGXStyle style;
                style.SetValue(L"v" + std::to_wstring(item));
                ApplyFieldStyle(item, f, style, gridmodel::modifyOverride);
            }
    }
    void Redraw(const CInterestRefresh* refresh) override
    {
        ++redraws;
        lastChanges = refresh ? refresh->GetChanges() : CInterestRefresh::CChanges();
        if (onRedraw)
            onRedraw();
        CBaseInterest::Redraw(refresh);
    }

    void OnSessionStarted() override { ++sessionsStarted; }
    void OnSessionEnded() override
    {
        ++sessionsEnded;
        if (onSessionEnded)
            onSessionEnded();
    }

    CBidAskFieldsList& Fields() { return m_fields; }

    uint32_t itemsToWrite = 0;
    int passes = 0;
    int redraws = 0;
    CInterestRefresh::CChanges lastChanges;
    int sessionsStarted = 0;
    int sessionsEnded = 0;
    std::function<void()> onRedraw;
    std::function<void()> onSessionEnded;

private:
    CBidAskFieldsList m_fields;
    uint32_t m_items;
};
}

namespace interesttest
{
// The delayed action manager on a fake clock, its worker on a real thread
// and its callbacks run by pumping the window loop. After each step that
// wakes the worker the fixture waits until it sleeps again.
struct TimedServices
{
    using Manager = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    explicit TimedServices(uint64_t startMs = 1000)
        : clock(startMs), loop(clock), window(loop, {platform::WM_APP}, [this](uint32_t) { manager.ExecuteReady(); }),
          manager(clock)
    {
    }
    ~TimedServices() { manager.Stop(); }

    bool Start()
    {
        if (!manager.Start())
            return false;
        manager.SetNotifyWindow(&window, platform::WM_APP);
        return clock.AwaitSleeper(1);
    }
    // Runs a scheduling step and waits until the worker sleeps again.
    template <typename Step> bool Settle(const Step& step)
    {
        // The worker first takes every earlier wake-up, so the step's own
        // wake-up is the one waited for below.
        if (!clock.AwaitSleeper(clock.WaitsBegun()))
            return false;
        const uint64_t waits = clock.WaitsBegun();
        step();
        return clock.AwaitSleeper(waits + 1);
    }
    // Moves time short of every deadline (the worker sleeps on) and runs
    // what is ready.
    void AdvanceQuietly(uint64_t ms)
    {
        // The worker first takes every wake-up, so its time-out is reckoned
        // before time moves.
        (void)clock.AwaitSleeper(clock.WaitsBegun());
        clock.Advance(ms);
        loop.Pump();
    }
    // Moves time past a deadline, waits for the worker, then runs what fell
    // due.
    bool AdvanceAndRun(uint64_t ms)
    {
        if (!Settle([&] { clock.Advance(ms); }))
            return false;
        loop.Pump();
        return true;
    }

    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop;
    platform::CLoopMessageWindow window;
    Manager manager;
};
}

namespace interesttest
{
// A trading object of one registry kind on an account; without a grid its
// passes write nothing but are counted.
template <typename Kind> class FakeKindInterest : public FakeInterest, public Kind
{
public:
    FakeKindInterest(CInterestContext& context, int32_t accountId, gridmodel::CGXGridCore* grid = nullptr)
        : FakeInterest(&context, grid, 1, 1, 1, 1), account(accountId)
    {
    }
    CBaseInterest& GetInterest() override { return *this; }
    int32_t GetAccountId() const override { return account; }

    int32_t account;
};

// A linked kind: follows selections by registering again under the new
// instrument.
template <typename Kind> class FakeLinkedInterest : public FakeKindInterest<Kind>
{
public:
    FakeLinkedInterest(CInterestContext& context, int32_t accountId, const CInstLocator& instrument, bool isDynamic,
                       gridmodel::CGXGridCore* grid = nullptr)
        : FakeKindInterest<Kind>(context, accountId, grid), locator(instrument), dynamic(isDynamic)
    {
    }
    CInstLocator GetInstLocator() const override { return locator; }
    bool IsDynamic() const override { return dynamic; }
    void FollowLocator(const CInstLocator& instrument) override
    {
        CInterestReg& registry = *this->GetContext()->InterestReg;
        registry.Unregister(static_cast<Kind&>(*this));
        locator = instrument;
        ++follows;
        registry.Register(static_cast<Kind&>(*this));
    }

    CInstLocator locator;
    bool dynamic;
    int follows = 0;
};

template <typename Kind> class FakeGroupedInterest : public FakeKindInterest<Kind>
{
public:
    FakeGroupedInterest(CInterestContext& context, int32_t accountId, int32_t group)
        : FakeKindInterest<Kind>(context, accountId), groupId(group)
    {
    }
    int32_t GetInstrumentGroupId() const override { return groupId; }
    int32_t groupId;
};

class FakeOrderBook : public FakeKindInterest<IOrderBookInterest>
{
public:
    FakeOrderBook(CInterestContext& context, int32_t accountId, uint32_t instrumentId)
        : FakeKindInterest(context, accountId), m_instrumentId(instrumentId)
    {
    }
    bool AcceptsLocator(const CInstLocator& locator) const override
    {
        return locator.GetInstrumentId() == m_instrumentId;
    }

private:
    uint32_t m_instrumentId;
};
}
