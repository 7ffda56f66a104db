#include "features/macros/ShellExecute.h"

#include <cstdio>
#include <thread>

#include <boost/format.hpp>

#include "features/macros/MacroGrid.h"
#include "features/macros/ShellCommand.h"
#include "features/macros/StepConfirmation.h"
#include "foundation/BitBucket.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"
#include "platform/threads/WindowThreadLoop.h"
#include "platform/windowing/Prompter.h"
#include "records/SerializationContext.h"

namespace ZqMacroActions
{
CShellExecute::CShellExecute(platform::IWindowThreadLoop* loop, std::function<bool()> allowed)
    : m_loop(loop), m_allowed(std::move(allowed))
{
}

std::unique_ptr<ZqMacro::CAction> CShellExecute::CreateAction() const
{
    return std::make_unique<CAction>(m_loop, m_allowed, true);
}

std::unique_ptr<ZqMacro::CAction> CShellExecute::ReadAction(kx::CBitBucket& bucket,
                                                            const CSerializationContext& context) const
{
    const uint32_t version = ZqMacro::ReadStepHeader(bucket, context, kClassName);
    if (context.HasClassTags() && version == 0)
        return nullptr;
    // Read from a workbook or a file: asked before it first starts.
    auto step = std::make_unique<CAction>(m_loop, m_allowed, false);
    if (!bucket.ReadString(step->m_command) || !bucket.ReadInt32(step->m_showMode))
        return nullptr;
    return step;
}

std::wstring CShellExecute::GetName() const { return gui::LoadResourceString(kNameString); }
std::wstring CShellExecute::GetDescription() const { return gui::LoadResourceString(kDescriptionString); }

CShellExecute::CAction::CAction(platform::IWindowThreadLoop* loop, std::function<bool()> allowed, bool confirmed)
    : m_loop(loop), m_allowed(std::move(allowed)), m_confirmed(confirmed)
{
}

std::unique_ptr<ZqMacro::CAction> CShellExecute::CAction::Clone() const
{
    auto copy = std::make_unique<CAction>(m_loop, m_allowed, m_confirmed);
    copy->m_command = m_command;
    copy->m_showMode = m_showMode;
    return copy;
}

bool CShellExecute::CAction::Write(kx::CBitBucket& bucket, const CSerializationContext&) const
{
    return ZqMacro::WriteStepHeader(bucket, kClassName, kVersion) && bucket.WriteString(m_command) &&
           bucket.WriteInt32(m_showMode);
}

void CShellExecute::CAction::SetFromEditor(const std::wstring& command, int32_t showMode)
{
    if (command != m_command)
        m_confirmed = true;
    m_command = command;
    m_showMode = showMode;
}

void CShellExecute::CAction::Execute(ZqMacro::IMacroGrid& grid, int32_t, int32_t)
{
    const std::wstring caption = platform::GetApplicationTitle();
    if (m_allowed && !m_allowed())
    {
        platform::MessageBox(kSwitchedOffText, caption, platform::MB_OK | platform::MB_ICONINFORMATION,
                             grid.GetWindow());
        return;
    }
    auto launch = std::make_shared<const CShellLaunch>(m_command);
    if (launch->GetKind() == CShellLaunch::EKind::None)
    {
        platform::MessageBox(gui::LoadResourceString(kFailedString), caption, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    const wchar_t* question =
        launch->GetKind() == CShellLaunch::EKind::Program ? kConfirmProgramText : kConfirmOpenText;
    if (!ZqMacro::ConfirmStepOnce(m_confirmed, (boost::wformat(question) % launch->Describe()).str(), kRefusedText,
                                  grid.GetWindow()))
        return;
    // The worker holds only its own copy of what it starts; a failure is
    // shown from the window thread, once.
    platform::IWindowThreadLoop* loop = m_loop;
    std::thread([launch, loop] {
        if (launch->StartAndReap() == 0)
            return;
        auto report = [] {
            platform::MessageBox(gui::LoadResourceString(kFailedString), platform::GetApplicationTitle(),
                                 platform::MB_OK | platform::MB_ICONERROR);
        };
        if (!loop || !loop->Post(report))
            std::fputs("A macro step's command could not be started.\n", stderr);
    }).detach();
}
}
