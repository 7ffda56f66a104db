#include <QHideEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/PropertySheet.h"
#include "session/ComsProgressPackage.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/WndOrdoNotifier.h"

namespace wnd_ordo_notifier_test
{
using Zentry::ServerConnection::COrdoPublisher;
using Zentry::ServerConnection::CServerSubscriber;

class Sessions : public COrdoPublisher
{
public:
    bool Progress(int32_t session, int32_t code)
    {
        const CComsProgressPackage progress(static_cast<uint32_t>(session), code);
        return Publish(&CServerSubscriber::OnConnectionProgress, progress);
    }
};

// A dialog without template that notes when it is hidden or destroyed.
class Noted : public gui::CDialog
{
public:
    Noted(const char* name, std::vector<std::string>& log, QWidget* parent = nullptr)
        : gui::CDialog(0, parent), m_name(name), m_log(log)
    {
        resize(200, 100);
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        m_log.push_back(m_name + " hidden");
        gui::CDialog::hideEvent(event);
    }
    void OnDestroy() override { m_log.push_back(m_name + " destroyed"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class WndOrdoNotifierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackageText(R"(ProductVersion "t"
DIALOG 900 0 0 120 60 "" FONT 8 "MS Shell Dlg" CHILD
  CONTROL 0 STATIC "A page" 7 7 100 10
END
)"));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }
    Sessions sessions;
    std::vector<std::string> log;
};

TEST_F(WndOrdoNotifierTest, OnlyTheRemovalOfItsOwnSessionClosesTheWindow)
{
    Noted window("owner", log);
    ASSERT_TRUE(window.Create());
    window.show();
    CWndOrdoNotifier notifier(sessions, 7, &window);

    EXPECT_FALSE(sessions.Progress(8, CComsProgressPackage::SessionRemoved));
    EXPECT_FALSE(sessions.Progress(7, CComsProgressPackage::ConnectionLost));
    EXPECT_TRUE(window.IsWindowCreated());
    EXPECT_TRUE(window.isVisible());

    EXPECT_TRUE(sessions.Progress(7, CComsProgressPackage::SessionRemoved));
    EXPECT_FALSE(window.IsWindowCreated());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WndOrdoNotifierTest, AModalChildEndsWithCancelBeforeItsOwnerIsDestroyed)
{
    Noted owner("owner", log);
    ASSERT_TRUE(owner.Create());
    owner.show();
    Noted unrelated("unrelated", log);
    ASSERT_TRUE(unrelated.Create());
    unrelated.show();
    // A modeless sheet the owner opened goes too, after its dialogs.
    gui::CPropertySheet sheet(L"Sheet", &owner);
    gui::CPropertyPage page(900);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(&owner));
    CWndOrdoNotifier notifier(sessions, 3, &owner);

    Noted child("child", log, &owner);
    int childResult = -1;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(child.isVisible());
        EXPECT_FALSE(testsupport::GrabToPng(child, "session_bound_modal_child").empty());
        sessions.Progress(3, CComsProgressPackage::SessionRemoved);
    });
    childResult = child.DoModal();

    EXPECT_EQ(childResult, gui::IDCANCEL);
    const std::vector<std::string> expected{"child hidden", "owner destroyed", "owner hidden"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(unrelated.isVisible());
}

TEST_F(WndOrdoNotifierTest, ANotifierGoneBeforeItsSessionLeavesTheWindowAlone)
{
    Noted window("owner", log);
    ASSERT_TRUE(window.Create());
    window.show();
    {
        CWndOrdoNotifier notifier(sessions, 4, &window);
        EXPECT_EQ(sessions.GetListenerCount(), 1u);
    }
    EXPECT_EQ(sessions.GetListenerCount(), 0u);
    EXPECT_FALSE(sessions.Progress(4, CComsProgressPackage::SessionRemoved));
    EXPECT_TRUE(window.IsWindowCreated());
    EXPECT_TRUE(log.empty());
}

TEST_F(WndOrdoNotifierTest, AModalSheetIsCancelled)
{
    gui::CPropertySheet sheet(L"Sheet");
    gui::CPropertyPage page(900);
    sheet.AddPage(&page);
    CWndOrdoNotifier notifier(sessions, 9, &sheet);
    QTimer::singleShot(0, [&] { sessions.Progress(9, CComsProgressPackage::SessionRemoved); });
    EXPECT_EQ(sheet.DoModal(), gui::IDCANCEL);
}
}
