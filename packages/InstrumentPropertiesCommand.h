#pragma once
// The instrument-properties command (family 3, type id 35): a command name,
// property records and the version GUID of the property set. The client sends
// it as a query (a command with only its name) and receives it as the reply
// and as a push. Its body goes through the session's serializer of property
// commands, which writes the GUID after the records only when the server
// announced versioned commands.

#include "packages/Package.h"
#include "packages/PackageKey.h"
#include "records/InstrumentPropertiesCommandContent.h"

#include <cstdint>
#include <string>

namespace InstrumentProperties
{
class CCommand : public CorePackageTypes::CPackage, public CCommandContent
{
public:
    static constexpr uint8_t kFamily = 3;
    static constexpr uint8_t kTypeId = 35;
    static constexpr CorePackageTypes::PackageKey Key() noexcept { return {kFamily, kTypeId}; }

    // The read failure of this kind.
    class XBadPackageData : public CorePackageTypes::CPackage::XBadPackageData
    {
    };

    // An empty command: no records, no name, no data fields, a zero GUID.
    CCommand() : CPackage(kFamily, kTypeId) {}
    // A query: the command with its name only.
    explicit CCommand(std::wstring name);
    // Reads a received body through the session's command serializer; throws
    // XBadPackageData when it does not read (the records read so far go with
    // the half-made command).
    CCommand(const uint8_t* body, uint32_t length, CSerializerContainer& serializers, const int32_t& encoding);
    // Copies the name, the data fields, every record and the GUID.
    CCommand(const CCommand& other) : CPackage(other), CCommandContent(other) {}
    CCommand& operator=(const CCommand&) = delete;
    ~CCommand() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // False, sending nothing, when the command cannot be written (a null
    // record, a count beyond what a reader accepts).
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
};
}
