#include "settings/CSVFileOptionsReader.h"

#include <cerrno>
#include <limits>
#include <memory>

#include "settings/PersistableDataManager.h"

namespace
{
[[noreturn]] void ThrowCorrupt()
{
    throw CReader::XInvalidReadOperation(CCSVFileOptionsReader::kCorruptFileMessage);
}

// A row can hold neither of the line ends: they become blanks.
std::wstring OneLine(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L'\n' || c == L'\r')
            c = L' ';
    return text;
}

// Every value is written as its text, up to its first zero unit.
std::wstring ValueText(const CPersistableValue& value)
{
    std::wstring text = value.GetText();
    const size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos)
        text.resize(zero);
    return OneLine(std::move(text));
}
}

CCSVFileOptionsReader::CCSVFileOptionsReader(std::wstring path) : m_readPath(path), m_writePath(std::move(path)) {}

CCSVFileOptionsReader::CCSVFileOptionsReader(std::wstring readPath, std::wstring writePath)
    : m_readPath(std::move(readPath)), m_writePath(std::move(writePath))
{
}

bool CCSVFileOptionsReader::Load(CPersistableDataManager& manager)
{
    if (!m_file.OpenRead(m_readPath, platform::kFileShareRead, nullptr, platform::kOpenExisting,
                         platform::kFileAttributeNormal, kx::file::kEncodingUtf16))
        return false;
    struct Closer
    {
        CCSVFile& file;
        ~Closer() { file.Close(); }
    } closer{m_file};

    int32_t format = 0;
    if (m_file.ReadRow() != CCSVFile::kRow || !m_file.GetFieldInt(0, format) || format != 1)
        return true;
    int32_t count = 0;
    if (m_file.ReadRow() != CCSVFile::kRow || !m_file.GetFieldInt(1, count))
        return true;
    if (count < 0)
        ThrowCorrupt();
    for (int32_t i = 0; i < count; ++i)
    {
        const int row = m_file.ReadRow();
        if (row == CCSVFile::kBadRow)
            ThrowCorrupt();
        std::wstring name;
        if (row != CCSVFile::kRow || !m_file.GetField(0, name))
        {
            // The sections the count promises beyond the end of the file
            // are not there: nothing more can be read.
            if (m_file.IsEndOfFile())
                break;
            continue;
        }
        auto section = std::make_unique<CPersistableDetails>(name);
        ReadBody(*section, 0);
        manager.AddSection(std::move(section));
    }
    return true;
}

void CCSVFileOptionsReader::ReadBody(CPersistableDetails& record, int depth)
{
    // The child count stands in the record's own name row.
    int32_t children = 0;
    if (!m_file.GetFieldInt(1, children) || children < 0)
        ThrowCorrupt();
    if (children && depth >= kMaxDepth)
        ThrowCorrupt();
    for (int32_t i = 0; i < children; ++i)
    {
        std::wstring name;
        if (m_file.ReadRow() != CCSVFile::kRow || !m_file.GetField(0, name))
            ThrowCorrupt();
        auto child = std::make_unique<CPersistableDetails>(name);
        ReadBody(*child, depth + 1);
        record.AddChild(std::move(child));
    }
    std::wstring key;
    int32_t values = 0;
    if (m_file.ReadRow() != CCSVFile::kRow || !m_file.GetField(0, key) || key != kDetailCountKey ||
        !m_file.GetFieldInt(1, values) || values < 0)
        ThrowCorrupt();
    for (int32_t i = 0; i < values; ++i)
    {
        if (m_file.ReadRow() != CCSVFile::kRow || !m_file.GetField(0, key))
            ThrowCorrupt();
        std::wstring text;
        m_file.GetField(1, text);
        record.SetString(key, text);
    }
}

bool CCSVFileOptionsReader::WriteRow(const std::wstring& first, const std::wstring& second)
{
    m_file.BeginRow();
    return m_file.SetField(0, OneLine(first)) && m_file.SetField(1, second) && m_file.EnsureField(2) &&
           m_file.WriteRow();
}

bool CCSVFileOptionsReader::WriteRow(const std::wstring& first, int32_t second)
{
    m_file.BeginRow();
    return m_file.SetField(0, OneLine(first)) && m_file.EnsureField(2) && m_file.SetFieldInt(1, second) &&
           m_file.WriteRow();
}

bool CCSVFileOptionsReader::WriteRecord(const CPersistableDetails& record)
{
    if (record.GetChildCount() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        record.GetValueCount() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    if (!WriteRow(record.GetName(), static_cast<int32_t>(record.GetChildCount())))
        return false;
    for (size_t i = 0; i < record.GetChildCount(); ++i)
        if (!WriteRecord(*record.GetChildAt(i)))
            return false;
    if (!WriteRow(kDetailCountKey, static_cast<int32_t>(record.GetValueCount())))
        return false;
    for (const auto& [key, value] : record.GetValues())
    {
        if (!WriteRow(value.GetKey(), ValueText(value)))
            return false;
    }
    return true;
}

bool CCSVFileOptionsReader::Save(const CPersistableDataManager& manager)
{
    if (manager.GetSectionCount() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    if (!m_file.OpenWriteReplacing(m_writePath, kx::file::kEncodingUtf16))
        return false;
    m_file.BeginRow();
    bool written = m_file.EnsureField(1) && m_file.SetFieldInt(0, 1) && m_file.WriteRow() &&
                   WriteRow(kCountKey, static_cast<int32_t>(manager.GetSectionCount()));
    for (auto section = manager.GetSections().begin(); written && section != manager.GetSections().end(); ++section)
        written = WriteRecord(*section->second);
    if (written && m_file.CommitReplacing())
        return true;
    // Closing without committing drops the new file; the old one stays.
    const int error = errno;
    m_file.Close();
    errno = error;
    return false;
}
