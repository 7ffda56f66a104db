#pragma once
// The reader of the price sheet wizard's layout: the file "FieldOptions.xml"
// or a built-in layout of the resource package (type "XML"). The layout is
// read line by line, not as general XML: 16-bit little-endian characters,
// lines ending at LF, or at CR (which swallows the character after it); the
// first line is discarded; every other line is trimmed and blank lines are
// skipped. A line is a begin tag ("<Name>", the whole line naming the
// element), a value line (<Word Name="Value"/>, stored under Name) or an end
// line (holding "</" and the element's tag). Each top-level element becomes a
// details record of the data manager, its child elements nested records.
//
// Syntax errors throw XInvalidXML with the line and its number. Elements
// nest at most kMaxDepth levels deep, so no input can exhaust the stack. A
// file that cannot be opened or read throws CReader::XInvalidReadOperation,
// which the manager's TryLoad answers with false.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/Exception.h"
#include "settings/Reader.h"

namespace nsWorkbookWiz
{
class XInvalidXML : public kx::_std_exception<std::runtime_error>
{
public:
    XInvalidXML(const std::wstring& message, std::wstring line, int lineNumber)
        : kx::_std_exception<std::runtime_error>(message), m_line(std::move(line)), m_lineNumber(lineNumber)
    {
    }

    // The offending line, or the tag of the element left open at the end.
    const std::wstring& GetLine() const noexcept { return m_line; }
    // The line's number in the input; the first line is 1.
    int GetLineNumber() const noexcept { return m_lineNumber; }

private:
    std::wstring m_line;
    int m_lineNumber;
};

class CWorkbookWizFileReader : public CReader
{
public:
    // The built-in layouts of the resource package.
    static constexpr uint32_t kWizardLayoutResource = 212;
    static constexpr uint32_t kSplitSheetFieldsResource = 249;
    // The deepest nesting of elements accepted (a top-level element is 1).
    static constexpr int kMaxDepth = 64;

    // Reads the layout file at the path.
    explicit CWorkbookWizFileReader(std::wstring path);
    // Reads the resource of type "XML" with the id from the current package;
    // a missing resource reads as empty input.
    explicit CWorkbookWizFileReader(uint32_t resourceId);

    // Adds every top-level element to the manager; true when the manager
    // holds at least one afterwards. Elements added before a syntax error
    // stay in the manager.
    bool Load(CPersistableDataManager& manager) override;
    // The layout is never written.
    bool Save(const CPersistableDataManager& manager) override;
    // The file's path; empty for a resource.
    std::wstring GetPath() const override { return m_path; }
    uint32_t GetResourceId() const noexcept { return m_resourceId; }

    // Reads layout text given as UTF-16LE bytes into the manager (a trailing
    // odd byte is no character and is ignored).
    static bool ReadLayout(const uint8_t* bytes, size_t size, CPersistableDataManager& manager);

private:
    std::wstring m_path;
    uint32_t m_resourceId = 0;
};
}
