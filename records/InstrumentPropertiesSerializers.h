#pragma once
// The serializers of the instrument-property types, each a stateless archive
// serializer: the record's fixed form (type id 1), record deltas (2),
// collection deltas (4), locators (5) and property commands (6, legacy and
// with the version GUID).

#include "records/InstLocator.h"
#include "records/NonDynamicSerializer.h"

namespace Serialization
{
class CSerializerRegistry;
}

namespace InstrumentProperties
{
class CRecord;
class CRecordDelta;
class CCollectionDelta;
class CCommandContent;
using CLocator = CInstLocator;

// Serializer type ids of the instrument-property types.
enum ESerializerTypeId : int32_t
{
    RecordTypeId = 1,
    RecordDeltaTypeId = 2,
    CollectionDeltaTypeId = 4,
    LocatorTypeId = 5,
    CommandTypeId = 6,
};

// Counts above this are refused: "MaximumSensibleContainerSize exceeded".
inline constexpr uint32_t kMaximumSensibleContainerSize = 0x20000000;

class CRecordNonDynamicSerializer : public CNonDynamicSerializer<CRecord>
{
public:
    static constexpr uint8_t kVersion = 20;
    void Serialize(CRecord& record, CBlobArchive& archive) const override;
    void Serialize(const CRecord& record, CBlobArchive& archive) const override;
};

class CRecordDeltaSerializer : public CNonDynamicSerializer<CRecordDelta>
{
public:
    void Serialize(CRecordDelta& delta, CBlobArchive& archive) const override;
    void Serialize(const CRecordDelta& delta, CBlobArchive& archive) const override;
};

class CLocatorSerializer : public CNonDynamicSerializer<CLocator>
{
public:
    void Serialize(CLocator& locator, CBlobArchive& archive) const override;
    void Serialize(const CLocator& locator, CBlobArchive& archive) const override;
};

class CCollectionDeltaSerializer : public CNonDynamicSerializer<CCollectionDelta>
{
public:
    void Serialize(CCollectionDelta& delta, CBlobArchive& archive) const override;
    void Serialize(const CCollectionDelta& delta, CBlobArchive& archive) const override;
};

class CLegacyInstPropsCommandSerializer : public IArchiveSerializer<CCommandContent>
{
public:
    void Serialize(CCommandContent& command, CBlobArchive& archive) const override;
    void Serialize(const CCommandContent& command, CBlobArchive& archive) const override;
};

class CInstPropsCommandWithVersionSerializer : public IArchiveSerializer<CCommandContent>
{
public:
    void Serialize(CCommandContent& command, CBlobArchive& archive) const override;
    void Serialize(const CCommandContent& command, CBlobArchive& archive) const override;
};

// The registrations of types 2, 4, 5 and 6 (6: the versioned form when the
// server lists capability 104, else the legacy one). Type 1, a compound type,
// is registered with the dynamic-record trampolines.
void RegisterSerializers(Serialization::CSerializerRegistry& registry);
}
