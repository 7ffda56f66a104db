#pragma once
// A session over the small scenario's trading database (instrument 10
// "A10", price format 3) with more instruments, one instrument group of the
// test's members and a real price registry, registered in the session
// collection under the fixture's account, and a fake trading grid for the
// group objects the tests place.

#include "tests/grid/CellMenu.h"
#include "tests/grid/PriceWindowFixture.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/InstrumentGroupBlob.h"

#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/objects/GroupFilter.h"
#include "grid/views/BasicTradingGrid.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtWindow.h"
#include "platform/windowing/Menu.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/MenuMgr.h"
#include "packages/InstPermissionRecord.h"
#include "prices/registry/ZQRecordReg.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeSequential.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace grouptest
{
using gridmodel::ROWCOL;
using pricestest::CPriceSpec;

// The group's GUID has this first word.
constexpr uint32_t kGroupGuidWord = 0x5A5A;
constexpr int32_t kGroupId = 4;
// A sequence of months: May ended, June and July trade on.
constexpr uint32_t kMonths = 5;

inline GUID GroupGuid()
{
    GUID guid{};
    guid.Data1 = kGroupGuidWord;
    return guid;
}

// The fixture's factory with a real price registry.
class CGroupSessionFactory : public pricewindowtest::CWindowSessionFactory
{
public:
    using CWindowSessionFactory::CWindowSessionFactory;
    std::unique_ptr<Zentry::ServerConnection::IZQRecordReg> MakeRecordReg(Zentry::ServerConnection::ISessionTradingDB&) override
    {
        auto made = std::make_unique<CZQRecordReg>(algorithms, true);
        realRegistry = made.get();
        return made;
    }
    pricestest::CFixedAlgorithms algorithms;
    CZQRecordReg* realRegistry = nullptr;
};

class GroupObjectFixture : public pricewindowtest::PriceWindowFixture
{
protected:
    GroupObjectFixture() : PriceWindowFixture(true, pricewindowtest::AddAttributeFormats)
    {
        m_session.reset();
        m_groupFactory.realDatabase = true;
        m_groupFactory.adjustScenario = pricewindowtest::AddAttributeFormats;
        using Zentry::ServerConnection::COrdoSession;
        m_session = std::make_unique<COrdoSession>(
            m_account, m_sessions, m_delayed, COrdoSession::CServices{m_groupFactory, m_settings, m_userInterface});
        m_sessions.AddSession(*m_session);
        CInstCollection& collection = Database().GetInstCollection();
        const CSystemTime now = Database().GetServerTime();
        auto months = testsupport::MakeSequence(kMonths, L"Months", {{5, L"May"}, {6, L"Jun"}, {7, L"Jul"}});
        const CSystemTime longAgo = now - CSystemTimeSpan(60, 0, 0, 0, 0);
        months->GetItems().FindItem(5)->SetTradingWindow(longAgo, now - CSystemTimeSpan(1, 0, 0, 0, 0));
        months->GetItems().FindItem(6)->SetTradingWindow(longAgo, now + CSystemTimeSpan(30, 0, 0, 0, 0));
        months->GetItems().FindItem(7)->SetTradingWindow(longAgo, now + CSystemTimeSpan(90, 0, 0, 0, 0));
        testsupport::AddTo(collection, std::move(months));
        if (CInstTypeBase* a10 = collection.FindInstrument(10))
            a10->SetFlags(a10->GetFlags() | CInstTypeBase::FlagLiveInstrument);
        auto second = std::make_unique<CInstTypeAtomic>(11, L"B11", L"Bravo");
        second->SetFlags(CInstTypeBase::FlagLiveInstrument);
        testsupport::AddTo(collection, std::move(second));
        auto third = std::make_unique<CInstTypeAtomic>(12, L"C12", L"Charlie");
        third->SetFlags(CInstTypeBase::FlagLiveInstrument);
        testsupport::AddTo(collection, std::move(third));
        auto sequential = testsupport::MakeSequential(13, L"Gas", {{static_cast<int32_t>(kMonths), 0x700, 0}});
        sequential->SetFlags(CInstTypeBase::FlagLiveInstrument);
        testsupport::AddTo(collection, std::move(sequential));
        SetGroup({10, 11});
        Database().GetPermissions().AddPendingRecord(
            CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
        EXPECT_TRUE(Database().GetPermissions().BuildInstrumentTree());
    }
    ~GroupObjectFixture() override
    {
        m_objects.clear();
        // A test may have ended the session itself.
        if (m_session)
            m_sessions.RemoveSession(*m_session);
        m_session.reset();
    }

    CClientTradingDB& Database() { return m_groupFactory.real->GetTradingDB(); }
    CZQRecordReg& Registry() { return *m_groupFactory.realRegistry; }

    // Group 4 "Metals" of price format 3 with the members.
    void SetGroup(std::initializer_list<int32_t> members, int32_t priceFormat = 3)
    {
        CBlobField groups(4096, nullptr, 3);
        groups.WriteInt32(1);
        testsupport::WriteInstrumentGroup(groups, kGroupId, kGroupGuidWord, members, L"Metals", priceFormat);
        groups.SeekToBegin();
        ASSERT_TRUE(Database().GetInstCollection().GetInstrumentGroups().Read(groups));
    }

    const CZQRecord* AddPrice(const CInstLocator& instrument, int32_t side, int64_t price, int32_t order,
                              uint32_t state = ZQS_FIRM)
    {
        auto record = pricestest::Price(CPriceSpec{.side = side, .price = price, .order = order, .state = state,
                                                   .company = 6, .instrument = instrument});
        return Registry().Insert(record);
    }

    // The name (field 1), the bid and the ask price (field 3 of each side)
    // and the bid quantity (4), with the object at row 1, column 1.
    static CBidAskFieldsList NamePriceFields()
    {
        CBidAskFieldsList fields;
        fields.AddField(1, CBidAskFieldsList::SideEither);
        fields.AddField(3, CBidAskFieldsList::SideBid);
        fields.AddField(3, CBidAskFieldsList::SideAsk);
        fields.AddField(4, CBidAskFieldsList::SideBid);
        return fields;
    }

    CInstrumentGroupInterest& Place(const CBidAskFieldsList& fields, int32_t lines = 3, bool totals = false,
                                    bool fieldsAlongRows = false, int32_t depth = 1,
                                    gridmodel::CGXGridCore* grid = nullptr)
    {
        auto object = std::make_unique<CInstrumentGroupInterest>(
            &m_context, grid ? grid : &m_grid, 1, 1, kConnector, fields, nullptr, GroupGuid(), kGroupId, lines, depth, 0, false,
            true, totals, true, 3, fieldsAlongRows);
        m_objects.push_back(std::move(object));
        return *m_objects.back();
    }

    std::wstring Cell(ROWCOL row, ROWCOL col) { return m_grid.GetValueRowCol(row, col); }

    CGroupSessionFactory m_groupFactory{m_parts};
    testsupport::CScopedToolsOptions m_options;
    interesttest::FakeTradingGrid m_grid;
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, &m_delayed, nullptr};
    std::vector<std::unique_ptr<CInstrumentGroupInterest>> m_objects;
};

// The grid views' cell menu as the manager leaves it.
using cellmenutest::LoadProgramCellMenu;
}
