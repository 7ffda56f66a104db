#include "grid/views/DisplayPropertiesDialogue.h"

#include <QComboBox>
#include <QMetaObject>

#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXProperties.h"
#include "platform/gridmodel/GXStylesMap.h"
#include "platform/gui/GXGridPrinter.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/GXUserPropertyGrid.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WinApp.h"

namespace
{
using gridmodel::CGXProperties;

struct CDisplaySwitchBox
{
    int id;
    CGXProperties::Switch displaySwitch;
};
constexpr CDisplaySwitchBox kDisplaySwitchBoxes[] = {
    {CDisplayPropertiesDialogue::k3dHeadersId, CGXProperties::display3dHeaders},
    {CDisplayPropertiesDialogue::kVerticalLinesId, CGXProperties::displayVertLines},
    {CDisplayPropertiesDialogue::kHorizontalLinesId, CGXProperties::displayHorzLines},
    {CDisplayPropertiesDialogue::kMarkRowHeaderId, CGXProperties::markRowHeader},
    {CDisplayPropertiesDialogue::kMarkColHeaderId, CGXProperties::markColHeader},
};
constexpr gridmodel::ROWCOL kSampleSize = 10;
}

CDisplayPropertiesDialogue::CDisplayPropertiesDialogue(gridmodel::CGXProperties& properties,
                                                       const gridmodel::CGXStylesMap& styles, bool modeless,
                                                       QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_modeless(modeless), m_properties(properties), m_styles(styles),
      m_colour(kColourId, kColourButtonId)
{
    if (m_modeless)
        Create(parent);
}

bool CDisplayPropertiesDialogue::OnInitDialog()
{
    m_sample = new gui::CGXGridView(this);
    if (!SubclassDlgItem(kSampleGridId, *m_sample))
    {
        delete m_sample;
        m_sample = nullptr;
    }
    if (m_sample)
    {
        auto param = std::make_unique<gridmodel::CGXGridParam>();
        param->SetStylesMap(std::make_unique<gridmodel::CGXStylesMap>(m_styles));
        param->SetProperties(std::make_unique<CGXProperties>(m_properties));
        m_sample->SetParam(param.release(), true);
        m_sample->GetParam()->EnableUndo(false);
        m_sample->SetRowCount(kSampleSize, gridmodel::kUpdateNone);
        m_sample->SetColCount(kSampleSize, gridmodel::kUpdateNone);
        m_sample->SetFrozenCols(1, 0, gridmodel::kUpdateNone);
        m_sample->SetValueRange(gridmodel::CGXRange(1, 1), L"Hello,", gridmodel::kUpdateNone);
        gridmodel::CGXStyle world;
        world.SetValue(std::wstring(L"world!")).SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::right);
        m_sample->SetStyleRange(gridmodel::CGXRange(2, 1), &world, gridmodel::modifyOverride, 0,
                                gridmodel::kUpdateNone);
        m_sample->SetCurrentCell(1, 1, gridmodel::kUpdateNone);
        m_sample->SyncLayout();
    }

    auto* names = qobject_cast<QComboBox*>(GetDlgItem(kColourNameId));
    const auto& colours = m_properties.GetColours();
    if (colours.empty() || !names)
    {
        m_colour.Initialise(*this);
        m_colour.setCurrentIndex(-1);
        m_colour.setEnabled(false);
        m_colour.GetButton().setEnabled(false);
        if (names)
            names->setEnabled(false);
    }
    else
    {
        for (const auto& colour : colours)
            names->addItem(gui::ToQString(colour.name));
        names->setCurrentIndex(0);
        m_colour.Initialise(*this, colours.front().colour);
    }

    // The user properties in their grid; without any, the grid stays hidden.
    if (!m_properties.GetUserPropertyIds().empty())
    {
        m_userPropertyGrid = new gui::CGXUserPropertyGrid(this);
        if (SubclassDlgItem(kUserPropertiesId, *m_userPropertyGrid))
            m_userPropertyGrid->Fill(m_properties);
        else
        {
            delete m_userPropertyGrid;
            m_userPropertyGrid = nullptr;
        }
    }
    if (!m_userPropertyGrid)
        if (QWidget* userProperties = GetDlgItem(kUserPropertiesId))
        {
            userProperties->hide();
            userProperties->setEnabled(false);
        }
    return gui::CDialog::OnInitDialog();
}

void CDisplayPropertiesDialogue::DoDataExchange(gui::CDataExchange& dx)
{
    for (const CDisplaySwitchBox& box : kDisplaySwitchBoxes)
    {
        int checked = m_properties.GetSwitch(box.displaySwitch) ? 1 : 0;
        gui::DDX_Check(dx, box.id, checked);
        if (dx.IsSaving())
            m_properties.SetSwitch(box.displaySwitch, checked != 0);
    }
    if (m_userPropertyGrid)
    {
        if (dx.IsSaving())
            m_userPropertyGrid->Store(m_properties);
        else
            m_userPropertyGrid->Fill(m_properties);
    }
}

void CDisplayPropertiesDialogue::RedrawSample()
{
    if (!m_sample)
        return;
    m_sample->GetParam()->SetProperties(std::make_unique<CGXProperties>(m_properties));
    m_sample->Redraw(gridmodel::kUpdateNow);
}

void CDisplayPropertiesDialogue::ShowSelectedColour()
{
    auto* names = qobject_cast<QComboBox*>(GetDlgItem(kColourNameId));
    if (!names || names->currentIndex() < 0)
        return;
    m_colour.SelectColour(m_properties.GetColour(static_cast<size_t>(names->currentIndex())));
}

bool CDisplayPropertiesDialogue::OnCommand(int id, int code)
{
    for (const CDisplaySwitchBox& box : kDisplaySwitchBoxes)
        if (id == box.id && code == gui::BN_CLICKED)
        {
            UpdateData(true);
            RedrawSample();
            return true;
        }
    if (id == kColourNameId && code == gui::CBN_SELCHANGE)
    {
        ShowSelectedColour();
        return true;
    }
    if (id == kColourId && code == gui::CBN_SELCHANGE)
    {
        auto* names = qobject_cast<QComboBox*>(GetDlgItem(kColourNameId));
        const intptr_t data = GetComboSelectedData(m_colour);
        if (names && names->currentIndex() >= 0 && data != gui::CB_ERR)
        {
            m_properties.SetColour(static_cast<size_t>(names->currentIndex()), static_cast<gui::COLORREF>(data));
            RedrawSample();
        }
        return true;
    }
    if (id == kPrintSetupId && code == gui::BN_CLICKED)
    {
        if (gui::CWinApp* app = gui::CWinApp::Get())
            app->OnCmdMsg(gui::ID_FILE_PRINT_SETUP, nullptr);
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CDisplayPropertiesDialogue::ReportToParent(int command)
{
    auto* parent = dynamic_cast<gui::CDialog*>(parentWidget());
    if (!parent)
        return;
    QMetaObject::invokeMethod(
        parent, [parent, command] { parent->SendCommand(command, gui::BN_CLICKED); }, Qt::QueuedConnection);
}

void CDisplayPropertiesDialogue::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_modeless)
        ReportToParent(gui::IDOK);
    else
        EndDialog(gui::IDOK);
}

void CDisplayPropertiesDialogue::OnCancel()
{
    if (m_modeless)
        ReportToParent(gui::IDCANCEL);
    else
        EndDialog(gui::IDCANCEL);
}

void CDisplayPropertiesDialogue::showEvent(QShowEvent* event)
{
    gui::CDialog::showEvent(event);
    m_shown = true;
    UpdateData(false);
    // The sample lays its frozen column out again now that it has its size.
    if (m_sample)
        m_sample->SyncLayout();
}

void CDisplayPropertiesDialogue::hideEvent(QHideEvent* event)
{
    if (m_shown)
        UpdateData(true);
    m_shown = false;
    gui::CDialog::hideEvent(event);
}
