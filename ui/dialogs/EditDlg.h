#pragma once
// A dialog asking for one line of text under a prompt.

#include <string>

#include "platform/gui/Dialog.h"

class CEditDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplate = 10117;
    static constexpr int kPromptId = 11034;
    static constexpr int kValueId = 11036;

    CEditDlg(std::wstring caption, std::wstring prompt, std::wstring value, QWidget* parent = nullptr);

    // After IDOK, the text entered.
    const std::wstring& GetValue() const { return m_value; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;

private:
    std::wstring m_prompt;
    std::wstring m_value;
    std::wstring m_caption;
};
