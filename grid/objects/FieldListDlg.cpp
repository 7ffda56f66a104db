#include "grid/objects/FieldListDlg.h"

#include <vector>

#include <QComboBox>

#include "grid/interests/InterestFieldListSpecificsInterface.h"
#include "platform/gui/QtText.h"

CFieldListDlg::CFieldListDlg(CInterestFieldListSpecificsInterface& fields, const CInterestFieldList& catalogue,
                             uint32_t templateId)
    : CNestedDlg(templateId), m_fields(fields), m_editor(catalogue, fields, kAvailableList, kSelectedList)
{
}

CFieldListDlg::~CFieldListDlg() = default;

bool CFieldListDlg::CreateInPlaceOf(QWidget* parent, QWidget* placeholder, bool resize)
{
    return CNestedDlg::CreateInPlaceOf(parent, placeholder, resize);
}

void CFieldListDlg::SetAvailableFields(const CInterestFieldList& fields) { m_editor.SetCatalogue(fields); }

void CFieldListDlg::Refresh()
{
    m_editor.RefreshAvailable();
    m_editor.RefreshSelected();
}

bool CFieldListDlg::OnInitDialog()
{
    CNestedDlg::OnInitDialog();
    m_editor.Attach(*this);
    FillSides();
    return true;
}

void CFieldListDlg::FillSides()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kSideCombo));
    if (!combo)
        return;
    std::vector<CInterestFieldListSpecificsInterface::SideName> sides;
    m_fields.GetSides(sides);
    combo->clear();
    bool named = false;
    for (const auto& [code, name] : sides)
    {
        combo->addItem(gui::ToQString(name), code);
        named = named || !name.empty();
    }
    combo->setCurrentIndex(sides.empty() ? -1 : 0);
    // A list whose entries carry no side has nothing to pick.
    combo->setVisible(named);
}

int32_t CFieldListDlg::GetChosenSide() const
{
    const auto* combo = qobject_cast<const QComboBox*>(GetDlgItem(kSideCombo));
    if (combo && combo->currentIndex() >= 0)
        return combo->currentData().toInt();
    std::vector<CInterestFieldListSpecificsInterface::SideName> sides;
    m_fields.GetSides(sides);
    return sides.empty() ? 0 : sides.front().first;
}

bool CFieldListDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED)
        return CNestedDlg::OnCommand(id, code);
    switch (id)
    {
    case kAddButton:
    {
        std::vector<CInterestFieldList::Field> added;
        m_editor.AddSelected(added, GetChosenSide());
        return true;
    }
    case kRemoveButton:
        m_editor.RemoveSelected();
        return true;
    case kUpButton:
        m_editor.MoveSelectedUp();
        return true;
    case kDownButton:
        m_editor.MoveSelectedDown();
        return true;
    default:
        return CNestedDlg::OnCommand(id, code);
    }
}
