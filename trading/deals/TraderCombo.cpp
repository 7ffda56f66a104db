#include "trading/deals/TraderCombo.h"

#include "platform/gui/QtText.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/deals/ChooserEntries.h"

void CTraderCombo::Fill(const Zentry::ServerConnection::COrdoCollection& sessions, const CCompanyRecord* company,
                        int32_t wantedId)
{
    DealChoosers::CEntries special;
    DealChoosers::CEntries traders;
    ResetContent();
    if (company)
        for (const auto& [id, session] : sessions.GetSessions())
        {
            if (!session)
                continue;
            const CClientTradingDB& database = session->GetTradingDB();
            // Only the server whose database holds this very record lists
            // the company's users: company ids repeat across servers.
            if (database.GetCompanies().Find(company->GetCompanyId()) != company)
                continue;
            for (const auto& [userId, user] : database.GetUsers())
                if (user && user->GetCompanyId() == company->GetCompanyId())
                    traders.emplace(user->GetUserName(), user->GetUserId());
        }
    special.emplace(kAllTradersText, 0);
    DealChoosers::AddEntries(*this, special, traders, wantedId);
}

int32_t CTraderCombo::GetSelectedId() const
{
    return DealChoosers::SelectedId(*this);
}

std::wstring CTraderCombo::GetText() const
{
    return gui::FromQString(currentText());
}
