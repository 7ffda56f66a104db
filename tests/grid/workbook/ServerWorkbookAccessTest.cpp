#include "grid/workbook/ServerWorkbookAccess.h"

#include <memory>

#include <gtest/gtest.h>

#include "app/shell/ZentryDoc.h"
#include "grid/workbook/ZqUrl.h"
#include "tests/app/AccountsFixture.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class ServerWorkbookAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        workspace.singleFrameMode = false;
        world.list.Insert(world.MakeAccount(L"Live", L"alpha.example", L"ann"));
        world.list.Insert(world.MakeAccount(L"Backup", L"beta.example", L"bob"));
        world.list.Insert(world.MakeAccount(L"Second", L"beta.example", L"carl"));
    }

    testsupport::FakeWorkbookServices services;
    testsupport::FakeWorkspaceServices workspace;
    accountstest::AccountsWorld world;
};
} // namespace

TEST_F(ServerWorkbookAccessTest, FindsTheAccountOnTheLinksServer)
{
    CAccountServerWorkbookAccess access(world.list);
    struct Case
    {
        const wchar_t* link;
        const wchar_t* account;
    } cases[] = {
        {L"RU8://ALPHA.example/Book", L"Live"},
        {L"RU8://beta.example/Book", L"Backup"},
        {L"RU8://beta.example/Book?USER=carl", L"Second"},
        {L"RU8://beta.example/Book?ACCOUNT=second&USER=bob", L"Second"},
        {L"RU8://gamma.example/Book?ACCOUNT=Live", nullptr},
        {L"/books/Book.ru8", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(platform::ToUtf8(c.link));
        Accounts::CAccount* found = access.FindAccountForLink(CZqUrl(c.link));
        if (c.account)
        {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetName(), c.account);
        }
        else
            EXPECT_EQ(found, nullptr);
    }
}

// A link naming a server that none of the accounts uses connects nothing
// unasked: the question names the server and the user; No (and a cancelled
// account dialog) opens nothing and adds no account.
TEST_F(ServerWorkbookAccessTest, AnUnknownServerIsConnectedOnlyWhenTheUserAgrees)
{
    int framesMade = 0;
    CZentryDocTemplate docTemplate(std::make_unique<CAccountServerWorkbookAccess>(world.list),
                                   [&framesMade]() -> gui::CFrameWnd*
                                   {
                                       ++framesMade;
                                       return nullptr;
                                   });
    world.prompter.answers = {platform::IDNO};
    EXPECT_EQ(docTemplate.OpenWorkbook(L"RU8://gamma.example/Desk/Book?USER=eve", true, nullptr, false, nullptr, false),
              nullptr);
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    const platform::MessageBoxRequest& question = world.prompter.asked[0];
    EXPECT_NE(question.text.find(L"gamma.example"), std::wstring::npos);
    EXPECT_NE(question.text.find(L"eve"), std::wstring::npos);
    EXPECT_EQ(question.flags & platform::MB_TYPEMASK, platform::MB_YESNO);
    EXPECT_EQ(question.flags & platform::MB_DEFMASK, platform::MB_DEFBUTTON2);
    EXPECT_EQ(framesMade, 0);
    EXPECT_TRUE(world.ui.journal.empty());
    EXPECT_EQ(world.list.GetCount(), 3u);

    // Yes shows the new account's settings; cancelling them adds nothing.
    CAccountServerWorkbookAccess access(world.list);
    world.prompter.asked.clear();
    world.prompter.answers = {platform::IDYES};
    EXPECT_EQ(access.ConnectForLink(CZqUrl(L"RU8://gamma.example/Book"), nullptr, nullptr), nullptr);
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_NE(world.prompter.asked[0].text.find(L"(no user name)"), std::wstring::npos);
    EXPECT_EQ(world.ui.journal, std::vector<std::wstring>{L"account dialog"});
    EXPECT_EQ(world.list.GetCount(), 3u);
}
