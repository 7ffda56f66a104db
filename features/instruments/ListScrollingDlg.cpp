#include "features/instruments/ListScrollingDlg.h"

#include "features/instruments/ListManagementDlg.h"
#include "features/instruments/ListScrollingSource.h"
#include "features/instruments/ListScrollingSpecifier.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace
{
constexpr size_t kMostEntryLines = 100000;

QVariant ListIdVariant(const GUID& id)
{
    uint8_t bytes[16];
    platform::GuidToBytes(id, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::optional<GUID> ListIdFromVariant(const QVariant& data)
{
    const QByteArray bytes = data.toByteArray();
    if (bytes.size() != 16)
        return std::nullopt;
    return platform::GuidFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()));
}
}

CListScrollingDlg::CListScrollingDlg(COrdoCollection& sessions, CListScrollingSource& source)
    : CInstrumentSourceDlg(sessions, kTemplateId), m_source(source)
{
}

QComboBox* CListScrollingDlg::Lists() const
{
    return qobject_cast<QComboBox*>(GetDlgItem(kListCombo));
}

QListWidget* CListScrollingDlg::Entries() const
{
    return qobject_cast<QListWidget*>(GetDlgItem(kEntries));
}

bool CListScrollingDlg::OnInitDialog()
{
    CInstrumentSourceDlg::OnInitDialog();
    SubclassDlgItem(kPositionEdit, m_positionEdit);
    SubclassDlgItem(kPositionSpin, m_spin);
    m_positionEdit.AttachSpin(m_spin);
    m_positionEdit.GetEdit().UpdateText();
    FillLists();
    SelectList(std::nullopt);
    if (QComboBox* lists = Lists())
        QObject::connect(lists, &QComboBox::currentIndexChanged, this, [this, lists](int index) {
            if (!m_selecting)
                SelectList(index >= 0 ? ListIdFromVariant(lists->itemData(index)) : std::nullopt);
        });
    if (QListWidget* entries = Entries())
        QObject::connect(entries, &QListWidget::itemClicked, this,
                         [this, entries](QListWidgetItem* line) { OnEntryClicked(entries->row(line)); });
    QObject::connect(&m_positionEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_selecting)
            OnPositionEdited();
    });
    return true;
}

void CListScrollingDlg::FillLists()
{
    QComboBox* lists = Lists();
    if (!lists)
        return;
    const bool selecting = std::exchange(m_selecting, true);
    lists->clear();
    std::vector<std::shared_ptr<CInstrumentList>> kept;
    m_source.GetLists(kept);
    for (const auto& list : kept)
        lists->addItem(QString::fromStdWString(list->GetName()), ListIdVariant(list->GetGuid()));
    lists->setCurrentIndex(-1);
    m_selecting = selecting;
}

std::optional<GUID> CListScrollingDlg::GetSelectedListId() const
{
    QComboBox* lists = Lists();
    if (!lists || lists->currentIndex() < 0)
        return std::nullopt;
    return ListIdFromVariant(lists->itemData(lists->currentIndex()));
}

void CListScrollingDlg::SelectList(const std::optional<GUID>& listId)
{
    const int32_t position = m_positionEdit.GetEdit().GetValue();
    if (QComboBox* lists = Lists())
    {
        const bool selecting = std::exchange(m_selecting, true);
        lists->setCurrentIndex(listId ? lists->findData(ListIdVariant(*listId)) : -1);
        m_selecting = selecting;
    }
    FillEntries();
    SelectPosition(position);
}

void CListScrollingDlg::FillEntries()
{
    QListWidget* entries = Entries();
    if (!entries)
        return;
    entries->clear();
    const std::optional<GUID> listId = GetSelectedListId();
    const std::shared_ptr<CInstrumentList> list = listId ? m_source.FindList(*listId) : nullptr;
    if (!list)
        return;
    // A list scrolled far back from a stored offset has as many empty entries
    // in front; the box shows no more lines than anyone could scroll through.
    const size_t shown = std::min<size_t>(list->GetCount(false), kMostEntryLines);
    for (size_t index = 0; index < shown; ++index)
    {
        const auto entry = list->GetItem(static_cast<int64_t>(index), false);
        std::wstring text = L"<none>";
        if (entry)
        {
            text.clear();
            const Zentry::ServerConnection::COrdoSession* session = entry->GetSession();
            // An instrument the collection does not know is unknown, whatever
            // text its periods give.
            const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
            if (!instruments || !instruments->GetLocatorName(entry->GetInstLocator(), text) || text.empty())
                text = L"<unknown instrument>";
        }
        auto* line = new QListWidgetItem(QString::fromStdWString(text), entries);
        line->setData(Qt::UserRole, static_cast<qlonglong>(index));
    }
}

void CListScrollingDlg::SelectPosition(int32_t position)
{
    const bool selecting = std::exchange(m_selecting, true);
    m_positionEdit.GetEdit().SetValue(position);
    m_positionEdit.GetEdit().UpdateText();
    if (QListWidget* entries = Entries())
        entries->setCurrentRow(position >= 0 && position < entries->count() ? position : -1);
    m_selecting = selecting;
    m_session = 0;
    m_locator = CInstLocator();
    const std::optional<GUID> listId = GetSelectedListId();
    if (const std::shared_ptr<CInstrumentList> list = listId ? m_source.FindList(*listId) : nullptr)
        if (const auto entry = list->GetItem(position, false))
        {
            m_session = entry->GetAccountId();
            m_locator = entry->GetInstLocator();
        }
    NotifyListener();
}

void CListScrollingDlg::OnEntryClicked(int line)
{
    const bool selecting = std::exchange(m_selecting, true);
    m_positionEdit.GetEdit().SetValue(line);
    m_positionEdit.GetEdit().UpdateText();
    m_selecting = selecting;
    NotifyListener();
}

void CListScrollingDlg::OnPositionEdited()
{
    const int32_t position = m_positionEdit.GetEdit().GetValue();
    if (QListWidget* entries = Entries())
    {
        const bool selecting = std::exchange(m_selecting, true);
        entries->setCurrentRow(position >= 0 && position < entries->count() ? position : -1);
        m_selecting = selecting;
    }
    NotifyListener();
}

bool CListScrollingDlg::OnCommand(int id, int code)
{
    if (id == kManageButton && code == gui::BN_CLICKED)
    {
        const std::optional<GUID> before = GetSelectedListId();
        const std::shared_ptr<CInstrumentList> selected = before ? m_source.FindList(*before) : nullptr;
        CListManagementDlg manager(m_sessions, m_source, selected, this);
        manager.DoModal();
        FillLists();
        SelectList(before && m_source.FindList(*before) ? before : std::nullopt);
        return true;
    }
    return CInstrumentSourceDlg::OnCommand(id, code);
}

bool CListScrollingDlg::IsSelectionValid() const
{
    return CreateSpecifier() != nullptr;
}

bool CListScrollingDlg::SetSpecifier(const CInstrumentSpecifier& specifier)
{
    const auto* typed = dynamic_cast<const CListScrollingSpecifier*>(&specifier);
    if (!typed)
        return false;
    const bool selecting = std::exchange(m_selecting, true);
    if (QComboBox* lists = Lists())
        lists->setCurrentIndex(lists->findData(ListIdVariant(typed->GetListId())));
    m_selecting = selecting;
    FillEntries();
    SelectPosition(typed->GetPosition());
    return true;
}

bool CListScrollingDlg::Advance()
{
    const int32_t position = m_positionEdit.GetEdit().GetValue();
    SelectPosition(position == INT32_MAX ? position : position + 1);
    return true;
}

std::unique_ptr<CInstrumentSpecifier> CListScrollingDlg::CreateSpecifier() const
{
    const std::optional<GUID> listId = GetSelectedListId();
    if (!listId)
        return nullptr;
    return std::make_unique<CListScrollingSpecifier>(m_source, *listId, m_positionEdit.GetEdit().GetValue());
}

void CListScrollingDlg::EnableControls(bool enable)
{
    for (const int id : {kListCombo, kEntries, kManageButton})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enable);
    m_positionEdit.setEnabled(enable);
    m_spin.setEnabled(enable);
}
