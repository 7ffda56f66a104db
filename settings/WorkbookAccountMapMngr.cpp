#include "settings/WorkbookAccountMapMngr.h"

#include "foundation/CSVFile.h"
#include "settings/ConfigurationFolder.h"
#include "settings/FileReader.h"
#include "settings/PersistableDataManager.h"

namespace
{
std::wstring PairField(const std::wstring& name)
{
    if (!name.empty() && name.find_first_of(L",\"\r\n") == std::wstring::npos)
        return name;
    std::wstring quoted;
    QuoteCsvField(name, quoted);
    return quoted;
}
}

void CWorkbookAccountMapMngr::CPersister::Load(const CPersistableDetails& details)
{
    // Values and workbooks share one order: each workbook goes at the end.
    for (const auto& [location, value] : details.GetValues())
    {
        auto& pairs = m_map.m_mappings.emplace_hint(m_map.m_mappings.end(), location, AccountMap())->second;
        CCSVFieldList fields;
        if (!SplitCsvLine(value.GetText(), fields))
            continue;
        const auto& list = fields.GetFields();
        for (size_t field = 0; field + 1 < list.size(); field += 2)
            pairs[list[field]] = list[field + 1];
    }
}

void CWorkbookAccountMapMngr::CPersister::Save(CPersistableDetails& details)
{
    for (const auto& [location, pairs] : m_map.m_mappings)
    {
        std::wstring text;
        for (const auto& [saved, local] : pairs)
        {
            if (!text.empty())
                text += L',';
            text += PairField(saved);
            text += L',';
            text += PairField(local);
        }
        details.SetString(location, text);
    }
}

bool CWorkbookAccountMapMngr::FindLocalAccount(const std::wstring& savedName, std::wstring& localName) const
{
    if (m_currentWorkbook.empty())
        return false;
    const auto workbook = m_mappings.find(m_currentWorkbook);
    if (workbook == m_mappings.end())
        return false;
    const auto pair = workbook->second.find(savedName);
    if (pair == workbook->second.end())
        return false;
    localName = pair->second;
    return true;
}

void CWorkbookAccountMapMngr::SetLocalAccount(const std::wstring& savedName, const std::wstring& localName)
{
    if (!m_currentWorkbook.empty())
        m_mappings[m_currentWorkbook][savedName] = localName;
}

void CWorkbookAccountMapMngr::ForgetLocalAccount(const std::wstring& localName)
{
    if (m_currentWorkbook.empty())
        return;
    const auto workbook = m_mappings.find(m_currentWorkbook);
    if (workbook == m_mappings.end())
        return;
    std::erase_if(workbook->second, [&localName](const auto& pair) { return pair.second == localName; });
}

CWorkbookAccountMapMngr::ELoadResult CWorkbookAccountMapMngr::Load(const std::wstring& folder)
{
    CPersister persister(*this);
    return LoadSettingsFileAtStartUp(std::make_unique<CFileReader>(folder, kFileName, kFileExtension), persister);
}

bool CWorkbookAccountMapMngr::Save(const std::wstring& folder)
{
    CPersistableDataManager manager(std::make_unique<CFileReader>(folder, kFileName, kFileExtension),
                                    CPersistableDataManager::kNeither);
    CPersister persister(*this);
    manager.SaveObject(persister);
    return manager.Save();
}

CWorkbookAccountMapMngr::ELoadResult LoadWorkbookAccountMap(CWorkbookAccountMapMngr& map)
{
    return map.Load(GetConfigurationFolder());
}

bool SaveWorkbookAccountMap(CWorkbookAccountMapMngr& map)
{
    return map.Save(GetConfigurationFolder());
}
