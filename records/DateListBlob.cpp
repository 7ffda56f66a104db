#include "records/DateListBlob.h"

#include "foundation/DateList.h"
#include "records/BlobField.h"

namespace
{
constexpr std::uint8_t kPartialDateVersion = 1;
constexpr std::uint8_t kDateListVersion = 1;
// A section's length word and version byte.
constexpr std::uint32_t kSectionHeaderSize = 5;
}

bool WriteToBlob(CBlobField& blob, const CPartialDate& date)
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kPartialDateVersion) && blob.WriteSystemTime(date.GetDate()) &&
           blob.WriteFlags32(date.GetFlags());
}

bool ReadFromBlob(CBlobField& blob, CPartialDate& date)
{
    CBlobField::CReadableBloblet section(blob);
    std::uint8_t version = 0;
    SYSTEMTIME time;
    std::uint32_t flags = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < 1 || !blob.ReadSystemTime(time) ||
        !blob.ReadFlags32(flags))
        return false;
    date = CPartialDate(time, flags);
    return true;
}

std::uint32_t GetSerialisedSize(const CBlobField& blob, const CDateList& list)
{
    const auto count = static_cast<std::uint32_t>(list.GetDates().size());
    return kSectionHeaderSize + 4 + count * GetSerialisedSize(CPartialDate()) + blob.GetStringSize(list.GetSeparator());
}

bool WriteToBlob(CBlobField& blob, const CDateList& list)
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kDateListVersion) ||
        !blob.WriteUInt32(static_cast<std::uint32_t>(list.GetDates().size())))
        return false;
    for (const CPartialDate& date : list.GetDates())
        if (!WriteToBlob(blob, date))
            return false;
    return blob.WriteString(list.GetSeparator());
}

bool ReadFromBlob(CBlobField& blob, CDateList& list)
{
    CBlobField::CReadableBloblet section(blob);
    std::uint8_t version = 0;
    std::uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < 1 || !blob.ReadUInt32(count))
        return false;
    // Every date takes 25 bytes: a count beyond what remains is bad data.
    if (count > blob.GetRemaining() / GetSerialisedSize(CPartialDate()))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        CPartialDate date;
        if (!ReadFromBlob(blob, date))
            return false;
        list.GetDates().push_back(date);
    }
    std::wstring separator;
    if (!blob.ReadString(separator))
        return false;
    list.SetSeparator(separator);
    return true;
}
