#pragma once
// The program's prompter: every message box as a modal Qt message box on the
// window thread, in front of its owner.

#include "platform/windowing/Prompter.h"

namespace gui
{
class CMessageBoxPrompter : public platform::IPrompter
{
public:
    int Prompt(const platform::MessageBoxRequest& request) override;
};
}
