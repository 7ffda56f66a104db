#include "ui/dialogs/KXSystemInfoDlg.h"

#include <climits>

#include <QResizeEvent>

#include "foundation/SystemInfoReport.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/Resources.h"
#include "ui/layout/Layout.h"

namespace
{
void AddRow(CKXListCtrl& list, const std::wstring& label, const std::wstring& value)
{
    const int row = list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, INT_MAX, label, 0, 0, -1, 0);
    if (row >= 0)
        list.SetItem(row, 1, gui::LVIF_TEXT, value, 0, 0, 0, 0);
}
}

CKXSystemInfoDlg::CKXSystemInfoDlg(QWidget* parent)
    : gui::CDialog(kTemplate, parent), m_icon(gui::LoadIconResource(kIconId))
{
}

bool CKXSystemInfoDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kListId, m_list);
    setWindowIcon(m_icon);

    m_list.DeleteAllColumns();
    m_list.AddColumn(L"Item", gui::LVCFMT_LEFT, 120, -1);
    m_list.AddColumn(L"Value", gui::LVCFMT_LEFT, 120, -1);

    std::wstring computer;
    GetLocalComputerName(computer); // left empty when the name cannot be had
    AddRow(m_list, L"Computer Name", computer);
    CSystemInfoReport report;
    report.Collect();
    for (int item = 0; item < CSystemInfoReport::GetCount(); ++item)
        AddRow(m_list, GetSystemInfoLabel(item), report.GetItem(item));
    m_list.AutoSizeColumnsToHeader();

    const uint32_t any = static_cast<uint32_t>(-1);
    auto listRow = Layout::AddHorizontal(0, 0, 0);
    listRow->Add(Layout::MakeControl(gui::WindowOf(&m_list), Layout::CConstraint(0, any, 1.0f),
                                     Layout::CConstraint(0, any, 1.0f)));
    auto buttonColumn = Layout::AddVertical(1, 2, 3);
    buttonColumn->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(gui::IDCANCEL))));
    auto buttonRow = Layout::AddHorizontal(0, 2, 3);
    buttonRow->Add(buttonColumn);
    auto root = Layout::AddVertical(1, 0, 0);
    root->Add(listRow)->Add(buttonRow);
    m_host.SetLayout(root);
    m_host.PlaceSize(static_cast<uint32_t>(width()), static_cast<uint32_t>(height()));
    return true;
}

void CKXSystemInfoDlg::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    if (!m_host.GetLayout())
        return;
    m_host.PlaceSize(static_cast<uint32_t>(event->size().width()), static_cast<uint32_t>(event->size().height()));
    m_list.AutoSizeColumnsToHeader();
}
