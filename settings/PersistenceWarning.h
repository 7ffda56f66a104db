#pragma once
// The warning box of the settings layer: no owner window, the warning icon,
// always on top, captioned with the application's title.

#include <cstdint>
#include <string>

void ShowPersistenceWarning(const std::wstring& text);

// The warning of a settings file that could not be read: the cause, with the
// file's path before it unless the cause names the file, and where the file
// was kept (nothing when kept is empty).
std::wstring ReadFailureText(const std::wstring& path, const std::wstring& cause, const std::wstring& kept);

// The application's title: string 0xE000 of the resource package, else the
// program's name.
inline constexpr uint32_t kApplicationTitleId = 0xE000;
std::wstring GetApplicationTitle();
