#include "grid/objects/GroupInterestSettingsDlg.h"

#include "grid/interests/InstrumentGroupInterest.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WaitCursor.h"
#include "platform/windowing/Prompter.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "ui/lists/ListItemMover.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>

namespace
{
constexpr int kConnectionStoppedCode = 10;
constexpr uint32_t kDialogIcon = 128;
constexpr uint32_t kTreeStyle = 11;
constexpr uint32_t kPaneOptions = 0;
constexpr int kColumnWidth = 100;
constexpr uint32_t kLiveStateFlag = 0x1;
constexpr int kAtomicImage = 2;
constexpr int kCombinationImage = 3;
constexpr int kSequentialImage = 4;
constexpr const wchar_t* kRevertText =
    L"Reverting to the default will cause current settings to be lost.\nDo you want to continue?";
constexpr const wchar_t* kRevertCaption = L"Revert To Default";

struct CGroupSettingsButton
{
    int id;
    uint32_t bitmap;
};
constexpr CGroupSettingsButton kImageButtons[] = {
    {CGroupInterestSettingsDlg::kToTop, 229},    {CGroupInterestSettingsDlg::kUpOne, 210},
    {CGroupInterestSettingsDlg::kRemove, 207},   {CGroupInterestSettingsDlg::kDownOne, 211},
    {CGroupInterestSettingsDlg::kToBottom, 228},
};

struct CGroupSettingsState
{
    int32_t state;
    const wchar_t* text;
};
constexpr CGroupSettingsState kDisplayStates[] = {
    {CGroupInterestSettingsDlg::AllInstruments, L"All Instruments"},
    {CGroupInterestSettingsDlg::RecentPrices, L"Instruments with recent Prices"},
    {CGroupInterestSettingsDlg::OnlyWithPrices, L"Only Instruments with Prices"},
};

QComboBox* DisplayCombo(const gui::CDialog& dialog)
{
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(CGroupInterestSettingsDlg::kDisplayCombo));
}

bool Contains(const std::vector<CInstLocator>& list, const CInstLocator& locator)
{
    return std::find(list.begin(), list.end(), locator) != list.end();
}
}

CGroupInterestSettingsDlg::CGroupInterestSettingsDlg(Zentry::ServerConnection::COrdoCollection& sessions,
                                                     const CInstCollection* instruments,
                                                     const CInstrumentGroupInterest& object,
                                                     std::vector<CInstLocator> chosen,
                                                     std::vector<CInstLocator> defaults, int32_t displayState,
                                                     int32_t defaultDisplayState, int32_t groupId, int32_t marketDepth,
                                                     int32_t defaultMarketDepth, bool allowAll,
                                                     platform::IWindowThreadLoop& loop, QWidget* parent)
    : CResizingDialog(kTemplateId, parent), m_sessions(sessions), m_instruments(instruments),
      m_accountId(object.GetAccountId()), m_chosen(std::move(chosen)), m_defaults(std::move(defaults)),
      m_displayState(displayState), m_defaultDisplayState(defaultDisplayState), m_groupId(groupId),
      m_marketDepth(marketDepth), m_defaultMarketDepth(defaultMarketDepth), m_allowAll(allowAll),
      m_nameFilter([this](uint32_t message) { OnNameFilter(message); }, kNameFilterMessage, kFirstFilterDelayMs, loop)
{
    // The list is filed under the object's own account, which is the
    // session its tree shows, whatever other accounts are connected.
    m_checked[m_accountId] = m_chosen;
    m_pane = MakeGroupSettingsTreePane(m_sessions, m_checked);
}

CGroupInterestSettingsDlg::~CGroupInterestSettingsDlg() { OnDestroy(); }

bool CGroupInterestSettingsDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    m_sessions.Subscribe(this);
    m_subscribed = true;
    SubclassDlgItem(kList, m_list);
    SubclassDlgItem(kDepthEdit, m_depthEdit);
    SubclassDlgItem(kNameFilter, m_nameFilter);
    if (m_pane)
        m_pane->Attach(*this, kTree, kTreeStatus,
                       [this](const std::vector<CInstLocator>& checked, const std::vector<CInstLocator>& unchecked) {
                           OnTreeChecks(checked, unchecked);
                       });
    RegisterLayout();

    setWindowIcon(gui::LoadIconResource(kDialogIcon));
    LoadButtonImages();

    if (m_pane && m_pane->CreateImageList(m_images))
    {
        m_list.SetImageList(&m_images, gui::LVSIL_SMALL);
        m_pane->Init(&m_images, kTreeStyle, kPaneOptions);
    }
    else if (m_pane)
        m_pane->Init(nullptr, kTreeStyle, kPaneOptions);

    m_list.AddColumn(L"Instrument", gui::LVCFMT_LEFT, kColumnWidth);
    m_list.header()->setSectionsClickable(true);
    QObject::connect(m_list.header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    AddInstruments(m_chosen);

    m_depthEdit.GetEdit().SetValue(std::clamp(m_marketDepth, kMinDepth, kMaxDepth));
    m_depthEdit.GetEdit().UpdateText();
    FillDisplayStates();
    QObject::connect(&m_depthEdit, &QLineEdit::textChanged, this, [this] { EnableOk(); });
    if (QComboBox* states = DisplayCombo(*this))
        QObject::connect(states, &QComboBox::currentIndexChanged, this, [this, states](int index) {
            if (index < 0)
                return;
            m_displayState = states->itemData(index).toInt();
            // A new display state is a change to keep as much as a new depth.
            EnableOk();
        });

    m_initialised = true;
    SizeColumn();
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(false);
    // The empty filter fills the tree once the first pause has passed.
    m_nameFilter.setText(QString());
    m_nameFilter.NotifyLater();
    return true;
}

void CGroupInterestSettingsDlg::RegisterLayout()
{
    struct Anchors
    {
        std::vector<int> ids;
        unsigned horizontal;
        unsigned vertical;
        int horizontalIndex;
    };
    const Anchors table[] = {
        {{kTree, kTreeFrame}, Share, Stretch, 0},
        {{kList, kListFrame}, ShareRow, Stretch, 1},
        {{kListNote}, ShareRow, Follow, 1},
        {{kDepthLabel, kDepthEdit, kDisplayLabel, kDisplayCombo, kTogether, kRevert}, Centre, Follow, 1},
        {{kUpOne, kDownOne, kToTop, kToBottom, kRemove}, Follow, Fixed, 0},
        {{gui::IDOK, gui::IDCANCEL}, Follow, Follow, 0},
        {{kNameFilterLabel, kNameFilter}, Centre, Follow, 0},
    };
    for (const Anchors& row : table)
        for (int id : row.ids)
            AddResizableControl(id, row.horizontal, row.vertical, row.horizontalIndex, 0);
    // The status text stands in for the tree and goes with it.
    AddResizableControl(kTreeStatus, Share, Stretch, 0, 0);
}

void CGroupInterestSettingsDlg::LoadButtonImages()
{
    for (const CGroupSettingsButton& button : kImageButtons)
        if (auto* control = qobject_cast<QPushButton*>(GetDlgItem(button.id)))
        {
            const QPixmap picture = gui::LoadBitmapResource(button.bitmap);
            if (!picture.isNull())
            {
                control->setIcon(QIcon(picture));
                control->setIconSize(picture.size());
            }
        }
}

void CGroupInterestSettingsDlg::FillDisplayStates()
{
    QComboBox* states = DisplayCombo(*this);
    if (!states)
        return;
    states->clear();
    for (const CGroupSettingsState& state : kDisplayStates)
        if (state.state != AllInstruments || m_allowAll)
            states->addItem(QString::fromWCharArray(state.text), QVariant(state.state));
    states->setCurrentIndex(states->findData(QVariant(m_displayState)));
}

std::wstring CGroupInterestSettingsDlg::ItemText(const CInstLocator& locator, int& image) const
{
    image = -1;
    const CInstTypeBase* instrument = m_instruments ? m_instruments->FindInstrument(locator.GetInstrumentId()) : nullptr;
    if (!instrument)
        return {};
    std::wstring text = instrument->GetName();
    switch (instrument->GetKind())
    {
    case CInstTypeBase::KindAtomic: image = kAtomicImage; break;
    case CInstTypeBase::KindCombination: image = kCombinationImage; break;
    case CInstTypeBase::KindSequential:
        image = kSequentialImage;
        if (m_instruments->FindSequence(locator.GetFirstSequenceId()))
        {
            const uint32_t flags = locator.GetFlags();
            text += L" (" + m_instruments->GetSequenceName(locator.GetFirstSequenceId());
            if (flags & CInstLocator::SinglePeriod)
                text += L" Single)";
            else if (flags & CInstLocator::PeriodRange)
                text += L" Range)";
            else if (flags & CInstLocator::PeriodPair)
                text += L" Spread)";
            else
                text += L" N/A)";
        }
        break;
    default: break;
    }
    return text;
}

bool CGroupInterestSettingsDlg::HasItem(const CInstLocator& locator) const
{
    return std::any_of(m_locators.begin(), m_locators.end(), [&](const auto& entry) { return entry.second == locator; });
}

void CGroupInterestSettingsDlg::AddInstruments(const std::vector<CInstLocator>& locators)
{
    for (const CInstLocator& locator : locators)
    {
        if (HasItem(locator))
            continue;
        const CInstTypeBase* instrument =
            m_instruments ? m_instruments->FindInstrument(locator.GetInstrumentId()) : nullptr;
        if (!instrument || !(instrument->GetFlags() & kLiveStateFlag))
            continue;
        int image = -1;
        auto data = std::make_unique<CItemData>(CItemData{ItemText(locator, image), m_nextKey});
        const int row = m_list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM | gui::LVIF_IMAGE, m_list.GetItemCount(),
                                          data->text, 0, 0, image, reinterpret_cast<intptr_t>(data.get()));
        if (row < 0)
            continue;
        m_locators.emplace(m_nextKey, locator);
        m_itemData.emplace(m_nextKey, std::move(data));
        ++m_nextKey;
    }
}

const CGroupInterestSettingsDlg::CItemData* CGroupInterestSettingsDlg::DataOf(int row) const
{
    return reinterpret_cast<const CItemData*>(m_list.GetItemData(row));
}

void CGroupInterestSettingsDlg::RemoveInstruments(const std::vector<CInstLocator>& locators)
{
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row)
    {
        const CItemData* data = DataOf(row);
        if (!data)
            continue;
        const auto found = m_locators.find(data->key);
        if (found == m_locators.end() || !Contains(locators, found->second))
            continue;
        const uint32_t key = data->key;
        m_list.DeleteItem(row);
        m_locators.erase(key);
        m_itemData.erase(key);
    }
    for (auto& [account, checked] : m_checked)
        std::erase_if(checked, [&](const CInstLocator& locator) { return Contains(locators, locator); });
}

void CGroupInterestSettingsDlg::DeleteAllItems()
{
    m_list.DeleteAllItems();
    m_locators.clear();
    m_itemData.clear();
}

std::vector<CInstLocator> CGroupInterestSettingsDlg::GetListedInstruments() const
{
    std::vector<CInstLocator> listed;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (const CItemData* data = DataOf(row))
            if (const auto found = m_locators.find(data->key); found != m_locators.end())
                listed.push_back(found->second);
    return listed;
}

void CGroupInterestSettingsDlg::OnNameFilter(uint32_t message)
{
    if (message != kNameFilterMessage)
        return;
    if (m_pane)
        m_pane->ApplyNameFilter(m_accountId, m_groupId, m_nameFilter.text().toStdWString());
    m_nameFilter.SetDelay(kFilterDelayMs);
}

void CGroupInterestSettingsDlg::OnTreeChecks(const std::vector<CInstLocator>& checked,
                                             const std::vector<CInstLocator>& unchecked)
{
    gui::CWaitCursor wait;
    m_list.SetRedraw(false);
    AddInstruments(checked);
    RemoveInstruments(unchecked);
    m_list.SetRedraw(true);
    EnableOk();
}

void CGroupInterestSettingsDlg::OnColumnClick(int column)
{
    if (column == m_sortColumn)
        m_sortAscending = !m_sortAscending;
    else
    {
        m_sortColumn = column;
        m_sortAscending = true;
    }
    const bool ascending = m_sortAscending;
    m_list.SortItems([ascending](intptr_t first, intptr_t second) {
        const auto* left = reinterpret_cast<const CItemData*>(first);
        const auto* right = reinterpret_cast<const CItemData*>(second);
        if (!left || !right)
            return 0;
        const int order = left->text.compare(right->text);
        return ascending ? order : -order;
    });
}

void CGroupInterestSettingsDlg::Move(int operation)
{
    CListItemMover(m_list).Execute(operation);
    if (m_list.GetSelectedCount() > 0)
        EnableOk();
}

void CGroupInterestSettingsDlg::RemoveSelected()
{
    std::vector<CInstLocator> selected;
    for (int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, gui::LVNI_SELECTED))
        if (const CItemData* data = DataOf(row))
            if (const auto found = m_locators.find(data->key); found != m_locators.end())
                selected.push_back(found->second);
    if (selected.empty())
        return;
    if (m_pane)
        m_pane->UncheckInstruments(selected);
    RemoveInstruments(selected);
    EnableOk();
}

void CGroupInterestSettingsDlg::Revert()
{
    if (platform::MessageBox(kRevertText, kRevertCaption, platform::MB_OKCANCEL | platform::MB_ICONWARNING, this) !=
        platform::IDOK)
        return;
    m_checked[m_accountId] = m_defaults;
    m_nameFilter.setText(QString());
    // The tree is rebuilt with the default marks even when the filter was
    // empty already.
    m_nameFilter.NotifyLater();
    DeleteAllItems();
    AddInstruments(m_defaults);
    m_depthEdit.GetEdit().SetValue(std::clamp(m_defaultMarketDepth, kMinDepth, kMaxDepth));
    m_depthEdit.GetEdit().UpdateText();
    m_displayState = m_defaultDisplayState;
    if (QComboBox* states = DisplayCombo(*this))
        states->setCurrentIndex(states->findData(QVariant(m_defaultDisplayState)));
    EnableOk();
    m_reverted = true;
}

void CGroupInterestSettingsDlg::EnableOk()
{
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(true);
    m_reverted = false;
}

bool CGroupInterestSettingsDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED)
        return CResizingDialog::OnCommand(id, code);
    switch (id)
    {
    case kUpOne: Move(CListItemMover::Up); return true;
    case kDownOne: Move(CListItemMover::Down); return true;
    case kToTop: Move(CListItemMover::Top); return true;
    case kToBottom: Move(CListItemMover::Bottom); return true;
    case kTogether: Move(CListItemMover::Together); return true;
    case kRemove: RemoveSelected(); return true;
    case kRevert: Revert(); return true;
    default: return CResizingDialog::OnCommand(id, code);
    }
}

void CGroupInterestSettingsDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_pane)
        m_pane->GetCheckedInstruments();
    m_depthEdit.GetEdit().CommitText();
    m_marketDepth = m_depthEdit.GetEdit().GetValue();
    m_chosen = GetListedInstruments();
    EndDialog(gui::IDOK);
}

bool CGroupInterestSettingsDlg::OnConnectionProgress(const CComsProgressPackage& progress)
{
    if (progress.GetProgressCode() == kConnectionStoppedCode && isVisible())
        OnCancel();
    return true;
}

void CGroupInterestSettingsDlg::resizeEvent(QResizeEvent* event)
{
    CResizingDialog::resizeEvent(event);
    if (m_initialised)
        SizeColumn();
}

void CGroupInterestSettingsDlg::SizeColumn()
{
    // The client width: inside the frame, less a vertical scroll bar.
    int width = m_list.contentsRect().width();
    if (m_list.verticalScrollBar()->isVisible())
        width -= m_list.verticalScrollBar()->width();
    m_list.SetColumnWidth(0, width - width / 10);
}

void CGroupInterestSettingsDlg::OnDestroy()
{
    if (m_subscribed)
        m_sessions.Unsubscribe(this);
    m_subscribed = false;
    m_pane.reset();
    setWindowIcon(QIcon());
    DeleteAllItems();
}
