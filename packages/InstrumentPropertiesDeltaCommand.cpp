#include "packages/InstrumentPropertiesDeltaCommand.h"

#include "packages/OwnBody.h"
#include "records/BlobArchive.h"
#include "records/InstrumentPropertiesSerializers.h"

using namespace CorePackageTypes;

namespace InstrumentProperties
{
namespace
{
const CSerializer<CCollectionDelta>& DeltaSerializer(const CBlobField& blob)
{
    const CSerializerContainer* serializers = blob.GetSerializerContainer();
    if (!serializers)
        throw XSerializerException();
    return serializers->GetTyped<CCollectionDelta>(CollectionDeltaTypeId);
}
}

CDeltaCommand::CDeltaCommand(std::unique_ptr<CCollectionDelta> delta)
    : CPackage(kFamily, kTypeId), m_delta(delta ? std::move(delta) : std::make_unique<CCollectionDelta>())
{
}

CDeltaCommand::CDeltaCommand(const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                             const int32_t& encoding)
    : CPackage(kFamily, kTypeId), m_delta(std::make_unique<CCollectionDelta>())
{
    if (!ReadOwnBody(body, length, serializers, encoding, [this](CBlobField& blob) {
            CBlobField::CReadableBloblet section(blob);
            return section.IsValid() && DeltaSerializer(blob).Read(*m_delta, blob);
        }))
        throw XBadPackageData();
}

CDeltaCommand::CDeltaCommand(const CDeltaCommand& other)
    : CPackage(other), m_delta(std::make_unique<CCollectionDelta>(*other.m_delta))
{
}

CDeltaCommand::~CDeltaCommand() = default;

CPackagePtr CDeltaCommand::Clone() const
{
    return AdoptPackage<CPackage>(new CDeltaCommand(*this));
}

bool CDeltaCommand::Serialise(CYouLaterAllocator& allocator, uint32_t& length, CSerializerContainer& serializers,
                              const int32_t& encoding)
{
    length = 0;
    CBlobField measure(&serializers, encoding);
    uint32_t size = 0;
    try
    {
        size = 4 + DeltaSerializer(measure).GetSize(measure, *m_delta);
    }
    catch (const CBlobArchive::XBadBlob&)
    {
        return false;
    }
    return SerialiseOwnBody(
        allocator, length, serializers, encoding, [size](const CBlobField&) { return size; },
        [this](CBlobField& blob) {
            CBlobField::CWritableBloblet section(blob);
            return section.IsValid() && DeltaSerializer(blob).Write(*m_delta, blob);
        });
}
}
