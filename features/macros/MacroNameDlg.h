#pragma once
// The name of a new macro or a macro's new name: OK only while the trimmed
// name is not empty; the former name in other case ends the dialog as if
// cancelled; an invalid or taken name is told and the dialog stays.

#include <string>

#include "platform/gui/Dialog.h"

namespace ZqMacro
{
class CMacroManager;

class CMacroNameDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 124;
    static constexpr int kNameEdit = 1231;
    static constexpr uint32_t kNameRefusedString = 177;

    // former: the name being changed, empty for a new macro.
    CMacroNameDlg(CMacroManager& manager, std::wstring former, QWidget* parent = nullptr);

    const std::wstring& GetName() const { return m_name; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    CMacroManager& m_manager;
    std::wstring m_former;
    std::wstring m_name;
};
}
