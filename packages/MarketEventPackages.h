#pragma once
// The market-event packages of family 3 with which the client fetches,
// inserts, deletes and re-statuses the server's market events, and learns
// the outcome of each request: 89 insert, 92 status update, 93 request, 94
// the events, 95 delete, 96 results. The server pushes 89, 92 and 95 on its
// own as well, whenever events change.
//
// Every body is one section: the package version 1, then the payload of the
// kind. A reader takes any version but 0 and skips what follows its payload;
// a count is followed by exactly that many elements, and a count of 0 or less
// reads none. A body that does not read raises XBadPackageData from the
// reading constructor, so nothing of it is delivered.

#include "packages/MarketEvent.h"
#include "packages/MarketEventResult.h"
#include "packages/TypedPackage.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CBlobField;
class CMarketEventPackageHandler;
class CSerializerContainer;

namespace CorePackageTypes
{
class INetPackageFactory;
}

// The body scheme the market-event packages share: the section, the
// package's version byte, the payload.
class CMarketEventBody
{
public:
    static constexpr uint8_t kVersion = 1;

    virtual ~CMarketEventBody() = default;

protected:
    CMarketEventBody() = default;
    CMarketEventBody(const CMarketEventBody&) = default;
    CMarketEventBody& operator=(const CMarketEventBody&) = default;

    virtual uint32_t GetPayloadSize(const CBlobField& blob) const = 0;
    virtual bool WritePayload(CBlobField& blob) const = 0;
    virtual bool ReadPayload(CBlobField& blob) = 0;

    // Exactly 5 + the payload's size from the allocator; false when a write
    // fails.
    bool SerialiseBody(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                       CSerializerContainer& serializers, int32_t encoding) const;
    // Raises CPackage::XBadPackageData when the section does not fit, the
    // version is 0, the payload does not read, or reading raised anything.
    void ReadBody(const uint8_t* data, uint32_t length, CSerializerContainer& serializers, int32_t encoding);
};

// A kind of family 3 with the shared body scheme. Its reading constructor
// calls ReadBody; a clone is a copy of the kind.
template <typename Kind, uint8_t TypeId>
class CMarketEventPackage : public CorePackageTypes::CTypedPackage<3, TypeId, CorePackageTypes::CPackage>,
                            public CMarketEventBody
{
public:
    CorePackageTypes::CPackagePtr Clone() const override
    {
        return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new Kind(static_cast<const Kind&>(*this)));
    }
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override
    {
        return SerialiseBody(allocator, length, serializers, encoding);
    }
};

// An id list as a payload: the count, then the ids in order.
uint32_t GetIdListSize(const std::vector<int32_t>& ids) noexcept;
bool WriteIdList(CBlobField& blob, const std::vector<int32_t>& ids);
bool ReadIdList(CBlobField& blob, std::vector<int32_t>& ids);

// 3/89: events inserted (sent with the one new event; pushed with every
// event the server inserted). A copy of the package shares its events.
class CInsertMarketEventsPackage : public CMarketEventPackage<CInsertMarketEventsPackage, 89>
{
public:
    using CEvents = std::vector<CMarketEventPtr>;

    CInsertMarketEventsPackage() = default;
    CInsertMarketEventsPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                               const int32_t& encoding)
    {
        ReadBody(data, length, serializers, encoding);
    }

    // Appends a copy of each event: the package owns its copies.
    void AddEvents(const CEvents& events);
    const CEvents& GetEvents() const noexcept { return m_events; }
    // Each event in order to OnMarketEventInserted.
    void DeliverTo(CMarketEventPackageHandler& handler) const;

protected:
    uint32_t GetPayloadSize(const CBlobField& blob) const override;
    bool WritePayload(CBlobField& blob) const override;
    bool ReadPayload(CBlobField& blob) override;

private:
    CEvents m_events;
};

// 3/92: statuses changed, as the ids given each status.
class CUpdateMarketEventStatusPackage : public CMarketEventPackage<CUpdateMarketEventStatusPackage, 92>
{
public:
    // Ascending status, ids ascending within each.
    using CStatusMap = std::map<int32_t, std::set<int32_t>>;
    static constexpr uint8_t kMapVersion = 1;

    CUpdateMarketEventStatusPackage() = default;
    CUpdateMarketEventStatusPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                                    const int32_t& encoding)
    {
        ReadBody(data, length, serializers, encoding);
    }

    // Puts the id into the set of the status.
    void Add(int32_t id, int32_t status);
    const CStatusMap& GetStatusMap() const noexcept { return m_statuses; }
    // Each (id, status) to OnMarketEventStatusChanged: statuses ascending,
    // ids ascending within a status.
    void DeliverTo(CMarketEventPackageHandler& handler) const;

protected:
    uint32_t GetPayloadSize(const CBlobField& blob) const override;
    bool WritePayload(CBlobField& blob) const override;
    // A status outside 0 to 3 fails; a status given twice keeps the later
    // group's ids.
    bool ReadPayload(CBlobField& blob) override;

private:
    CStatusMap m_statuses;
};

// An id list as the payload: 3/93 and 3/95.
template <typename Kind, uint8_t TypeId> class CMarketEventIdsPackage : public CMarketEventPackage<Kind, TypeId>
{
public:
    using CIds = std::vector<int32_t>;

    CIds& GetIds() noexcept { return m_ids; }
    const CIds& GetIds() const noexcept { return m_ids; }

protected:
    uint32_t GetPayloadSize(const CBlobField&) const override { return GetIdListSize(m_ids); }
    bool WritePayload(CBlobField& blob) const override { return WriteIdList(blob, m_ids); }
    bool ReadPayload(CBlobField& blob) override { return ReadIdList(blob, m_ids); }

private:
    CIds m_ids;
};

// 3/93: the request for market events; the client always sends it without
// ids, asking for all of them.
class CGetMarketEventsPackage : public CMarketEventIdsPackage<CGetMarketEventsPackage, 93>
{
public:
    CGetMarketEventsPackage() = default;
    CGetMarketEventsPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                            const int32_t& encoding)
    {
        ReadBody(data, length, serializers, encoding);
    }
};

// 3/95: events deleted (sent with the ids to delete; pushed with those the
// server deleted).
class CDeleteMarketEventsPackage : public CMarketEventIdsPackage<CDeleteMarketEventsPackage, 95>
{
public:
    CDeleteMarketEventsPackage() = default;
    CDeleteMarketEventsPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                               const int32_t& encoding)
    {
        ReadBody(data, length, serializers, encoding);
    }

    // Each id in order to OnMarketEventDeleted.
    void DeliverTo(CMarketEventPackageHandler& handler) const;
};

// 3/94: the answer to 3/93, the server's events by id. A copy of the
// package shares its events.
class CMarketEventsPackage : public CMarketEventPackage<CMarketEventsPackage, 94>
{
public:
    using CEventMap = std::map<int32_t, CMarketEventPtr>;
    static constexpr uint8_t kMapVersion = 1;

    CMarketEventsPackage() = default;
    CMarketEventsPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                         const int32_t& encoding)
    {
        ReadBody(data, length, serializers, encoding);
    }

    // Keyed by the event's own id; a later event of an id replaces the
    // earlier one.
    void AddEvent(const CMarketEventPtr& event);
    const CEventMap& GetEvents() const noexcept { return m_events; }

protected:
    uint32_t GetPayloadSize(const CBlobField& blob) const override;
    bool WritePayload(CBlobField& blob) const override;
    bool ReadPayload(CBlobField& blob) override;

private:
    CEventMap m_events;
};

// The outcome of a request, one pair per event: a first value the client
// keeps but never uses, and the result code (0 success).
class CMarketEventResultMessages
{
public:
    using CPair = std::pair<int32_t, MarketEventResult>;
    using CPairs = std::vector<CPair>;
    static constexpr uint8_t kVersion = 1;

    void Add(int32_t first, MarketEventResult code) { m_pairs.emplace_back(first, code); }
    const CPairs& GetPairs() const noexcept { return m_pairs; }

    // A section: version 1, the pair count, the pairs in order.
    uint32_t GetSerializedSize() const noexcept { return 9 + 8 * static_cast<uint32_t>(m_pairs.size()); }
    bool Write(CBlobField& blob) const;
    // Empties the list first; fails on a version 0.
    bool Read(CBlobField& blob);

private:
    CPairs m_pairs;
};

// 3/96: the results of an insert, status update or delete.
class CMarketEventResultsPackage : public CMarketEventPackage<CMarketEventResultsPackage, 96>
{
public:
    CMarketEventResultsPackage() = default;
    CMarketEventResultsPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                               const int32_t& encoding)
    {
        ReadBody(data, length, serializers, encoding);
    }

    CMarketEventResultMessages& GetResults() noexcept { return m_results; }
    const CMarketEventResultMessages& GetResults() const noexcept { return m_results; }

protected:
    uint32_t GetPayloadSize(const CBlobField&) const override { return m_results.GetSerializedSize(); }
    bool WritePayload(CBlobField& blob) const override { return m_results.Write(blob); }
    bool ReadPayload(CBlobField& blob) override { return m_results.Read(blob); }

private:
    CMarketEventResultMessages m_results;
};

// Registers every market-event package with the package factory, under
// family | id << 8, in this order: 3/89, 3/88, 3/90, 3/91, 3/92 to 3/96.
// The module's set-up of package kinds calls it once at start-up.
void RegisterMarketEventPackages(CorePackageTypes::INetPackageFactory& factory);
