// A group object fed by a real session against the scripted trading
// server: the scenario's group of two instruments and their prices fill its
// cells once the session has started, and a price the server pushes changes
// its cell in the interest registry's next pass.

#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/views/ExcelStyleGridSetup.h"
#include "platform/gui/GXGridView.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "tests/prices/PriceTesting.h"
#include "tests/grid/interests/InterestSessionFixture.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/InstrumentGroupBlob.h"
#include "tests/support/gui/GuiTest.h"

#include <QWidget>

namespace
{
using CoreActionTypes::CMultiActionRecord;

constexpr int32_t kLiveGroupId = 4;
constexpr uint32_t kLiveGroupGuidWord = 0x4C49;

// The scenario's instruments with instrument 11 and group 4 "Live" of
// instruments 10 and 11.
CInstCollection LiveInstruments()
{
    CInstCollection collection = staticdatatest::ScenarioInstruments();
    testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(11, L"B11", L"B11"));
    for (const uint32_t id : {10u, 11u})
        if (CInstTypeBase* instrument = collection.FindInstrument(id))
            instrument->SetFlags(instrument->GetFlags() | CInstTypeBase::FlagLiveInstrument);
    CBlobField groups(4096, nullptr, 3);
    groups.WriteInt32(1);
    testsupport::WriteInstrumentGroup(groups, kLiveGroupId, kLiveGroupGuidWord, {10, 11}, L"Live");
    groups.SeekToBegin();
    EXPECT_TRUE(collection.GetInstrumentGroups().Read(groups));
    return collection;
}

std::unique_ptr<CPriceInsAction> LiveInsert(uint32_t instrument, int32_t side, int64_t price, int32_t order)
{
    return std::make_unique<CPriceInsAction>(
        pricestest::Price({.side = side, .price = price, .order = order, .instrument = CInstLocator(instrument, 0, 0, 0, 0)}),
        1);
}

class GroupObjectLiveTest : public interesttest::InterestSessionFixture
{
protected:
    GroupObjectLiveTest() : InterestSessionFixture({CInstLocator(10, 0, 0, 0, 0), CInstLocator(11, 0, 0, 0, 0)})
    {
        m_scenario.Answer(L"GET INSTRUMENTS", [] {
            auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
            list->GetRecords().push_back(std::make_unique<CInstCollection>(LiveInstruments()));
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
    }

    void StartLiveSession()
    {
        auto prices = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
        prices->AddAction(LiveInsert(10, kBidSide, 250, 1));
        prices->AddAction(LiveInsert(11, kAskSide, 99, 2));
        StartSession(prices);
    }

    testsupport::CGuiApplication m_application;
    testsupport::CScopedToolsOptions m_options;
};
}

TEST_F(GroupObjectLiveTest, TheSessionsPricesFillTheCellsAndAPushedPriceChangesItsCell)
{
    ASSERT_NO_FATAL_FAILURE(StartLiveSession());
    CInterestContext context{nullptr, &core->GetSessionCollection(), nullptr, m_registry.get(), nullptr, &delayed,
                             nullptr};
    QWidget window;
    auto* view = new gui::CGXGridView(&window);
    CExcelStyleGridSetup().RegisterControls(*view);
    view->SetRowCount(12, gridmodel::kUpdateNone);
    view->SetColCount(6, gridmodel::kUpdateNone);
    view->SetDefaultRowHeight(20, gridmodel::kUpdateNone);
    view->SetDefaultColWidth(70, gridmodel::kUpdateNone);
    window.resize(460, 150);
    view->resize(460, 150);
    view->SyncLayout();
    window.show();

    CBidAskFieldsList fields;
    fields.AddField(1, CBidAskFieldsList::SideEither);
    fields.AddField(3, CBidAskFieldsList::SideBid);
    fields.AddField(3, CBidAskFieldsList::SideAsk);
    fields.AddField(29, CBidAskFieldsList::SideEither);
    GUID guid{};
    guid.Data1 = kLiveGroupGuidWord;
    // Destroyed before the view and the context it uses.
    auto object = std::make_unique<CInstrumentGroupInterest>(&context, view, 1, 1, kAccount, fields, nullptr, guid,
                                                          kLiveGroupId, 3, 1, 0, false, true, false, true, -1);
    object->OnPlaced();
    ASSERT_TRUE(object->IsRegistered());
    EXPECT_TRUE(m_registry->IsRegistered(*object));
    object->Update();
    EXPECT_EQ(view->GetValueRowCol(1, 1), L"A10");
    EXPECT_EQ(view->GetValueRowCol(1, 2), L"250");
    EXPECT_EQ(view->GetValueRowCol(2, 1), L"B11");
    EXPECT_EQ(view->GetValueRowCol(2, 3), L"99");

    // A better bid of B11 from the server: marked, then drawn by the pass.
    auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
    package->AddAction(LiveInsert(11, kBidSide, 98, 3));
    m_passClock.Advance(CInterestReg::kMinimumPassInterval);
    server.Push(package);
    ASSERT_TRUE(DispatchUntil([&] { return m_registry->IsPending(*object); }));
    // The batch's end runs the pass, or defers it when a pass ended less
    // than 50 ms before; the deferred one runs on the registry's loop.
    ASSERT_TRUE(DispatchUntil([&] {
        core->GetSessionCollection().ProcessEndOfBatch();
        m_passClock.Advance(CInterestReg::kDeferredPassDelay);
        m_passLoop.Pump();
        return !m_registry->IsPending(*object);
    }));
    EXPECT_EQ(view->GetValueRowCol(2, 2), L"98");
    EXPECT_EQ(view->GetValueRowCol(1, 2), L"250");

    // The server deletes that bid, B11's only one: its cell empties (the
    // delete may be held back a while, shown pending).
    auto removal = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
    removal->AddAction(MakePriceDelAction(pricestest::Locator(3)));
    server.Push(removal);
    ASSERT_TRUE(DispatchUntil([&] {
        core->GetSessionCollection().ProcessEndOfBatch();
        m_passClock.Advance(CInterestReg::kDeferredPassDelay);
        m_passLoop.Pump();
        return session->GetRecordReg().Find(pricestest::Locator(3)) == nullptr && !m_registry->IsPending(*object);
    }));
    EXPECT_EQ(view->GetValueRowCol(2, 2), L"");
    EXPECT_EQ(view->GetValueRowCol(2, 3), L"99");
    view->SyncLayout();
    testsupport::ProcessEvents();
    (void)view->viewport()->grab();
    GetScrollInterestRegistry().ShowPending();
    EXPECT_FALSE(testsupport::GrabToPng(window, "group_object_live").empty());
    object->OnRemoved();
}
