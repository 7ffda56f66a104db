#pragma once
// The trade dialog: the prices a trade will deal (quantity mode) or the
// details of the one price (order mode), the quantity to deal (typed, or
// stepped through the chooser's achievable quantities), the company and
// trader (brokers and administrators), the broker company (traders on
// servers with brokers), the trading account, the own orders to withhold
// and the second confirmation. OK runs the trade executor. The executor
// belongs to the launcher and outlives the dialog. Window thread only.

#include "platform/gui/ImageList.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "records/InstLocator.h"
#include "settings/FavouriteTradingAccounts.h"
#include "settings/PersistableWindow.h"
#include "trading/dealentry/DealORDOActioner.h"
#include "ui/lists/CheckListBoxEx.h"
#include "ui/lists/KXListCtrl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CClientTradingDB;
class CCompanyTraderSelectionUI;
class CDoubleEditWnd;
class CWndOrdoNotifier;
class QComboBox;
class QListWidget;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CDealEntryDlg : public gui::CDialog, public IPersistableWindow
{
public:
    using CQuantity = CDealORDOActioner::CQuantity;
    using CPrice = CDealORDOActioner::CPrice;

    // Templates: a trader's, and a broker's or administrator's.
    static constexpr uint32_t kTraderTemplate = 109;
    static constexpr uint32_t kBrokerTemplate = 111;

    static constexpr int kLogoId = 1700;
    static constexpr int kDealListId = 1701;
    static constexpr int kSeparateDealsId = 1702;
    static constexpr int kQuantityLabelId = 1703;
    static constexpr int kQuantityId = 1704;
    static constexpr int kSpinId = 1705;
    static constexpr int kPriceLabelId = 1706;
    static constexpr int kPriceId = 1707;
    static constexpr int kOwnOrdersLabelId = 1708;
    static constexpr int kOwnOrdersId = 1709;
    static constexpr int kConfirmId = 1710;
    static constexpr int kErrorId = 1711;
    static constexpr int kAccountLabelId = 1712;
    static constexpr int kAccountId = 1713;
    static constexpr int kBrokerLabelId = 1714;
    static constexpr int kBrokerId = 1715;
    static constexpr int kCompanyLabelId = 1716;
    static constexpr int kCompanyId = 1717;
    static constexpr int kTraderLabelId = 1718;
    static constexpr int kTraderComboId = 1719;
    static constexpr int kTraderListLabelId = 1209;
    static constexpr int kTraderListId = 1720;

    static constexpr const wchar_t* kPartyError =
        L"Error: You cannot trade the selected orders(s) on behalf of this Company.";
    static constexpr const wchar_t* kBrokerMissingError = L"Error: Broker not selected";

    // Right 22 "Disable Double Confirm" at level 2 on every connected session.
    static bool IsDoubleConfirmDisabled(const Zentry::ServerConnection::COrdoSession& session);
    // A broker company must be named for trades on the instrument.
    static bool NeedsBroker(const Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator);
    // Positive, or one of the reserved ids -10 and -11.
    static bool IsValidBrokerId(int32_t id) noexcept;

    CDealEntryDlg(CDealORDOActioner& executor, Zentry::ServerConnection::COrdoSession& session, uint32_t templateId,
                  int armFlag, QWidget* parent);
    ~CDealEntryDlg() override;

    // IPersistableWindow: "Pos" and, in quantity mode, the deal list's
    // column widths by title.
    std::wstring GetPersistName() const override { return L"DealEntry"; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    bool CanRestorePlacement() const override { return false; }
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }

    // State, for the owner and the tests.
    bool IsArmed() const noexcept { return m_armed; }
    bool HasError() const noexcept { return m_error; }
    std::wstring GetErrorText() const;
    int32_t GetBrokerCompanyId() const noexcept { return m_brokerCompanyId; }
    // The own orders the user checked: (engine id, order id).
    using CWithheld = std::set<std::pair<uint32_t, int32_t>>;
    const CWithheld& GetRemembered() const noexcept { return m_withheld; }
    CKXListCtrl& GetDealList() noexcept { return m_dealList; }
    CCheckListBoxEx& GetOwnOrders() noexcept { return m_ownOrders; }
    // The key of an own orders' row; null for none.
    const CWithheld::value_type* GetOwnOrderKey(int row) const;
    CDoubleEditWnd* GetQuantityEdit() const noexcept { return m_quantity; }
    gui::CSpinButtonCtrl* GetSpin() const noexcept { return m_spin; }
    // One spin step (+1 up, -1 down), as the spin's arrows make it; true
    // when the quantity changed.
    bool OnQuantitySpin(int delta);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDestroy() override;

private:
    class CQuantitySpin;

    bool IsQuantityMode() const noexcept { return m_tradeMode == CDealORDOActioner::DealQuantity; }
    bool IsBrokerUser() const noexcept;
    bool NeedsBroker() const;
    const CClientTradingDB& Database() const;
    std::wstring Alias(int field) const;

    void SetUpTexts();
    void SetUpDealListColumns();
    void SetUpDetailsColumns();
    void InitQuantityEdit();
    void InitParties();
    void InitBrokerCombo();
    void FillAccountCombo();
    void LayoutGroups();

    void FillDealList();
    void FillOrderDetails();
    void RefreshDealList();
    void FillOwnOrders();
    // The executor's own orders by key, as it holds them now.
    std::map<CWithheld::value_type, const CZQRecord*> OwnOrdersByKey() const;
    void RefreshOwnOrderChecks();
    void OnOwnOrderCheck();
    void CollectWithholdList();

    CQuantity ReadQuantity() const;
    bool OnQuantityChanged();
    bool UpdateForQuantity(bool redrawList);
    void ShowPrice();
    void OnPartyChanged();
    bool Refresh(bool redrawList);
    void OnConfirmClicked();
    void Arm();
    void SetConfirmState(bool armed);
    void ShowError(const std::wstring& text);
    void ClearError();
    bool ValidateBroker();
    bool Validate();
    // Runs the step and reports the chooser's refusal (a time-out, too many
    // quantities, a quantity step that is not valid) like the launchers do;
    // false when it was refused.
    template <typename Step> bool Guarded(Step step);
    void ShowChooserRefusal(const std::wstring& text);

    std::wstring PriceText(const CPrice& shownValue) const;
    std::wstring QuantityText(const CQuantity& quantity) const;
    void SetQuantityText(const CQuantity& quantity);
    bool IsConfirmChecked() const;
    void SetConfirmChecked(bool checked);
    void EnableControl(int id, bool enable);
    QComboBox* Combo(int id) const;

    CDealORDOActioner& m_executor;
    Zentry::ServerConnection::COrdoSession& m_session;
    CInstLocator m_locator;
    int32_t m_targetSide;
    int32_t m_tradeMode;
    int m_armFlag;
    bool m_error = false;
    bool m_armed = false;
    bool m_doubleConfirmDisabled = false;
    bool m_needsBroker = false;
    int32_t m_brokerCompanyId = 0;
    CWithheld m_withheld;
    std::unique_ptr<CCompanyTraderSelectionUI> m_selection;
    std::unique_ptr<CWndOrdoNotifier> m_notifier;
    CFavouriteTradingAccounts m_favouriteAccounts;
    CKXListCtrl m_dealList;
    CCheckListBoxEx m_ownOrders;
    // The keys of the own orders listed, by row (a row's data is its index):
    // never the addresses of the executor's copies, which its refresh frees.
    std::vector<CWithheld::value_type> m_ownKeys;
    CDoubleEditWnd* m_quantity = nullptr;
    gui::CSpinButtonCtrl* m_spin = nullptr;
    gui::CBitmap m_logo;
    mutable gui::CWidgetWindowAccess m_access;
    bool m_filling = false;
};
