#include "records/SystemInfoReportBlob.h"

#include "foundation/SystemInfoReport.h"
#include "records/BlobField.h"

namespace
{
constexpr uint8_t kVersion = 1;
// Section length word, version byte and count word.
constexpr uint32_t kFixedSize = 9;
}

uint32_t GetBlobSize(const CSystemInfoReport& report, const CBlobField& blob)
{
    uint32_t size = kFixedSize;
    for (int index = 0; index < CSystemInfoReport::GetCount(); ++index)
        size += blob.GetStringSize(report.GetItem(index));
    return size;
}

bool WriteBlob(CBlobField& blob, const CSystemInfoReport& report)
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) ||
        !blob.WriteUInt32(static_cast<uint32_t>(CSystemInfoReport::GetCount())))
        return false;
    for (int index = 0; index < CSystemInfoReport::GetCount(); ++index)
        if (!blob.WriteString(report.GetItem(index)))
            return false;
    return true;
}

bool ReadBlob(CBlobField& blob, CSystemInfoReport& report)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(count))
        return false;
    const uint32_t texts = count < static_cast<uint32_t>(CSystemInfoReport::GetCount())
                               ? count
                               : static_cast<uint32_t>(CSystemInfoReport::GetCount());
    for (uint32_t index = 0; index < texts; ++index)
    {
        std::wstring text;
        if (!blob.ReadString(text))
            return false;
        report.SetItem(static_cast<int>(index), text);
    }
    return true;
}
