#pragma once
// The one window of the deal basket: a row per basket entry (the user's
// side, account, parties for a broker, instrument, bid or ask, price,
// quantity and broker), the lock and partial-dealing check boxes, the
// trading account for the deal, and Deal, Remove and Clear. It hears of
// every change of the basket through CBasketWindow; an empty basket shows
// the "No Prices" row. Closing the window empties the basket and hides the
// window, which lives until the core module shuts down. Window thread only.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "settings/ColumnLayoutCodec.h"
#include "settings/PersistableWindow.h"
#include "trading/confirmation/Basket.h"
#include "trading/confirmation/BasketWindow.h"
#include "ui/layout/LayoutDialog.h"
#include "ui/lists/PersistableListControl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

namespace TrAcc
{
class CCompanyAccounts;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CDealBasketDlg : public CZentryCtrlTabSupport<Layout::CLayoutDialog>,
                       public CMwiTopLevelPopup,
                       public CBasketWindow,
                       public IPersistableWindow,
                       public CTopLevelAndFlashWindowDlgBase
{
public:
    static constexpr uint32_t kTemplateId = 136;
    static constexpr uint32_t kBigIconId = 2006;
    static constexpr int kListId = 1285;
    static constexpr int kLockId = 1298;
    static constexpr int kPartialId = 1369;
    static constexpr int kRemoveId = 1107;
    static constexpr int kSecondRemoveId = 1297;
    static constexpr int kDealId = 1299;
    static constexpr int kClearId = 1372;
    static constexpr int kAccountId = 1761;
    static constexpr int kAccountLabelId = 1567;
    static constexpr const wchar_t* kPersistName = L"DealBasket";
    static constexpr const wchar_t* kNoPrices = L"No Prices";
    static constexpr const wchar_t* kCannotExecute =
        L"This basket cannot be executed for the following reason/s:\n";
    static constexpr const wchar_t* kCloseQuestion =
        L"Closing the basket will remove all prices. Are you sure you want to close this basket?";

    // One entry's row: the entry, its price as it was when the row was made
    // and the name of its session's account.
    struct BasketRow
    {
        CBasketItem entry;
        std::unique_ptr<CZQRecord> price;
        std::wstring accountName;
    };

    // The window is made by Create (hidden); the basket and the collection
    // outlive it.
    CDealBasketDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions, CBasket& basket,
                   QWidget* parent);
    ~CDealBasketDlg() override;

    // The modeless window from its template, hidden; false when it cannot
    // be made.
    bool CreateWindow();
    // The basket the window shows and deals.
    CBasket& GetBasket() noexcept { return m_basket; }

    // CBasketWindow
    bool OnEntryAdded(const CBasketItem& entry) override;
    bool OnEntryRemoved(const CBasketItem& entry) override;
    bool ShowAll(const CBasketItem& entry) override;
    bool OnCleared() override;
    bool Activate() override;
    int ShowMessage(const std::wstring& text, const std::wstring& caption, uint32_t flags) override;
    int AskUser(const std::wstring& text, const std::wstring& caption, uint32_t flags) override;
    int ShowLocked() override;
    int ShowUnlocked() override;
    int Refresh() override;
    int RefreshAccounts() override;

    // IPersistableWindow: the placement, the list's columns and "OnTop".
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    void RestorePosition() override;
    void SavePosition() override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

    CPersistableListControl& GetList() noexcept { return m_list; }
    bool IsShowingNoPrices() const noexcept { return m_noPrices; }
    // Whether the account choice applies to the basket now.
    bool AccountListApplies() const;
    // The basket row a list row shows; null for the placeholder.
    const BasketRow* GetRow(int row) const;

protected:
    Layout::CObjectPtr CreateLayout() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using CRows = std::map<CBasketItem, std::unique_ptr<BasketRow>, CBasket::CEntryLess>;

    Zentry::ServerConnection::COrdoSession* FindSession(int32_t key) const;
    // The session's company accounts when the account choice applies.
    const TrAcc::CCompanyAccounts* ApplicableAccounts(Zentry::ServerConnection::COrdoSession*& session) const;
    void InsertRow(int index, BasketRow& row);
    void FillRow(int index, const BasketRow& row);
    void ShowNoPrices();
    void UpdateControls();
    void OnLock();
    void OnDeal();
    void OnRemove();
    void OnClear();
    void OnAccountChanged();
    void Close();
    bool IsLockChecked() const;
    QComboBox* AccountCombo() const;
    int ShowBox(const std::wstring& text, const std::wstring& caption, uint32_t flags);

    CBasket& m_basket;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    CRows m_rows;
    bool m_noPrices = true;
    QWidget* m_parent;
    CColumnLayoutCodec m_codec;
    CPersistableListControl m_list;
    mutable gui::CWidgetWindowAccess m_access;
};
