#pragma once
// Named strings of a module's version block ("ProductVersion", "FileVersion",
// "InternalName", "ProductName", "FileDescription", "LegalCopyright").

#include <string>

#include "platform/files/VersionInfo.h"

// The value under the block of the module's first translation; empty when the
// module has no version block or the block lacks the value. A null module
// means the current resource module.
std::wstring& GetFileVersionValue(std::wstring& out, const std::wstring& valueName,
                                  platform::ModuleHandle module = nullptr);
