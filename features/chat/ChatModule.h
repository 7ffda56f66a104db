#pragma once
// The chat in the program: the core module's chat registry over the
// program's delayed action manager, sounds, wait window and dialogs, and
// each account's chat session made as a chat session of that registry.

#include "features/chat/ChatEnvironment.h"

#include <string>

class QWidget;
struct CModuleParts;

namespace nsChat
{
class CChatCollection;

class CChatModule
{
public:
    // Fills the module parts' chat registry and chat session factories.
    static void Install(CModuleParts& parts);
    // The program's environment of the chat.
    static IChatEnvironment& GetProgramEnvironment();

    static constexpr const wchar_t* kNotConnectedText =
        L"You are not currently connected to any servers.\r\n\r\nYou must be connected to a server to be able to "
        L"join a chat room. Choose Account Manager from the Tools menu to setup an account and connect to a server.";
    // Join Chat Room: the rooms of every chat session that answers; the only
    // room of the only such session opens at once, otherwise the one the user
    // chooses in the room chooser over the parent. Without a chat session
    // that answers, the user is told how to get one.
    static void JoinChatRoom(CChatCollection& registry, QWidget* parent);
    // A room saved in a workspace under "ChatRoomDlg$<room name>": the first
    // room of the registry with that name, whatever its case, opens; false
    // when no session offers it.
    static bool ReopenChatRoom(CChatCollection& registry, const std::wstring& persistName);
};
}
