// The resource package text: any bytes must give a package or a refusal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/ResourcePackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::CResourcePackage package;
    std::wstring error;
    if (package.Parse(std::string(reinterpret_cast<const char*>(data), size), error))
    {
        std::wstring text;
        package.LoadString(1, text);
        package.FindMenu(1);
        package.FindDialog(1);
    }
    return 0;
}
