#pragma once
// The program's registry of best bids and best asks: per server and
// instrument locator, a top-of-book calculator for every locator that some
// window asked for, kept current from the server events. Requests are
// counted and outlive the server's session; calculators exist only while the
// session does (connection progress 9 makes them, 10 drops them). It
// subscribes to the session collection when made and unsubscribes when
// destroyed. Window thread only.

#include "prices/registry/TopOfBookCalculator.h"
#include "records/InstLocator.h"
#include "session/ServerSubscriber.h"

#include <cstdint>
#include <map>
#include <memory>

class CSubscribedInstLoc;

class CTopOfBookRegistry : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    // A window's request: made or copied it adds one request for its server
    // and locator, destroyed it removes it.
    class CRequest
    {
    public:
        CRequest(CTopOfBookRegistry& registry, int32_t serverId, const CInstLocator& locator);
        CRequest(const CRequest& other);
        CRequest& operator=(const CRequest&) = delete;
        ~CRequest();

        int32_t GetServerId() const noexcept { return m_serverId; }
        const CInstLocator& GetInstLocator() const noexcept { return m_locator; }

    private:
        CTopOfBookRegistry& m_registry;
        int32_t m_serverId;
        CInstLocator m_locator;
    };

    explicit CTopOfBookRegistry(Zentry::ServerConnection::COrdoCollection& collection);
    ~CTopOfBookRegistry() override;
    CTopOfBookRegistry(const CTopOfBookRegistry&) = delete;
    CTopOfBookRegistry& operator=(const CTopOfBookRegistry&) = delete;

    void AddRequest(int32_t serverId, const CInstLocator& locator);
    void RemoveRequest(int32_t serverId, const CInstLocator& locator);
    // Side 1: the bid book; any other: the ask book; null without a
    // calculator for the locator.
    const CTopOfBookCalculator::CBook* GetTopOfBook(const Zentry::ServerConnection::COrdoSession& session,
                                                    const CInstLocator& locator, int32_t side) const;
    std::shared_ptr<CTopOfBookCalculator> FindCalculator(int32_t serverId, const CInstLocator& locator) const;

    bool OnPriceInsert(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceInsAction>& insert) override;
    bool OnPriceUpdate(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<CPriceUpdAction>& update) override;
    bool OnPriceDelete(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceDelAction>& remove, const CZQRecord& record) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

private:
    using CCalculators = std::map<CInstLocator, std::shared_ptr<CTopOfBookCalculator>>;

    void EnsureCalculator(int32_t serverId, const CInstLocator& locator);
    CTopOfBookCalculator* Find(int32_t serverId, const CInstLocator& locator) const;

    Zentry::ServerConnection::COrdoCollection& m_collection;
    std::map<int32_t, CCalculators> m_calculators;
    std::map<int32_t, std::map<CInstLocator, uint32_t>> m_requests;
};
