#pragma once
// The shell-execute step: starts a program, or opens a file or address with
// the desktop's program for it (see ShellCommand.h), on a thread of its own so
// that a slow start never blocks the window thread; a failed start is shown
// from the window thread.
//
// A program is never started unasked: before a step starts anything for the
// first time in this run of the program, the user sees the exact argument
// vector (or the file or address) and confirms it. A step typed or changed
// in the macro editor during this run counts as confirmed; a step read from
// a workbook or an exported file always asks. The answer lasts for the run
// and is never stored. The general setting "MacroShellCommands" switches
// every such step off; a refused or switched-off step says why.
//
// Stored data (version 1): class name "ZqMacroActions::CShellExecute", the
// version, the command (a bucket string) and the show mode (32 bits; kept,
// though it has no effect here).

#include <functional>
#include <string>

#include "features/macros/ActionType.h"

namespace platform
{
class IWindowThreadLoop;
}

namespace ZqMacroActions
{
class CShellExecute : public ZqMacro::CActionType
{
public:
    class CAction;
    class CProperties;

    static constexpr const wchar_t* kClassName = L"ZqMacroActions::CShellExecute";
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kNameString = 60;
    static constexpr uint32_t kDescriptionString = 61;
    static constexpr uint32_t kFailedString = 62;
    static constexpr uint32_t kEmptyCommandString = 63;
    static constexpr uint32_t kEditorTemplate = 137;
    // Show modes.
    static constexpr int32_t kShowNormal = 10;
    static constexpr int32_t kShowMinimised = 7;
    static constexpr int32_t kShowMaximised = 3;

    static constexpr const wchar_t* kConfirmProgramText =
        L"This macro step wants to start a program with these arguments:\n\n%1%\n\nStart it?";
    static constexpr const wchar_t* kConfirmOpenText =
        L"This macro step wants to open this with the desktop's program for it:\n\n%1%\n\nOpen it?";
    static constexpr const wchar_t* kRefusedText =
        L"The macro step's command was not started because it was not confirmed.";
    static constexpr const wchar_t* kSwitchedOffText =
        L"The macro step's command was not started: shell commands of macros are switched off "
        L"(the setting \"MacroShellCommands\").";

    // Failures of a start are posted to the loop (the window thread's);
    // allowed answers the setting "MacroShellCommands".
    CShellExecute(platform::IWindowThreadLoop* loop, std::function<bool()> allowed);

    ZqMacro::MacroActionTypeId GetTypeId() const override { return ZqMacro::kShellExecuteType; }
    std::unique_ptr<ZqMacro::CAction> CreateAction() const override;
    std::unique_ptr<ZqMacro::CAction> ReadAction(kx::CBitBucket& bucket,
                                                 const CSerializationContext& context) const override;
    std::wstring GetName() const override;
    std::wstring GetDescription() const override;

private:
    platform::IWindowThreadLoop* m_loop;
    std::function<bool()> m_allowed;
};

class CShellExecute::CAction : public ZqMacro::CAction
{
public:
    CAction(platform::IWindowThreadLoop* loop, std::function<bool()> allowed, bool confirmed);

    ZqMacro::MacroActionTypeId GetTypeId() const override { return ZqMacro::kShellExecuteType; }
    std::unique_ptr<ZqMacro::CAction> Clone() const override;
    bool Write(kx::CBitBucket& bucket, const CSerializationContext& context) const override;
    ZqMacro::CActionProperties* CreatePropertiesDialog() override;
    void Execute(ZqMacro::IMacroGrid& grid, int32_t column, int32_t row) override;

    // The editor's values: a changed command counts as confirmed.
    void SetFromEditor(const std::wstring& command, int32_t showMode);
    bool IsConfirmed() const { return m_confirmed; }

    std::wstring m_command;
    int32_t m_showMode = kShowNormal;

private:
    platform::IWindowThreadLoop* m_loop;
    std::function<bool()> m_allowed;
    bool m_confirmed;
};
}
