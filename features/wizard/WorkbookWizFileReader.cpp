#include "features/wizard/WorkbookWizFileReader.h"

#include <memory>
#include <utility>
#include <vector>

#include "foundation/FileUtility.h"
#include "foundation/TextUtility.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/Text.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
namespace
{
// The layout's lines over its UTF-16LE bytes.
class CLayoutLines
{
public:
    CLayoutLines(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_units(size / 2) {}

    // The next line without its line break; false at the end of the input.
    bool Next(std::wstring& line)
    {
        if (m_next >= m_units)
            return false;
        std::u16string units;
        while (m_next < m_units)
        {
            const char16_t unit = UnitAt(m_next++);
            if (unit == u'\n')
                break;
            if (unit == u'\r')
            {
                // The character after a carriage return belongs to the break.
                if (m_next < m_units)
                    ++m_next;
                break;
            }
            units.push_back(unit);
        }
        line = platform::FromUtf16(units);
        return true;
    }

private:
    char16_t UnitAt(size_t index) const
    {
        return static_cast<char16_t>(m_bytes[index * 2] | (m_bytes[index * 2 + 1] << 8));
    }

    const uint8_t* m_bytes;
    size_t m_units;
    size_t m_next = 0;
};

constexpr const wchar_t* kValueMarker = L"=\"";

// Whether one text occurs in a line, found in time in proportion to the
// line however much of the text each place of it begins to match: the table
// of how far the text's own prefixes fall back on a mismatch is made once for
// every line the text is looked for in. An empty text occurs in every line.
class CTextFinder
{
public:
    explicit CTextFinder(std::wstring text) : m_text(std::move(text)), m_fallBack(m_text.size(), 0)
    {
        for (size_t at = 1, matched = 0; at < m_text.size(); ++at)
        {
            while (matched > 0 && m_text[at] != m_text[matched])
                matched = m_fallBack[matched - 1];
            if (m_text[at] == m_text[matched])
                ++matched;
            m_fallBack[at] = matched;
        }
    }

    bool OccursIn(const std::wstring& line) const
    {
        if (m_text.empty())
            return true;
        size_t matched = 0;
        for (const wchar_t c : line)
        {
            while (matched > 0 && c != m_text[matched])
                matched = m_fallBack[matched - 1];
            if (c == m_text[matched] && ++matched == m_text.size())
                return true;
        }
        return false;
    }

    const std::wstring& GetText() const noexcept { return m_text; }

private:
    std::wstring m_text;
    // For each prefix, the length of its longest proper prefix that is also
    // its suffix.
    std::vector<size_t> m_fallBack;
};

class CLayoutParser
{
public:
    CLayoutParser(const uint8_t* bytes, size_t size) : m_lines(bytes, size) {}

    bool Run(CPersistableDataManager& manager)
    {
        std::wstring line;
        if (!m_lines.Next(line))
            return false;
        m_lineNumber = 1;
        while (NextLine(line))
        {
            CheckBeginTag(line);
            auto record = std::make_unique<CPersistableDetails>(line);
            ReadBody(*record, 1);
            manager.AddSection(std::move(record));
        }
        return manager.GetSectionCount() > 0;
    }

private:
    // The next line that is not blank, trimmed; false at the end.
    bool NextLine(std::wstring& line)
    {
        std::wstring raw;
        while (m_lines.Next(raw))
        {
            ++m_lineNumber;
            line = TrimBlanks(raw);
            if (!line.empty())
                return true;
        }
        return false;
    }

    void CheckBeginTag(const std::wstring& line) const
    {
        const wchar_t* message = nullptr;
        if (line.front() != L'<')
            message = L"Invalid Begin Tag";
        if (line.back() != L'>')
            message = L"Invalid Closing Tag";
        if (message)
            throw XInvalidXML(message, line, m_lineNumber);
    }

    void ReadBody(CPersistableDetails& record, int depth)
    {
        if (depth > CWorkbookWizFileReader::kMaxDepth)
            throw XInvalidXML(L"Items nested too deeply", record.GetName(), m_lineNumber);
        std::wstring name;
        for (const wchar_t c : record.GetName())
            if (c != L'<' && c != L'>')
                name.push_back(c);
        const CTextFinder tag(std::move(name));
        std::wstring line;
        while (NextLine(line))
        {
            if (line.find(L"</") != std::wstring::npos)
            {
                if (tag.OccursIn(line))
                    return;
                throw XInvalidXML(L"Invalid closing tag for item", line, m_lineNumber);
            }
            if (line.find(kValueMarker) != std::wstring::npos)
            {
                ReadValue(record, line);
                continue;
            }
            auto child = std::make_unique<CPersistableDetails>(line);
            CheckBeginTag(line);
            ReadBody(*child, depth + 1);
            record.AddChild(std::move(child));
        }
        throw XInvalidXML(L"No closing tag for item", tag.GetText(), m_lineNumber);
    }

    // <Word Name="Value"/>: the name lies between the first blank and the
    // first value marker, the value between the marker and the character
    // before the closing "/>".
    void ReadValue(CPersistableDetails& record, const std::wstring& line) const
    {
        const size_t blank = line.find(L' ');
        const size_t marker = line.find(kValueMarker);
        const size_t close = line.size() < 2 ? std::wstring::npos : line.find(L"/>", line.size() - 2);
        if (blank == std::wstring::npos || marker == std::wstring::npos || close == std::wstring::npos)
            throw XInvalidXML(L"Invalid Attribute Format", line, m_lineNumber);
        const std::wstring name = marker > blank + 1 ? line.substr(blank + 1, marker - blank - 1) : std::wstring();
        const size_t valueStart = marker + 2;
        const size_t valueEnd = close; // the character before "/>" closes the value
        const std::wstring value =
            valueEnd > valueStart + 1 ? line.substr(valueStart, valueEnd - 1 - valueStart) : std::wstring();
        record.SetString(name, value);
    }

    CLayoutLines m_lines;
    int m_lineNumber = 0;
};
}

CWorkbookWizFileReader::CWorkbookWizFileReader(std::wstring path) : m_path(std::move(path)) {}

CWorkbookWizFileReader::CWorkbookWizFileReader(uint32_t resourceId) : m_resourceId(resourceId) {}

bool CWorkbookWizFileReader::Load(CPersistableDataManager& manager)
{
    if (!m_path.empty())
    {
        std::vector<uint8_t> bytes;
        if (!kx::file::ReadFileToVector(m_path, 0, bytes))
            throw XInvalidReadOperation(L"The file \"" + m_path + L"\" cannot be read.");
        return ReadLayout(bytes.data(), bytes.size(), manager);
    }
    const auto package = platform::GetResourcePackage();
    const std::vector<uint8_t>* resource = package ? package->FindXml(m_resourceId) : nullptr;
    if (!resource)
        return ReadLayout(nullptr, 0, manager);
    return ReadLayout(resource->data(), resource->size(), manager);
}

bool CWorkbookWizFileReader::Save(const CPersistableDataManager&)
{
    return false;
}

bool CWorkbookWizFileReader::ReadLayout(const uint8_t* bytes, size_t size, CPersistableDataManager& manager)
{
    CLayoutParser parser(bytes, size);
    return parser.Run(manager);
}
}
