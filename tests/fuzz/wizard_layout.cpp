// The price sheet wizard's layout text over arbitrary bytes (UTF-16LE units):
// reading ends in elements or a syntax error, never a crash, and what is read
// loads into the layout model or is refused with the model's error.
#include "features/wizard/FieldItemKindRegistry.h"
#include "features/wizard/InvalidXMLFormat.h"
#include "features/wizard/WizardLayout.h"
#include "features/wizard/WorkbookWizFileReader.h"
#include "settings/PersistableDataManager.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace nsWorkbookWiz;
    static const bool registered = (FieldItemKindRegistry::Instance().RegisterWizardKinds(), true);
    (void)registered;
    CPersistableDataManager manager(std::make_unique<CWorkbookWizFileReader>(0u), CPersistableDataManager::kNeither);
    try
    {
        if (!CWorkbookWizFileReader::ReadLayout(data, size, manager))
            return 0;
    }
    catch (const XInvalidXML& e)
    {
        if (e.GetLineNumber() < 1)
            std::abort();
    }
    // Every element takes a line of at least two units and its line break.
    if (manager.GetSectionCount() * 6 > size)
        std::abort();
    if (manager.GetSectionCount() == 0)
        return 0;
    CWizardLayout layout(nullptr, nullptr);
    try
    {
        layout.Load(manager);
        if (const CPersistantAttributeOptions* options = layout.GetAttributeOptions())
            options->MakeAttributeField(L"a", 1, 2);
    }
    catch (const XInvalidXMLFormat&)
    {
    }
    return 0;
}
