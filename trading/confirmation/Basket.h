#pragma once
// The deal basket: other parties' prices from any number of servers,
// collected to be checked as a whole, locked against changes and dealt with
// one command, one multi-action package per server (or, with partial
// dealing, per run of plain prices, per implied price, or per price on an
// older server). Entries follow the servers' price changes and leave when
// their price changes, goes, or its instrument stops allowing basket
// trading. The one window (CBasketWindow) hears of every change. One per
// process; window thread only.

#include "trading/confirmation/BasketItem.h"

#include "session/ServerSubscriber.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <boost/intrusive_ptr.hpp>

class CBasketWindow;

namespace CoreActionTypes
{
class CMultiActionRecord;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CBasket : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr const wchar_t* kCaption = L"Deal Basket";
    static constexpr const wchar_t* kLabel = L"Zentry: Deal Basket";
    // The instrument property flags an entry needs.
    static constexpr uint64_t kTradeable = 0x1;
    static constexpr uint64_t kAllowBasketTrading = 0x10000;
    // From this server version partial dealing shares packages.
    static constexpr uint32_t kSharedPackagesVersion = 0x08010002;
    // The record flag of a package whose deals stand alone.
    static constexpr uint32_t kPartialPackage = 0x4;

    static constexpr const wchar_t* kAddLocked =
        L"Unable to add this price because your basket is locked.\nUnlock your basket and try again.";
    static constexpr const wchar_t* kRemoveLocked =
        L"Unable to remove this price because your basket is locked.\nUnlock your basket and try again.";
    static constexpr const wchar_t* kClearLocked =
        L"Unable to clear your basket because it is locked.\nUnlock your basket and try again.";
    static constexpr const wchar_t* kAlreadyThere = L"This price already exists in your basket.";
    static constexpr const wchar_t* kNoOrder = L"The Order does not exist.";
    static constexpr const wchar_t* kNotFirm = L"The order you are attempting to deal is not firm.";
    static constexpr const wchar_t* kNotTradable = L"This order is not tradable.";
    static constexpr const wchar_t* kNoBasketTrading = L"Basket trading on this Instrument is not permitted.";
    static constexpr const wchar_t* kNoCompanyInFocus =
        L"You must select a Company in Focus to use the Deal Basket feature.";
    static constexpr const wchar_t* kNoPermission = L"You do not have permission to deal this price.";
    static constexpr const wchar_t* kInvalidAccount = L" is not a valid Account.";
    static constexpr const wchar_t* kInvalidQuantity = L"This order has an invalid quantity.";
    static constexpr const wchar_t* kEmpty = L"There are no prices in the basket.";
    static constexpr const wchar_t* kManyServers =
        L"This basket contains orders from two or more servers. There is no guarantee that the entire basket "
        L"will be successfully dealt. Do you want to continue?";
    static constexpr const wchar_t* kDealt = L"Your Basket has successfully been dealt.";
    static constexpr const wchar_t* kDealFailed = L"The server has failed to deal one or more prices in your Basket. ";
    static constexpr const wchar_t* kChangedWhileAsked =
        L"Your Basket changed while you were asked, so none of it has been dealt. Check your Basket and deal it "
        L"again.";

    // The entry order: session key, then (for a session that is there)
    // instrument, side and the session's price ordering.
    class CEntryLess
    {
    public:
        explicit CEntryLess(const Zentry::ServerConnection::COrdoCollection* sessions) : m_sessions(sessions) {}
        bool operator()(const CBasketItem& a, const CBasketItem& b) const;

    private:
        const Zentry::ServerConnection::COrdoCollection* m_sessions;
    };
    // The entry as added, and the copy that accounts and dealing use.
    using CEntries = std::map<CBasketItem, CBasketItem, CEntryLess>;

    // What is sent to one server: one multi-action record and the entries of
    // its actions, one per action.
    struct CBasketPackage
    {
        int32_t sessionKey = 0;
        boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> record;
        std::vector<CBasketItem> entries;
    };

    // Subscribes to the collection.
    explicit CBasket(Zentry::ServerConnection::COrdoCollection& sessions);
    CBasket(const CBasket&) = delete;
    CBasket& operator=(const CBasket&) = delete;
    // Unsubscribes; the window is not told.
    ~CBasket() override;

    bool SetWindow(CBasketWindow* window);
    bool IsEmpty() const noexcept { return m_entries.empty(); }
    // The entry needs its price, session key, locator and quantity; the
    // dealing party is filled in here. Every refusal shows its reason.
    bool Add(CBasketItem entry);
    bool Remove(const CBasketItem& entry);
    bool Clear();
    // The first reason an entry cannot be dealt.
    bool ValidateEntry(const CBasketItem& entry, std::wstring& reason) const;
    bool ValidateAll(std::wstring& reason) const;
    void SetAccount(int32_t accountId);
    void Lock() noexcept { m_locked = true; }
    void Unlock() noexcept { m_locked = false; }
    bool IsLocked() const noexcept { return m_locked; }
    void SetPartialDealing(bool partial) noexcept { m_partialDealing = partial; }
    bool IsPartialDealing() const noexcept { return m_partialDealing; }
    // Deals every entry and shows the outcome.
    bool Deal();

    // Progress 6 and 7 end the entries of that session; 11 refreshes the
    // accounts. True.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnPriceInsert(Zentry::ServerConnection::COrdoSession&,
                       const std::shared_ptr<const CPriceInsAction>&) override
    {
        return true;
    }
    bool OnPriceUpdate(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<CPriceUpdAction>& update) override;
    bool OnPriceDelete(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceDelAction>& remove, const CZQRecord& record) override;
    bool OnDeal(Zentry::ServerConnection::COrdoSession&, const std::shared_ptr<const CDealConfirmAction>&) override
    {
        return true;
    }
    // Changed instrument properties drop the entries whose instrument no
    // longer trades in baskets. True.
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    const CEntries& GetEntries() const noexcept { return m_entries; }
    // The packages a deal would send, in order; false (nothing kept) when
    // an entry's session or live price is missing.
    bool BuildPackages(std::vector<CBasketPackage>& packages, int& serverCount) const;

private:
    void FillAggressor(CBasketItem& entry) const;
    bool CheckDealPermission(const CBasketItem& entry, std::wstring& reason) const;
    bool Execute(CBasketPackage& package);
    // After an entry left through a server event or a deal.
    void ApplyUnlockRule();
    void EraseChanged(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& price);
    const CZQRecord* FindLivePrice(const CBasketItem& entry) const;
    // The price copies of the entries, in entry order: a basket that
    // changed holds other ones.
    std::vector<std::shared_ptr<const CZQRecord>> EntryPrices() const;

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    CEntries m_entries;
    CBasketWindow* m_window = nullptr;
    bool m_locked = false;
    bool m_partialDealing = false;
};
