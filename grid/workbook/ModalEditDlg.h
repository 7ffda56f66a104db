#pragma once
// The small modal dialog that asks for one line of text (a favourite's or a
// sheet's name): a caption, a prompt, an edit of a given width, OK and
// Cancel. A check may refuse the entered text on OK; its message is then
// shown in an "Invalid Entry" box and the dialog stays open.

#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"

class CModalEditValidityCheck;

class CModalEditDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 309;
    static constexpr int kEditId = 1932;
    static constexpr int kPromptId = 1933;
    // The room a window manager's frame takes beside the title for its buttons.
    static constexpr int kTitleButtonsWidth = 96;

    // The edit's width in pixels.
    CModalEditDlg(QWidget* parent, std::wstring caption, std::wstring prompt, std::wstring initialText,
                  int editWidth);

    // Not owned; it must outlive the run. Null for none.
    void SetValidityCheck(const CModalEditValidityCheck* check) { m_check = check; }
    // The text accepted by OK (the initial text until then).
    const std::wstring& GetText() const noexcept { return m_result; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::wstring m_caption;
    std::wstring m_prompt;
    int m_editWidth;
    std::wstring m_result;
    const CModalEditValidityCheck* m_check = nullptr;
};

// Makes this dialog the one the settings layer runs for its name prompts
// (ModalEditRequest::parent is the owner widget, or null).
void InstallModalEditDialog();
