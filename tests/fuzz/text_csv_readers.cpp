// Text files, CSV rows and archive line readers over arbitrary bytes.
#include "foundation/ArchiveReaderAbstract.h"
#include "foundation/CSVFile.h"
#include "platform/time/WinTime.h"
#include "tests/fuzz/MemoryFile.h"

#include <cstdio>
#include <string>

namespace
{
// One in-memory file, reached by name through /proc.

class NarrowReader : public CArchiveReaderAbstract
{
public:
    explicit NarrowReader(platform::ByteStream& file) : CArchiveReaderAbstract(file, platform::Archive::Mode::load)
    {
        SetStringReader(std::make_unique<CArchiveStringReaderT<char>>(GetArchive()));
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file("fuzz-text");
    file.Fill(data, size);

    CCSVFile csv;
    if (csv.OpenRead(file.Path(), platform::kFileShareRead, nullptr, platform::kOpenExisting,
                     platform::kFileAttributeNormal, kx::file::kEncodingNone))
    {
        for (int row = 0; row < 64 && !csv.IsEndOfFile(); ++row)
        {
            if (csv.ReadRow() != CCSVFile::kRow)
                continue;
            for (uint32_t i = 0; i < csv.GetFieldCount() && i < 8; ++i)
            {
                int32_t number;
                double value;
                SYSTEMTIME st;
                int64_t time;
                std::unique_ptr<uint8_t[]> bytes;
                uint32_t count;
                std::wstring text;
                csv.GetFieldInt(i, number);
                csv.GetFieldDouble(i, value);
                csv.GetFieldDateTime(i, st);
                csv.GetFieldTime(i, time);
                csv.GetFieldBinary(i, bytes, count);
                if (csv.GetField(i, text))
                {
                    CCSVFieldList list;
                    SplitCsvLine(text, list);
                }
            }
        }
        csv.Close();
    }

    kx::file::CTextFile text;
    if (text.Open(file.Path(), platform::kGenericRead, platform::kFileShareRead, nullptr, platform::kOpenExisting,
                  platform::kFileAttributeNormal, kx::file::kEncodingNone))
    {
        std::wstring all;
        if (text.ReadAll(all))
        {
            CCSVFieldList list;
            SplitCsvLine(all, list);
        }
    }

    for (int width = 0; width < 2; ++width)
    {
        platform::MemoryStream stream(data, size);
        std::unique_ptr<CArchiveReaderAbstract> reader;
        if (width)
            reader = std::make_unique<NarrowReader>(stream);
        else
            reader = std::make_unique<CArchiveReaderAbstract>(stream, platform::Archive::Mode::load);
        std::wstring line;
        for (int i = 0; i < 64 && reader->GetArchive().Remaining(); ++i)
            reader->ReadString(line);
    }
    return 0;
}
