#include "trading/dealentry/DealEntryLauncher.h"

#include "foundation/Exception.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "trading/dealentry/DealEntryDlg.h"
#include "trading/dealentry/DealORDOActioner.h"

#include <memory>

using Zentry::ServerConnection::ISessionTradingDB;

uint32_t CDealEntryLauncher::TemplateFor(uint8_t userType) noexcept
{
    switch (userType)
    {
    case ISessionTradingDB::CompanyBroker:
    case ISessionTradingDB::CompanySystemAdministrator:
        return CDealEntryDlg::kBrokerTemplate;
    case ISessionTradingDB::CompanyTrader:
        return CDealEntryDlg::kTraderTemplate;
    default:
        // A trader read only deals nothing, whichever way he asked.
        return 0;
    }
}

bool CDealEntryLauncher::Refuse(const std::exception& refusal) const
{
    platform::MessageBox(GetExceptionMessage(refusal), L"Error", platform::MB_OK | platform::MB_ICONERROR, m_parent);
    return false;
}

template <typename Make> bool CDealEntryLauncher::Launch(Make make, int armFlag)
{
    if (TemplateFor(m_session.GetSessionTradingDB().GetCompanyType()) == 0)
        return false;
    std::unique_ptr<CDealORDOActioner> executor;
    try
    {
        executor = make(m_session.GetCompanyInFocus(), m_session.GetTraderInFocus().UserId());
    }
    catch (const CDealORDOActioner::XNoPrice&)
    {
        return false;
    }
    catch (const CBestDealChooser::XRefused& refused)
    {
        return Refuse(refused);
    }
    catch (const CBestDealChooser::XInvalidStep& invalid)
    {
        return Refuse(invalid);
    }
    return ShowDialog(*executor, armFlag);
}

bool CDealEntryLauncher::TradeQuantity(const CZQRecord& price, uint32_t flag)
{
    return Launch(
        [&](int32_t company, int32_t trader) {
            return std::make_unique<CDealORDOActioner>(m_session, CDealORDOActioner::DealQuantity, company, trader,
                                                       price);
        },
        flag ? 2 : 0);
}

bool CDealEntryLauncher::TradeQuantityAt(const CInstLocator& locator, int32_t side)
{
    return Launch(
        [&](int32_t company, int32_t trader) {
            return std::make_unique<CDealORDOActioner>(m_session, CDealORDOActioner::DealQuantity, company, trader,
                                                       locator, side);
        },
        0);
}

bool CDealEntryLauncher::TradeOrder(const CZQRecord& price, uint32_t flag)
{
    return Launch(
        [&](int32_t company, int32_t trader) {
            return std::make_unique<CDealORDOActioner>(m_session, CDealORDOActioner::DealOrder, company, trader,
                                                       price);
        },
        flag ? 1 : 0);
}

bool CDealEntryLauncher::TradeOrderAt(const CInstLocator& locator, int32_t side)
{
    return Launch(
        [&](int32_t company, int32_t trader) {
            return std::make_unique<CDealORDOActioner>(m_session, CDealORDOActioner::DealOrder, company, trader,
                                                       locator, side);
        },
        0);
}

bool CDealEntryLauncher::ShowDialog(CDealORDOActioner& executor, int armFlag)
{
    const uint32_t templateId = TemplateFor(m_session.GetSessionTradingDB().GetCompanyType());
    if (templateId == 0)
        return false;
    CDealEntryDlg dialog(executor, m_session, templateId, armFlag, m_parent);
    return dialog.DoModal() == gui::IDOK;
}
