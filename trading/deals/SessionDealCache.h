#pragma once
// A trading-server session's deal history: the deal cache (mode 0, current
// deals) or the deleted deal cache (mode 1). It keeps a deal-time ordered
// history loaded on demand from the server with "GET DEALS", extends it
// backwards when asked for an earlier time, applies every deal the server
// pushes, and keeps at most 10000 deals (the oldest go). Beside it, the
// confirmation list: the deals of its kind that await confirmation, loaded
// on first use. The history keeps one deal per deal locator.
//
// The session resets both caches at every start; the ticker windows read
// time ranges of the history, the post-deal information and voice deal
// confirmation read the confirmation lists.
// Window thread only; positions handed out stay valid until the next change.

#include "foundation/SystemTime.h"
#include "session/SessionCaches.h"
#include "session/SessionLocator.h"
#include "trading/deals/DealTimeline.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CDealRecord;

class CSessionDealCache : public Zentry::ServerConnection::ISessionDealCache
{
public:
    using CDealPtr = std::shared_ptr<const CDealRecord>;
    using CDealList = std::list<CDealPtr>;
    using CPosition = CDealTimeline::const_iterator;
    using CRange = std::pair<CPosition, CPosition>;

    enum EMode : int32_t
    {
        CurrentDeals = 0,
        DeletedDeals = 1,
    };

    // The deals that await confirmation, in deal-time order.
    class CConfirmationList
    {
    public:
        explicit CConfirmationList(int32_t mode) : m_mode(mode) {}
        // Forgets the deal of the record's locator; then keeps a copy of the
        // record when it awaits confirmation and its kind belongs to the
        // mode (Insert or Update for current deals, Delete for deleted).
        void Apply(const CDealRecord& deal);
        void Clear();
        int32_t GetLoaded() const noexcept { return m_loaded; }
        CDealPtr FindDeal(const CDealLocator& locator) const { return m_deals.FindDeal(locator); }
        size_t GetCount() const noexcept { return m_deals.size(); }

    private:
        friend class CSessionDealCache;
        int32_t m_loaded = 0;
        CDealTimeline m_deals;
        int32_t m_mode;
    };

    // Told of the deals a trim dropped, oldest first.
    class CTrimSubscriber
    {
    public:
        virtual ~CTrimSubscriber() = default;
        virtual void DealsTrimmed(const CDealList& removed, CSessionLocator connector) = 0;
    };

    static constexpr size_t kMostDeals = 10000;

    explicit CSessionDealCache(int32_t mode);
    ~CSessionDealCache() override;

    // The start of a session: the querier and connector are kept, the
    // history and the confirmation list emptied, nothing counts as loaded;
    // then Refresh. True.
    bool Reset(ClientConnection::IServerQuerier& querier, CSessionLocator connector) override;
    // With deals in the history, asks for the changes since the newest deal's
    // last update time. True.
    bool Refresh();
    // One "GET DEALS": a history load from the time (down to the horizon
    // when there is one), or the changes since the time; a failed query
    // changes nothing.
    void QueryDeals(const CSystemTime& time, bool refresh);
    // The query's reading of an answer (its deals in the answer's order):
    // a refresh applies them as pushed, last first; a history load adds
    // them; then the trim, and a load's horizon becomes the time.
    void TakeAnswer(const std::vector<std::shared_ptr<CDealRecord>>& deals, const CSystemTime& time, bool refresh);
    // The confirmation list load's reading of an answer.
    void TakeConfirmations(const std::vector<std::shared_ptr<CDealRecord>>& deals);
    // A pushed deal; see the .cpp for the rules. True when the cache took it.
    bool ApplyDeal(const CDealRecord& deal) override;
    // The deals from the first time to the second, loading older deals first
    // when the history does not reach back so far.
    CRange GetDeals(const CSystemTime& from, const CSystemTime& to);
    // Loaded on first use (again after a failed load).
    std::pair<CPosition, CPosition> GetConfirmationList();
    void SetTrimSubscriber(CTrimSubscriber* subscriber, bool add);
    // Keeps the newest count deals.
    void Trim(size_t count);
    // In the history, then in the confirmation list; nothing is loaded.
    std::shared_ptr<const CDealRecord> FindDeal(const CDealLocator& key) const override;
    std::vector<std::shared_ptr<const CDealRecord>> GetDealList() const override;

    int32_t GetMode() const noexcept { return m_mode; }
    // All-zero while nothing is loaded.
    const CSystemTime& GetHorizon() const noexcept { return m_horizon; }
    const CDealTimeline& GetHistory() const noexcept { return m_history; }
    const CConfirmationList& GetConfirmations() const noexcept { return m_confirmations; }

private:
    bool InsertIntoHistory(const CDealRecord& deal);

    CDealTimeline m_history;
    CSystemTime m_horizon;
    int32_t m_mode;
    ClientConnection::IServerQuerier* m_querier = nullptr;
    CSessionLocator m_connector;
    CConfirmationList m_confirmations;
    std::set<CTrimSubscriber*> m_trimSubscribers;
};
