#include "features/macros/StepConfirmation.h"

#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"

namespace ZqMacro
{
bool ConfirmStepOnce(bool& confirmed, const std::wstring& question, const std::wstring& refused, void* owner)
{
    if (confirmed)
        return true;
    const std::wstring caption = platform::GetApplicationTitle();
    const int answer = platform::MessageBox(
        question, caption, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2, owner);
    if (answer != platform::IDYES)
    {
        platform::MessageBox(refused, caption, platform::MB_OK | platform::MB_ICONINFORMATION, owner);
        return false;
    }
    confirmed = true;
    return true;
}
}
