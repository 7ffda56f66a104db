#include "grid/views/DynamicInstLink.h"

#include <string>

#include "settings/PersistableDetails.h"

namespace
{
const wchar_t kChannelIdKey[] = L"ChannelId";
}

bool LoadLinkChannel(CDynamicInstLink& link, const CPersistableDetails& details)
{
    const CPersistableValue* stored = details.FindValue(kChannelIdKey);
    if (!stored)
        return false;
    uint32_t raw = 0;
    if (stored->GetBytes().size() == 4 && details.GetDWord(kChannelIdKey, raw))
        link.SetChannel(nsDynamicInstLink::CChannelId(static_cast<int32_t>(raw)));
    return true;
}

void SaveLinkChannel(const CDynamicInstLink& link, CPersistableDetails& details)
{
    details.SetDWord(kChannelIdKey, static_cast<uint32_t>(link.GetChannel().Get()));
}

std::wstring LinkChannelToString(nsDynamicInstLink::CChannelId channel)
{
    if (channel == nsDynamicInstLink::kNoChannel)
        return L"-";
    return std::to_wstring(channel.Get());
}

bool IsSameLinkedInstrument(const CInstLocator& a, const CInstLocator& b)
{
    return a.GetInstrumentId() == b.GetInstrumentId() && a.GetFlags() == b.GetFlags() &&
           a.GetFirstSequenceId() == b.GetFirstSequenceId() && a.GetFirstItemId() == b.GetFirstItemId() &&
           a.GetSecondItemId() == b.GetSecondItemId();
}

void AddLinkChannelToTitle(std::wstring& title, nsDynamicInstLink::CChannelId channel)
{
    if (channel == nsDynamicInstLink::kNoChannel)
        return;
    title.insert(0, L"[" + LinkChannelToString(channel) + L"] ");
}
