#include "foundation/CSVFile.h"

#include "foundation/ValueText.h"
#include "platform/time/WinTime.h"

#include <charconv>
#include <cwctype>

namespace
{
constexpr size_t kNoPosition = std::wstring::npos;
constexpr int kSplitEnd = 0;
constexpr int kSplitField = 1;
constexpr int kSplitBad = 2;

// The two splitters: a file line ends at a line feed, NUL or 0xFFFF and a
// closing quote may be followed by a line feed; a text in memory ends only
// at NUL (or its end).
enum class SplitMode
{
    fileLine,
    wholeText,
};

bool EndsText(const std::wstring& line, size_t position, SplitMode mode)
{
    if (position >= line.size() || line[position] == L'\0')
        return true;
    return mode == SplitMode::fileLine && (line[position] == L'\n' || line[position] == static_cast<wchar_t>(0xFFFF));
}

// Takes one field from position; position moves to where the next field
// starts, or to kNoPosition when none follows.
int SplitField(const std::wstring& line, size_t& position, std::wstring& field, SplitMode mode)
{
    field.clear();
    if (position == kNoPosition || EndsText(line, position, mode))
        return kSplitEnd;
    if (line[position] == L',')
    {
        ++position;
        return kSplitField;
    }
    const bool quoted = line[position] == L'"';
    if (quoted)
        ++position;
    for (;;)
    {
        if (EndsText(line, position, mode))
            return kSplitField; // the next call ends the row
        const wchar_t ch = line[position];
        if (!quoted)
        {
            if (ch == L',')
            {
                ++position;
                return kSplitField;
            }
            if (ch == L'"')
                return kSplitBad;
        }
        else if (ch == L'"')
        {
            const size_t next = position + 1;
            if (next < line.size() && line[next] == L'"')
            {
                field += L'"';
                position += 2;
                continue;
            }
            if (next < line.size() && (line[next] == L',' || (mode == SplitMode::fileLine && line[next] == L'\n')))
            {
                position = next + 1;
                return kSplitField;
            }
            if (EndsText(line, next, SplitMode::wholeText) ||
                (mode == SplitMode::fileLine && line[next] == static_cast<wchar_t>(0xFFFF)))
            {
                position = kNoPosition;
                return kSplitField;
            }
            return kSplitBad;
        }
        field += ch;
        ++position;
    }
}

std::wstring Trimmed(const std::wstring& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::iswspace(static_cast<wint_t>(text[first])))
        ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}
}

CCSVFile::CCSVFile() { m_fields.reserve(kMaxFields); }

CCSVFile::~CCSVFile() = default;

bool CCSVFile::OpenRead(const std::wstring& fileName, uint32_t share, const platform::SecurityAttributes* security,
                        uint32_t disposition, uint32_t flagsAndAttributes, uint32_t encoding)
{
    m_fieldCount = 0;
    return Open(fileName, platform::kGenericRead, share, security, disposition, flagsAndAttributes, encoding);
}

bool CCSVFile::OpenWrite(const std::wstring& fileName, uint32_t share, const platform::SecurityAttributes* security,
                         uint32_t disposition, uint32_t flagsAndAttributes, uint32_t encoding)
{
    m_fieldCount = 0;
    return Open(fileName, platform::kGenericWrite, share, security, disposition, flagsAndAttributes, encoding);
}

bool CCSVFile::OpenWriteReplacing(const std::wstring& fileName, uint32_t encoding, bool ownerOnly)
{
    m_fieldCount = 0;
    return OpenReplacing(fileName, encoding, ownerOnly);
}

int CCSVFile::ReadRow()
{
    std::wstring line;
    if (!CTextFile::ReadLine(line))
        return kNoRow;
    m_currentLine = std::move(line);
    m_fields.clear();
    m_fieldCount = 0;
    size_t position = 0;
    std::wstring field;
    while (m_fieldCount < kMaxFields)
    {
        switch (SplitField(m_currentLine, position, field, SplitMode::fileLine))
        {
        case kSplitField:
            m_fields.push_back(field);
            ++m_fieldCount;
            break;
        case kSplitBad: return kBadRow;
        default:
            if (!m_fieldCount)
                return kNoRow;
            m_fields.emplace_back();
            ++m_fieldCount;
            return kRow;
        }
    }
    return kBadRow;
}

bool CCSVFile::ReadLine(std::wstring& line)
{
    m_fieldCount = 0;
    return CTextFile::ReadLine(line);
}

bool CCSVFile::SkipLines(uint32_t count)
{
    std::wstring line;
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadLine(line))
            return false;
    return true;
}

bool CCSVFile::GetField(uint32_t index, std::wstring& text) const
{
    if (index >= m_fields.size())
        return false;
    text = m_fields[index];
    return true;
}

bool CCSVFile::GetField(uint32_t index, std::wstring& text, bool trim) const
{
    if (!m_fieldCount || index >= m_fields.size())
        return false;
    text = trim ? Trimmed(m_fields[index]) : m_fields[index];
    return true;
}

bool CCSVFile::GetFieldInt(uint32_t index, int32_t& value) const
{
    std::wstring text;
    return GetField(index, text, true) && StringToInt(text, value);
}

bool CCSVFile::GetFieldDouble(uint32_t index, double& value) const
{
    std::wstring text;
    return GetField(index, text, true) && StringToDouble(text, value);
}

bool CCSVFile::GetFieldBinary(uint32_t index, std::unique_ptr<uint8_t[]>& bytes, uint32_t& size) const
{
    std::wstring text;
    return GetField(index, text) && HexTextToBytes(text, bytes, size);
}

bool CCSVFile::GetFieldDateTime(uint32_t index, SYSTEMTIME& st) const
{
    std::wstring text;
    return GetField(index, text, true) && ParseSpacedDateTime(text, st);
}

bool CCSVFile::GetFieldTime(uint32_t index, int64_t& time) const
{
    SYSTEMTIME st;
    return index < m_fieldCount && GetFieldDateTime(index, st) && LocalSystemTimeToCTime(st, time);
}

void CCSVFile::BeginRow()
{
    m_fields.clear();
    m_fieldCount = 0;
}

bool CCSVFile::EnsureField(uint32_t index)
{
    if (index < m_fieldCount)
        return true;
    if (index >= kMaxFields)
        return false;
    m_fields.resize(index + 1);
    m_fieldCount = index + 1;
    return true;
}

bool CCSVFile::SetField(uint32_t index, const wchar_t* text)
{
    return SetField(index, std::wstring(text ? text : L""));
}

bool CCSVFile::SetField(uint32_t index, const std::wstring& text)
{
    if (!EnsureField(index))
        return false;
    QuoteCsvField(text, m_fields[index]);
    return true;
}

bool CCSVFile::SetFieldInt(uint32_t index, int32_t value)
{
    if (index >= m_fieldCount)
        return false;
    m_fields[index] = std::to_wstring(value);
    return true;
}

bool CCSVFile::SetFieldDouble(uint32_t index, double value, int decimals)
{
    if (index >= m_fieldCount || decimals < 0 || decimals > 10)
        return false;
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return false;
    m_fields[index].assign(buffer, result.ptr);
    return true;
}

bool CCSVFile::SetFieldBinary(uint32_t index, const uint8_t* bytes, uint32_t size)
{
    if (size > INT32_MAX)
        return false;
    std::wstring text;
    BytesToHexText(bytes, static_cast<int>(size), text);
    return SetField(index, text);
}

bool CCSVFile::SetFieldDateTime(uint32_t index, const SYSTEMTIME& st)
{
    if (!EnsureField(index))
        return false;
    FormatQuotedSpacedDateTime(st, m_fields[index]);
    return true;
}

bool CCSVFile::SetFieldTime(uint32_t index, int64_t time)
{
    SYSTEMTIME st;
    CTimeToSystemTimeFields(time, st);
    return SetFieldDateTime(index, st);
}

bool CCSVFile::WriteRow()
{
    // A row of more fields than the reader takes would be written but never
    // read back.
    if (m_fields.size() < m_fieldCount || m_fieldCount >= kMaxFields)
        return false;
    std::wstring line;
    for (uint32_t i = 0; i < m_fieldCount; ++i)
    {
        if (i)
            line += L',';
        line += m_fields[i];
    }
    line += L'\n';
    return WriteString(line);
}

size_t QuoteCsvField(const std::wstring& text, std::wstring& quoted)
{
    std::wstring out;
    out.reserve(text.size() + 2);
    out += L'"';
    for (wchar_t ch : text)
    {
        if (ch == L'"')
            out += L'"';
        out += ch;
    }
    out += L'"';
    quoted = std::move(out);
    return quoted.size();
}

void CCSVFieldList::Add(std::wstring text)
{
    m_totalLength += text.size();
    m_fields.push_back(std::move(text));
}

void CCSVFieldList::Clear() noexcept
{
    m_fields.clear();
    m_totalLength = 0;
}

bool SplitCsvLine(const std::wstring& line, CCSVFieldList& fields)
{
    fields.Clear();
    size_t position = 0;
    std::wstring field;
    for (;;)
    {
        switch (SplitField(line, position, field, SplitMode::wholeText))
        {
        case kSplitField: fields.Add(field); break;
        case kSplitBad: fields.Clear(); return false;
        default: return true;
        }
    }
}
