// The company and trader choosers over the sessions of a collection: the
// entries and their order with one and with two servers, a trader's and a
// broker's login, the selection of a wanted id and its fallback, the
// company record behind the selection, and the traders of a company only
// from the server that holds it.

#include "tests/trading/deals/ChooserTesting.h"

#include "packages/CompanyRecord.h"
#include "tests/support/gui/GuiTest.h"
#include "trading/deals/CompanyCombo.h"
#include "trading/deals/TraderCombo.h"

namespace
{
using choosertest::Entries;

class CompanyTraderCombos : public choosertest::ChooserSessions
{
protected:
    testsupport::CGuiApplication application;
    CCompanyCombo companies;
    CTraderCombo traders;
};

// A chooser that leaves out "<All Companies>" and the broker companies.
class CTradingCompaniesOnly : public CCompanyCombo
{
public:
    bool IncludeCompany(const CCompanyRecord& company, const CClientTradingDB&) const override
    {
        return (company.GetFlags() & 0x2) == 0;
    }
    bool OffersAllCompanies(const Zentry::ServerConnection::COrdoCollection&) const override { return false; }
};
}

TEST_F(CompanyTraderCombos, WithoutSessionsOnlyTheAllEntriesAreOfferedAndSelected)
{
    companies.Fill(m_sessions, 6);
    EXPECT_EQ(Entries(companies.GetComboBox()), std::vector<std::wstring>{L"<All Companies>=0"});
    EXPECT_EQ(companies.GetComboBox().GetCurSel(), 0);
    EXPECT_EQ(companies.GetSelectedCompany(nullptr), nullptr);
    traders.Fill(m_sessions, nullptr, 7);
    EXPECT_EQ(Entries(traders), std::vector<std::wstring>{L"<All Traders>=0"});
    EXPECT_EQ(traders.GetSelectedId(), 0);
}

TEST_F(CompanyTraderCombos, OneTraderServerListsSpecialEntriesThenCompaniesByName)
{
    sessiontest::FakeSession& session = AddSession(7, LoadDatabase(), L"Desk");
    companies.Fill(m_sessions, 6);
    // "<All Companies>" sorts before "<My Company>" without regard to case.
    EXPECT_EQ(Entries(companies.GetComboBox()),
              (std::vector<std::wstring>{L"<All Companies>=0", L"<My Company>=6", L"First=1", L"Own=6"}));
    // The last entry of the wanted id stays selected.
    EXPECT_EQ(companies.GetComboBox().GetCurSel(), 3);
    EXPECT_EQ(companies.GetText(), L"Own");

    // The own-company entry carries the own company's id, so its record is
    // the session's own company.
    companies.SelectOwnCompany();
    EXPECT_EQ(companies.GetText(), L"<My Company>");
    const CCompanyRecord* own = companies.GetSelectedCompany(&session);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetName(), L"Own");

    traders.Fill(m_sessions, own, 7);
    EXPECT_EQ(Entries(traders), (std::vector<std::wstring>{L"<All Traders>=0", L"user7=7"}));
    EXPECT_EQ(traders.GetText(), L"user7");

    // A lost selection falls back to the first entry.
    companies.Fill(m_sessions, 99);
    EXPECT_EQ(companies.GetSelectedId(), 0);
    EXPECT_EQ(companies.GetSelectedCompany(&session), nullptr);
    traders.Fill(m_sessions, own, 99);
    EXPECT_EQ(traders.GetCurSel(), 0);
}

TEST_F(CompanyTraderCombos, ABrokerLoginHasNoOwnCompanyEntry)
{
    AddSession(7, LoadDatabase(1), L"Desk");
    companies.Fill(m_sessions, 0);
    EXPECT_EQ(Entries(companies.GetComboBox()),
              (std::vector<std::wstring>{L"<All Companies>=0", L"First=1", L"Own=6"}));
    companies.SelectOwnCompany();
    EXPECT_EQ(companies.GetComboBox().GetCurSel(), 0);
}

TEST_F(CompanyTraderCombos, TwoServersNameTheirAccountsAndKeepTheirTradersApart)
{
    CClientTradingDB& first = LoadDatabase();
    CClientTradingDB& second = LoadDatabase();
    sessiontest::FakeSession& north = AddSession(7, first, L"North");
    sessiontest::FakeSession& south = AddSession(8, second, L"South");
    companies.Fill(m_sessions, 1);
    EXPECT_EQ(Entries(companies.GetComboBox()),
              (std::vector<std::wstring>{L"<All Companies>=0", L"<My Company on 'North'>=6",
                                         L"<My Company on 'South'>=6", L"First (North)=1", L"First (South)=1",
                                         L"Own (North)=6", L"Own (South)=6"}));
    EXPECT_EQ(companies.GetText(), L"First (South)");

    // Company 1 of the south server: only that server lists its users.
    const CCompanyRecord* southFirst = companies.GetSelectedCompany(&south);
    ASSERT_NE(southFirst, nullptr);
    EXPECT_NE(southFirst, companies.GetSelectedCompany(&north));
    traders.Fill(m_sessions, southFirst, 8);
    EXPECT_EQ(Entries(traders), (std::vector<std::wstring>{L"<All Traders>=0", L"user8=8"}));

    CTradingCompaniesOnly trading;
    trading.Fill(m_sessions, 0);
    EXPECT_EQ(Entries(trading.GetComboBox()),
              (std::vector<std::wstring>{L"<My Company on 'North'>=6", L"<My Company on 'South'>=6",
                                         L"Own (North)=6", L"Own (South)=6"}));
    EXPECT_EQ(trading.GetComboBox().GetCurSel(), 0);
    trading.AddTradersCompany(*southFirst, true);
    EXPECT_EQ(trading.GetText(), L"<Trader's Company>");
    EXPECT_EQ(trading.GetSelectedId(), 1);
}
