// The instrument selection pane over a session's groups: one root per
// session captioned with its account's name, a group chosen by the user or
// preselected (also before the pane's window exists), the host told whether
// the choice can be used, and a session's branch removed.

#include "features/instruments/InstSelectDlg.h"

#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"

// The group object fixture names the session's types as the grid's tests do.
namespace grouptest
{
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;
}
#include "tests/grid/interests/GroupObjectTesting.h"
#include "platform/files/ResourcePackage.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace
{
class CRecordingListener : public IInstSelectionPane::IListener
{
public:
    void OnSelectionChanged(bool valid) override { heard.push_back(valid); }
    std::vector<bool> heard;
};

class InstSelectDlgTest : public grouptest::GroupObjectFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_host.resize(400, 300);
        m_placeholder = new QLabel(&m_host);
        m_placeholder->setGeometry(10, 10, 250, 200);
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    std::unique_ptr<CInstSelectDlg> MakePane()
    {
        auto pane = std::make_unique<CInstSelectDlg>(&m_sessions, true, -1);
        pane->SetListener(&m_listener);
        return pane;
    }

    QWidget m_host;
    QLabel* m_placeholder = nullptr;
    CRecordingListener m_listener;
};
}

TEST_F(InstSelectDlgTest, ASessionsGroupIsChosenInItsAccountsBranch)
{
    auto pane = MakePane();
    ASSERT_TRUE(pane->CreateNested(&m_host, m_placeholder));
    EXPECT_EQ(pane->geometry(), m_placeholder->geometry());
    CKXTreeCtrl& tree = pane->GetTree();
    const gui::HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetItemText(root), L"Ann");
    EXPECT_EQ(pane->GetSelectedAccount(), 0);
    EXPECT_FALSE(pane->GetSelectedInstrument());

    // The user picks the group: the host hears of a valid choice.
    tree.SelectItem(root);
    ASSERT_FALSE(m_listener.heard.empty());
    EXPECT_TRUE(m_listener.heard.back());
    EXPECT_EQ(pane->GetSelectedAccount(), kConnector);
    const auto chosen = pane->GetSelectedInstrument();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->groupId, grouptest::kGroupId);
    EXPECT_TRUE(chosen->guid == grouptest::GroupGuid());

    // Another session's or an unknown group is not there to choose.
    EXPECT_FALSE(pane->SelectGroup(kConnector + 1, grouptest::kGroupId));
    EXPECT_FALSE(pane->SelectGroup(kConnector, 99));
    EXPECT_EQ(pane->GetSelectedInstrument()->groupId, grouptest::kGroupId);

    EXPECT_TRUE(pane->RemoveSession(kConnector));
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    EXPECT_FALSE(pane->RemoveSession(kConnector));
}

TEST_F(InstSelectDlgTest, APreselectionBeforeTheWindowIsMadeWhenItOpens)
{
    auto pane = MakePane();
    pane->SelectInstrument(kConnector, grouptest::kGroupId);
    EXPECT_EQ(pane->GetSelectedAccount(), 0);
    ASSERT_TRUE(pane->CreateNested(&m_host, m_placeholder));
    EXPECT_EQ(pane->GetSelectedAccount(), kConnector);
    ASSERT_TRUE(pane->GetSelectedInstrument());
    EXPECT_EQ(pane->GetSelectedInstrument()->groupId, grouptest::kGroupId);
    ASSERT_FALSE(m_listener.heard.empty());
    EXPECT_TRUE(m_listener.heard.back());
    // A pane that goes tells its host nothing more.
    const size_t heard = m_listener.heard.size();
    pane.reset();
    EXPECT_EQ(m_listener.heard.size(), heard);
}
