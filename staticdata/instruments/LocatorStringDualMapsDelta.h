#pragma once
// The change of one object index of an instrument collection (units,
// sequences or instrument types): copies of the objects added, the ids
// removed and, by id, the deltas of the objects changed.
//
// Blob form: a section holding the added objects (count, entries), the
// modified ones in ascending id (count, entries) and the removed ids (count,
// ids). Sequences are framed by the kind code 200 and their deltas by the
// sequence delta kind 0; instruments by their kind code (100, 300, 400) and
// their deltas by the delta kind (0, 1, 2). Reading creates each object and
// delta by its code; an unknown code fails the read.

#include "records/BlobField.h"
#include "staticdata/instruments/CountedLists.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeAtomicDelta.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeCombinationDelta.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/InstTypeSequentialDelta.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "staticdata/instruments/SequenceUserDefinedDelta.h"
#include "staticdata/instruments/Unit.h"
#include "staticdata/instruments/UnitDelta.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// How the objects and deltas of one kind are framed in a map delta.
template <typename T> struct CMapDeltaEntries;

template <> struct CMapDeltaEntries<CUnit>
{
    static uint32_t AddedSize(const CBlobField& blob, const CUnit& unit) { return unit.GetSerializedSize(blob); }
    static bool WriteAdded(CBlobField& blob, const CUnit& unit) { return unit.Write(blob); }
    static std::unique_ptr<CUnit> ReadAdded(CBlobField& blob)
    {
        auto unit = std::make_unique<CUnit>();
        return unit->Read(blob) ? std::move(unit) : nullptr;
    }
    static uint32_t DeltaSize(const CBlobField& blob, const CUnitDelta& delta) { return delta.GetSerializedSize(blob); }
    static bool WriteDelta(CBlobField& blob, const CUnitDelta& delta) { return delta.Write(blob); }
    static std::unique_ptr<CUnitDelta> ReadDelta(CBlobField& blob)
    {
        auto delta = std::make_unique<CUnitDelta>();
        return delta->Read(blob) ? std::move(delta) : nullptr;
    }
};

template <> struct CMapDeltaEntries<CSequence>
{
    static constexpr uint32_t kUserDefined = 200;
    static uint32_t AddedSize(const CBlobField& blob, const CSequence& sequence)
    {
        return 4 + sequence.GetSerializedSize(blob);
    }
    static bool WriteAdded(CBlobField& blob, const CSequence& sequence)
    {
        return blob.WriteUInt32(kUserDefined) && sequence.Write(blob);
    }
    static std::unique_ptr<CSequence> ReadAdded(CBlobField& blob)
    {
        uint32_t kind = 0;
        if (!blob.ReadUInt32(kind) || kind != kUserDefined)
            return nullptr;
        auto sequence = std::make_unique<CSequenceUserDefined>();
        return sequence->Read(blob) ? std::move(sequence) : nullptr;
    }
    static uint32_t DeltaSize(const CBlobField& blob, const CSequenceDelta& delta)
    {
        return 4 + delta.GetSerializedSize(blob);
    }
    static bool WriteDelta(CBlobField& blob, const CSequenceDelta& delta)
    {
        return blob.WriteInt32(delta.GetKind()) && delta.Write(blob);
    }
    static std::unique_ptr<CSequenceDelta> ReadDelta(CBlobField& blob)
    {
        int32_t kind = -1;
        if (!blob.ReadInt32(kind) || kind != CSequenceDelta::KindUserDefined)
            return nullptr;
        auto delta = std::make_unique<CSequenceUserDefinedDelta>();
        return delta->Read(blob) ? std::move(delta) : nullptr;
    }
};

template <> struct CMapDeltaEntries<CInstTypeBase>
{
    static uint32_t AddedSize(const CBlobField& blob, const CInstTypeBase& instrument)
    {
        return 4 + instrument.GetSerializedSize(blob);
    }
    static bool WriteAdded(CBlobField& blob, const CInstTypeBase& instrument)
    {
        return blob.WriteInt32(instrument.GetKind()) && instrument.Write(blob);
    }
    static std::unique_ptr<CInstTypeBase> ReadAdded(CBlobField& blob)
    {
        int32_t kind = 0;
        if (!blob.ReadInt32(kind))
            return nullptr;
        std::unique_ptr<CInstTypeBase> instrument;
        if (kind == CInstTypeBase::KindAtomic)
            instrument = std::make_unique<CInstTypeAtomic>();
        else if (kind == CInstTypeBase::KindSequential)
            instrument = std::make_unique<CInstTypeSequential>();
        else if (kind == CInstTypeBase::KindCombination)
            instrument = std::make_unique<CInstTypeCombination>();
        return instrument && instrument->Read(blob) ? std::move(instrument) : nullptr;
    }
    static uint32_t DeltaSize(const CBlobField& blob, const CInstTypeBaseDelta& delta)
    {
        return 4 + delta.GetSerializedSize(blob);
    }
    static bool WriteDelta(CBlobField& blob, const CInstTypeBaseDelta& delta)
    {
        return blob.WriteInt32(delta.GetDeltaKind()) && delta.Write(blob);
    }
    static std::unique_ptr<CInstTypeBaseDelta> ReadDelta(CBlobField& blob)
    {
        int32_t kind = -1;
        if (!blob.ReadInt32(kind))
            return nullptr;
        std::unique_ptr<CInstTypeBaseDelta> delta;
        if (kind == CInstTypeBaseDelta::DeltaAtomic)
            delta = std::make_unique<CInstTypeAtomicDelta>();
        else if (kind == CInstTypeBaseDelta::DeltaCombination)
            delta = std::make_unique<CInstTypeCombinationDelta>();
        else if (kind == CInstTypeBaseDelta::DeltaSequential)
            delta = std::make_unique<CInstTypeSequentialDelta>();
        return delta && delta->Read(blob) ? std::move(delta) : nullptr;
    }
};

template <typename Id, typename T, typename TDelta> class CLocatorStringDualMapsDelta
{
    using Entries = CMapDeltaEntries<T>;

public:
    using Added = std::vector<std::unique_ptr<T>>;
    using Removed = std::vector<Id>;
    using Modified = std::map<Id, std::unique_ptr<TDelta>>;

    CLocatorStringDualMapsDelta() = default;
    // Copies every object and delta.
    CLocatorStringDualMapsDelta(const CLocatorStringDualMapsDelta& other) : m_removed(other.m_removed)
    {
        for (const auto& object : other.m_added)
            m_added.push_back(object ? Copy(*object) : nullptr);
        for (const auto& [id, delta] : other.m_modified)
            m_modified.emplace(id, delta ? delta->Clone() : nullptr);
    }
    CLocatorStringDualMapsDelta& operator=(const CLocatorStringDualMapsDelta&) = delete;
    virtual ~CLocatorStringDualMapsDelta() = default;

    bool HasChanges() const noexcept { return !m_added.empty() || !m_removed.empty() || !m_modified.empty(); }

    Added& GetAdded() noexcept { return m_added; }
    const Added& GetAdded() const noexcept { return m_added; }
    Removed& GetRemoved() noexcept { return m_removed; }
    const Removed& GetRemoved() const noexcept { return m_removed; }
    Modified& GetModified() noexcept { return m_modified; }
    const Modified& GetModified() const noexcept { return m_modified; }

    uint32_t GetSerializedSize(const CBlobField& blob) const
    {
        uint32_t size = 16 + 4 * static_cast<uint32_t>(m_removed.size());
        for (const auto& object : m_added)
            if (object)
                size += Entries::AddedSize(blob, *object);
        for (const auto& [id, delta] : m_modified)
            if (delta)
                size += 4 + Entries::DeltaSize(blob, *delta);
        return size;
    }
    // Fails on an empty entry.
    bool Write(CBlobField& blob) const
    {
        CBlobField::CWritableBloblet section(blob);
        if (!section.IsValid() || m_added.size() > UINT32_MAX ||
            !blob.WriteUInt32(static_cast<uint32_t>(m_added.size())))
            return false;
        for (const auto& object : m_added)
            if (!object || !Entries::WriteAdded(blob, *object))
                return false;
        if (m_modified.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(m_modified.size())))
            return false;
        for (const auto& [id, delta] : m_modified)
            if (!delta || !blob.WriteUInt32(static_cast<uint32_t>(id)) || !Entries::WriteDelta(blob, *delta))
                return false;
        return Instruments::WriteIdList(blob, m_removed);
    }
    // Empties the three parts, then reads them; the first entry that does
    // not read (or carries an unknown code) fails the read.
    bool Read(CBlobField& blob)
    {
        m_added.clear();
        m_removed.clear();
        m_modified.clear();
        CBlobField::CReadableBloblet section(blob);
        uint32_t count = 0;
        if (!section.IsValid() || !blob.ReadUInt32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            auto object = Entries::ReadAdded(blob);
            if (!object)
                return false;
            m_added.push_back(std::move(object));
        }
        if (!blob.ReadUInt32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t id = 0;
            if (!blob.ReadUInt32(id))
                return false;
            auto delta = Entries::ReadDelta(blob);
            if (!delta)
                return false;
            m_modified.insert_or_assign(static_cast<Id>(id), std::move(delta));
        }
        return Instruments::ReadIdList(blob, m_removed);
    }

private:
    static std::unique_ptr<T> Copy(const T& object)
    {
        if constexpr (requires { object.Clone(); })
            return object.Clone();
        else
            return std::make_unique<T>(object);
    }

    Added m_added;
    Removed m_removed;
    Modified m_modified;
};
