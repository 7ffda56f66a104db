#include "foundation/WindowsErrorText.h"

#include "platform/files/MessageTable.h"
#include "platform/text/Text.h"

#include <climits>
#include <cstring>

void AppendWindowsErrorText(std::wostream& stream, uint32_t code)
{
    const char* text = code <= static_cast<uint32_t>(INT_MAX) ? ::strerrordesc_np(static_cast<int>(code))
                                                              : platform::FindSystemMessage(code);
    if (text)
    {
        stream << platform::FromAnsi(text);
        return;
    }
    const std::ios_base::fmtflags flags = stream.flags();
    stream << L"Windows Error Code 0x" << std::hex << std::uppercase << code;
    stream.flags(flags);
}
