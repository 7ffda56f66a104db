#pragma once
// The window-side price object through which menus, the order book and grid
// interests edit a price: the edit dispatcher (add, update, delete, add
// prefilled from an existing order), the state changes firm, withhold and
// indicative, the defaults of a new price, the interactive sanity check
// before a submission and the failure box after it. It is the session's
// window-side price.
// Window thread only.

#include "grid/objects/FrontEndPrice.h"
#include "session/SessionPriceWindows.h"

#include <cstdint>
#include <string>

class CGeneralSettings;
class IPriceEntryTools;

class CZentryPrice : public CFrontEndPrice, public Zentry::ServerConnection::ISessionPriceWindows::IPrice
{
public:
    static constexpr const wchar_t* kWithdrawalRefused =
        L"Order withdrawal is not currently allowed on this instrument";
    // The caption of a failed submission's box.
    static constexpr const wchar_t* kSubmitFailedCaption = L"Server Error";

    CZentryPrice(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session, IPriceEntryTools& tools,
                 const CGeneralSettings& settings);
    CZentryPrice(const CInstLocator& instrument, int32_t side, Zentry::ServerConnection::COrdoSession& session,
                 IPriceEntryTools& tools, const CGeneralSettings& settings);
    ~CZentryPrice() override;

    // The dispatcher: the permission test of the kind first (kinds above 3
    // are refused); true when the dialog ended with OK, or when the deletion
    // was submitted.
    bool Edit(int32_t kind, void* parent, const void* context);
    bool Firm(void* parent);
    bool Withhold(void* parent);
    bool MakeIndicative(void* parent);
    // Moves the price to the state and submits the update; a refused
    // withdrawal says so over the parent.
    bool ChangeState(uint32_t state, void* parent);
    void ApplyDefaults(bool withAccount);
    // The new price's locator (the instrument's engine, no order) and owner.
    void PrepareNewPrice();
    // The state a new price starts in.
    uint32_t GetDefaultPriceState() const;
    bool SanityCheck(int32_t kind, const void* context);
    bool EditDealVolume(void* parent);
    // The sanity check, then the submission; a failure with a text is shown.
    bool Submit(int32_t kind, void* parent);
    // The same; a submission that succeeds gives the server's texts, if any,
    // as information.
    bool Submit(int32_t kind, void* parent, std::wstring& information);

    // The session's window-side price.
    bool Allows(int32_t code) const override { return IsActionAllowed(code); }
    bool Add(void* parent, const void* defaults) override { return Edit(PriceActionInsert, parent, defaults); }
    // The prefill already carries the joining rules the session applied.
    bool AddFrom(void* parent, const CZQRecord& prefill) override;
    bool Update(void* parent, const void* entryOptions) override
    {
        return Edit(PriceActionUpdate, parent, entryOptions);
    }
    bool Delete() override { return Edit(PriceActionDelete, nullptr, nullptr); }
    bool RequestState(uint32_t state, void* parent) override;
    // A withheld take-profit order goes back as one.
    bool CanReinstate() const override;
    bool InstrumentAllowsState(uint32_t state) const override;
    uint32_t GetDefaultInitialState() const override { return GetDefaultPriceState(); }
    void AddMenuItems(Zentry::ServerConnection::CSessionMenu& menu, bool shortForm) override;
    void AddCellMenuItems(Zentry::ServerConnection::CSessionMenu& menu, bool reduced) override;
    bool IsTradable(bool withWaivers) const override;

    // The result of the last sanity check.
    bool GetLastSanityCheck() const noexcept { return m_lastSanityCheck; }

private:
    bool HasExtendedFlags(uint32_t mask) const;
    bool IsAutoMatchingEngine() const;

    IPriceEntryTools& m_tools;
    const CGeneralSettings& m_settings;
    bool m_lastSanityCheck = false;
};
