#pragma once
// The windows' side of a trading session's prices: the window-side price of
// an instrument and side (a CZentryPrice over the trading tools below), the
// deal-volume entry that a price of a price-priority engine opens instead of
// the trade dialog, and the order of a side's prices; and the trading tools
// the window-side prices ask for: the modal price entry and deal-volume
// dialogs, the interactive sanity check and the user's order defaults.
// A read-only trader enters no orders: no entry dialog opens for one, from a
// menu or from a shortcut key alike.
// Window thread only.

#include "grid/objects/PriceEntryTools.h"
#include "trading/priceentry/PriceEntryDlg.h"
#include "session/SessionPriceWindows.h"
#include "trading/TradingPriceWindows.h"

#include <functional>

class CAppearanceSettings;
class CDefaultsData;
class CGeneralSettings;
class CKBShortcutMapper;
class CPriceColourSettings;
class CPriceEntryDlg;

class CPriceEntryWindowTools : public IPriceEntryTools
{
public:
    // What the tools read; each is asked when needed, and may give null
    // (no colours, no shortcut keys, no stored defaults).
    struct CServices
    {
        std::function<const CGeneralSettings&()> settings;
        std::function<const CPriceColourSettings*()> colours;
        std::function<const CKBShortcutMapper*()> shortcuts;
        std::function<CDefaultsData*()> defaults;
        // Runs a dialog made here (tests answer it); DoModal when unset.
        std::function<int(CPriceEntryDlg&)> run;
        // The appearance settings that colour the price edits (may give
        // null).
        std::function<const CAppearanceSettings*()> appearance;
    };

    explicit CPriceEntryWindowTools(CServices services);

    // A Trader Read Only user of the session enters no orders.
    static bool MayEnterOrders(Zentry::ServerConnection::COrdoSession& session);

    bool RunPriceEntryDialog(int32_t mode, CZentryPrice& price, void* parent, const void* context) override;
    bool RunDealVolumeDialog(CZentryPrice& price, void* parent) override;
    bool RunSanityCheck(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session,
                        bool autoMatchingEngine, const void* context) override;
    void ApplyOrderDefaults(CZQRecord& record, Zentry::ServerConnection::COrdoSession& session) override;
    // A trader's favourite broker of the instrument while it can still be
    // used, else the user's own company; no account.
    bool GetDefaultBrokerAccount(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& instrument,
                                 int32_t& brokerCompanyId, int32_t& accountId) override;

    // The failure code of the last sanity check (0 when it passed).
    int32_t GetLastFailureCode() const noexcept { return m_lastFailure; }

private:
    int Run(CPriceEntryDlg& dialog);
    CPriceEntryDlg::CColourings Colourings() const;

    CServices m_services;
    int32_t m_lastFailure = 0;
    CPriceEntryDlg* m_open = nullptr;
};

// The sessions' prices with their entry dialogs, over the trading layer's
// trade dialog and deal rules.
class CSessionPriceEntryWindows : public CTradingPriceWindows
{
public:
    CSessionPriceEntryWindows(IPriceEntryTools& tools, std::function<const CGeneralSettings&()> settings);

    std::unique_ptr<IPrice> MakePrice(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& instrument,
                                      int32_t side, const CZQRecord* record) override;
    // The deal-volume entry against the price.
    bool OpenNewOrderEntry(Zentry::ServerConnection::COrdoSession& session, void* parent,
                           const CZQRecord& price) override;
    bool SortsBefore(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& own,
                     const CZQRecord& other) override;
    bool AreAligned(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& own,
                    const CZQRecord& other) override;

private:
    IPriceEntryTools& m_tools;
    std::function<const CGeneralSettings&()> m_settings;
};
