#pragma once
// A trading-server session's copy of its server's market events (scheduled,
// disabled, expired and template events), keyed by event id. It loads the
// whole set when the session starts (3/93 answered by 3/94), follows the
// inserts, deletes and status changes the server pushes, and is the way
// windows change events on the server: each request is a single query of
// the session answered by a results package (3/96), whose first failed
// result is raised. A request never changes the cache itself; the server
// pushes the change back.
//
// The session owns its cache alone: an empty one that never loads from its
// construction, then a loaded one from each start by a user who may see
// market events. Window thread only; loads and requests block it for their
// query.

#include "foundation/Exception.h"
#include "packages/MarketEventResult.h"
#include "packages/Package.h"
#include "session/SessionCaches.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <exception>
#include <map>

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class COrdoMarketEventsCache : public Zentry::ServerConnection::ISessionMarketEventsCache, private boost::noncopyable
{
public:
    // Market events came with servers of this version word.
    static constexpr uint32_t kFirstMarketEventsVersion = 0x08050008;

    // A request the server refused: the first failed result code, whose
    // text is the message.
    class Exception : public kx::_std_exception<std::exception>
    {
    public:
        explicit Exception(MarketEventResult code);
        MarketEventResult GetResultCode() const noexcept { return m_code; }

    private:
        MarketEventResult m_code;
    };

    // The empty cache that never loads.
    COrdoMarketEventsCache() noexcept = default;
    // Loads at once unless the session's server is older than market events;
    // a failed load throws the query's text.
    explicit COrdoMarketEventsCache(Zentry::ServerConnection::COrdoSession& session);

    bool IsMarketEventsSupported() const noexcept { return m_marketEventsSupported; }
    // The whole set afresh: emptied, then filled from the answer. Nothing
    // without a session or on an older server; a failed query throws and
    // leaves the cache as it was.
    void Load();

    // Requests, whatever the server's version; they throw the query's text,
    // or Exception for the first failed result.
    void InsertMarketEvent(const CMarketEventPtr& event) override;
    void DeleteMarketEvents(const CIds& ids) override;
    void DeleteMarketEvent(int32_t id) override;
    void UpdateMarketEventStatus(const CIds& ids, int32_t status) override;

    bool Contains(int32_t id) const override { return m_events.count(id) != 0; }
    CMarketEventPtr GetMarketEvent(int32_t id) const override;
    // An empty function raises boost::bad_function_call unless the cache is
    // empty.
    void ForEachMarketEvent(const CVisit& visit) const override;

    // What the server pushes. An inserted id already cached keeps the cached
    // event; a deleted or re-statused id not cached is ignored. A new status
    // is set on the cached event itself, so every holder of it sees it; a
    // status outside 0 to 3 is logged and leaves the event as it was.
    void OnMarketEventInserted(const CMarketEventPtr& event) override;
    void OnMarketEventDeleted(int32_t id) override;
    void OnMarketEventStatusChanged(int32_t id, int32_t status) override;

    // The templates the price menus offer (status 3, no targets), ascending
    // id, whatever the instrument.
    std::vector<CStartableEvent> GetStartableEvents(const CInstLocator& instrument) const override;

private:
    void CheckResults(CorePackageTypes::CPackage& request);

    Zentry::ServerConnection::COrdoSession* m_session = nullptr;
    std::map<int32_t, CMarketEventPtr> m_events;
    bool m_marketEventsSupported = true;
};
