#include "features/macros/ShellExecuteProperties.h"

#include <QComboBox>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"

namespace ZqMacroActions
{
ZqMacro::CActionProperties* CShellExecute::CAction::CreatePropertiesDialog() { return new CProperties(*this); }

CShellExecute::CProperties::CProperties(CAction& step)
    : CActionPropertiesDlg_Base(kEditorTemplate), m_step(step), m_command(step.m_command)
{
}

bool CShellExecute::CProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kShowCombo)))
    {
        combo->clear();
        combo->addItem(QStringLiteral("Normal"), kShowNormal);
        combo->addItem(QStringLiteral("Minimised"), kShowMinimised);
        combo->addItem(QStringLiteral("Maximised"), kShowMaximised);
        combo->setCurrentIndex(m_step.m_showMode == kShowMaximised   ? 2
                               : m_step.m_showMode == kShowMinimised ? 1
                                                                     : 0);
    }
    return true;
}

void CShellExecute::CProperties::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kCommandEdit, m_command);
    if (dx.IsSaving() && !dx.Failed() && m_command.empty())
    {
        if (QWidget* edit = GetDlgItem(kCommandEdit))
            edit->setFocus();
        platform::MessageBox(gui::LoadResourceString(kEmptyCommandString), platform::GetApplicationTitle(),
                             platform::MB_OK, this);
        dx.Fail(kCommandEdit);
    }
}

void CShellExecute::CProperties::ApplyToAction()
{
    int32_t mode = kShowNormal;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kShowCombo)); combo && combo->currentIndex() >= 0)
        mode = combo->currentData().toInt();
    m_step.SetFromEditor(m_command, mode);
}
}
