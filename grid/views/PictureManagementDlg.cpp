#include "grid/views/PictureManagementDlg.h"

#include "grid/views/EditPicAttrDlg.h"
#include "grid/views/PictureCtrl.h"
#include "platform/files/ResourcePackage.h"
#include "platform/windowing/FileDialog.h"
#include "platform/windowing/Prompter.h"

CPictureManagementDlg::CPictureManagementDlg(CZentryPictureReg& registry, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_registry(registry)
{
}

std::wstring CPictureManagementDlg::CandidateName(const CZentryPictureReg& registry, const std::wstring& path)
{
    // The file's name after its last folder separator (the whole path when
    // there is none after the first character).
    const size_t slash = path.find_last_of(L'/');
    const std::wstring file = slash != std::wstring::npos && slash > 0 ? path.substr(slash + 1) : path;
    std::wstring candidate = file;
    for (int n = 1; registry.ContainsName(candidate); ++n)
        candidate = file + L" " + std::to_wstring(n);
    return candidate;
}

bool CPictureManagementDlg::OnInitDialog()
{
    SubclassDlgItem(kList, m_list);
    m_preview = new CPictureCtrl;
    if (!SubclassDlgItem(kPreview, *m_preview))
    {
        delete m_preview;
        m_preview = nullptr;
    }
    gui::CDialog::OnInitDialog();
    m_list.setHeaderHidden(false);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header && header->code == gui::LVN_ITEMCHANGED)
            OnSelectionChanged();
    });
    m_registry.FillListControl(m_list);
    UpdateButtons();
    return true;
}

void CPictureManagementDlg::SelectRow(int row)
{
    for (int other = 0; other < m_list.GetItemCount(); ++other)
        if (other != row)
            m_list.SetItemState(other, 0, gui::LVIS_SELECTED);
    if (row >= 0)
        m_list.SelectItem(row);
}

int CPictureManagementDlg::SelectedRow() const { return m_list.GetNextItem(-1, gui::LVNI_SELECTED); }

CZentryPictureReg::PicturePtr CPictureManagementDlg::GetSelectedPicture() const
{
    const int row = SelectedRow();
    return row < 0 ? nullptr : m_registry.Lookup(static_cast<int32_t>(m_list.GetItemData(row)));
}

void CPictureManagementDlg::UpdateButtons()
{
    const int row = SelectedRow();
    const bool chosen = row >= 0 && m_list.GetItemData(row) != 0;
    for (int id : {kEditButton, kRemoveButton, gui::IDOK})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(chosen);
}

void CPictureManagementDlg::OnSelectionChanged()
{
    if (m_preview)
        m_preview->SetPicture(GetSelectedPicture());
    update();
    UpdateButtons();
}

void CPictureManagementDlg::RefreshList()
{
    m_registry.FillListControl(m_list);
    // Name, in-use and count columns fit contents and headings; the size
    // column its contents.
    for (const wchar_t* heading : {L"In use", L"Image Count", L"Picture Name"})
        if (const int column = m_list.FindColumn(heading); column >= 0)
            m_list.SetColumnWidth(column, gui::LVSCW_AUTOSIZE_USEHEADER);
    if (const int column = m_list.FindColumn(L"Size"); column >= 0)
        m_list.SetColumnWidth(column, gui::LVSCW_AUTOSIZE);
}

bool CPictureManagementDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED)
        return gui::CDialog::OnCommand(id, code);
    switch (id)
    {
    case kAddButton:
        OnAdd();
        return true;
    case kRemoveButton:
        OnRemove();
        return true;
    case kEditButton:
        OnEdit();
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

void CPictureManagementDlg::OnAdd()
{
    platform::FileDialogRequest request;
    request.save = false;
    request.filter = kFilter;
    request.multiSelect = true;
    request.owner = this;
    if (!platform::PromptFileName(request))
    {
        UpdateButtons();
        return;
    }
    if (request.fileNames.empty())
        request.fileNames.push_back(request.fileName);
    int32_t firstAdded = 0;
    for (const std::wstring& path : request.fileNames)
    {
        // A file that does not load is skipped without a message.
        const auto picture = m_registry.AddFromFile(CandidateName(m_registry, path), path, 1);
        if (picture && firstAdded == 0)
            firstAdded = picture->GetId();
    }
    RefreshList();
    if (firstAdded != 0)
        if (const int row = m_list.FindItemByData(firstAdded); row >= 0)
            SelectRow(row);
    UpdateButtons();
}

void CPictureManagementDlg::OnRemove()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (m_registry.Remove(static_cast<int32_t>(m_list.GetItemData(row))))
    {
        m_list.DeleteItem(row);
        if (m_list.GetItemCount() == 0)
        {
            if (m_preview)
                m_preview->SetPicture(nullptr);
            update();
        }
        else
            SelectRow(row > 0 ? row - 1 : 0);
    }
    else
        platform::MessageBox(kInUseText, platform::GetApplicationTitle(), platform::MB_OK, this);
    UpdateButtons();
}

void CPictureManagementDlg::OnEdit()
{
    const auto picture = GetSelectedPicture();
    if (!picture)
        return;
    CEditPicAttrDlg dialog(this);
    dialog.m_name = picture->GetName();
    dialog.m_imageCount = picture->GetFrameCount();
    if (dialog.DoModal() == gui::IDOK)
    {
        bool changed = false;
        if (dialog.m_name != picture->GetName())
        {
            if (m_registry.Rename(picture->GetId(), dialog.m_name))
                changed = true;
            else
                platform::MessageBox(kNameClashText, platform::GetApplicationTitle(),
                                     platform::MB_OK | platform::MB_ICONERROR, this);
        }
        if (dialog.m_imageCount != picture->GetFrameCount())
        {
            picture->SetFrameCount(dialog.m_imageCount);
            changed = true;
        }
        if (changed)
        {
            RefreshList();
            if (m_preview)
                m_preview->update();
        }
    }
    UpdateButtons();
}

void CPictureManagementDlg::OnOK()
{
    m_chosen = GetSelectedPicture();
    EndDialog(gui::IDOK);
}

void CPictureManagementDlg::OnCancel()
{
    m_chosen.reset();
    gui::CDialog::OnCancel();
}
