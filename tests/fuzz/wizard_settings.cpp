// The price sheet wizard's saved settings ("PSWDefaultSettings" with its
// period types and periods) and the cell attribute of a built sheet over
// arbitrary bytes; the first byte picks the record. A record either reads or
// fails with the archive's error, and what reads writes and reads back to
// the same bytes.
#include "app/shell/WorkbookServices.h"
#include "features/wizard/WizardSettings.h"
#include "features/wizard/WizardTopLevelAttribute.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace
{
using SettingsContext = CFixedRangeSerializationContext<1, 5, 2>;

// Accounts as their plain 32-bit ids.
class PlainAccountIds : public IAccountRelocator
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

template <typename T> std::vector<uint8_t> StoredWizardRecord(T& record)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    PlainAccountIds relocator;
    const SettingsContext saving;
    if constexpr (std::is_same_v<T, nsWorkbookWiz::CWizardSettings>)
        record.Serialize(relocator, archive, saving);
    else
        record.Serialize(archive);
    return stream.Bytes();
}

template <typename T> bool ReadWizardRecord(T& record, const uint8_t* data, size_t size)
{
    try
    {
        platform::MemoryStream stream(data, size);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        PlainAccountIds relocator;
        const SettingsContext loading(5);
        if constexpr (std::is_same_v<T, nsWorkbookWiz::CWizardSettings>)
            record.Serialize(relocator, archive, loading);
        else
            record.Serialize(archive);
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
    return true;
}

template <typename T> void RoundTripWizardRecord(const uint8_t* data, size_t size)
{
    T record;
    if (!ReadWizardRecord(record, data, size))
        return;
    const std::vector<uint8_t> written = StoredWizardRecord(record);
    T again;
    if (!ReadWizardRecord(again, written.data(), written.size()) || StoredWizardRecord(again) != written)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3)
    {
    case 0: RoundTripWizardRecord<nsWorkbookWiz::CWizardSettings>(data + 1, size - 1); break;
    case 1: RoundTripWizardRecord<nsWorkbookWiz::CSavedPeriodType>(data + 1, size - 1); break;
    default: RoundTripWizardRecord<nsWorkbookWiz::CWizardTopLevelAttribute>(data + 1, size - 1); break;
    }
    return 0;
}
