#include "trading/deals/CompanyCombo.h"

#include "platform/gui/QtText.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "session/SessionTradingDB.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/deals/ChooserEntries.h"


void CCompanyCombo::Fill(const Zentry::ServerConnection::COrdoCollection& sessions, int32_t wantedId)
{
    DealChoosers::CEntries special;
    DealChoosers::CEntries companies;
    m_combo.ResetContent();
    const bool severalServers = sessions.GetSessions().size() > 1;
    for (const auto& [id, session] : sessions.GetSessions())
    {
        if (!session)
            continue;
        const CClientTradingDB& database = session->GetTradingDB();
        const std::wstring account = session->GetAccount().GetName();
        for (const auto& [companyId, company] : database.GetCompanies())
        {
            if (!company || !IncludeCompany(*company, database))
                continue;
            companies.emplace(severalServers ? company->GetName() + L" (" + account + L")" : company->GetName(),
                              company->GetCompanyId());
        }
        if (IncludeOwnCompany(database))
        {
            const CCompanyRecord* own = database.GetCompanies().Find(database.GetOwnCompanyId());
            special.emplace(std::wstring(kOwnCompanyPrefix) + (severalServers ? L" on '" + account + L"'>" : L">"),
                            own ? own->GetCompanyId() : 0);
        }
    }
    if (OffersAllCompanies(sessions))
        special.emplace(kAllCompaniesText, 0);
    DealChoosers::AddEntries(m_combo, special, companies, wantedId);
}

int32_t CCompanyCombo::GetSelectedId() const
{
    return DealChoosers::SelectedId(m_combo);
}

const CCompanyRecord* CCompanyCombo::GetSelectedCompany(const Zentry::ServerConnection::COrdoSession* session) const
{
    const int32_t id = GetSelectedId();
    if (!session || id == 0)
        return nullptr;
    return session->GetTradingDB().GetCompanies().Find(id);
}

void CCompanyCombo::SelectOwnCompany()
{
    m_combo.SelectString(0, kOwnCompanyPrefix);
}

void CCompanyCombo::AddTradersCompany(const CCompanyRecord& company, bool select)
{
    const int index = m_combo.AddString(kTradersCompanyText);
    m_combo.SetItemData(index, company.GetCompanyId());
    if (select)
        m_combo.SetCurSel(index);
}

std::wstring CCompanyCombo::GetText() const
{
    return gui::FromQString(m_combo.currentText());
}

bool CCompanyCombo::IncludeCompany(const CCompanyRecord&, const CClientTradingDB&) const
{
    return true;
}

bool CCompanyCombo::IncludeOwnCompany(const CClientTradingDB& database) const
{
    const uint8_t type = database.GetOwnUserRecord().GetUserType();
    using Zentry::ServerConnection::ISessionTradingDB;
    return type != ISessionTradingDB::CompanyBroker && type != ISessionTradingDB::CompanySystemAdministrator;
}

bool CCompanyCombo::OffersAllCompanies(const Zentry::ServerConnection::COrdoCollection&) const
{
    return true;
}
