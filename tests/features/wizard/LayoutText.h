#pragma once
// Layout texts for the wizard layout tests: lines joined with a line break
// and encoded as the layout file holds them (UTF-16LE), read into a data
// manager by the layout reader.

#include <memory>
#include <string>
#include <vector>

#include "features/wizard/WorkbookWizFileReader.h"
#include "platform/text/Text.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableDetails.h"

namespace wizardtest
{
inline std::string LayoutBytes(const std::vector<std::wstring>& lines, const std::wstring& lineBreak = L"\r\n")
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + lineBreak;
    return platform::ToUtf16LE(text);
}

inline std::unique_ptr<CPersistableDataManager> EmptyLayoutManager()
{
    return std::make_unique<CPersistableDataManager>(std::make_unique<nsWorkbookWiz::CWorkbookWizFileReader>(0u),
                                                     CPersistableDataManager::kNeither);
}

// The reader's result over the bytes; the manager holds what was read.
inline bool ReadLayoutBytes(const std::string& bytes, CPersistableDataManager& manager)
{
    return nsWorkbookWiz::CWorkbookWizFileReader::ReadLayout(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                             bytes.size(), manager);
}

inline std::wstring ValueOf(const CPersistableDetails& details, const std::wstring& name)
{
    std::wstring text;
    details.GetString(name, text);
    return text;
}
}
