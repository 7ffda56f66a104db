#pragma once
// A manual deal typed in by a broker or an authorised trader: the deal is
// pre-filled for the instrument, shown in the deal editor in Add mode inside
// the manual deal dialog, and sent as one deal confirm action in a package
// labelled "Zentry: Manual Deal". A refused deal comes back in the dialog as
// the user left it. Window thread only.

#include "settings/PersistableWindow.h"
#include "trading/dealentry/DealPropertiesDlg.h"

#include <cstdint>
#include <memory>
#include <string>

class CClientTradingDB;
class CDealRecord;
class CInstLocator;
class CWndOrdoNotifier;

namespace CoreActionTypes
{
class CMultiActionRecord;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

// The manual deal dialog: the deal editor with the user's stored attribute
// defaults, its own position and the advanced options setting.
class CZentryManualDealDlg : public CDealPropertiesDlg, public IPersistableWindow
{
public:
    CZentryManualDealDlg(const CDealPropertiesModel::CInputs& inputs, IDealConfirmNotificationDlg& confirmation,
                         Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey, QWidget* parent);
    ~CZentryManualDealDlg() override;

    std::wstring GetPersistName() const override { return L"ManualDealEntry"; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    bool CanRestorePlacement() const override { return false; }

    int32_t GetAttributeDefaultsMode(const CDealRecord& deal) override;
    void ApplyAttributeDefaults(CDealRecord& deal) override;
    void SaveAttributeDefaults(const CDealRecord& deal) override;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    int32_t m_sessionKey;
    std::unique_ptr<CWndOrdoNotifier> m_notifier;
};

namespace Zentry::ManualDeals
{
// Applies the deal's stored attribute defaults for its side; a failure's
// text in a warning box over the window.
void ApplyManualDealAttributeDefaults(CDealRecord& deal, int32_t sessionKey, void* window);
// Stores the deal's attribute values as the defaults of its side when the
// reporting party's pane (the buyer's for side 1, else the seller's) has
// "Save As Defaults" ticked.
void SaveManualDealAttributeDefaults(const CDealRecord& deal, int32_t sessionKey, const CDealPropertiesDlg& dialog);

// Puts the deal into the package as one deal confirm action with the option
// flags, adjusted for servers before 0x08030000: an inserted deal takes its
// instrument's engine id as deal id (trade id 0), and any deal the flags
// 0x1C00.
void AddDealAction(CoreActionTypes::CMultiActionRecord& package, const CDealRecord& deal, uint32_t options,
                   const CClientTradingDB& database, uint32_t serverVersion);

class CManualDeal
{
public:
    static constexpr const wchar_t* kLabel = L"Zentry: Manual Deal";
    static constexpr uint32_t kCurrentDealVersion = 0x08030000;

    // Neither is owned.
    CManualDeal(const CClientTradingDB& database, const CInstLocator& locator)
        : m_database(database), m_locator(locator)
    {
    }

    // True when a deal was sent.
    bool Start(Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey, int32_t side, void* parent);
    bool ShowDialog(Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey, int32_t side,
                    CDealRecord& deal, uint32_t lockMask, bool firstTime, void* parent, uint32_t options,
                    bool keepTime);
    // False without a session, or with the session's or server's text.
    static bool Send(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession* session, std::wstring& error,
                     uint32_t options);

private:
    const CClientTradingDB& m_database;
    const CInstLocator& m_locator;
};
}
