#include "packages/TSCommand.h"

namespace CorePackageTypes
{
namespace
{
// Section length, version, the integers and the doubles.
constexpr uint32_t kCommandFixedSize = 4 + 1 + 4 * CTSCommand::kIntegerSlots + 8 * CTSCommand::kDoubleSlots;
static_assert(kCommandFixedSize == 69);
}

CTSCommand::~CTSCommand() = default;

CPackagePtr CTSCommand::Clone() const
{
    return AdoptPackage<CPackage>(new CTSCommand(*this));
}

uint32_t CTSCommand::GetSerialisedSize() const
{
    uint32_t size = BaseSerialisedSize() + kCommandFixedSize + GetStringSize(Command);
    for (const std::wstring& text : StringArgs)
        size += GetStringSize(text);
    return size;
}

bool CTSCommand::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    if (!section.IsValid() || !WriteUInt8(kVersion) || !WriteString(Command))
        return false;
    for (int32_t value : IntegerArgs)
        if (!WriteInt32(value))
            return false;
    for (const std::wstring& text : StringArgs)
        if (!WriteString(text))
            return false;
    for (double value : DoubleArgs)
        if (!WriteDouble(value))
            return false;
    return true;
}

bool CTSCommand::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadString(Command))
        return false;
    for (int32_t& value : IntegerArgs)
        if (!ReadInt32(value))
            return false;
    for (std::wstring& text : StringArgs)
        if (!ReadString(text))
            return false;
    for (double& value : DoubleArgs)
        if (!ReadDouble(value))
            return false;
    return true;
}
}
