// Workbook links as the command line, the shell, a later start of the
// program and workspace files hand them over: text parsed into its parts.
// Whatever the text, the parser answers or refuses it; the parts it answers
// hang together, and the text a workbook URL is rebuilt into (a workbook's
// title, opened again on reload) names the same host and path.
#include "grid/workbook/ZqUrl.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace
{
// The workbook scheme "RU8" as the program's resources name it.
void UseWorkbookLinkScheme()
{
    static const bool ready = [] {
        auto package = std::make_shared<platform::CResourcePackage>();
        std::wstring error;
        const char* text = "ProductVersion \"t\"\n"
                           "STRING 128 \"\\nWorkbook\\nWorkbook\\nWorkbooks (*.ru8)\\n.ru8\\nRU8\\nWorkbook\"\n";
        if (!package->Parse(text, error))
            std::abort();
        platform::SetResourcePackage(package);
        return true;
    }();
    (void)ready;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseWorkbookLinkScheme();
    const std::wstring text = platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    try
    {
        const CZqUrl link(text);
        if (link.openMode < CZqUrl::OpenNewFrame || link.openMode > CZqUrl::OpenPrompt || link.sheet < -1)
            std::abort();
        if (link.IsEmpty() && link.openMode != CZqUrl::OpenCurrentFrame)
            std::abort();
        if (link.IsFileLink() && (link.name.empty() || link.GetOpenName() != link.path))
            std::abort();
        // Escapes are decoded once: a rebuilt text that still holds "%" may
        // read differently, so only the others are read again.
        if (!link.host.empty() && link.linkText.find(L'%') == std::wstring::npos)
        {
            const CZqUrl again(link.linkText);
            if (again.host != link.host || again.path != link.path || again.linkText != link.linkText)
                std::abort();
        }
    }
    catch (const CZqUrl::XMalformed&)
    {
    }
    return 0;
}
