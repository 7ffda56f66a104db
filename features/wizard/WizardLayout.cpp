#include "features/wizard/WizardLayout.h"

#include "features/wizard/InvalidXMLFormat.h"
#include "features/wizard/WorkbookWizFileReader.h"
#include "foundation/FileUtility.h"
#include "settings/ConfigurationFolder.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
CWizardLayout::CWizardLayout(CZentryDoc* document, CPriceSheetWizard* wizard)
    : m_document(document), m_wizard(wizard)
{
}

CWizardLayout::~CWizardLayout() = default;

const CPersistantFieldList* CWizardLayout::GetFieldList(int fieldSet) const noexcept
{
    return fieldSet >= 0 && fieldSet < 3 ? m_fieldLists[static_cast<size_t>(fieldSet)].get() : nullptr;
}

void CWizardLayout::Load(const CPersistableDataManager& manager)
{
    const CPersistableDetails* top = manager.GetSection(0);
    if (!top)
        return;
    if (const CPersistableDetails* types = FindFirstChild(*top, L"<FieldTypes>"))
    {
        static const wchar_t* const listNames[3] = {L"<BrokerFields>", L"<TraderFields>", L"<OstraTraderFields>"};
        for (size_t i = 0; i < types->GetChildCount(); ++i)
        {
            const CPersistableDetails& list = *types->GetChildAt(i);
            for (size_t set = 0; set < 3; ++set)
                if (list.GetName() == listNames[set])
                    m_fieldLists[set] = std::make_unique<CPersistantFieldList>(list);
        }
    }
    if (const CPersistableDetails* attributes = FindFirstChild(*top, L"<Attributes>"))
        m_attributeOptions = std::make_unique<CPersistantAttributeOptions>(*attributes);
    m_sheetSettings = std::make_unique<CSheetSettings>(*top, m_wizard);
}

bool CWizardLayout::LoadManager(std::unique_ptr<CPersistableDataManager> manager)
{
    m_manager = std::move(manager);
    if (!m_manager->TryLoad())
        return false;
    Load(*m_manager);
    return true;
}

std::wstring CWizardLayout::GetLayoutPath(const std::wstring& programFolder)
{
    std::wstring path = programFolder;
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    return path + L"WorkbookWiz/FieldOptions.xml";
}

void CWizardLayout::LoadFromFolder(const std::wstring& programFolder)
{
    const std::wstring path = GetLayoutPath(programFolder);
    if (kx::file::FileExists(path))
    {
        try
        {
            if (LoadManager(std::make_unique<CPersistableDataManager>(std::make_unique<CWorkbookWizFileReader>(path),
                                                                      CPersistableDataManager::kNeither)))
                return;
            ShowWarningBox(L"Failed to load the wizard layout file: " + path +
                           L"\nThe file may be invalid or corrupt. The default wizard layout will be used.");
        }
        catch (const XInvalidXML&)
        {
        }
        catch (const XInvalidXMLFormat&)
        {
        }
    }
    try
    {
        LoadManager(std::make_unique<CPersistableDataManager>(
            std::make_unique<CWorkbookWizFileReader>(CWorkbookWizFileReader::kWizardLayoutResource),
            CPersistableDataManager::kNeither));
    }
    catch (const XInvalidXML&)
    {
    }
    catch (const XInvalidXMLFormat&)
    {
    }
}

void CWizardLayout::LoadFromProgramFolder()
{
    LoadFromFolder(GetApplicationFolder());
}
}
