#include "packages/InstrumentPropertiesCommand.h"

#include "packages/OwnBody.h"
#include "records/BlobArchive.h"
#include "records/InstrumentPropertiesSerializers.h"

using namespace CorePackageTypes;

namespace InstrumentProperties
{
namespace
{
const CSerializer<CCommandContent>& CommandSerializer(const CBlobField& blob)
{
    const CSerializerContainer* serializers = blob.GetSerializerContainer();
    if (!serializers)
        throw XSerializerException();
    return serializers->GetTyped<CCommandContent>(CommandTypeId);
}
}

CCommand::CCommand(std::wstring name) : CPackage(kFamily, kTypeId)
{
    Name = std::move(name);
}

CCommand::CCommand(const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                   const int32_t& encoding)
    : CPackage(kFamily, kTypeId)
{
    if (!ReadOwnBody(body, length, serializers, encoding,
                     [this](CBlobField& blob) { return CommandSerializer(blob).Read(*this, blob); }))
        throw XBadPackageData();
}

CCommand::~CCommand() = default;

CPackagePtr CCommand::Clone() const
{
    return AdoptPackage<CPackage>(new CCommand(*this));
}

bool CCommand::Serialise(CYouLaterAllocator& allocator, uint32_t& length, CSerializerContainer& serializers,
                         const int32_t& encoding)
{
    length = 0;
    CBlobField measure(&serializers, encoding);
    uint32_t size = 0;
    try
    {
        size = CommandSerializer(measure).GetSize(measure, *this);
    }
    catch (const CBlobArchive::XBadBlob&)
    {
        return false;
    }
    return SerialiseOwnBody(
        allocator, length, serializers, encoding, [size](const CBlobField&) { return size; },
        [this](CBlobField& blob) { return CommandSerializer(blob).Write(*this, blob); });
}
}
