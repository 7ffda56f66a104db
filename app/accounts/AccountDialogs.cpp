#include "app/accounts/AccountDialogs.h"

#include <QApplication>
#include <QPointer>

#include "app/accounts/AccountTypeDlg.h"
#include "app/accounts/ChangePasswordDlg.h"
#include "app/accounts/FindAccountDlg.h"
#include "app/accounts/KxAccountDlg.h"
#include "app/accounts/ZentryLoginDlg.h"
#include "ui/dialogs/ZQWaitDlg.h"

namespace Accounts
{
namespace
{
class CWaitWindow : public IWaitWindow
{
public:
    CWaitWindow(const std::wstring& message, const std::wstring& caption, uint32_t iconId, uint32_t templateId,
                QWidget* parent)
        : m_dialog(new CZQWaitDlg(message, caption, iconId, templateId))
    {
        if (m_dialog->Create(parent))
        {
            m_dialog->show();
            m_dialog->repaint();
        }
    }
    ~CWaitWindow() override
    {
        DestroyWindow();
        delete m_dialog.data();
    }
    void SetMessage(const std::wstring& message) override
    {
        if (!m_dialog)
            return;
        m_dialog->SetMessage(message);
        if (m_dialog->isVisible())
            m_dialog->repaint();
    }
    void* GetWindow() const override
    {
        return m_dialog && m_dialog->IsWindowCreated() ? static_cast<QWidget*>(m_dialog.data()) : nullptr;
    }
    void DestroyWindow() override
    {
        if (m_dialog && m_dialog->IsWindowCreated())
            m_dialog->DestroyWindow();
    }

private:
    QPointer<CZQWaitDlg> m_dialog;
};
}

bool CAccountDialogs::RunAccountDialog(CAccountList* list, QuintrelServers::CKxAccount& account,
                                       CConnectionSettings* settings, QuintrelServers::CKxAccountEdit& edit,
                                       void* parent)
{
    QuintrelServers::CKxAccountDlg dialog(list, account, settings, edit, this, WidgetOf(parent));
    return dialog.DoModal() == gui::IDOK;
}

CAccountType* CAccountDialogs::ChooseAccountType(const CAccountTypeRegistrar& registrar, void* parent)
{
    CAccountTypeDlg dialog(registrar, WidgetOf(parent));
    return dialog.DoModal() == gui::IDOK ? dialog.GetChosenType() : nullptr;
}

IAccountUserInterface::FindAnswer CAccountDialogs::FindAccount(CAccountList& list, const CAccount& stored,
                                                               void* parent, CAccount*& chosen)
{
    CFindAccountDlg dialog(list, stored, IsMultiAccounts(), WidgetOf(parent));
    const int result = dialog.DoModal();
    chosen = result == gui::IDOK ? dialog.GetChosenAccount() : nullptr;
    if (chosen)
        return FindAnswer::Chosen;
    return result == CFindAccountDlg::kNewAccountResult ? FindAnswer::NewAccount : FindAnswer::Cancelled;
}

bool CAccountDialogs::RunLoginDialog(CAccount& account, CConnectionSettings& settings, uint32_t options,
                                     void* parent)
{
    Zentry::AccountSelection::CZentryLoginDlg dialog(account, settings, options, this, WidgetOf(parent));
    return dialog.DoModal() == gui::IDOK;
}

void CAccountDialogs::RunChangePasswordDialog(void* parent, CClientPasswordChange& change,
                                              const std::wstring& oldPassword, bool expiredNotice)
{
    CChangePasswordDlg dialog(WidgetOf(parent), change, oldPassword, expiredNotice);
    dialog.DoModal();
}

std::unique_ptr<IWaitWindow> CAccountDialogs::CreateWaitWindow(const std::wstring& message,
                                                               const std::wstring& caption, uint32_t iconId,
                                                               uint32_t templateId, void* parent)
{
    return std::make_unique<CWaitWindow>(message, caption, iconId, templateId, WidgetOf(parent));
}

void CAccountDialogs::RestoreFocus(void* parent)
{
    QWidget* window = WidgetOf(parent);
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    window->setFocus();
}
}
