#include "ui/dialogs/PairListDlg.h"

#include <cerrno>

#include <QLabel>
#include <QResizeEvent>

#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "ui/WindowException.h"

CPairListDlg::CPairListDlg(ITopLevelWindowServices* services, Pairs pairs, std::wstring firstHeading,
                           std::wstring secondHeading, std::wstring persistName, QWidget* parent)
    : gui::CDialog(kTemplate, parent), m_services(services), m_pairs(std::move(pairs)),
      m_firstHeading(std::move(firstHeading)), m_secondHeading(std::move(secondHeading)),
      m_persistName(std::move(persistName))
{
    setWindowFlag(Qt::Window, true);
    if (m_services)
        m_services->AddTopLevelWindow(this);
}

CPairListDlg::~CPairListDlg()
{
    if (m_services)
        m_services->RemoveTopLevelWindow(this);
}

void CPairListDlg::SetIcon(uint32_t iconId) { setWindowIcon(gui::LoadIconResource(iconId)); }

void CPairListDlg::SetPicture(const QPixmap& picture)
{
    auto* label = qobject_cast<QLabel*>(GetDlgItem(kPictureId));
    if (!label)
        throw CWindowException(CWindowException::General, L"Unable to load bitmap for pair list");
    m_picture = picture;
    label->setPixmap(m_picture);
}

void CPairListDlg::LoadPicture(uint32_t bitmapId)
{
    if (bitmapId == 0)
        return;
    const QPixmap picture = gui::LoadBitmapResource(bitmapId);
    if (picture.isNull())
        throw CWindowException(CWindowException::General, L"Unable to load bitmap for pair list");
    SetPicture(picture);
}

gui::SIZE CPairListDlg::GetListViewSize()
{
    m_list.AutoSizeColumns();
    return m_list.ApproximateViewRect();
}

void CPairListDlg::Save(IDetailsValues& details) const
{
    const int count = m_list.GetHeaderItemCount();
    details.SetDWord(L"Cols", static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i)
        details.SetDWord(L"Col" + std::to_wstring(i), static_cast<uint32_t>(m_list.GetColumnWidth(i)));
}

void CPairListDlg::Load(const IDetailsValues& details)
{
    uint32_t stored = 0;
    if (!details.GetDWord(L"Cols", stored))
        return;
    // Widths are read for the columns the list has, whatever count was stored.
    const int count = std::min<int64_t>(stored, m_list.GetHeaderItemCount());
    for (int i = 0; i < count; ++i)
    {
        // A stored width outside what a column can have is left alone.
        uint32_t width = 0;
        if (details.GetDWord(L"Col" + std::to_wstring(i), width) && width <= 0x7FFF)
            m_list.SetColumnWidth(i, static_cast<int>(width));
    }
}

bool CPairListDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kListId, m_list);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_GRIDLINES);
    Fill();
    if (m_services)
        m_services->RestoreWindowPosition(*this);
    if (!m_list.SetColumnWidth(0, gui::LVSCW_AUTOSIZE) || !m_list.SetColumnWidth(1, gui::LVSCW_AUTOSIZE_USEHEADER))
        throw CWindowException(CWindowException::General, L"Cannot set column width for ListCtrl in pair list");
    return true;
}

void CPairListDlg::Fill()
{
    if (m_list.AddColumn(m_firstHeading) < 0 || m_list.AddColumn(m_secondHeading) < 0)
        throw CWindowException(CWindowException::General, L"Cannot insert ListCtrl column for pair list");
    int row = 0;
    for (const auto& [first, second] : m_pairs)
    {
        if (m_list.InsertItem(row, first) != row)
            throw CWindowException(CWindowException::General, L"Cannot insert ListCtrl item for pair list");
        if (!m_list.SetItemText(row, 0, first))
            throw CWindowException(CWindowException::General,
                                   L"Cannot set ListCtrl item - " + first + L" for pair list");
        if (!m_list.SetItemText(row, 1, second))
            throw CWindowException(CWindowException::General,
                                   L"Cannot set ListCtrl item - " + second + L" for pair list");
        ++row;
    }
}

void CPairListDlg::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    if (m_list.parentWidget() == this)
        m_list.setGeometry(0, m_list.y(), width(), std::max(height() - m_list.y(), 0));
}

void CPairListDlg::changeEvent(QEvent* event)
{
    gui::CDialog::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_services)
        m_services->EnableMainWindow(isEnabled());
}

void CPairListDlg::OnDestroy()
{
    if (m_services)
        m_services->SaveWindowPosition(*this);
}

void CPairListDlg::PostNcDestroy() { gui::DeleteOutsideNestedLoops(*this); }

CPairListDlg* CreatePairListWindow(ITopLevelWindowServices* services, const CPairListDlg::Pairs& pairs,
                                   const std::wstring& title, QWidget* parent, const std::wstring& firstHeading,
                                   const std::wstring& secondHeading)
{
    auto* dialog = new CPairListDlg(services, pairs, firstHeading, secondHeading, title, parent);
    bool created = false;
    // The error code of a refused creation is the one the creation left.
    errno = 0;
    try
    {
        created = dialog->Create(parent);
    }
    catch (...)
    {
        delete dialog;
        throw;
    }
    if (!created)
    {
        delete dialog;
        throw CWindowException(CWindowException::WindowCreation);
    }
    dialog->SetWindowText(title);
    return dialog;
}
