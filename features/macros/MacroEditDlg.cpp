#include "features/macros/MacroEditDlg.h"

#include "features/macros/ActionSelectionDlg.h"
#include "features/macros/ActionTypeRegistry.h"
#include "features/macros/Macro.h"

namespace ZqMacro
{
CMacroEditDlg::CMacroEditDlg(const CActionTypeRegistry& registry, const CMacro* macro, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_registry(registry),
      m_macro(macro ? std::make_unique<CMacro>(*macro) : std::make_unique<CMacro>())
{
}

CMacroEditDlg::~CMacroEditDlg() { CloseEditors(false); }

CAction* CMacroEditDlg::StepOf(int line) const
{
    return line >= 0 && line < m_list->GetCount() ? reinterpret_cast<CAction*>(m_list->GetItemData(line)) : nullptr;
}

bool CMacroEditDlg::OnInitDialog()
{
    m_list = new CDragListBoxEx(this, this);
    if (!SubclassDlgItem(kStepList, *m_list))
    {
        delete m_list;
        m_list = new CDragListBoxEx(this, this);
    }
    QObject::connect(m_list, &QListWidget::currentRowChanged, m_list, [this] {
        if (!m_processing)
            ProcessSelection();
    });
    gui::CDialog::OnInitDialog();
    // A step of a kind that is not registered has no line; it stays in the
    // macro.
    for (size_t i = 0; i < m_macro->GetStepCount(); ++i)
    {
        CAction& step = m_macro->GetStep(i);
        if (const CActionType* kind = m_registry.Find(step.GetTypeId()))
        {
            const int line = m_list->AddString(kind->GetName());
            m_list->SetItemData(line, reinterpret_cast<intptr_t>(&step));
        }
    }
    m_processing = true;
    m_list->SetCurSel(m_list->GetCount() > 0 ? 0 : -1);
    m_processing = false;
    ProcessSelection();
    return true;
}

void CMacroEditDlg::ProcessSelection()
{
    m_processing = true;
    const int line = m_list->GetCurSel();
    if (m_shown)
    {
        if (!m_shown->Validate())
        {
            m_list->SetCurSel(m_selected);
            m_processing = false;
            return;
        }
        m_shown->Hide();
        m_shown = nullptr;
    }
    QWidget* placeholder = GetDlgItem(kPlaceholder);
    if (CAction* step = StepOf(line))
    {
        CActionProperties*& editor = m_editors[step];
        if (!editor)
            editor = step->CreatePropertiesDialog();
        const QRect area = placeholder ? placeholder->geometry() : QRect();
        editor->Show(this, platform::Rect{area.left(), area.top(), area.left() + area.width(),
                                          area.top() + area.height()});
        m_shown = editor;
        if (placeholder)
            placeholder->hide();
    }
    else if (placeholder)
        placeholder->show();
    m_selected = line;
    if (QWidget* remove = GetDlgItem(kRemoveButton))
        remove->setEnabled(line >= 0);
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(m_list->GetCount() > 0);
    m_processing = false;
}

bool CMacroEditDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED && id == kAddButton)
    {
        OnAdd();
        return true;
    }
    if (code == gui::BN_CLICKED && id == kRemoveButton)
    {
        if (m_list->GetCurSel() >= 0)
            RemoveLine(m_list->GetCurSel());
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CMacroEditDlg::OnAdd()
{
    if (m_shown && !m_shown->Validate())
        return;
    CActionSelectionDlg chooser(m_registry, this);
    if (chooser.DoModal() != gui::IDOK || !chooser.GetChosen())
        return;
    std::unique_ptr<CAction> step = chooser.GetChosen()->CreateAction();
    CAction* added = step.get();
    const int selected = m_list->GetCurSel();
    CAction* after = StepOf(selected);
    const size_t position = after ? static_cast<size_t>(m_macro->IndexOf(*after)) + 1 : m_macro->GetStepCount();
    m_macro->InsertStep(position, std::move(step));
    const int line = m_list->InsertString(selected >= 0 ? selected + 1 : -1, chooser.GetChosen()->GetName());
    m_list->SetItemData(line, reinterpret_cast<intptr_t>(added));
    m_processing = true;
    m_list->SetCurSel(line);
    m_processing = false;
    ProcessSelection();
}

void CMacroEditDlg::RemoveLine(int line)
{
    CAction* step = StepOf(line);
    if (!step)
        return;
    m_processing = true;
    m_list->DeleteString(line);
    auto editor = m_editors.find(step);
    if (editor != m_editors.end())
    {
        if (m_shown == editor->second)
            m_shown = nullptr;
        editor->second->Close(false);
        m_editors.erase(editor);
    }
    const ptrdiff_t index = m_macro->IndexOf(*step);
    if (index >= 0)
        m_macro->RemoveStep(static_cast<size_t>(index));
    const int count = m_list->GetCount();
    m_list->SetCurSel(line < count ? line : count - 1);
    m_processing = false;
    ProcessSelection();
}

bool CMacroEditDlg::OnDrop(CDragListBoxEx&, int line, const std::vector<int>& dragged)
{
    if (dragged.empty())
        return false;
    if (line == -1)
    {
        // Dropped outside the list: the step goes, as Remove does.
        RemoveLine(dragged.front());
        return false;
    }
    CAction* step = StepOf(dragged.front());
    if (!step)
        return false;
    CAction* before = StepOf(line);
    const size_t position = before ? static_cast<size_t>(m_macro->IndexOf(*before)) : m_macro->GetStepCount();
    m_macro->MoveStep(static_cast<size_t>(m_macro->IndexOf(*step)), position);
    return true;
}

void CMacroEditDlg::CloseEditors(bool apply)
{
    m_shown = nullptr;
    for (auto& [step, editor] : m_editors)
        editor->Close(apply);
    m_editors.clear();
}

void CMacroEditDlg::OnOK()
{
    if (m_shown && !m_shown->Validate())
        return;
    CloseEditors(true);
    gui::CDialog::OnOK();
}

void CMacroEditDlg::OnCancel()
{
    CloseEditors(false);
    gui::CDialog::OnCancel();
}
}
