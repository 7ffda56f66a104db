#include "app/accounts/AddServersDlg.h"

#include <QLineEdit>
#include <QListWidget>

#include <boost/format.hpp>

#include "foundation/TextUtility.h"
#include "platform/windowing/Prompter.h"

namespace
{
constexpr const wchar_t* kCaption = L"Invalid Server Address";
}

CAddServersDlg::CAddServersDlg(const std::wstring& servers, QWidget* parent) : gui::CDialog(kTemplateId, parent)
{
    size_t at = 0;
    while (at < servers.size())
    {
        const size_t start = servers.find_first_not_of(L" \t\r\n", at);
        if (start == std::wstring::npos)
            break;
        const size_t end = servers.find_first_of(L" \t\r\n", start);
        m_servers.insert(servers.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        at = end == std::wstring::npos ? servers.size() : end;
    }
}

bool CAddServersDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    FillList();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId)))
        QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
    return true;
}

void CAddServersDlg::FillList()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list)
        return;
    list->clear();
    for (const std::wstring& server : m_servers)
        list->addItem(QString::fromStdWString(server));
}

void CAddServersDlg::UpdateButtons()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (QWidget* remove = GetDlgItem(kRemoveId))
        remove->setEnabled(list && !list->selectedItems().isEmpty());
    if (QWidget* add = GetDlgItem(kAddId))
        add->setEnabled(!gui::GetWindowTextOf(GetDlgItem(kNewServerId)).empty());
}

bool CAddServersDlg::OnCommand(int id, int code)
{
    if (id == kNewServerId && code == gui::EN_CHANGE)
    {
        UpdateButtons();
        return true;
    }
    if (code == gui::BN_CLICKED && id == kAddId)
    {
        Add();
        return true;
    }
    if (code == gui::BN_CLICKED && id == kRemoveId)
    {
        Remove();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CAddServersDlg::Add()
{
    QWidget* box = GetDlgItem(kNewServerId);
    const std::wstring name = TrimBlanks(gui::GetWindowTextOf(box));
    std::wstring complaint;
    if (name.empty() || name.find_first_of(L" \t") != std::wstring::npos)
        complaint = L"You have not entered a valid server address. Server addresses cannot contain spaces.";
    else if (m_servers.count(name) > 0)
        complaint = (boost::wformat(L"The server name, %1%, already exists.") % name).str();
    if (!complaint.empty())
    {
        platform::MessageBox(complaint, kCaption, platform::MB_OK | platform::MB_ICONERROR, this);
        if (box)
            box->setFocus();
        return;
    }
    m_servers.insert(name);
    FillList();
    if (box)
    {
        gui::SetWindowTextOf(box, std::wstring());
        box->setFocus();
    }
    UpdateButtons();
}

void CAddServersDlg::Remove()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list)
        return;
    for (QListWidgetItem* item : list->selectedItems())
        m_servers.erase(item->text().toStdWString());
    FillList();
    UpdateButtons();
}

void CAddServersDlg::OnOK()
{
    m_result.clear();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId)))
        for (int row = 0; row < list->count(); ++row)
            m_result += list->item(row)->text().toStdWString() + L" ";
    EndDialog(gui::IDOK);
}
