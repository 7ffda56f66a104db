#pragma once
// The sheet of a workbook that holds a watch list: the instruments watched
// with their account, and the catalogue of columns the watch list view
// shows. The sheet keeps one top-of-book request per watched instrument and
// refreshes its columns when the account connects or its static data
// changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/BaseSheet.h"
#include "grid/watchlist/WatchListColumns.h"
#include "grid/watchlist/WatchListInstSet.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "session/Publisher.h"
#include "session/ServerSubscriber.h"

// What a watch list sheet needs of the sessions and the price services.
class IWatchListSheetServices
{
public:
    virtual ~IWatchListSheetServices() = default;
    // Where the sheet hears server events; null for none.
    virtual Zentry::CPublisher<Zentry::ServerConnection::COrdoSubscriber>* GetEventPublisher() = 0;
    // One request more (less) for the top of book of the account's
    // instrument.
    virtual void AddTopOfBookRequest(uint32_t accountKey, const CInstLocator& locator) = 0;
    virtual void RemoveTopOfBookRequest(uint32_t accountKey, const CInstLocator& locator) = 0;
    // The attribute columns of the account's session (empty without one):
    // name and kind (1 numbers, 2 dates, 0 other).
    virtual std::vector<CWatchListColumns::CAttribute> CollectAttributeColumns(uint32_t accountKey) = 0;
    // The price-summary fields for the account.
    virtual std::vector<CWatchListColumns::CField> GetSummaryFields(uint32_t accountKey) = 0;
    // Reads the set's instruments again.
    virtual void RefreshInstSet(CWatchListInstSet& set) { set.Refresh(); }
};

// The installed services (not owned; null removes them); returns the ones
// before. Without services a sheet keeps its data but asks for nothing.
IWatchListSheetServices* SetWatchListSheetServices(IWatchListSheetServices* services) noexcept;
IWatchListSheetServices* GetWatchListSheetServices() noexcept;

// One counted top-of-book request for an account's instrument, held as long
// as the value lives; the locator keeps its instrument subscribed.
class CTopOfBookSubscription
{
public:
    CTopOfBookSubscription(uint32_t accountKey, const CInstLocator& locator);
    CTopOfBookSubscription(const CTopOfBookSubscription& other);
    CTopOfBookSubscription& operator=(const CTopOfBookSubscription& other);
    ~CTopOfBookSubscription();

    uint32_t GetAccountKey() const noexcept { return m_accountKey; }
    const CInstLocator& GetLocator() const noexcept { return m_locator.Get(); }

private:
    CSubscribedInstLoc m_locator;
    uint32_t m_accountKey;
    IWatchListSheetServices* m_services;
};

class CWatchListSheet : public CBaseSheet,
                        public IWatchListInstSetListener,
                        public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr const char* kClassTag = "CWatchListSheet";
    static constexpr uint32_t kVersion = 1;
    static constexpr int32_t kAccountConnectedProgress = 11;

    CWatchListSheet();
    explicit CWatchListSheet(uint32_t id);
    ~CWatchListSheet() override;

    // The "CWatchListSheet" tag (version 1; a stream without class tags
    // cannot hold one), the base part, the columns and the instrument set.
    void Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                   CSerializationContext& context) override;
    CBaseSheet* FindByName(const std::wstring& name) override { return GetName() == name ? this : nullptr; }
    CBaseSheet* FindById(uint32_t id) override { return GetId() == id ? this : nullptr; }
    ESheetType GetSheetType() const override { return WatchListSheet; }

    void OnInstSetChanged() override;
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    CWatchListColumns& GetColumns() noexcept { return *m_pColumns; }
    CWatchListInstSet& GetInstSet() noexcept { return *m_pInstSet; }
    uint32_t GetSetAccount() const noexcept { return m_pInstSet->GetAccountKey(); }
    const std::vector<CTopOfBookSubscription>& GetSubscriptions() const noexcept { return m_subscriptions; }

    void RefreshColumns();

private:
    void InitInstSet();
    void RebuildTopOfBookSubscriptions();

    std::unique_ptr<CWatchListColumns> m_pColumns;
    std::unique_ptr<CWatchListInstSet> m_pInstSet;
    std::vector<CTopOfBookSubscription> m_subscriptions;
    Zentry::CPublisher<Zentry::ServerConnection::COrdoSubscriber>* m_pEventPublisher = nullptr;
};
