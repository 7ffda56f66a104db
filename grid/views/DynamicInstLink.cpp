#include "grid/views/DynamicInstLink.h"

#include <string>

std::wstring LinkChannelToString(nsDynamicInstLink::CChannelId channel)
{
    if (channel == nsDynamicInstLink::kNoChannel)
        return L"-";
    return std::to_wstring(channel.Get());
}

void AddLinkChannelToTitle(std::wstring& title, nsDynamicInstLink::CChannelId channel)
{
    if (channel == nsDynamicInstLink::kNoChannel)
        return;
    title.insert(0, L"[" + LinkChannelToString(channel) + L"] ");
}
