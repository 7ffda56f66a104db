#pragma once
// Helpers of the filter tests: hand-written archive bytes, reading and
// writing through framework archives (optionally over a stream that reports
// the length of a file), and a relocator that maps stored account ids.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/WorkbookServices.h"
#include "grid/interests/FilterMan.h"
#include "tests/grid/interests/ArchiveBytes.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

namespace filtertest
{
using CFilterContext = CFixedRangeSerializationContext<0, 1, 0>;

using FilterBytes = gridtest::ArchiveBytes;

// Bytes read from a file of the given length.
class FileLengthStream : public platform::MemoryStream
{
public:
    FileLengthStream(std::vector<uint8_t> bytes, uint64_t fileLength)
        : platform::MemoryStream(std::move(bytes)), m_fileLength(fileLength)
    {
    }
    uint64_t GetFileLength() const override { return m_fileLength; }

private:
    uint64_t m_fileLength;
};

// A filter manager read from its stored bytes.
inline void LoadManager(FilterMan& manager, IAccountRelocator& relocator, const std::vector<uint8_t>& bytes)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    CFilterContext context(1);
    manager.Serialize(relocator, archive, context);
}

template <typename T> std::vector<uint8_t> StoreFilterPart(T& part)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    part.Serialize(archive, CFilterContext());
    return stream.Bytes();
}

template <typename T> void LoadFilterPart(T& part, const std::vector<uint8_t>& bytes, uint64_t fileLength = 0)
{
    FileLengthStream stream(bytes, fileLength);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    part.Serialize(archive, CFilterContext(1));
}

// The read must fail with the workbook's bad-schema error.
inline void ExpectBadSchema(const std::function<void()>& read, const char* what = "")
{
    try
    {
        read();
        ADD_FAILURE() << "read: " << what;
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_EQ(error.GetCause(), platform::ArchiveError::Cause::badSchema) << what;
    }
}

// Stores account ids as they are; loading maps them through the table
// (ids not in it stay as stored). Fails for the ids it is told to.
class MappingRelocator : public IAccountRelocator
{
public:
    std::map<int32_t, int32_t> mapped;
    int32_t failing = INT32_MIN;

    bool SerializeAccountId(platform::Archive& archive, int32_t& accountId, const CSerializationContext&) override
    {
        if (archive.IsStoring())
        {
            if (accountId == failing)
                return false;
            archive << accountId;
            return true;
        }
        int32_t stored = 0;
        archive >> stored;
        const auto found = mapped.find(stored);
        accountId = found == mapped.end() ? stored : found->second;
        return true;
    }
};
}
