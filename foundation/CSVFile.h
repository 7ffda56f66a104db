#pragma once
// Comma-separated rows over a text file (any of its encodings). Text fields
// are written quoted with inner quotes doubled, numbers bare; every row ends
// with a line feed. A row holds at most 255 fields on reading (256 with the
// empty field after the last one), and the writer refuses rows the reader
// would refuse.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/TextFile.h"

struct SYSTEMTIME;

class CCSVFile : public kx::file::CTextFile
{
public:
    // ReadRow results.
    static constexpr int kNoRow = 0;
    static constexpr int kRow = 1;
    static constexpr int kBadRow = 2;
    static constexpr uint32_t kMaxFields = 256;

    CCSVFile();
    ~CCSVFile() override;

    bool OpenRead(const std::wstring& fileName, uint32_t share, const platform::SecurityAttributes* security,
                  uint32_t disposition, uint32_t flagsAndAttributes, uint32_t encoding);
    bool OpenWrite(const std::wstring& fileName, uint32_t share, const platform::SecurityAttributes* security,
                   uint32_t disposition, uint32_t flagsAndAttributes, uint32_t encoding);
    // A new file beside fileName that CommitReplacing moves over it.
    bool OpenWriteReplacing(const std::wstring& fileName, uint32_t encoding, bool ownerOnly = false);

    // Reads and splits the next line: kNoRow when no line could be read or it
    // is empty, kRow for a row, kBadRow for a malformed line or too many
    // fields.
    int ReadRow();
    // The next line unsplit; the field count becomes 0.
    bool ReadLine(std::wstring& line);
    bool SkipLines(uint32_t count);
    const std::wstring& GetCurrentLine() const noexcept { return m_currentLine; }
    uint32_t GetFieldCount() const noexcept { return m_fieldCount; }

    // False when the index is not below the number of fields held.
    bool GetField(uint32_t index, std::wstring& text) const;
    // Also requires a non-zero field count; trim removes whitespace on both
    // sides.
    bool GetField(uint32_t index, std::wstring& text, bool trim) const;
    bool GetFieldInt(uint32_t index, int32_t& value) const;
    bool GetFieldDouble(uint32_t index, double& value) const;
    bool GetFieldBinary(uint32_t index, std::unique_ptr<uint8_t[]>& bytes, uint32_t& size) const;
    bool GetFieldDateTime(uint32_t index, SYSTEMTIME& st) const;
    bool GetFieldTime(uint32_t index, int64_t& time) const;

    void BeginRow();
    // Adds empty fields up to index; false above 255.
    bool EnsureField(uint32_t index);
    bool SetField(uint32_t index, const wchar_t* text);
    bool SetField(uint32_t index, const std::wstring& text);
    // The index must exist already; the number is written bare.
    bool SetFieldInt(uint32_t index, int32_t value);
    bool SetFieldDouble(uint32_t index, double value, int decimals);
    bool SetFieldBinary(uint32_t index, const uint8_t* bytes, uint32_t size);
    bool SetFieldDateTime(uint32_t index, const SYSTEMTIME& st);
    bool SetFieldTime(uint32_t index, int64_t time);
    // Joins the fields with commas, adds a line feed and writes the line.
    bool WriteRow();

private:
    std::wstring m_currentLine;
    std::vector<std::wstring> m_fields;
    uint32_t m_fieldCount = 0;
};

// The text in double quotes with every quote doubled; returns its length.
size_t QuoteCsvField(const std::wstring& text, std::wstring& quoted);

// Field texts of a whole line held in memory.
class CCSVFieldList
{
public:
    const std::vector<std::wstring>& GetFields() const noexcept { return m_fields; }
    size_t GetCount() const noexcept { return m_fields.size(); }
    size_t GetTotalLength() const noexcept { return m_totalLength; }
    void Add(std::wstring text);
    void Clear() noexcept;

private:
    std::vector<std::wstring> m_fields;
    size_t m_totalLength = 0;
};

// Splits a whole text at commas with the file's quoting rules: only NUL ends
// the text, a closing quote must be followed by a comma or the end, and no
// empty field follows the last one. False, with the list emptied, for a
// malformed text.
bool SplitCsvLine(const std::wstring& line, CCSVFieldList& fields);
