#pragma once
// The warning box of the settings layer: no owner window, the warning icon,
// always on top, captioned with the application's title.

#include <string>

void ShowPersistenceWarning(const std::wstring& text);
