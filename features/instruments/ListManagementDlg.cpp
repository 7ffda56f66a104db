#include "features/instruments/ListManagementDlg.h"

#include "app/accounts/AccountChooser.h"
#include "app/shell/WorkbookServices.h"
#include "features/instruments/InstrumentList.h"
#include "features/instruments/ListEditDlg.h"
#include "features/instruments/ListNamingDlg.h"
#include "features/instruments/ListScrollingSource.h"
#include "grid/workbook/WorkbookSheets.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"
#include "records/SerializationContext.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"

#include <QListWidget>

#include <exception>

namespace
{
// The identifier of a line's list, as its item data.
QVariant ListIdData(const GUID& id)
{
    uint8_t bytes[16];
    platform::GuidToBytes(id, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

GUID ListIdOf(const QListWidgetItem& line)
{
    const QByteArray bytes = line.data(Qt::UserRole).toByteArray();
    if (bytes.size() != 16)
        return GUID{};
    return platform::GuidFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// The workbook relocator for the clipboard: for writing as an exported
// sheet writes accounts, for reading as one is read.
std::unique_ptr<IAccountRelocator> ClipboardRelocator(bool writing)
{
    if (!HasWorkbookServices())
        return nullptr;
    return GetWorkbookServices().CreateAccountRelocator(
        static_cast<int32_t>(writing ? CWorkbookSheetServices::kExportDetailMask
                                     : CWorkbookSheetServices::kImportDetailMask));
}
}

CListManagementDlg::CListManagementDlg(Zentry::ServerConnection::COrdoCollection& sessions,
                                       CListScrollingSource& source, std::shared_ptr<CInstrumentList> first,
                                       QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_sessions(sessions), m_source(source), m_first(std::move(first))
{
}

QListWidget* CListManagementDlg::Lines() const
{
    return qobject_cast<QListWidget*>(GetDlgItem(kLists));
}

bool CListManagementDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (!m_acceleratorsLoaded)
        m_acceleratorsLoaded =
            gui::InstallAccelerators(this, kAcceleratorId, [this](uint32_t id) { RunCommand(static_cast<int>(id)); });
    FillLists(m_first);
    if (QListWidget* lines = Lines())
        QObject::connect(lines, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
    return true;
}

void CListManagementDlg::FillLists(std::shared_ptr<CInstrumentList> select)
{
    QListWidget* lines = Lines();
    if (!lines)
        return;
    if (!select)
        select = GetSelectedList();
    lines->clear();
    std::vector<std::shared_ptr<CInstrumentList>> lists;
    m_source.GetLists(lists);
    for (const auto& list : lists)
    {
        auto* line = new QListWidgetItem(QString::fromStdWString(list->GetName()), lines);
        line->setData(Qt::UserRole, ListIdData(list->GetGuid()));
        if (list == select)
            lines->setCurrentItem(line);
    }
    UpdateButtons();
}

void CListManagementDlg::UpdateButtons()
{
    const bool selected = GetSelectedList() != nullptr;
    for (const int id : {kEdit, kRemove})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(selected);
}

std::shared_ptr<CInstrumentList> CListManagementDlg::GetSelectedList() const
{
    QListWidget* lines = Lines();
    const QListWidgetItem* line = lines ? lines->currentItem() : nullptr;
    if (!line || !line->isSelected())
        return nullptr;
    return m_source.FindList(ListIdOf(*line));
}

bool CListManagementDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED)
        switch (id)
        {
        case kNew:
        case kEdit:
        case kRename:
        case kRemove:
        case kCopy:
        case kPaste: RunCommand(id); return true;
        default: break;
        }
    return gui::CDialog::OnCommand(id, code);
}

void CListManagementDlg::RunCommand(int id)
{
    switch (id)
    {
    case kNew: NewList(); break;
    case kEdit: EditList(); break;
    case kRename: RenameList(); break;
    case kRemove: RemoveList(); break;
    case kCopy: CopyList(); break;
    case kPaste: PasteList(); break;
    default: break;
    }
}

void CListManagementDlg::NewList()
{
    int32_t account = 0;
    const auto& sessions = m_sessions.GetSessions();
    if (sessions.size() == 1)
        account = sessions.begin()->first;
    else
    {
        CAccountChooser chooser(m_sessions, this);
        if (chooser.DoModal() != gui::IDOK || !chooser.GetSession())
            return;
        account = chooser.GetSession()->GetConnectorId().Get();
    }
    auto list = std::make_shared<CInstrumentList>(m_sessions, m_source);
    list->SetAccount(account);
    CListNamingDlg naming(m_source, list, this);
    if (naming.DoModal() != gui::IDOK)
        return;
    CListEditDlg editor(m_sessions, list, this);
    if (editor.DoModal() != gui::IDOK)
        return;
    m_source.AddList(list);
    FillLists(list);
}

void CListManagementDlg::EditList()
{
    if (const auto list = GetSelectedList())
    {
        CListEditDlg editor(m_sessions, list, this);
        editor.DoModal();
    }
}

void CListManagementDlg::RenameList()
{
    if (const auto list = GetSelectedList())
    {
        CListNamingDlg naming(m_source, list, this);
        if (naming.DoModal() == gui::IDOK)
            FillLists(list);
    }
}

void CListManagementDlg::RemoveList()
{
    const auto list = GetSelectedList();
    if (!list)
        return;
    const wchar_t* question = list->HasSubscribers() ? kRemoveUsedText : kRemoveText;
    if (platform::MessageBox(question, kRemoveCaption, platform::MB_YESNO, this) != platform::IDYES)
        return;
    m_source.RemoveList(list->GetGuid());
    FillLists(nullptr);
}

void CListManagementDlg::CopyList()
{
    const auto list = GetSelectedList();
    const auto relocator = list ? ClipboardRelocator(true) : nullptr;
    if (relocator)
        list->CopyToClipboard(*relocator);
}

void CListManagementDlg::PasteList()
{
    auto list = std::make_shared<CInstrumentList>(m_sessions, m_source);
    try
    {
        const auto relocator = ClipboardRelocator(false);
        if (!relocator)
            throw std::runtime_error("no workbook relocator");
        list->PasteFromClipboard(*relocator);
    }
    catch (const std::exception&)
    {
        // Nothing was added: the user hears why the paste did nothing.
        platform::MessageBox(kPasteFailedText, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONINFORMATION,
                             this);
        return;
    }
    m_source.AddList(list);
    FillLists(list);
}
