#include "settings/PersistenceWarning.h"

#include "platform/DebugOutput.h"

void ShowPersistenceWarning(const std::wstring& text)
{
    platform::OutputDebugString(text);
}
