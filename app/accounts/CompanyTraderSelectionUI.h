#pragma once
// The company and trader a broker or administrator enters orders and trades
// for: the entry dialogs host a company combo, a trader combo and a list of
// favourite traders ending in "<Other>", which opens the favourite selection
// dialog. This class drives those three controls.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "records/InstLocator.h"
#include "records/UserId.h"

class QComboBox;
class QListWidget;
class QWidget;
class CClientTradingDB;
class CFavouriteBroker;
class CFavouriteCompanies;
class IFavouritesAccount;

class CCompanyTraderSelectionUI
{
public:
    static constexpr const wchar_t* kInvalidBoth = L"Invalid Company Code and Trader Name";
    static constexpr const wchar_t* kInvalidCompany = L"Invalid Company Code";
    static constexpr const wchar_t* kInvalidTrader = L"Invalid Trader Name";

    // favourites may be null (no favourites list).
    CCompanyTraderSelectionUI(const CClientTradingDB& database, CFavouriteCompanies* favourites,
                              QComboBox& companies, QComboBox& traders, QListWidget& favouritesList, QWidget& host);
    CCompanyTraderSelectionUI(const CCompanyTraderSelectionUI&) = delete;
    CCompanyTraderSelectionUI& operator=(const CCompanyTraderSelectionUI&) = delete;
    virtual ~CCompanyTraderSelectionUI() = default;

    virtual bool Select(const CUserId& id) { return SetSelection(id.CompanyId(), id.UserId()); }
    // Stores the ids; for a broker or administrator also fills the company
    // combo, the trader combo and the favourites (true when all three
    // filled). False for any other user.
    virtual bool SetSelection(int32_t companyId, int32_t userId);
    // The favourite chosen in the list: its company and trader, or for
    // "<Other>" the favourite selection dialog (OK refills the list).
    virtual bool OnFavouriteChosen();
    // The favourites resolved against the database, then "<Other>", with the
    // current selection's entry selected.
    virtual bool FillFavourites();

    CUserId GetSelection() const { return CUserId(m_companyId, m_userId); }
    // The company combo's current item (fromList) or the item its typed text
    // matches: its traders fill the trader combo, the first selected. False,
    // with the trader text cleared, when nothing matches.
    bool OnCompanyChanged(bool fromList);
    // The trader combo's text names one of its traders.
    bool IsTraderValid() const;
    // Both combos again with the stored ids.
    bool Refill();
    // The typed company and trader as ids, stored as the selection; false
    // with the message when either names nothing.
    bool Validate(int32_t& companyId, int32_t& userId, std::wstring& message);
    // Selects the favourite of the validated company and trader, or none.
    void SelectMatchingFavourite();
    void RefreshTraders() { SelectMatchingFavourite(); }
    void EnableControls(bool enable);

protected:
    bool IsBrokerOrAdministrator() const;
    bool FillCompanies();
    bool FillTraders(int32_t companyId, int32_t selectedUserId);

    int32_t m_companyId = 0;
    int32_t m_userId = 0;
    const CClientTradingDB& m_database;
    CFavouriteCompanies* m_favourites;
    QComboBox& m_companies;
    QComboBox& m_traders;
    QListWidget& m_favouritesList;
    QWidget& m_host;
};

// The variant whose list box offers the broker companies the user may use
// for the entry's instrument instead of favourite traders.
class CBrokerTraderSelectionUI : public CCompanyTraderSelectionUI
{
public:
    // The host's label above the list box.
    static constexpr int kListLabel = 1209;
    // The entry dialogs' filler of the broker list: the broker companies the
    // user may use for the instrument, code as text and company id as item
    // data; true when one is listed.
    using CBrokerListFiller =
        std::function<bool(QListWidget& list, const CClientTradingDB& database, const CInstLocator& locator)>;

    // Sets the host's label to "Brokers:".
    CBrokerTraderSelectionUI(const CClientTradingDB& database, QComboBox& companies, QComboBox& traders,
                             QListWidget& brokers, const CInstLocator& locator, QWidget& host, int32_t brokerId,
                             CBrokerListFiller fillBrokers);

    // The base's, then the item of the broker, when there is one.
    bool SetSelection(int32_t companyId, int32_t userId) override;
    // The broker of the current item; false when none is current.
    bool OnFavouriteChosen() override;
    // The brokers for the instrument; the only one listed is chosen.
    bool FillFavourites() override;

    int32_t GetBrokerId() const noexcept { return m_brokerId; }

private:
    CInstLocator m_locator;
    int32_t m_brokerId;
    CBrokerListFiller m_fillBrokers;
};

// Which broker the user last chose for an instrument, and whether it can
// still be used.
class CFavouriteBrokerController
{
public:
    CFavouriteBrokerController(const CClientTradingDB& database, const IFavouritesAccount& account)
        : m_database(database), m_account(account)
    {
    }
    virtual ~CFavouriteBrokerController() = default;

    // 0 when the account has no favourite selection.
    int32_t GetFavouriteBroker(const CInstLocator& locator) const;
    std::wstring GetBrokerCode(int32_t brokerId) const;
    // None when there is no favourite broker.
    std::optional<std::wstring> GetFavouriteBrokerCode(const CInstLocator& locator) const;
    // A broker company of the database that the user has the broker right
    // for, and on a gateway server one mapped to the instrument (or the
    // first own company).
    bool IsFavouriteBrokerUsable(const CInstLocator& locator) const;

private:
    const CClientTradingDB& m_database;
    const IFavouritesAccount& m_account;
};

// Whom a broker or administrator may act for: a company whose company mask
// grants the acting bit, a trader whose user mask grants it.
inline constexpr uint32_t kActForMask = 0x10;
bool MayActForCompany(const CClientTradingDB& database, int32_t companyId);
bool MayActForTrader(const CClientTradingDB& database, int32_t userId);

// A company id that stands for a company: above 0, or one of the reserved
// ids -10 and -11.
bool IsCompanyIdInUse(int32_t companyId) noexcept;

// Sets the edit text of the combo to its current item's text, when it has
// one.
void CommitComboText(QComboBox& combo);
// The item the combo's edit text names, made current: an exact match
// ignoring case, else the only item that begins with the text. -1 when
// several begin with it (the text stays) or none does (the text is cleared).
int FindComboMatch(QComboBox& combo);
// The favourite brokers of the account's favourite selection, or null.
CFavouriteBroker* GetFavouriteBrokers(const IFavouritesAccount& account);
