// The notice window, the change-password dialog, the account chooser, the
// proxy credentials dialog and the progress window, offscreen.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/ChangePasswordDlg.h"
#include "app/accounts/HttpProxyAuthDlg.h"
#include "app/accounts/ProgressDlg.h"
#include "app/accounts/ZQMsgBox.h"
#include "platform/gui/Resources.h"
#include "session/ClientPasswordChange.h"
#include "session/ComsProgressPackage.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/app/DialogScript.h"
#include "tests/support/gui/GuiTest.h"

namespace accountwindowstest
{
namespace
{
using namespace dialogscript;

class SmallDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }
    // The process-wide tools options the windows read, in a folder of their own.
    testsupport::CScopedToolsOptions options;
    testsupport::AnsweringPrompter prompter;
};

std::vector<std::wstring> Rows(CZQMsgBox& box)
{
    std::vector<std::wstring> rows;
    for (int row = 0; row < box.GetDetailsList().GetItemCount(); ++row)
        rows.push_back(box.GetDetailsList().GetItemText(row, 0));
    return rows;
}
}

TEST_F(SmallDialogs, NoticeWindowCollectsLinesGrowsAndCopies)
{
    CZQMsgBox box;
    ASSERT_TRUE(box.CreateBox());
    box.AddMessage(L"first\nsecond");
    box.AddMessage(L"ends with a feed\r\n");
    EXPECT_EQ(Rows(box), (std::vector<std::wstring>{L"first", L"second", L"ends with a feed\r", L""}));
    EXPECT_TRUE(box.isVisible());

    // A long line widens the box; a short one after it does not shrink it.
    const int before = box.width();
    box.AddMessage(std::wstring(L"A long line about a connection that went away: ") + std::wstring(80, L'x'));
    const int widened = box.width();
    EXPECT_GT(widened, before);
    EXPECT_GE(widened, box.GetDetailsList().GetColumnWidth(0));
    box.AddMessage(L"short");
    EXPECT_EQ(box.width(), widened);

    // Never below 500 by 150.
    box.resize(100, 40);
    EXPECT_EQ(box.size(), QSize(CZQMsgBox::kMinimumWidth, CZQMsgBox::kMinimumHeight));
    box.resize(widened, 300);
    testsupport::GrabToPng(box, "notice_window");

    // Copy greyed without a selection; with rows 2 and 5 the heading and
    // both rows, CR LF between them and none at the end.
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    EXPECT_TRUE(box.BuildContextMenu().GetItem(0).grayed);
    EXPECT_EQ(box.BuildContextMenu().GetItem(0).text, L"Copy\tCtrl+C");
    EXPECT_FALSE(box.CopySelection());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    box.GetDetailsList().SelectItem(1);
    box.GetDetailsList().SelectItem(4);
    EXPECT_FALSE(box.BuildContextMenu().GetItem(0).grayed);
    QTest::keySequence(&box.GetDetailsList(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text().toStdWString(),
              L"Details\r\nsecond\r\nA long line about a connection that went away: " + std::wstring(80, L'x'));

    // Escape empties and hides the box; the window stays.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.IsWindowCreated());
    EXPECT_EQ(box.GetDetailsList().GetItemCount(), 0);
}

namespace
{
// A change whose server answers as scripted.
class ScriptedChange : public CClientPasswordChange
{
public:
    class Sender : public nsPackageSenders::ISender
    {
    public:
        explicit Sender(ScriptedChange*& owner) : m_owner(owner) {}
        bool Send(CorePackageTypes::CPackage&, std::wstring& errorText) override
        {
            errorText = m_owner->refusal;
            return m_owner->refusal.empty();
        }
        bool SessionWent() const noexcept override { return false; }

    private:
        ScriptedChange*& m_owner;
    };
    ScriptedChange() : CClientPasswordChange(std::make_unique<Sender>(m_self)) { m_self = this; }
    CorePackageTypes::CPackagePtr CreatePackage(const std::wstring& oldPassword,
                                                const std::wstring& newPassword) override
    {
        sent.emplace_back(oldPassword, newPassword);
        return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CComsProgressPackage(1, 0));
    }
    std::vector<std::pair<std::wstring, std::wstring>> sent;
    std::wstring refusal;

private:
    ScriptedChange* m_self = nullptr;
};
}

TEST_F(SmallDialogs, ChangePasswordWithAKnownOldPassword)
{
    ScriptedChange change;
    CChangePasswordDlg dialog(nullptr, change, L"8letters", false);
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      QWidget* old = dialog.GetDlgItem(CChangePasswordDlg::kOldPasswordId);
                      EXPECT_EQ(gui::GetWindowTextOf(old), std::wstring(8, L' '));
                      EXPECT_FALSE(old->isEnabled());
                      EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(CChangePasswordDlg::kNewPasswordId));
                      testsupport::GrabToPng(dialog, "change_password");
                      // One character apart: the message, both fields emptied,
                      // nothing sent.
                      Type(dialog, CChangePasswordDlg::kNewPasswordId, QStringLiteral("new-one"));
                      Type(dialog, CChangePasswordDlg::kConfirmationId, QStringLiteral("new-onE"));
                      Click(dialog, gui::IDOK);
                      EXPECT_TRUE(dialog.isVisible());
                      EXPECT_EQ(Text(dialog, CChangePasswordDlg::kNewPasswordId), L"");
                      EXPECT_EQ(Text(dialog, CChangePasswordDlg::kConfirmationId), L"");
                      EXPECT_TRUE(change.sent.empty());
                      // The server refuses: its text, the dialog stays.
                      change.refusal = L"Password was used before.";
                      Type(dialog, CChangePasswordDlg::kNewPasswordId, QStringLiteral("new-one"));
                      Type(dialog, CChangePasswordDlg::kConfirmationId, QStringLiteral("new-one"));
                      Click(dialog, gui::IDOK);
                      EXPECT_TRUE(dialog.isVisible());
                      EXPECT_EQ(Text(dialog, CChangePasswordDlg::kNewPasswordId), L"");
                      change.refusal.clear();
                      Type(dialog, CChangePasswordDlg::kNewPasswordId, QStringLiteral("new-two"));
                      Type(dialog, CChangePasswordDlg::kConfirmationId, QStringLiteral("new-two"));
                      Click(dialog, gui::IDOK);
                  }),
              gui::IDOK);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, gui::LoadResourceString(CChangePasswordDlg::kMismatchText));
    EXPECT_FALSE(prompter.asked[0].text.empty());
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_EQ(prompter.asked[1].text, L"Password was used before.");
    EXPECT_EQ(change.sent, (std::vector<std::pair<std::wstring, std::wstring>>{{L"8letters", L"new-one"},
                                                                               {L"8letters", L"new-two"}}));
}

TEST_F(SmallDialogs, ChangePasswordTypedOldPasswordAndExpiredNotice)
{
    ScriptedChange change;
    CChangePasswordDlg dialog(nullptr, change, L"", true);
    EXPECT_EQ(RunModal(dialog,
                  [&] {
                      // The notice came once, before the dialog.
                      ASSERT_EQ(prompter.asked.size(), 1u);
                      EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
                      EXPECT_TRUE(dialog.GetDlgItem(CChangePasswordDlg::kOldPasswordId)->isEnabled());
                      Type(dialog, CChangePasswordDlg::kOldPasswordId, QStringLiteral("typed-old"));
                      // Empty new password and confirmation match and are sent.
                      Click(dialog, gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_EQ(prompter.asked[0].text,
              L"Your password has expired or been reset and must be changed before you can log in.");
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(change.sent, (std::vector<std::pair<std::wstring, std::wstring>>{{L"typed-old", L""}}));
}

TEST_F(SmallDialogs, ProxyCredentials)
{
    // Missing entries together; blanks count as missing.
    EXPECT_EQ(CHttpProxyAuthDlg::Validate(L"proxy:8080", L"", L""), L"Missing User Name\nMissing Password\n");
    EXPECT_EQ(CHttpProxyAuthDlg::Validate(L"  ", L"   ", L"p"), L"Missing Proxy Address\nMissing User Name\n");
    EXPECT_EQ(CHttpProxyAuthDlg::Validate(L"proxy", L"u", L"p"), L"");

    // An HTTP proxy: Skip disabled, the user name focused when empty.
    CHttpProxyAuthDlg http(CConnectionSettings::kProxyHttp, L"The proxy asks for your credentials.", L"Office",
                           L" proxy.example:3128 ", L"", L"", nullptr);
    EXPECT_EQ(RunModal(http,
                  [&] {
                      EXPECT_FALSE(http.GetDlgItem(CHttpProxyAuthDlg::kSkipId)->isEnabled());
                      EXPECT_EQ(http.focusWidget(), http.GetDlgItem(CHttpProxyAuthDlg::kUserNameId));
                      EXPECT_EQ(Text(http, CHttpProxyAuthDlg::kRealmId), L"Office");
                      testsupport::GrabToPng(http, "proxy_credentials");
                      Click(http, gui::IDOK);
                      EXPECT_TRUE(http.isVisible());
                      Type(http, CHttpProxyAuthDlg::kUserNameId, QStringLiteral(" ann "));
                      Type(http, CHttpProxyAuthDlg::kPasswordId, QStringLiteral("pw"));
                      Click(http, gui::IDOK);
                  }),
              gui::IDOK);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Missing User Name\nMissing Password\n");
    EXPECT_EQ(prompter.asked[0].caption, L"Http Authentication Error");
    EXPECT_EQ(http.GetUserName(), L" ann ");
    EXPECT_EQ(http.GetPassword(), L"pw");
    EXPECT_EQ(http.GetProxyAddress(), L"proxy.example:3128");
    EXPECT_FALSE(http.GetSkip());

    // An automatic proxy: Skip enabled and focused; it cancels with the flag.
    CHttpProxyAuthDlg automatic(CConnectionSettings::kProxyAutoConfigured, L"", L"", L"p", L"ann", L"", nullptr);
    EXPECT_EQ(RunModal(automatic,
                  [&] {
                      QWidget* skip = automatic.GetDlgItem(CHttpProxyAuthDlg::kSkipId);
                      EXPECT_TRUE(skip->isEnabled());
                      EXPECT_EQ(automatic.focusWidget(), skip);
                      Click(automatic, CHttpProxyAuthDlg::kSkipId);
                  }),
              gui::IDCANCEL);
    EXPECT_TRUE(automatic.GetSkip());
}

TEST_F(SmallDialogs, ProgressWindowRefusesWorkOnceCancelled)
{
    CProgressDlg empty;
    EXPECT_FALSE(empty.Start(nullptr, 3, 3, L"Automatic Configuration", L""));
    EXPECT_FALSE(empty.IsWindowCreated());

    CProgressDlg progress;
    ASSERT_TRUE(progress.Start(nullptr, 0, 4, L"Automatic Configuration", L"first"));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Automatic Configuration"));
    EXPECT_TRUE(progress.GetDlgItem(gui::IDCANCEL)->isHidden());
    EXPECT_EQ(gui::GetWindowTextOf(progress.GetDlgItem(CProgressDlg::kTextId)), L"");
    EXPECT_TRUE(progress.Step(L"Trying the direct connection"));
    EXPECT_EQ(gui::GetWindowTextOf(progress.GetDlgItem(CProgressDlg::kTextId)), L"Trying the direct connection");
    auto* bar = qobject_cast<QProgressBar*>(progress.GetDlgItem(CProgressDlg::kProgressId));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_FALSE(progress.SetPos(5));
    EXPECT_TRUE(progress.SetRange(3, 0, 8));
    EXPECT_EQ(bar->maximum(), 8);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_FALSE(progress.SetRange(1, 2, 2));
    testsupport::GrabToPng(progress, "progress_window");

    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(gui::GetWindowTextOf(progress.GetDlgItem(CProgressDlg::kTextId)), L"Cancelling...");
    EXPECT_FALSE(progress.Step(L"more"));
    EXPECT_FALSE(progress.SetText(L"more"));
    EXPECT_FALSE(progress.SetPos(4));
    EXPECT_EQ(gui::GetWindowTextOf(progress.GetDlgItem(CProgressDlg::kTextId)), L"Cancelling...");
    progress.DestroyWindow();
}
}
