#pragma once
// The chat in the program: the core module's chat registry over the
// program's delayed action manager, sounds, wait window and dialogs, and
// each account's chat session made as a chat session of that registry.

#include "features/chat/ChatEnvironment.h"

struct CModuleParts;

namespace nsChat
{
class CChatModule
{
public:
    // Fills the module parts' chat registry and chat session factories.
    static void Install(CModuleParts& parts);
    // The program's environment of the chat.
    static IChatEnvironment& GetProgramEnvironment();
};
}
