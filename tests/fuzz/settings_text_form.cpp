// The comma-separated form of the tools-options file over arbitrary bytes: a
// load either reads sections or reports the corrupt file, never crashes.
#include "settings/CSVFileOptionsReader.h"
#include "settings/PersistableDataManager.h"
#include "tests/fuzz/MemoryFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file("fuzz-options");
    file.Fill(data, size);
    CPersistableDataManager manager(std::make_unique<CCSVFileOptionsReader>(file.Path()),
                                    CPersistableDataManager::kNeither);
    try
    {
        manager.Load();
    }
    catch (const CReader::XInvalidReadOperation& e)
    {
        if (std::wstring(e.GetMessage()) != CCSVFileOptionsReader::kCorruptFileMessage)
            std::abort();
        return 0;
    }
    for (size_t i = 0; i < manager.GetSectionCount(); ++i)
    {
        const CPersistableDetails& section = *manager.GetSection(i);
        for (size_t v = 0; v < section.GetValueCount(); ++v)
            section.GetValueAt(v)->GetText();
    }
    return 0;
}
