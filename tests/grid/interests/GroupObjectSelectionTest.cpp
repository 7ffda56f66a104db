// A group object on a linked workbook sheet: moving the current cell onto
// one of its instrument lines publishes that line's instrument on the
// sheet's channel, so the linked windows follow it.

#include "tests/grid/interests/GroupObjectTesting.h"

#include "app/shell/ZentryDoc.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "session/PriceInterestSelectNotification.h"
#include "settings/WorkspaceManager.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/TempDir.h"

namespace
{
using namespace grouptest;
using nsDynamicInstLink::CChannelId;

struct CContextInstaller
{
    explicit CContextInstaller(CInterestContext& context) { CInterestContext::SetProcessWide(&context); }
    ~CContextInstaller() { CInterestContext::SetProcessWide(nullptr); }
};

class GroupObjectSelectionTest : public GroupObjectFixture
{
protected:
    GroupObjectSelectionTest()
    {
        m_sessions.AddSession(*m_session);
        CWorkspaceManager::Instance(m_folder.Path().wstring());
        m_view = std::make_unique<CZentryGridView>(nullptr, &m_loop);
        m_view->OnCreate(0);
        m_view->SetDocument(&m_document);
        m_view->AttachSheet(&m_sheet);
        m_view->OnInitialUpdate();
        m_view->SetChannel(CChannelId(2));
    }
    ~GroupObjectSelectionTest() override
    {
        m_sheet.GetMapper().Clear();
        m_view.reset();
    }

    // A group object of three lines, live, with its top-left cell at
    // (row, col) of the sheet.
    void PlaceOnSheet(ROWCOL row, ROWCOL col)
    {
        auto object = std::make_unique<CInstrumentGroupInterest>(&m_context, m_view.get(), row, col, kConnector, NamePriceFields(),
                                               nullptr, GroupGuid(), kGroupId, 3, 1, 0, false, true, false, true, 3,
                                               false);
        object->OnPlaced();
        object->Update();
        m_sheet.AddDispObj(std::move(object));
    }

    // The selections published since the last call: (account, instrument).
    std::vector<std::pair<int32_t, CInstLocator>> Published()
    {
        std::vector<std::pair<int32_t, CInstLocator>> published;
        CorePackageTypes::CPackagePtr package;
        while (m_store.TakeNextPackage(package))
            if (const auto* selection = dynamic_cast<const CPriceInterestSelectNotification*>(package.get()))
            {
                EXPECT_EQ(selection->GetChannel(), CChannelId(2));
                EXPECT_EQ(selection->GetSource(), m_view->GetLinkIdentifier());
                published.emplace_back(selection->GetAccountId(), selection->GetInstLocator());
            }
        return published;
    }

    testsupport::TempDir m_folder;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    CDynamicInstLinkRegistry m_links{&m_sessions, m_loop, m_clock};
    CContextInstaller m_installer{m_context};
    gridtest::GridWorkbookServices m_services;
    gridtest::TestObjectFactory m_factoryOfObjects;
    gridtest::TestLinkFactory m_linkFactory;
    CZentryDoc m_document{m_services};
    CGridSheet m_sheet{1, 7};
    std::unique_ptr<CZentryGridView> m_view;
};
}

TEST_F(GroupObjectSelectionTest, AnInstrumentLinePublishesItsInstrumentOnTheSheetsChannel)
{
    // The lines of instruments 10 and 11 (each with a bid), and a third
    // without one.
    AddPrice(CInstLocator(10, 0, 0, 0, 0), 1, 250, 1);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), 1, 99, 2);
    PlaceOnSheet(2, 2);
    Published();

    const struct
    {
        const char* name;
        ROWCOL row;
        ROWCOL col;
        std::vector<std::pair<int32_t, CInstLocator>> published;
    } cases[] = {
        {"the group's first line", 2, 3, {{kConnector, CInstLocator(10, 0, 0, 0, 0)}}},
        {"the group's second line", 3, 4, {{kConnector, CInstLocator(11, 0, 0, 0, 0)}}},
        {"a line without an instrument", 4, 3, {}},
        {"a cell outside the objects", 9, 9, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_view->SetCurrentCell(c.row, c.col);
        EXPECT_EQ(Published(), c.published);
    }

    // Design mode publishes nothing.
    m_document.SetViewModeFlag(true);
    m_view->OnViewModeChanged(true);
    m_view->SetCurrentCell(2, 3);
    EXPECT_TRUE(Published().empty());
}
