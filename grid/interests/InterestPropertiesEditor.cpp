#include "grid/interests/InterestPropertiesEditor.h"

namespace
{
IInterestPropertiesEditor* g_interestPropertiesEditor = nullptr;
}

IInterestPropertiesEditor* SetInterestPropertiesEditor(IInterestPropertiesEditor* editor) noexcept
{
    IInterestPropertiesEditor* before = g_interestPropertiesEditor;
    g_interestPropertiesEditor = editor;
    return before;
}

IInterestPropertiesEditor* GetInterestPropertiesEditor() noexcept
{
    return g_interestPropertiesEditor;
}
