#include "grid/workbook/ModalEditDlg.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>

#include "platform/windowing/Prompter.h"
#include "platform/gui/QtText.h"
#include "settings/ModalEditValidityCheck.h"
#include "ui/layout/ControlGroupArranger.h"

namespace
{
enum EGroup : uint32_t
{
    PromptGroup = 0,
    EditGroup = 1,
    ButtonGroup = 2,
};
}

CModalEditDlg::CModalEditDlg(QWidget* parent, std::wstring caption, std::wstring prompt, std::wstring initialText,
                             int editWidth)
    : gui::CDialog(kTemplateId, parent), m_caption(std::move(caption)), m_prompt(std::move(prompt)),
      m_editWidth(editWidth), m_result(std::move(initialText))
{
}

bool CModalEditDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SetWindowText(m_caption);
    QWidget* prompt = GetDlgItem(kPromptId);
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kEditId));
    if (!prompt || !edit)
        return true;
    gui::SetWindowTextOf(prompt, m_prompt);
    edit->setText(gui::ToQString(m_result));
    // The prompt as wide as its text, the edit as wide as asked.
    prompt->resize(QFontMetrics(prompt->font()).horizontalAdvance(gui::ToQString(m_prompt)) + 1,
                   prompt->height());
    edit->resize(m_editWidth, edit->height());

    CControlGroupArranger arranger(*this);
    arranger.SetBorderX(10);
    arranger.SetBorderY(10);
    arranger.SetExtraSize(10, 10);
    arranger.AddControl(kPromptId, PromptGroup);
    arranger.AddControl(kEditId, EditGroup);
    arranger.AddControl(gui::IDOK, ButtonGroup);
    arranger.AddControl(gui::IDCANCEL, ButtonGroup);
    arranger.PlaceGroupAtOrigin(PromptGroup);
    arranger.PlaceGroupRightOf(EditGroup, PromptGroup);
    arranger.PlaceGroupBelow(ButtonGroup, PromptGroup);
    arranger.FitDialog();
    // The window manager shows the title beside its buttons in the frame: the
    // dialog is wide enough for all of the title (in bold, as frames show it).
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(gui::ToQString(m_caption)) + kTitleButtonsWidth;
    if (width() < titleWidth)
    {
        if (minimumSize() == maximumSize())
            setFixedSize(titleWidth, height());
        else
            resize(titleWidth, height());
    }
    arranger.PlaceGroupAtEdge(CControlGroupArranger::Right, ButtonGroup);
    edit->setFocus();
    return false;
}

void CModalEditDlg::OnOK()
{
    const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kEditId));
    const std::wstring text = edit ? gui::FromQString(edit->text()) : m_result;
    std::wstring message;
    if (m_check && !m_check->IsValid(text, message))
    {
        platform::MessageBox(message, L"Invalid Entry", platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    m_result = text;
    EndDialog(gui::IDOK);
}

void InstallModalEditDialog()
{
    SetModalEditRunner([](const ModalEditRequest& request, std::wstring& text) {
        CModalEditDlg dialog(static_cast<QWidget*>(request.parent), request.title, request.prompt,
                             request.initialText, request.editWidth);
        dialog.SetValidityCheck(request.check);
        if (dialog.DoModal() != gui::IDOK)
            return false;
        text = dialog.GetText();
        return true;
    });
}
