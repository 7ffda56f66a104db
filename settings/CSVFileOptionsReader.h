#pragma once
// The comma-separated text form of the tools-options file, a UTF-16 text file
// with one row a line and an empty field closing every row:
//   1,
//   "DataMgrOjectCount",<sections>,
// then each record as its name row ("<name>",<children>,), the rows of its
// children, its value count row ("DetailCount",<values>,) and one row per
// value ("<key>","<text>",). Every value is written and read as text.
//
// A file whose first two rows are not of that shape counts as empty; a record
// that breaks the shape (missing rows, counts that are not numbers or are
// negative, nesting deeper than 64 levels) makes the whole load fail with the
// corrupt-file message. Saving writes beside the target and moves the new
// file over it, so a save that fails keeps the old file.

#include <string>

#include "foundation/CSVFile.h"
#include "settings/Reader.h"

class CPersistableDetails;

class CCSVFileOptionsReader : public CReader
{
public:
    static constexpr const wchar_t* kCorruptFileMessage =
        L"The ToolsOptions.cfg file is corrupt.\nDefault values will be used.";
    static constexpr const wchar_t* kCountKey = L"DataMgrOjectCount";
    static constexpr const wchar_t* kDetailCountKey = L"DetailCount";
    static constexpr int kMaxDepth = 64;

    explicit CCSVFileOptionsReader(std::wstring path);
    CCSVFileOptionsReader(std::wstring readPath, std::wstring writePath);

    // False when the file does not open; true otherwise, also for a file that
    // counts as empty. Throws XInvalidReadOperation for a corrupt file.
    bool Load(CPersistableDataManager& manager) override;
    bool Save(const CPersistableDataManager& manager) override;
    std::wstring GetPath() const override { return m_readPath; }
    std::wstring GetWritePath() const override { return m_writePath; }

private:
    void ReadBody(CPersistableDetails& record, int depth);
    bool WriteRecord(const CPersistableDetails& record);
    bool WriteRow(const std::wstring& first, const std::wstring& second);
    bool WriteRow(const std::wstring& first, int32_t second);

    std::wstring m_readPath;
    std::wstring m_writePath;
    CCSVFile m_file;
};
