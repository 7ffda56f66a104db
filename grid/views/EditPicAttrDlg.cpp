#include "grid/views/EditPicAttrDlg.h"

#include "platform/gui/LineEdit.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "ui/edits/IntEdit.h"

// The image count's edit: whole numbers within the count's bounds.
class CPictureCountEdit : public gui::CLineEdit
{
public:
    explicit CPictureCountEdit(int count)
        : m_count(count, CEditPicAttrDlg::kMinimumCount, CEditPicAttrDlg::kMaximumCount)
    {
        m_count.Attach(*this);
    }
    CIntEdit& Count() { return m_count; }

protected:
    bool OnChar(wchar_t key, unsigned) override { return m_count.OnChar(key); }
    void OnChange() override { m_count.OnChange(); }

private:
    CIntEdit m_count;
};

CEditPicAttrDlg::CEditPicAttrDlg(QWidget* parent) : gui::CDialog(kTemplateId, parent) {}

CEditPicAttrDlg::~CEditPicAttrDlg() = default;

bool CEditPicAttrDlg::OnInitDialog()
{
    m_countEdit = new CPictureCountEdit(m_imageCount);
    if (!SubclassDlgItem(kCountEdit, *m_countEdit))
    {
        delete m_countEdit;
        m_countEdit = nullptr;
    }
    m_spin = new gui::CSpinButtonCtrl;
    if (SubclassDlgItem(kCountSpin, *m_spin))
    {
        m_spin->SetBuddy(m_countEdit);
        m_spin->SetRange32(kMinimumCount, kMaximumCount);
        m_spin->SetPos(m_imageCount);
    }
    else
    {
        delete m_spin;
        m_spin = nullptr;
    }
    gui::CDialog::OnInitDialog();
    if (QWidget* name = GetDlgItem(kNameEdit))
        gui::SetWindowTextOf(name, m_name);
    if (m_countEdit)
        m_countEdit->Count().UpdateText();
    return true;
}

void CEditPicAttrDlg::OnOK()
{
    if (QWidget* name = GetDlgItem(kNameEdit))
        m_name = gui::GetWindowTextOf(name);
    if (m_countEdit)
    {
        m_countEdit->Count().CommitText();
        m_imageCount = m_countEdit->Count().GetValue();
    }
    EndDialog(gui::IDOK);
}
