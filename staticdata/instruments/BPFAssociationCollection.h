#pragma once
// The price format each broker uses for each instrument, with a default
// broker whose entries stand for the instrument's own price format: asked
// for a broker without an entry, the collection answers the default broker's.

#include "packages/BPFAssociation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CBlobField;
class CInstCollection;

class CBPFAssociationCollection
{
public:
    static constexpr uint8_t kVersion = 2;
    static constexpr int32_t kNoFormat = -1;

    // Visitor of the associations.
    class CBPFProcessor
    {
    public:
        virtual ~CBPFProcessor() = default;
        virtual void Process(uint32_t instrumentId, int32_t brokerId, int32_t priceFormatId) = 0;
    };
    // Appends every association it is shown to a list.
    class CBPFLoader : public CBPFProcessor
    {
    public:
        explicit CBPFLoader(std::vector<CBPFAssociation>& associations) : m_associations(associations) {}
        void Process(uint32_t instrumentId, int32_t brokerId, int32_t priceFormatId) override;

    private:
        std::vector<CBPFAssociation>& m_associations;
    };

    CBPFAssociationCollection() = default;
    CBPFAssociationCollection(const CBPFAssociationCollection&) = default;
    CBPFAssociationCollection& operator=(CBPFAssociationCollection other) noexcept;
    std::unique_ptr<CBPFAssociationCollection> Clone() const;
    void swap(CBPFAssociationCollection& other) noexcept;

    int32_t GetDefaultBrokerId() const noexcept { return m_defaultBrokerId; }
    void SetDefaultBrokerId(int32_t brokerId) noexcept { m_defaultBrokerId = brokerId; }
    // Adds the pair or overwrites its price format.
    void Set(uint32_t instrumentId, int32_t brokerId, int32_t priceFormatId);
    void SetDefault(uint32_t instrumentId, int32_t priceFormatId) { Set(instrumentId, m_defaultBrokerId, priceFormatId); }
    bool Exists(uint32_t instrumentId, int32_t brokerId) const;
    bool HasDefault(uint32_t instrumentId) const { return Exists(instrumentId, m_defaultBrokerId); }
    // The broker's entry, else the default broker's; -1 when neither exists.
    int32_t GetFormat(uint32_t instrumentId, int32_t brokerId) const;
    int32_t GetDefaultFormat(uint32_t instrumentId) const;
    // False when the pair is absent. An instrument left without pairs keeps
    // its (empty) entry.
    bool Remove(uint32_t instrumentId, int32_t brokerId);
    // Every association goes; the default broker stays.
    void Clear() noexcept { m_associations.clear(); }
    // Instruments ascending, brokers ascending within one.
    void ForEach(CBPFProcessor& processor) const;
    void ForEachOfInstrument(uint32_t instrumentId, CBPFProcessor& processor) const;

    // Section, version 2, pair count, each pair as an association section,
    // the default broker: 13 + 17 per pair.
    uint32_t GetSerializedSize(const CBlobField& blob) const noexcept;
    bool Write(CBlobField& blob) const;
    // Adds the pairs read (nothing is removed first); the pairs read before a
    // failure are applied too. The default broker is read from version 2 on.
    bool Read(CBlobField& blob);

    bool operator==(const CBPFAssociationCollection& other) const = default;

private:
    size_t CountPairs() const noexcept;

    std::map<uint32_t, std::map<int32_t, int32_t>> m_associations;
    int32_t m_defaultBrokerId = 0;
};

// What the trading database does whenever it loads or replaces the
// instrument collection: the default broker becomes the session's, every
// association goes, and each instrument's own price format becomes its
// default broker's entry.
void FillDefaultAssociations(CBPFAssociationCollection& associations, const CInstCollection& collection,
                             int32_t defaultBrokerId);
