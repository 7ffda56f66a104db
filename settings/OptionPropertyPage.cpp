#include "settings/OptionPropertyPage.h"

#include "settings/ToolsOptionsManager.h"

bool COptionPropertyPage::OnApply()
{
    if (m_options)
        m_options->ApplyChanges();
    return true;
}
