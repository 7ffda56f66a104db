#pragma once
// The macro a picture runs: "<None>" and every macro of the workbook, the
// current one selected; the manage button opens the macro manager and lists
// the macros again.

#include <string>

#include "platform/gui/Dialog.h"

class QListWidget;

namespace ZqMacro
{
class CMacroManager;

class CMacroSelectDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 131;
    static constexpr int kList = 1229;
    static constexpr int kManageButton = 1247;
    static constexpr const wchar_t* kNone = L"<None>";

    CMacroSelectDlg(CMacroManager& manager, std::wstring current, QWidget* parent = nullptr);

    // The text of the line chosen on OK.
    const std::wstring& GetChosen() const { return m_chosen; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void Fill(const std::wstring& select);
    QListWidget* List() const;

    CMacroManager& m_manager;
    std::wstring m_chosen;
};
}
