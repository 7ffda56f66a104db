#include "ui/dialogs/AttributesUI.h"

#include "ui/dialogs/AttributesUIImpl.h"

CAttributesUI::~CAttributesUI() { Destroy(); }

bool CAttributesUI::Create(const gui::RECT& rect, const PrcFmt::CDataTypeDefCollection& definitions,
                           const PrcFmt::CAttribValsCollection& values, QWidget* parent,
                           const PrcFmt::CFieldSelector& selector, bool startHidden, int checkBoxMode)
{
    Destroy();
    m_editor = new CAttributesUIImpl;
    if (!m_editor->Create(rect, definitions, values, parent, selector, startHidden, checkBoxMode))
    {
        Destroy();
        return false;
    }
    if (m_changed)
        m_editor->SetAttributeChangeHandler(m_changed);
    return true;
}

void CAttributesUI::Destroy()
{
    delete m_editor;
    m_editor = nullptr;
}

void CAttributesUI::SetWindowPos(QWidget* after, int x, int y, int cx, int cy, uint32_t flags)
{
    if (m_editor)
        m_editor->SetWindowPos(after, x, y, cx, cy, flags);
}

void CAttributesUI::Show(bool show)
{
    if (m_editor)
        m_editor->Show(show);
}

int CAttributesUI::GetHeight() const { return m_editor ? m_editor->GetHeight() : 0; }

bool CAttributesUI::SetEditMode(int mode) { return m_editor && m_editor->SetEditMode(mode); }

void CAttributesUI::ShowSaveAsDefaults(bool show)
{
    if (m_editor)
        m_editor->ShowSaveAsDefaults(show);
}

bool CAttributesUI::IsSaveAsDefaultsChecked() const { return m_editor && m_editor->IsSaveAsDefaultsChecked(); }

QWidget* CAttributesUI::GetPane() const { return m_editor ? m_editor->GetPane() : nullptr; }

QCheckBox* CAttributesUI::GetSaveAsDefaultsButton() const
{
    return m_editor ? m_editor->GetSaveAsDefaultsButton() : nullptr;
}

int CAttributesUI::GetRowCount() const { return m_editor ? m_editor->GetRowCount() : 0; }

void CAttributesUI::FitGroup(int outerId, int innerId, QWidget& dialog) const
{
    if (m_editor)
        m_editor->FitGroup(outerId, innerId, dialog);
}

bool CAttributesUI::ReadValues(PrcFmt::CAttribValsCollection& values, std::wstring& message)
{
    if (!m_editor)
    {
        message = L"Attributes unavailable";
        return false;
    }
    return m_editor->ReadValues(values, message);
}

bool CAttributesUI::ReadSettlementAttributes(PrcFmt::CAttribValsCollection& values)
{
    return m_editor && m_editor->ReadSettlementAttributes(values);
}

void CAttributesUI::SetAttributeChangeHandler(std::function<void(int32_t index)> handler)
{
    m_changed = std::move(handler);
    if (m_editor)
        m_editor->SetAttributeChangeHandler(m_changed);
}

const CDataTypeDef* CAttributesUI::DefinitionAt(const PrcFmt::CDataTypeDefCollection& definitions, int32_t index)
{
    return CAttributesUIImpl::DefinitionAt(definitions, index);
}
