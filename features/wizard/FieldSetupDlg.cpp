#include "features/wizard/FieldSetupDlg.h"

#include <QAbstractButton>
#include <QMouseEvent>

#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/WizardLayout.h"
#include "platform/gui/ListBox.h"
#include "ui/dialogs/ScrollableDlg.h"
#include "ui/edits/IntEditWnd.h"

namespace nsWorkbookWiz
{
namespace
{
constexpr int kFieldPanelGap = 10;
constexpr int kFieldGatewayGroupShrink = 38;
constexpr int kFieldSetupInitialCount = 2;
}

// ---- A field set panel.

CFieldSelectListBoxControl::CFieldSelectListBoxControl(CFieldSetupDlg& owner)
    : CResizingDialog(kTemplateId), m_owner(owner)
{
}

bool CFieldSelectListBoxControl::OnInitDialog()
{
    m_list = new gui::CListBox;
    if (!SubclassDlgItem(kFields, *m_list))
    {
        delete m_list;
        m_list = nullptr;
    }
    CResizingDialog::OnInitDialog();
    AddResizableControl(kFields, Stretch, Stretch);
    // The dialog keeps one panel selected; each button alone may be unchecked.
    if (auto* selector = qobject_cast<QAbstractButton*>(GetDlgItem(kSelector)))
        selector->setAutoExclusive(false);
    return true;
}

bool CFieldSelectListBoxControl::IsSelected() const { return gui::IsDlgButtonChecked(this, kSelector) != 0; }

void CFieldSelectListBoxControl::Select(bool selected)
{
    gui::CheckDlgButton(this, kSelector, selected ? 1 : 0);
    if (m_list)
        m_list->setEnabled(selected);
    m_owner.OnPanelNotify(gui::GetDlgCtrlID(this), selected ? 0 : 1);
}

bool CFieldSelectListBoxControl::OnCommand(int id, int code)
{
    if (id == kSelector)
    {
        Select(true);
        return true;
    }
    return CResizingDialog::OnCommand(id, code);
}

void CFieldSelectListBoxControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Select(true);
    CResizingDialog::mousePressEvent(event);
}

// ---- The dialog.

CFieldSetupDlg::CFieldSetupDlg(CPriceSheetWizard& wizard, bool instrumentsDown, bool gatewayServer, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_wizard(wizard), m_instrumentsDown(instrumentsDown),
      m_gatewayServer(gatewayServer)
{
}

CFieldSetupDlg::~CFieldSetupDlg() = default;

CFieldSelectListBoxControl* CFieldSetupDlg::GetPanel(int index) const
{
    return index >= 0 && index < kPanelCount ? m_panels[static_cast<size_t>(index)] : nullptr;
}

bool CFieldSetupDlg::OnInitDialog()
{
    m_count = new CIntEditWnd(kFieldSetupInitialCount, 0, 10);
    if (!SubclassDlgItem(kAttributeCount, *m_count))
    {
        delete m_count;
        m_count = nullptr;
    }
    gui::CDialog::OnInitDialog();
    if (m_count)
        ShowIntEdit(*m_count, kFieldSetupInitialCount);

    const nsDisplayOptions::CPriceSheetLayout& layout = m_wizard.GetLayoutOption();
    if (!m_instrumentsDown)
    {
        int radio = kNoAttributes;
        if (m_gatewayServer)
            radio = layout.GetAllAttributes() ? kDefaultAttributes : kNoAttributes;
        else if (layout.IsAllAttributeCount())
            radio = kDefaultAttributes;
        else if (layout.GetEffectiveAttributeCount() > 0)
        {
            radio = kCountedAttributes;
            if (m_count)
                ShowIntEdit(*m_count, static_cast<int32_t>(layout.GetEffectiveAttributeCount()));
        }
        gui::CheckDlgButton(this, radio, 1);
    }
    UpdateCountControls();

    // The panels, one below the other in a scrolling list over the area.
    if (QWidget* area = GetDlgItem(kPanelArea))
    {
        auto* holder = new QWidget(this);
        holder->setGeometry(area->geometry());
        area->hide();
        holder->show();
        m_scroller = new CScrollableDlg;
        m_scroller->Create(holder);
        int top = kFieldPanelGap;
        for (int i = 0; i < kPanelCount; ++i)
        {
            auto* panel = new CFieldSelectListBoxControl(*this);
            if (!panel->Create(m_scroller))
            {
                delete panel;
                continue;
            }
            gui::SetDlgCtrlID(panel, kFirstPanelId + i);
            panel->move(kFieldPanelGap, top);
            panel->show();
            top = panel->geometry().bottom() + 1 + kFieldPanelGap;
            std::vector<std::wstring> descriptions;
            m_wizard.GetWizardLayout().ListFieldDescriptions(i, descriptions);
            if (gui::CListBox* list = panel->GetList())
            {
                for (const std::wstring& description : descriptions)
                    list->AddString(description);
                list->setEnabled(false);
            }
            m_panels[static_cast<size_t>(i)] = panel;
            m_scroller->ExtendToInclude(panel);
        }
    }
    if (CFieldSelectListBoxControl* current = GetPanel(m_wizard.GetFieldSet()))
        current->Select(true);

    if (m_gatewayServer)
    {
        if (QWidget* group = GetDlgItem(kAttributeGroup))
        {
            gui::SetWindowTextOf(group, L"Market Price Attributes");
            group->resize(group->width(), group->height() - kFieldGatewayGroupShrink);
        }
        for (const int id : {static_cast<int>(kCountedAttributes), static_cast<int>(kAttributeCount),
                             static_cast<int>(kAttributeCountLabel)})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
    }
    return true;
}

void CFieldSetupDlg::UpdateCountControls()
{
    const bool counted = gui::IsDlgButtonChecked(this, kCountedAttributes) != 0;
    for (const int id : {static_cast<int>(kAttributeCount), static_cast<int>(kAttributeCountLabel)})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(counted);
}

void CFieldSetupDlg::OnPanelNotify(int panelId, int code)
{
    if (code != 0)
        return;
    for (CFieldSelectListBoxControl* panel : m_panels)
        if (panel && gui::GetDlgCtrlID(panel) != panelId && panel->IsSelected())
            panel->Select(false);
        else if (panel && gui::GetDlgCtrlID(panel) != panelId && panel->GetList())
            panel->GetList()->setEnabled(false);
}

bool CFieldSetupDlg::OnCommand(int id, int code)
{
    if (id == kNoAttributes || id == kCountedAttributes || id == kDefaultAttributes)
    {
        UpdateCountControls();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CFieldSetupDlg::OnOK()
{
    nsDisplayOptions::CPriceSheetLayout& layout = m_wizard.GetLayoutOption();
    if (gui::IsDlgButtonChecked(this, kNoAttributes))
    {
        layout.SetAttributeCount(0);
        layout.SetAllAttributes(false);
    }
    else if (!gui::IsDlgButtonChecked(this, kDefaultAttributes))
        layout.SetAttributeCount(m_count ? ReadIntEdit(*m_count) : kFieldSetupInitialCount);
    else if (m_gatewayServer)
        layout.SetAllAttributes(true);
    else
        layout.ResetAttributeCount();
    int fieldSet = 0;
    for (int i = 0; i < kPanelCount; ++i)
        if (m_panels[static_cast<size_t>(i)] && m_panels[static_cast<size_t>(i)]->IsSelected())
        {
            fieldSet = i;
            break;
        }
    m_wizard.SetFieldSet(fieldSet);
    EndDialog(gui::IDOK);
}
}
