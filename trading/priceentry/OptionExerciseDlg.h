#pragma once
// The option exercise dialog: the quantity to exercise, for a broker or
// administrator the company and trader to exercise for (and whether to
// ignore the trading session's option exercise rule), the trading account
// where accounts are in use, and an explicit confirmation. Ticking the
// confirmation checks and locks the inputs; Exercise sends one option
// exercise action and waits for the server. The layout engine places the
// rows the user's type and the account rule show; the position is kept
// under "OptionExercise". Window thread only.

#include "foundation/TolerantDouble.h"
#include "platform/gui/ImageList.h"
#include "records/InstLocator.h"
#include "settings/PersistableWindow.h"
#include "trading/priceentry/OptionExercise.h"
#include "ui/layout/LayoutDialog.h"

#include <memory>
#include <string>

class CCompanyTraderSelectionUI;
class CClientTradingDB;
class CDoubleEditWnd;
class CKXSpinButtonCtrl;
class CWndOrdoNotifier;
class CFavouriteTradingAccounts;
class QComboBox;
class QListWidget;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class COptionExerciseDlg : public Layout::CLayoutDialog, public IPersistableWindow
{
public:
    static constexpr uint32_t kTemplateId = 335;
    static constexpr const wchar_t* kPersistName = L"OptionExercise";
    static constexpr const wchar_t* kPlacementKey = L"Pos";
    static constexpr int kLogo = 1000;
    static constexpr int kFrame = 1001;
    static constexpr int kQuantityCaption = 1002;
    static constexpr int kQuantity = 1003;
    static constexpr int kQuantitySpin = 1004;
    static constexpr int kCompanyCaption = 1005;
    static constexpr int kCompany = 1006;
    static constexpr int kTraderCaption = 1007;
    static constexpr int kTrader = 1008;
    static constexpr int kFavouritesCaption = 1009;
    static constexpr int kFavourites = 1010;
    static constexpr int kIgnoreSession = 1011;
    static constexpr int kAccountCaption = 1012;
    static constexpr int kAccount = 1013;
    static constexpr int kConfirm = 1014;
    static constexpr const wchar_t* kNoCompanyRights = L"Insufficient Company Permissions";
    static constexpr const wchar_t* kNoUserRights = L"Insufficient User Permissions";

    COptionExerciseDlg(const CInstLocator& instrument, Zentry::ServerConnection::COrdoSession& session,
                       QWidget* parent);
    ~COptionExerciseDlg() override;

    // The state the tests read.
    bool IsLocked() const noexcept { return m_locked; }
    const CTolerantDouble& GetQuantity() const noexcept { return m_quantity; }
    const COptionExerciseParties& GetParties() const noexcept { return m_parties; }
    bool ActsForOthers() const noexcept { return m_actsForOthers; }

    // The position: a 44-byte placement under "Pos", of which only the
    // top-left corner is applied.
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    bool CanRestorePlacement() const override { return false; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDestroy() override;
    Layout::CObjectPtr CreateLayout() override;

private:
    void SetupTexts();
    void SetupQuantity();
    void ShowOptionalRows();
    void SavePosition() override;
    void EnableInputs(bool locked);
    void OnConfirmClicked();
    bool ReadSelection();
    void FillAccounts();
    void Refuse(const std::wstring& text);
    QComboBox* Combo(int id) const;

    CInstLocator m_instrument;
    Zentry::ServerConnection::COrdoSession& m_session;
    CClientTradingDB& m_database;
    CTolerantDouble m_quantity{0, 7};
    COptionExerciseParties m_parties;
    COptionExerciseQuantityRules m_rules;
    bool m_actsForOthers = false;
    bool m_useAccounts = false;
    bool m_locked = false;
    std::wstring m_quantityCaption;
    CDoubleEditWnd* m_quantityEdit = nullptr;
    CKXSpinButtonCtrl* m_spin = nullptr;
    CFavouriteTradingAccounts* m_favouriteAccounts = nullptr;
    std::unique_ptr<CCompanyTraderSelectionUI> m_selection;
    std::unique_ptr<CWndOrdoNotifier> m_notifier;
    gui::CBitmap m_logo;
};

// Checks first: an error box captioned "Option Exercise Error" with the
// reason, or the dialog, modally.
void OpenOptionExercise(const CInstLocator& instrument, Zentry::ServerConnection::COrdoSession& session,
                        QWidget* parent);
