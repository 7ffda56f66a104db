// Reads untrusted bytes as the text of a chat message from a sender whose
// messages may be XML: the first byte picks the sender's kind and the room's
// flags, the rest (UTF-8) is the text. Building the item's attributes must
// end in the XML form or the plain form, never a crash, and never fetch or
// expand anything.
#include "features/chat/ChatMessage.h"
#include "features/chat/ChatSettings.h"
#include "features/chat/UserReg.h"
#include "platform/text/Text.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const nsChat::CChatSettings settings;
    nsChat::CUserReg users;
    CActiveChatUserRecord sender;
    sender.SetUserId(1);
    sender.SetUserName(L"Sender");
    sender.SetCompanyId(2);
    sender.SetCompanyName(L"Company");
    sender.SetUserType((data[0] & 1) ? 1 : 5);
    users.Add(sender, nullptr);
    const std::wstring text = platform::FromUtf8(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    CChat2Record record(1, text);
    record.SetMessageId(1);
    record.SetSenderId(1);
    record.SetTime(CSystemTime(2026, 1, 4, 1, 12, 0, 0, 0));
    nsChat::CChatMessage item(settings, users, record);
    item.BuildAttributes(0, 0xFFFFFF, (data[0] & 2) ? 0x400u : 0u);
    std::wstring value;
    for (const std::wstring& name : item.GetAttributeNames())
        item.GetAttribute(name, value);
    (void)item.GetRowText(item.GetAttributeNames());
    nsChat::CChatMessage copy(item);
    copy.AdvanceHighlight(false);
    return 0;
}
