// The binary form of settings and workspace files over arbitrary bytes: a
// load never crashes and reads nothing beyond the file; what loads is saved
// and loads back with the same sections.
#include "settings/FileReader.h"
#include "settings/PersistableDataManager.h"
#include "tests/fuzz/MemoryFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// A private folder for the saved copies, removed at exit.
struct SaveFolder
{
    SaveFolder()
    {
        char pattern[] = "/tmp/fuzz-settings-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        path = pattern;
    }
    ~SaveFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

size_t CountRecords(const CPersistableDetails& record)
{
    size_t count = 1;
    for (size_t i = 0; i < record.GetChildCount(); ++i)
        count += CountRecords(*record.GetChildAt(i));
    return count;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file("fuzz-settings");
    static const SaveFolder folder;
    file.Fill(data, size);

    CPersistableDataManager manager(std::make_unique<CFileReader>(MemoryFile::Folder(), file.number, L""),
                                    CPersistableDataManager::kNeither);
    try
    {
        if (!manager.Load())
            return 0;
    }
    catch (const CReader::XInvalidReadOperation&)
    {
        return 0;
    }
    size_t records = 0;
    for (size_t i = 0; i < manager.GetSectionCount(); ++i)
    {
        const CPersistableDetails& section = *manager.GetSection(i);
        records += CountRecords(section);
        for (size_t v = 0; v < section.GetValueCount(); ++v)
            section.GetValueAt(v)->GetText();
    }
    if (records * 8 > size)
        std::abort();

    CPersistableDataManager copy(std::make_unique<CFileReader>(folder.path.wstring(), L"copy", L".cfg"),
                                 CPersistableDataManager::kNeither);
    for (size_t i = 0; i < manager.GetSectionCount(); ++i)
        copy.AddSection(std::make_unique<CPersistableDetails>(*manager.GetSection(i)));
    if (!copy.Save() || !copy.Load() || copy.GetSectionCount() != manager.GetSectionCount())
        std::abort();
    return 0;
}
