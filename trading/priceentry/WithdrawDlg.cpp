#include "trading/priceentry/WithdrawDlg.h"

#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"
#include "session/ComsProgressPackage.h"
#include "session/ConnectionsStatus.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <QComboBox>
#include <QMetaObject>
#include "session/ServerSessionAccount.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
COrdoSession* WithdrawSessionOf(intptr_t data)
{
    return reinterpret_cast<COrdoSession*>(data);
}

bool IsWithdrawTraderType(uint8_t type)
{
    return type == 2 || type == 6;
}
}

bool HasWithdrawableSession(const Zentry::ServerConnection::COrdoCollection& sessions)
{
    for (const auto& [id, session] : sessions.GetSessions())
        if (session && session->IsConnected())
            return true;
    return false;
}

bool CWithdrawChoices::FillServers()
{
    return FillServersExcept(0);
}

bool CWithdrawChoices::FillServersExcept(int32_t goneSessionId)
{
    m_servers = CList();
    for (const auto& [id, session] : m_sessions.GetSessions())
        if (session && id != goneSessionId && session->IsConnected())
            m_servers.entries.push_back({session->GetAccount().GetName(), reinterpret_cast<intptr_t>(session)});
    if (m_servers.entries.empty())
    {
        m_companies = CList();
        m_users = CList();
        return false;
    }
    m_servers.enabled = m_servers.entries.size() > 1;
    if (m_servers.enabled && m_traderSessions > 0)
        m_servers.entries.push_back({L"<All Servers>", 0});
    m_servers.selected = 0;
    FillCompanies();
    return true;
}

COrdoSession* CWithdrawChoices::SelectedSession() const
{
    return WithdrawSessionOf(m_servers.SelectedData());
}

void CWithdrawChoices::FillCompanies()
{
    m_companies = CList();
    COrdoSession* session = SelectedSession();
    if (!session)
    {
        m_companies.entries.push_back({L"<My Companies>", kOwnCompanies});
        m_companies.selected = 0;
        m_companies.enabled = false;
    }
    else if (session->IsTraderUser())
    {
        const int32_t company = session->GetUserCompanyId();
        m_companies.entries.push_back({session->GetTradingDB().GetCompanyName(company), company});
        m_companies.selected = 0;
        m_companies.enabled = false;
    }
    else
    {
        // The trading companies (flag 0x1).
        const CClientTradingDB& database = session->GetTradingDB();
        const int32_t focus = session->GetTraderInFocus().CompanyId();
        for (const auto& [id, company] : database.GetCompanies())
            if (company && (company->GetFlags() & 0x1))
            {
                if (id == focus)
                    m_companies.selected = static_cast<int>(m_companies.entries.size());
                m_companies.entries.push_back({company->GetName(), id});
            }
        if (m_companies.selected < 0 && !m_companies.entries.empty())
            m_companies.selected = 0;
        m_companies.enabled = true;
    }
    FillUsers();
}

void CWithdrawChoices::FillUsers()
{
    m_users = CList();
    m_users.entries.push_back({L"<All Users>", kAllUsers});
    m_users.selected = 0;
    COrdoSession* session = SelectedSession();
    if (!session)
    {
        m_users.entries.push_back({L"<My Trading Accounts>", kOwnAccount});
        m_users.selected = 1;
    }
    else if (session->IsBrokerUser())
    {
        const CClientTradingDB& database = session->GetTradingDB();
        const int32_t company = static_cast<int32_t>(m_companies.SelectedData());
        const int32_t focus = session->GetTraderInFocus().UserId();
        for (const auto& [id, user] : database.GetUsers())
            if (user && IsWithdrawTraderType(user->GetUserType()) && user->GetCompanyId() == company)
            {
                if (id == focus)
                    m_users.selected = static_cast<int>(m_users.entries.size());
                m_users.entries.push_back({user->GetUserName(), id});
            }
    }
    else
    {
        m_users.entries.push_back({L"<My Account>", kOwnAccount});
        m_users.selected = 1;
    }
}

void CWithdrawChoices::SelectServer(int index)
{
    if (index < 0 || index >= static_cast<int>(m_servers.entries.size()))
        return;
    m_servers.selected = index;
    FillCompanies();
}

void CWithdrawChoices::SelectCompany(int index)
{
    if (index < 0 || index >= static_cast<int>(m_companies.entries.size()))
        return;
    m_companies.selected = index;
    FillUsers();
}

void CWithdrawChoices::SelectUser(int index)
{
    if (index >= 0 && index < static_cast<int>(m_users.entries.size()))
        m_users.selected = index;
}

bool CWithdrawChoices::Withdraw(bool remove, std::wstring& message) const
{
    if (m_servers.entries.empty())
        return false;
    const int32_t company = static_cast<int32_t>(m_companies.SelectedData());
    int32_t user = static_cast<int32_t>(m_users.SelectedData());
    std::wstring failure;
    if (COrdoSession* session = SelectedSession())
    {
        // Without a company the request would name neither company nor
        // owner: every price on the server.
        if (!COrdoSession::IsValidCompanyId(company))
        {
            message = L"Could not withdraw prices from " + session->GetAccount().GetName() + L": " + kNoCompany;
            return false;
        }
        if (user == kOwnAccount)
            user = session->GetUserId();
        if (session->WithdrawOrDeletePrices(company, user, user, remove, failure))
            return true;
        message = L"Could not withdraw prices from " + failure;
        return false;
    }
    if (Zentry::ServerConnection::WithdrawOrDeleteOwnPricesOnAllSessions(m_sessions, user == kAllUsers, remove,
                                                                         failure))
        return true;
    message = failure;
    return false;
}

CWithdrawDlg::CWithdrawDlg(QWidget* parent, Zentry::ServerConnection::COrdoCollection& sessions,
                           Zentry::ServerConnection::CConnectionsStatus* status)
    : gui::CDialog(kTemplateId, parent), m_sessions(sessions), m_status(status),
      m_choices(sessions, status ? status->GetTraderCount() : 0)
{
    m_sessions.Subscribe(this);
}

CWithdrawDlg::~CWithdrawDlg()
{
    m_sessions.Unsubscribe(this);
}

QComboBox* CWithdrawDlg::Combo(int id) const
{
    return dynamic_cast<QComboBox*>(GetDlgItem(id));
}

bool CWithdrawDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    FillServers();
    if (m_choices.Servers().entries.empty())
        return false;
    if (QComboBox* companies = Combo(kCompanyCombo); companies && companies->isEnabled())
        return true;
    if (QComboBox* users = Combo(kUserCombo); users && users->isEnabled())
        users->setFocus();
    else if (QWidget* cancel = GetDlgItem(gui::IDCANCEL))
        cancel->setFocus();
    return false;
}

void CWithdrawDlg::FillServers(int32_t goneSessionId)
{
    if (m_status)
        m_choices.SetTraderSessions(m_status->GetTraderCount());
    if (!m_choices.FillServersExcept(goneSessionId))
    {
        ShowLists();
        if (m_ending)
            return;
        m_ending = true;
        // Said and ended once the notice that emptied the list is over (a
        // box inside a session's removal notice would run a loop in the
        // middle of its account's disconnection), and once a dialog still
        // being opened has started its run.
        QMetaObject::invokeMethod(
            this,
            [this] {
                platform::MessageBox(kNoServers, L"Withdraw", platform::MB_OK | platform::MB_ICONINFORMATION, this);
                EndDialog(gui::IDCANCEL);
            },
            Qt::QueuedConnection);
        return;
    }
    ShowLists();
}

void CWithdrawDlg::ShowLists()
{
    const std::pair<int, const CWithdrawChoices::CList*> lists[] = {
        {kServerCombo, &m_choices.Servers()}, {kCompanyCombo, &m_choices.Companies()}, {kUserCombo, &m_choices.Users()}};
    for (const auto& [id, list] : lists)
    {
        QComboBox* combo = Combo(id);
        if (!combo)
            continue;
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const CWithdrawChoices::CEntry& entry : list->entries)
            combo->addItem(gui::ToQString(entry.text));
        combo->setCurrentIndex(list->selected);
        combo->setEnabled(list->enabled);
    }
}

bool CWithdrawDlg::OnCommand(int id, int code)
{
    switch (id)
    {
    case kWithdrawButton:
    case kDeleteButton:
        if (code == gui::BN_CLICKED)
            Withdraw(id == kDeleteButton, id);
        return true;
    case kServerCombo:
    case kCompanyCombo:
    case kUserCombo:
        if (code == gui::CBN_SELCHANGE)
        {
            const int index = Combo(id)->currentIndex();
            if (id == kServerCombo)
                m_choices.SelectServer(index);
            else if (id == kCompanyCombo)
                m_choices.SelectCompany(index);
            else
                m_choices.SelectUser(index);
            ShowLists();
        }
        return true;
    default: return gui::CDialog::OnCommand(id, code);
    }
}

void CWithdrawDlg::Withdraw(bool remove, int button)
{
    std::wstring message;
    if (m_choices.Withdraw(remove, message))
    {
        EndDialog(button);
        return;
    }
    platform::MessageBox(message, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR, this);
}

bool CWithdrawDlg::OnConnectionProgress(const CComsProgressPackage& progress)
{
    switch (progress.GetProgressCode())
    {
    case CComsProgressPackage::LoggedIn:
    case CComsProgressPackage::ConnectionLost:
    case CComsProgressPackage::ConnectionClosed:
        FillServers();
        break;
    case CComsProgressPackage::SessionRemoved:
        // The session leaves the collection right after this: it must not
        // stay behind in the server list.
        FillServers(static_cast<int32_t>(progress.GetOwnerWord()));
        break;
    default: break;
    }
    return true;
}
