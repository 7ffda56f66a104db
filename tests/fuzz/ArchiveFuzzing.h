#pragma once
// What the fuzz targets of workbook records share: a relocator that keeps
// account ids as plain 32-bit values, and a memory stream that says it is a
// file of a given length (0: no file), which bounds the counts a record may
// announce.

#include <cstdint>
#include <utility>
#include <vector>

#include "app/shell/WorkbookServices.h"
#include "platform/framework/Archive.h"

namespace fuzzarchive
{
class CPlainRelocator : public IAccountRelocator
{
public:
    bool SerializeAccountId(platform::Archive& archive, int32_t& accountId, const CSerializationContext&) override
    {
        if (archive.IsStoring())
            archive << accountId;
        else
            archive >> accountId;
        return true;
    }
};

class CFileLengthStream : public platform::MemoryStream
{
public:
    CFileLengthStream(std::vector<uint8_t> bytes, uint64_t length)
        : platform::MemoryStream(std::move(bytes)), m_length(length)
    {
    }
    uint64_t GetFileLength() const override { return m_length; }

private:
    uint64_t m_length;
};
}
