#include "app/accounts/CompanyTraderSelectionUI.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "app/accounts/TradingDBUserCompanyLookup.h"
#include "app/accounts/ZQFavoriteSelectDlg.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/QtText.h"
#include "packages/ServerInfoRecord.h"
#include "settings/FavouriteBroker.h"
#include "settings/FavouriteCompanies.h"
#include "settings/FavouriteSelectionManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/lists/QtChoiceList.h"

namespace
{
// An exact match of the whole text, ignoring case.
int FindExact(const QComboBox& combo, const QString& text)
{
    for (int index = 0; index < combo.count(); ++index)
        if (combo.itemText(index).compare(text, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

void SetEditText(QComboBox& combo, const QString& text)
{
    if (combo.isEditable())
        combo.setEditText(text);
}
}

void CommitComboText(QComboBox& combo)
{
    if (combo.currentIndex() >= 0)
        SetEditText(combo, combo.itemText(combo.currentIndex()));
}

int FindComboMatch(QComboBox& combo)
{
    const QString text = combo.currentText();
    int found = FindExact(combo, text);
    if (found < 0)
    {
        int matches = 0;
        for (int index = 0; index < combo.count(); ++index)
            if (combo.itemText(index).startsWith(text, Qt::CaseInsensitive))
            {
                ++matches;
                found = index;
            }
        if (matches > 1)
            return -1;
        if (matches == 0)
        {
            SetEditText(combo, QString());
            return -1;
        }
    }
    combo.setCurrentIndex(found);
    return found;
}

CFavouriteBroker* GetFavouriteBrokers(const IFavouritesAccount& account)
{
    CFavouriteSelectionManager* selection = FindFavouriteSelection(account);
    return selection ? &selection->GetBrokers() : nullptr;
}

CCompanyTraderSelectionUI::CCompanyTraderSelectionUI(const CClientTradingDB& database,
                                                     CFavouriteCompanies* favourites, QComboBox& companies,
                                                     QComboBox& traders, QListWidget& favouritesList, QWidget& host)
    : m_database(database), m_favourites(favourites), m_companies(companies), m_traders(traders),
      m_favouritesList(favouritesList), m_host(host)
{
}

bool CCompanyTraderSelectionUI::IsBrokerOrAdministrator() const
{
    const uint8_t type = m_database.GetOwnUserRecord().GetUserType();
    return type == 1 || type == 5;
}

bool CCompanyTraderSelectionUI::SetSelection(int32_t companyId, int32_t userId)
{
    m_companyId = companyId;
    m_userId = userId;
    if (!IsBrokerOrAdministrator())
        return false;
    const bool companies = FillCompanies();
    const bool traders = FillTraders(m_companyId, m_userId);
    const bool favourites = FillFavourites();
    return companies && traders && favourites;
}

bool CCompanyTraderSelectionUI::FillCompanies()
{
    m_companies.clear();
    for (const auto& [id, company] : m_database.GetCompanies())
        if (company && (company->GetFlags() & 0x1) && MayActForCompany(m_database, id))
            m_companies.addItem(gui::ToQString(company->GetCode()), QVariant::fromValue<int32_t>(id));
    m_companies.setCurrentIndex(m_companies.findData(QVariant::fromValue<int32_t>(m_companyId)));
    return true;
}

bool CCompanyTraderSelectionUI::FillTraders(int32_t companyId, int32_t selectedUserId)
{
    m_traders.clear();
    for (const auto& [id, user] : m_database.GetUsers())
        if (user && (user->GetUserType() == 2 || user->GetUserType() == 6) && user->GetCompanyId() == companyId &&
            MayActForTrader(m_database, id))
            m_traders.addItem(gui::ToQString(user->GetUserName()), QVariant::fromValue<int32_t>(id));
    m_traders.setCurrentIndex(m_traders.findData(QVariant::fromValue<int32_t>(selectedUserId)));
    return true;
}

bool CCompanyTraderSelectionUI::Refill()
{
    const bool companies = FillCompanies();
    return FillTraders(m_companyId, m_userId) && companies;
}

bool CCompanyTraderSelectionUI::OnCompanyChanged(bool fromList)
{
    const int index = fromList ? m_companies.currentIndex() : FindComboMatch(m_companies);
    if (index < 0)
    {
        SetEditText(m_traders, QString());
        return false;
    }
    m_companyId = m_companies.itemData(index).value<int32_t>();
    FillTraders(m_companyId, 0);
    if (m_traders.count() > 0)
        m_traders.setCurrentIndex(0);
    return true;
}

bool CCompanyTraderSelectionUI::IsTraderValid() const
{
    return FindExact(m_traders, m_traders.currentText()) >= 0;
}

bool CCompanyTraderSelectionUI::Validate(int32_t& companyId, int32_t& userId, std::wstring& message)
{
    CommitComboText(m_companies);
    CommitComboText(m_traders);
    companyId = 0;
    userId = 0;
    const int company = FindExact(m_companies, m_companies.currentText());
    const int trader = FindExact(m_traders, m_traders.currentText());
    if (company < 0)
    {
        message = trader < 0 ? kInvalidBoth : kInvalidCompany;
        return false;
    }
    if (trader < 0)
    {
        message = kInvalidTrader;
        return false;
    }
    m_companyId = m_companies.itemData(company).value<int32_t>();
    m_userId = m_traders.itemData(trader).value<int32_t>();
    companyId = m_companyId;
    userId = m_userId;
    return true;
}

void CCompanyTraderSelectionUI::SelectMatchingFavourite()
{
    m_favouritesList.clearSelection();
    m_favouritesList.setCurrentRow(-1);
    int32_t companyId = 0;
    int32_t userId = 0;
    std::wstring message;
    if (!Validate(companyId, userId, message))
        return;
    const CListBoxChoiceList list(m_favouritesList);
    for (int row = 0; row < list.GetCount(); ++row)
        if (const auto* entry = static_cast<const CFavouriteCompanyEntry*>(list.GetItemData(row)))
            if (entry->GetId() == CUserId(companyId, userId))
            {
                m_favouritesList.setCurrentRow(row);
                return;
            }
}

void CCompanyTraderSelectionUI::EnableControls(bool enable)
{
    m_companies.setEnabled(enable);
    m_traders.setEnabled(enable);
    m_favouritesList.setEnabled(enable);
}

bool CCompanyTraderSelectionUI::FillFavourites()
{
    if (!m_favourites)
        return false;
    const CFavouriteCompanyEntry current(m_database.GetCompanyCode(m_companyId), m_database.GetUserName(m_userId),
                                         CUserId(m_companyId, m_userId));
    const CTradingDBUserCompanyLookup lookup(m_database);
    if (!m_favourites->Resolve(lookup))
        return false;
    CListBoxChoiceList list(m_favouritesList);
    return m_favourites->FillListBox(list, &current, true);
}

bool CCompanyTraderSelectionUI::OnFavouriteChosen()
{
    const CListBoxChoiceList list(m_favouritesList);
    const int row = list.GetCurSel();
    const auto* entry = row < 0 ? nullptr : static_cast<const CFavouriteCompanyEntry*>(list.GetItemData(row));
    if (!entry)
        return false;
    if (entry->GetCompanyCode() != CFavouriteCompanies::kOtherText)
    {
        m_companyId = entry->GetId().CompanyId();
        m_userId = entry->GetId().UserId();
        Refill();
        return true;
    }
    if (!m_favourites)
        return false;
    CZQFavoriteSelectDlg dialog(*m_favourites, m_database, &m_host);
    if (dialog.DoModal() != gui::IDOK)
        return false;
    FillFavourites();
    return true;
}

bool IsCompanyIdInUse(int32_t companyId) noexcept
{
    return companyId > 0 || companyId == -10 || companyId == -11;
}

// Brokers instead of favourites.

CBrokerTraderSelectionUI::CBrokerTraderSelectionUI(const CClientTradingDB& database, QComboBox& companies,
                                                   QComboBox& traders, QListWidget& brokers,
                                                   const CInstLocator& locator, QWidget& host, int32_t brokerId,
                                                   CBrokerListFiller fillBrokers)
    : CCompanyTraderSelectionUI(database, nullptr, companies, traders, brokers, host), m_locator(locator),
      m_brokerId(brokerId), m_fillBrokers(std::move(fillBrokers))
{
    if (QWidget* label = gui::FindDlgItem(&host, kListLabel))
        gui::SetWindowTextOf(label, L"Brokers:");
}

bool CBrokerTraderSelectionUI::SetSelection(int32_t companyId, int32_t userId)
{
    const bool result = CCompanyTraderSelectionUI::SetSelection(companyId, userId);
    if (IsCompanyIdInUse(m_brokerId))
        for (int row = 0; row < m_favouritesList.count(); ++row)
            if (m_favouritesList.item(row)->data(Qt::UserRole).value<int32_t>() == m_brokerId)
            {
                m_favouritesList.setCurrentRow(row);
                break;
            }
    return result;
}

bool CBrokerTraderSelectionUI::OnFavouriteChosen()
{
    const QListWidgetItem* item = m_favouritesList.currentItem();
    if (!item)
        return false;
    m_brokerId = item->data(Qt::UserRole).value<int32_t>();
    return true;
}

bool CBrokerTraderSelectionUI::FillFavourites()
{
    if (!m_fillBrokers || !m_fillBrokers(m_favouritesList, m_database, m_locator))
        return false;
    if (m_favouritesList.count() == 1)
    {
        m_favouritesList.setCurrentRow(0);
        m_brokerId = m_favouritesList.item(0)->data(Qt::UserRole).value<int32_t>();
    }
    return true;
}

// The favourite broker.

int32_t CFavouriteBrokerController::GetFavouriteBroker(const CInstLocator& locator) const
{
    const CFavouriteSelectionManager* selection = FindFavouriteSelection(m_account);
    return selection ? selection->GetBrokers().GetBroker(locator) : 0;
}

std::wstring CFavouriteBrokerController::GetBrokerCode(int32_t brokerId) const
{
    return m_database.GetCompanyCode(brokerId);
}

std::optional<std::wstring> CFavouriteBrokerController::GetFavouriteBrokerCode(const CInstLocator& locator) const
{
    const int32_t broker = GetFavouriteBroker(locator);
    if (broker == 0)
        return std::nullopt;
    return GetBrokerCode(broker);
}

bool CFavouriteBrokerController::IsFavouriteBrokerUsable(const CInstLocator& locator) const
{
    const int32_t broker = GetFavouriteBroker(locator);
    if (!IsCompanyIdInUse(broker))
        return false;
    std::wstring mapping;
    if (m_database.GetServerInfo().HasUpstreamGateways() && !m_database.HasOstraString(broker, locator, mapping) &&
        broker != m_database.GetOwnCompanyId())
        return false;
    return m_database.GetCompanies().Find(broker) != nullptr &&
           m_database.GetPermissions().HasCompanyPermission(broker, 2, 2);
}

bool MayActForCompany(const CClientTradingDB& database, int32_t companyId)
{
    return database.GetPermissions().HasCompanyPermission(companyId, 1, kActForMask);
}

bool MayActForTrader(const CClientTradingDB& database, int32_t userId)
{
    return database.GetPermissions().HasUserPermission(userId, kActForMask);
}
