#pragma once
// The shell-execute step's editor: the command, which may not be empty, and
// the show mode.

#include "features/macros/ActionPropertiesDlgBase.h"
#include "features/macros/ShellExecute.h"

class ZqMacroActions::CShellExecute::CProperties : public ZqMacro::CActionPropertiesDlg_Base
{
public:
    static constexpr int kCommandEdit = 1303, kShowCombo = 1296;

    explicit CProperties(CAction& step);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    void ApplyToAction() override;

private:
    CAction& m_step;
    std::wstring m_command;
};
