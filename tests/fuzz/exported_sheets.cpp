// Exported-sheet files: the optional wide-string header and its version,
// then the sheet (played by the test fakes) imported into a workbook. A
// sheet that imports must export and import again.
#include "app/shell/ZentryDoc.h"
#include "tests/support/FakeWorkbookServices.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// A private folder for the file of each input, removed at exit.
struct Folder
{
    Folder()
    {
        // Memory-backed when the system has it: every export pushes its file
        // to the disk.
        const std::filesystem::path base =
            access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "exported-sheets-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static testsupport::FakeWorkbookServices services;
    static Folder folder;
    const std::filesystem::path input = folder.path / "input.sheet";
    if (FILE* file = std::fopen(input.c_str(), "wb"))
    {
        if (size && std::fwrite(data, 1, size, file) != size)
            std::abort();
        std::fclose(file);
    }
    CZentryDoc document;
    try
    {
        if (!document.ImportSheetFromFile(input.wstring()))
            std::abort();
    }
    catch (const platform::ArchiveError&)
    {
        return 0;
    }
    const std::filesystem::path output = folder.path / "output.sheet";
    document.ExportSheetToFile(0, output.wstring());
    CBaseSheet* again = document.ImportSheetFromFile(output.wstring());
    if (!again || again->GetName() != document.GetSheets().GetAt(0)->GetName())
        std::abort();
    return 0;
}
