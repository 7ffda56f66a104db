#include "features/chat/ChatRoomDlg.h"

#include "features/chat/ChatRoomDlgMgr.h"
#include "features/chat/ChatRoomPropertiesDlg.h"
#include "features/chat/MsgDetailDlg.h"
#include "features/chat/ChatSession.h"
#include "features/chat/ChatSettings.h"
#include "foundation/BitBucket.h"
#include "packages/ChatRoomFlags.h"
#include "platform/gui/DocView.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceServices.h"
#include "ui/controls/LogFontQt.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace
{
// The flashes of all room windows together.
int g_chatFlashes = 0;
constexpr int kChatFlashLimit = 10;
constexpr int kChatFlashMs = 200;
constexpr int kChatRefillMs = 500;
constexpr int kChatSplitterFallback = 420;
constexpr int kChatSplitterMost = 16383;
constexpr COLORREF kChatGrey = 0x808080;

QColor ChatColour(COLORREF colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

enum : uint32_t
{
    kChatExpandTree = 32799,
    kChatCopy = 32800,
    kChatSelectAll = 32802,
    kChatDetails = 32803,
    kChatRooms = 32805,
    kChatProperties = 32806,
    kChatOnTop = 32809,
    kChatReply = 32982,
    kChatRoomsOfMainWindow = 32981,
};
}

namespace nsChat
{
CChatRoomDlg::CChatRoomDlg(CMwiMarshaller* marshaller, CChatRoomDlgMgr& manager, CChatSettings& settings,
                           const CChat2RecordSearch& search, const CChatRoomRecord& room)
    : CZentryCtrlTabSupport<gui::CDialog>(marshaller, kTemplateId, nullptr), m_search(search), m_room(room),
      m_manager(manager), m_settings(settings), m_access(this)
{
    m_editor = m_filter.CreateEditor();
    // The search defaults: this room, newer than the history's start, at
    // most the message limit.
    m_search.SetFilterFlags(m_search.GetFilterFlags() | ChatSearchFlags::Room | ChatSearchFlags::FirstTime);
    m_search.SetRoomId(m_room.GetRoomId());
    m_search.SetMessageLimit(static_cast<uint32_t>(m_settings.GetMessageLimit()));
    m_fromDate = m_settings.GetHistoryStart();
    m_search.SetFirstTimeBound(m_fromDate);
    m_flashTimer.setInterval(kChatFlashMs);
    QObject::connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        QApplication::alert(this);
        if (++g_chatFlashes >= kChatFlashLimit)
        {
            m_flashTimer.stop();
            g_chatFlashes = 0;
        }
    });
    m_refillTimer.setSingleShot(true);
    m_refillTimer.setInterval(kChatRefillMs);
    QObject::connect(&m_refillTimer, &QTimer::timeout, this, [this] { RefillList(); });
    if (marshaller)
        AttachTo(marshaller);
}

CChatRoomDlg::~CChatRoomDlg()
{
    // A window that goes with the window it belongs to is destroyed as if
    // closed, so that it keeps its state and leaves the manager's list.
    if (IsWindowCreated())
        DestroyWindow();
    else if (m_listed)
        m_manager.RemoveWindow(*this);
    m_list.DeleteAllItems();
    m_tree.DeleteAllItems();
}

std::wstring CChatRoomDlg::GetPersistName() const
{
    return L"ChatRoomDlg$" + m_room.GetName();
}

QComboBox* CChatRoomDlg::GetEntry() const
{
    return qobject_cast<QComboBox*>(GetDlgItem(kEntryId));
}

bool CChatRoomDlg::CreateRoomWindow()
{
    // A top-level window, or in single-frame mode a child of the main window
    // (never of whatever window is active: a connect or wait dialog goes
    // soon and would take the room window with it).
    QWidget* parent = nullptr;
    if (IWorkspaceServices* workspace = GetWorkspaceServices(); workspace && workspace->IsSingleFrameMode())
        parent = m_manager.GetSession().GetEnvironment().GetMainWindow();
    if (!Create(parent))
        return false;
    SetPopupWindow(this);
    show();
    return true;
}

bool CChatRoomDlg::OnInitDialog()
{
    CZentryCtrlTabSupport<gui::CDialog>::OnInitDialog();
    SubclassDlgItem(kListId, m_list);
    SubclassDlgItem(kTreeId, m_tree);
    setWindowIcon(gui::LoadIconResource(266));
    m_manager.SetHeaderPicture(this, kPictureId, m_header);
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, std::wstring());
    if (QWidget* place = GetDlgItem(kFilterPlaceId))
    {
        if (auto* nested = dynamic_cast<CNestedDlg*>(m_editor.get()))
            nested->CreateInPlaceOf(this, place, false);
        const int right = m_editor->geometry().right();
        const QWidget* picture = GetDlgItem(kPictureId);
        m_minimum.setWidth(std::max(m_minimum.width(), right + (picture ? picture->width() : 0) + 4));
    }
    setMinimumSize(m_minimum);
    if (width() < m_minimum.width() || height() < m_minimum.height())
        resize(std::max(width(), m_minimum.width()), std::max(height(), m_minimum.height()));

    m_list.SetExtendedStyle(gui::LVS_EX_FULLROWSELECT | (m_settings.GetGridlines() ? gui::LVS_EX_GRIDLINES : 0));
    m_list.SetCustomDraw(true);
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list.header()->setSectionsMovable(true);
    m_list.header()->setSectionsClickable(true);
    QObject::connect(m_list.header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!m_placeholder)
            if (const std::wstring* key = m_list.Columns().GetColumnKey(column))
                SortByColumn(*key);
    });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { ShowDetails(); });
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { OnListMenu(at); });
    // The tree's pictures: all users, a company, a user.
    if (m_treeImages.Create(16, 16, 0, 3, 0))
        for (uint32_t bitmap : {143u, 142u, 144u})
            m_treeImages.Add(QIcon(gui::LoadBitmapResource(bitmap)));
    m_tree.SetImageList(&m_treeImages, gui::TVSIL_NORMAL);
    m_tree.ModifyStyle(0, gui::TVS_CHECKBOXES);
    m_tree.SetStyleFlags(1);
    QObject::connect(&m_tree, &gui::CTreeCtrl::Notify, this, [this](const gui::NMHDR*) {
        RecomputeRecipients();
        UpdateSendButton();
    });
    // A click on a company or on "All Users" is told before the tree passes
    // its check mark on to the users below: every change of a check mark
    // counts the recipients again.
    QObject::connect(&m_tree, &QTreeWidget::itemChanged, this, [this] {
        RecomputeRecipients();
        UpdateSendButton();
    });
    m_tree.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { OnTreeMenu(at); });
    if (QComboBox* entry = GetEntry())
    {
        entry->lineEdit()->setMaxLength(kMaxText);
        entry->setInsertPolicy(QComboBox::NoInsert);
    }
    if (m_splitter <= 0)
        if (const QWidget* tree = GetDlgItem(kTreeId))
            m_splitter = tree->geometry().left();
    ApplyRoomRights();
    m_editor->SetListener(this);
    OnFilterChanged();
    return true;
}

void CChatRoomDlg::ShowWindow()
{
    show();
}

void CChatRoomDlg::RestoreAndActivate()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void CChatRoomDlg::UpdateCaption()
{
    std::wstring caption = m_room.GetName();
    if (!caption.empty())
        caption += L' ';
    SetWindowText(caption + m_manager.GetConnectionCaption());
}

void CChatRoomDlg::ApplyRoomRights()
{
    const bool mayEnter = (m_room.GetOwnRights() & CChatRoomRecord::OwnRightEnterMessages) != 0;
    const bool noRecipients = (m_room.GetRoomFlags() & 0x100) != 0;
    if (QWidget* entry = GetDlgItem(kEntryId))
        entry->setVisible(mayEnter);
    if (QWidget* send = GetDlgItem(kSendId))
        send->setVisible(mayEnter);
    m_tree.setVisible(mayEnter && !noRecipients);
    if (mayEnter)
    {
        m_textEntered = false;
        if (noRecipients)
            m_recipientsChosen = true;
        else
            RecomputeRecipients();
    }
    UpdateSendButton();
    UpdateCaption();
    Layout();
}

void CChatRoomDlg::RecomputeRecipients()
{
    if (m_room.GetRoomFlags() & 0x100)
    {
        m_recipientsChosen = true;
        return;
    }
    bool any = false;
    for (gui::HTREEITEM company = m_tree.GetRootItem() ? m_tree.GetChildItem(m_tree.GetRootItem()) : nullptr;
         company && !any; company = m_tree.GetNextSiblingItem(company))
        for (gui::HTREEITEM user = m_tree.GetChildItem(company); user && !any; user = m_tree.GetNextSiblingItem(user))
            any = m_tree.GetCheck(user);
    m_recipientsChosen = any;
}

bool CChatRoomDlg::IsSendEnabled() const
{
    const QWidget* send = GetDlgItem(kSendId);
    return send && send->isEnabled();
}

void CChatRoomDlg::UpdateSendButton()
{
    if (QWidget* send = GetDlgItem(kSendId))
        send->setEnabled(m_textEntered && m_recipientsChosen && m_manager.IsConnected());
}

bool CChatRoomDlg::OnCommand(int id, int code)
{
    if (id == kSendId && code == gui::BN_CLICKED)
    {
        Send();
        return true;
    }
    if (id == kEntryId && (code == gui::CBN_EDITCHANGE || code == gui::CBN_SELCHANGE))
    {
        const QComboBox* entry = GetEntry();
        m_textEntered = entry && !entry->currentText().isEmpty();
        UpdateSendButton();
        return true;
    }
    return CZentryCtrlTabSupport<gui::CDialog>::OnCommand(id, code);
}

void CChatRoomDlg::Send()
{
    if (!m_textEntered || !m_recipientsChosen)
        return;
    QComboBox* entry = GetEntry();
    if (!entry)
        return;
    std::wstring text = gui::FromQString(entry->currentText());
    entry->setEditText(QString());
    entry->setFocus();
    if (entry->count() >= kMaxHistory)
        entry->removeItem(entry->count() - 1);
    if (entry->findText(gui::ToQString(text), Qt::MatchFixedString) < 0)
        entry->insertItem(0, gui::ToQString(text));
    entry->setCurrentIndex(-1);
    entry->setEditText(QString());
    if (text.size() > static_cast<size_t>(kMaxText))
        text.resize(kMaxText);

    CChat2Record message(m_room.GetRoomId(), text);
    if (!(m_room.GetRoomFlags() & 0x100))
        for (gui::HTREEITEM company = m_tree.GetRootItem() ? m_tree.GetChildItem(m_tree.GetRootItem()) : nullptr;
             company; company = m_tree.GetNextSiblingItem(company))
            for (gui::HTREEITEM user = m_tree.GetChildItem(company); user; user = m_tree.GetNextSiblingItem(user))
                if (m_tree.GetCheck(user))
                    if (const CActiveChatUserRecord* record = m_users.FindUserOfItem(user))
                        message.AddRecipient(record->GetUserId());
    if (!m_manager.SendMessage(message))
    {
        // The user is told, and the text is back in the entry to try again.
        // A chat session that went (its account disconnected, maybe while a
        // box of this window was up) sends nothing more: that is said.
        const bool gone = m_manager.GetSession().IsRetired();
        platform::MessageBox(gone ? std::wstring(Zentry::ServerConnection::CServerSession::kDisconnectedText)
                                  : L"The message could not be sent to the chat room \"" + m_room.GetName() + L"\".",
                             L"Chat", platform::MB_OK | platform::MB_ICONWARNING, this);
        entry->setEditText(gui::ToQString(text));
    }
    m_textEntered = !entry->currentText().isEmpty();
    UpdateSendButton();
}

void CChatRoomDlg::Reply()
{
    if (gui::HTREEITEM root = m_tree.GetRootItem())
    {
        m_tree.SetCheck(root, true);
        m_tree.SetCheck(root, false);
    }
    bool failed = false;
    for (int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, gui::LVNI_SELECTED))
    {
        const CChatMessage* item = ItemOfRow(row);
        if (!item)
            continue;
        gui::HTREEITEM node = m_users.GetTreeItem(item->GetRecord().GetSenderId());
        if (node)
        {
            m_tree.SetCheck(node, true);
            m_tree.EnsureVisible(node);
        }
        else
            failed = true;
    }
    if (failed)
        platform::MessageBox(
            L"Some users cannot be replied to because they are not known or they are not currently logged in.",
            L"Warning", platform::MB_OK | platform::MB_ICONWARNING, this);
    RecomputeRecipients();
    const QComboBox* entry = GetEntry();
    if (!entry || entry->currentText().isEmpty())
    {
        if (QComboBox* focus = GetEntry())
            focus->setFocus();
    }
    else
        Send();
}

CChatMessage* CChatRoomDlg::ItemOfRow(int row) const
{
    if (m_placeholder || row < 0)
        return nullptr;
    return reinterpret_cast<CChatMessage*>(m_list.GetItemData(row));
}

std::unique_ptr<CChatMessage> CChatRoomDlg::MakeItem(const CChat2Record& record, ChatMessageHighlight highlight)
{
    auto item = std::make_unique<CChatMessage>(m_settings, m_users, record);
    item->SetHighlight(highlight);
    item->BuildAttributes(m_settings.GetTextColour(), m_settings.GetBackgroundColour(), m_room.GetRoomFlags());
    return item;
}

bool CChatRoomDlg::OnChatMessage(const CChat2Record& message)
{
    std::unique_ptr<CChatMessage> made = MakeItem(message, HighlightNew);
    const int32_t id = made->GetMessageId();
    if (m_index.count(id))
        return true;
    CChatMessage& item = *made;
    m_index.emplace(id, std::move(made));
    m_arrivals.push_back(&item);
    m_editor->AddMessageAttributes(item);
    PruneMessages();
    if (!m_index.count(id))
        return true;
    if (!m_filter.Matches(item))
        return true;
    InsertSorted(item);
    if (!isVisible())
    {
        QWidget* foreground = QApplication::activeWindow();
        show();
        if (foreground && foreground != this)
            foreground->activateWindow();
    }
    if (m_settings.GetRestoreWindowOnNewMsg())
    {
        if (isMinimized())
            showNormal();
        raise();
    }
    if (m_settings.GetFlashOnNewMsg())
        m_flashTimer.start();
    return true;
}

void CChatRoomDlg::InsertSorted(CChatMessage& item)
{
    const bool first = m_placeholder;
    if (m_placeholder)
    {
        m_list.DeleteAllItems();
        m_list.DeleteAllColumns();
        m_placeholder = false;
        // The first row makes the columns a refill showing it alone would.
        MakeMostCarriedColumns({&item});
    }
    const CChatMessageLess less(m_sortAttribute, m_ascending);
    int row = 0;
    const int count = m_list.GetItemCount();
    while (row < count && less(ItemOfRow(row), &item))
        ++row;
    const int made = item.AddRow(m_list, row);
    if (first && made >= 0)
        FitColumnsToTexts();
    if (made >= 0)
        m_list.scrollTo(m_list.Model()->index(made, 0));
}

void CChatRoomDlg::PruneMessages()
{
    const size_t limit = static_cast<size_t>(std::max(m_settings.GetMessageLimit(), 0));
    m_fromDate = m_settings.GetHistoryStart();
    while (!m_arrivals.empty() &&
           (m_arrivals.size() > limit || CSystemTime(m_arrivals.front()->GetRecord().GetTime()) < m_fromDate))
    {
        CChatMessage* oldest = m_arrivals.front();
        m_arrivals.pop_front();
        const int row = m_list.FindItemByData(reinterpret_cast<intptr_t>(oldest));
        if (row >= 0 && !m_placeholder)
            m_list.DeleteItem(row);
        m_editor->RemoveMessageAttributes(*oldest);
        m_index.erase(oldest->GetMessageId());
    }
}

bool CChatRoomDlg::LoadHistory(const std::list<CChat2Record>& messages)
{
    m_list.DeleteAllItems();
    m_editor->ForgetMessageAttributes();
    m_arrivals.clear();
    m_index.clear();
    ApplyLook(false);
    UpdateCaption();
    m_users.FillTree(m_tree);
    for (const CChat2Record& message : messages)
    {
        std::unique_ptr<CChatMessage> made = MakeItem(message, HighlightNormal);
        CChatMessage& item = *made;
        if (!m_index.emplace(made->GetMessageId(), std::move(made)).second)
            continue;
        m_arrivals.push_back(&item);
    }
    // What the next arrival would prune goes before any of it is offered or
    // shown: a history longer than the window keeps costs its messages only.
    PruneMessages();
    for (const CChatMessage* item : m_arrivals)
        m_editor->AddMessageAttributes(*item);
    RefillList();
    if (m_list.GetItemCount() > 0)
        m_list.scrollTo(m_list.Model()->index(m_list.GetItemCount() - 1, 0));
    if (!m_savedWidths.empty() && !m_placeholder)
    {
        for (size_t order = 0; order < m_savedWidths.size(); ++order)
        {
            const int column = m_list.FindColumn(m_savedWidths[order].first);
            if (column < 0)
                continue;
            m_list.SetColumnWidth(column, m_savedWidths[order].second);
            const int visual = m_list.header()->visualIndex(column);
            if (visual >= 0 && static_cast<int>(order) < m_list.GetColumnCount())
                m_list.header()->moveSection(visual, static_cast<int>(order));
        }
        m_savedWidths.clear();
    }
    return true;
}

void CChatRoomDlg::FitColumnsToTexts()
{
    // Every column as wide as its heading and its texts at the list's font,
    // a long message taking at most two thirds of the list.
    m_list.FitColumnsToTexts(std::max(kFittedColumnMinimum, m_list.viewport()->width() * 2 / 3));
}

void CChatRoomDlg::ShowPlaceholder(const wchar_t* text, int width)
{
    m_list.DeleteAllItems();
    m_list.DeleteAllColumns();
    m_list.InsertItem(gui::LVIF_TEXT, 0, text, 0, 0, -1, 0, std::wstring(), gui::LVCFMT_LEFT, width);
    m_placeholder = true;
}

int CChatRoomDlg::RefillList()
{
    m_list.SetRedraw(false);
    std::vector<std::pair<std::wstring, int>> layout;
    if (!m_placeholder)
        m_list.GetColumnLayout(layout);
    m_list.DeleteAllItems();
    m_list.DeleteAllColumns();
    m_placeholder = false;
    int added = 0;
    if (m_index.empty())
        ShowPlaceholder(kNoMessages, 256);
    else
    {
        std::vector<CChatMessage*> shown;
        for (const auto& [id, item] : m_index)
            if (m_filter.Matches(*item))
                shown.push_back(item.get());
        std::sort(shown.begin(), shown.end(), CChatMessageLess(m_sortAttribute, m_ascending));
        MakeMostCarriedColumns(shown);
        for (CChatMessage* item : shown)
        {
            m_manager.HighlightByAge(*item);
            if (item->AddRow(m_list, added) >= 0)
                ++added;
        }
        if (added == 0)
            ShowPlaceholder(kNoMatches, 300);
        else if (layout.empty() && m_savedWidths.empty())
            FitColumnsToTexts();
        else
            for (size_t order = 0; order < layout.size(); ++order)
            {
                const int column = m_list.FindColumn(layout[order].first);
                if (column < 0)
                    continue;
                m_list.SetColumnWidth(column, layout[order].second);
            }
    }
    m_list.SetRedraw(true);
    return added;
}

void CChatRoomDlg::MakeMostCarriedColumns(const std::vector<CChatMessage*>& rows)
{
    std::unordered_map<std::wstring, size_t> carriers;
    std::vector<std::pair<const std::wstring*, size_t*>> named;
    for (const CChatMessage* row : rows)
        for (const std::wstring& name : row->GetAttributeNames())
        {
            const auto [entry, first] = carriers.try_emplace(name, 0);
            if (first)
                named.emplace_back(&entry->first, &entry->second);
            ++entry->second;
        }
    const auto most = static_cast<size_t>(CChatMessage::kMostColumns);
    if (named.size() <= most)
        return;
    std::vector<size_t> chosen(named.size());
    std::iota(chosen.begin(), chosen.end(), size_t{0});
    // The column the rows are sorted on comes first, so that the order shown
    // stays visible; then the names most rows carry.
    const auto rank = [this, &named, &rows](size_t index) {
        return *named[index].first == m_sortAttribute ? rows.size() + 1 : *named[index].second;
    };
    std::stable_sort(chosen.begin(), chosen.end(), [&rank](size_t a, size_t b) { return rank(a) > rank(b); });
    chosen.resize(most);
    std::sort(chosen.begin(), chosen.end());
    for (const size_t index : chosen)
        m_list.AddColumn(*named[index].first, gui::LVCFMT_LEFT, CChatMessage::kColumnWidth);
}

void CChatRoomDlg::SortByColumn(const std::wstring& name)
{
    m_ascending = name == m_sortAttribute ? !m_ascending : true;
    m_sortAttribute = name;
    const CChatMessageLess less(m_sortAttribute, m_ascending);
    m_list.SortItems([&less](intptr_t a, intptr_t b) {
        const auto* first = reinterpret_cast<const CChatMessage*>(a);
        const auto* second = reinterpret_cast<const CChatMessage*>(b);
        return less(first, second) ? -1 : less(second, first) ? 1 : 0;
    });
}

bool CChatRoomDlg::AdvanceHighlight(int32_t messageId)
{
    const auto found = m_index.find(messageId);
    if (found == m_index.end())
        return false;
    found->second->AdvanceHighlight(m_manager.IsConnected());
    m_list.viewport()->update();
    return true;
}

void CChatRoomDlg::ApplyLook(bool refill)
{
    QPalette palette = m_list.palette();
    palette.setColor(QPalette::Base, ChatColour(m_settings.GetBackgroundColour()));
    palette.setColor(QPalette::Text, ChatColour(m_settings.GetTextColour()));
    m_list.setPalette(palette);
    m_tree.setPalette(palette);
    m_list.SetExtendedStyle((m_list.GetExtendedStyle() & ~gui::LVS_EX_GRIDLINES) |
                            (m_settings.GetGridlines() ? gui::LVS_EX_GRIDLINES : 0));
    platform::LOGFONTW font;
    m_settings.GetLogFont(font);
    const QFont look = QFontFromLogFont(font);
    m_list.setFont(look);
    m_tree.setFont(look);
    if (refill)
    {
        const int top = m_list.verticalScrollBar() ? m_list.verticalScrollBar()->value() : 0;
        RefillList();
        if (m_list.verticalScrollBar())
            m_list.verticalScrollBar()->setValue(top);
    }
    for (auto& [id, item] : m_index)
        item->AdvanceHighlight(m_manager.IsConnected());
}

void CChatRoomDlg::MarkDisconnected()
{
    UpdateCaption();
    for (auto& [id, item] : m_index)
        item->SetTextColour(kChatGrey);
    m_list.viewport()->update();
    UpdateSendButton();
}

void CChatRoomDlg::OnFilterChanged()
{
    m_refillTimer.start();
}

void CChatRoomDlg::OnClose()
{
    if ((m_room.GetRoomFlags() & ChatRoomFlags::OpenOnLogin) && m_manager.CountVisibleWindows(GetRoomId()) == 1)
    {
        ActivateNextWindow();
        hide();
        return;
    }
    m_manager.LeaveRoom(GetRoomId());
    DestroyWindow();
}

void CChatRoomDlg::OnDestroy()
{
    m_flashTimer.stop();
    m_refillTimer.stop();
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, std::wstring());
    }
}

void CChatRoomDlg::PostNcDestroy()
{
    if (m_listed)
        m_manager.RemoveWindow(*this);
    m_listed = false;
    gui::DeleteOutsideNestedLoops(*this);
}

void CChatRoomDlg::CopySelected()
{
    std::vector<std::wstring> columns;
    std::vector<std::pair<std::wstring, int>> layout;
    m_list.GetColumnLayout(layout);
    for (const auto& [name, width] : layout)
        columns.push_back(name);
    std::wstring text;
    for (int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, gui::LVNI_SELECTED))
        if (const CChatMessage* item = ItemOfRow(row))
        {
            if (!text.empty())
                text += L"\r\n";
            text += item->GetRowText(columns);
        }
    m_list.CopyTextToClipboard(text);
}

void CChatRoomDlg::OnListMenu(const QPoint& at)
{
    std::unique_ptr<QMenu> menu(gui::CreateMenuFromResource(146, this));
    if (!menu || menu->actions().isEmpty() || !menu->actions().front()->menu())
        return;
    QMenu* popup = menu->actions().front()->menu();
    bool selectedMessage = false;
    for (int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0 && !selectedMessage;
         row = m_list.GetNextItem(row, gui::LVNI_SELECTED))
        selectedMessage = ItemOfRow(row) != nullptr;
    for (QAction* action : popup->actions())
    {
        const uint32_t id = gui::CommandOf(action);
        if (id == kChatCopy || id == kChatDetails || id == 32798 || id == 32801)
            action->setEnabled(selectedMessage);
        else if (id == kChatSelectAll)
            action->setEnabled(m_list.GetItemCount() >= 2);
        else if (id == kChatReply)
        {
            action->setEnabled((m_room.GetRoomFlags() & ChatRoomFlags::Anonymous) || selectedMessage);
            action->setVisible(!(m_room.GetRoomFlags() & 0x100));
        }
        else if (id == kChatOnTop)
        {
            action->setCheckable(true);
            action->setChecked(m_alwaysOnTop);
        }
    }
    if (QAction* chosen = gui::ExecPopupMenu(*popup, m_list.viewport()->mapToGlobal(at)))
        OnCommandId(gui::CommandOf(chosen));
}

void CChatRoomDlg::OnTreeMenu(const QPoint& at)
{
    std::unique_ptr<QMenu> menu(gui::CreateMenuFromResource(267, this));
    if (!menu || menu->actions().isEmpty() || !menu->actions().front()->menu())
        return;
    if (QAction* chosen = gui::ExecPopupMenu(*menu->actions().front()->menu(), m_tree.viewport()->mapToGlobal(at)))
        OnCommandId(gui::CommandOf(chosen));
}

void CChatRoomDlg::OnCommandId(uint32_t id)
{
    switch (id)
    {
    case kChatCopy: CopySelected(); break;
    case kChatSelectAll: m_list.selectAll(); break;
    case kChatExpandTree: m_tree.expandAll(); break;
    case kChatDetails: ShowDetails(); break;
    case kChatProperties: ShowProperties(); break;
    case kChatReply: Reply(); break;
    case kChatRooms:
        // The main window's own command, run once this menu has gone.
        if (gui::CWinApp* application = gui::CWinApp::Get())
            if (auto* frame = dynamic_cast<gui::CFrameWnd*>(application->GetMainWnd()))
            {
                QPointer<gui::CFrameWnd> target(frame);
                QMetaObject::invokeMethod(
                    frame, [target] {
                        if (target)
                            target->RouteCommand(kChatRoomsOfMainWindow);
                    },
                    Qt::QueuedConnection);
            }
        break;
    case kChatOnTop:
        m_alwaysOnTop = !m_alwaysOnTop;
        setWindowFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
        show();
        break;
    default: break;
    }
}

void CChatRoomDlg::ShowDetails()
{
    const CChatMessage* item = ItemOfRow(m_list.GetNextItem(-1, gui::LVNI_SELECTED));
    if (!item)
        return;
    auto* detail = new CMsgDetailDlg(m_settings, std::make_unique<CChatMessage>(*item), nullptr);
    if (!detail->Create(nullptr))
    {
        delete detail;
        return;
    }
    detail->show();
}

void CChatRoomDlg::ShowProperties()
{
    CChatRoomPropertiesDlg properties(m_room, this);
    properties.DoModal();
}

void CChatRoomDlg::Layout()
{
    if (!IsWindowCreated())
        return;
    int top = 0;
    for (int id : {kPictureId, kFilterPlaceId})
        if (const QWidget* control = GetDlgItem(id))
            top = std::max(top, control->geometry().bottom() + 1);
    if (m_editor && m_editor->isVisible())
        top = std::max(top, m_editor->geometry().bottom() + 1);
    top += 2;
    const QRect client = rect();
    if (QWidget* picture = GetDlgItem(kPictureId))
        picture->move(client.right() - picture->width() - 1, 2);
    const bool mayEnter = (m_room.GetOwnRights() & CChatRoomRecord::OwnRightEnterMessages) != 0;
    if (!mayEnter)
    {
        m_list.setGeometry(0, top, client.width(), client.height() - top);
        return;
    }
    QWidget* entry = GetDlgItem(kEntryId);
    QWidget* send = GetDlgItem(kSendId);
    const int rowHeight = std::max(entry ? entry->height() : 0, send ? send->height() : 0);
    const int rowTop = client.height() - rowHeight;
    const bool tree = !(m_room.GetRoomFlags() & 0x100);
    const int split = tree ? std::clamp(m_splitter, kSplitterMargin, std::max(kSplitterMargin, client.width() - kSplitterMargin))
                           : client.width();
    if (tree)
        m_tree.setGeometry(split + kSplitterWidth, top, client.width() - split - kSplitterWidth, client.height() - top);
    m_list.setGeometry(0, top, split, rowTop - top);
    const int sendWidth = send ? send->width() : 0;
    if (send)
        send->setGeometry(split - sendWidth, rowTop, sendWidth, rowHeight);
    if (entry)
        entry->setGeometry(0, rowTop, std::max(0, split - sendWidth - 2), entry->height());
}

void CChatRoomDlg::resizeEvent(QResizeEvent* event)
{
    const int oldWidth = event->oldSize().width();
    CZentryCtrlTabSupport<gui::CDialog>::resizeEvent(event);
    if (oldWidth > 0 && m_splitter > 0)
    {
        const int moved = m_splitter + event->size().width() - oldWidth;
        if (moved > kSplitterMargin + kSplitterWidth)
            m_splitter = moved;
    }
    Layout();
}

void CChatRoomDlg::mousePressEvent(QMouseEvent* event)
{
    const int x = static_cast<int>(event->position().x());
    m_dragging = event->button() == Qt::LeftButton && x >= m_splitter && x < m_splitter + kSplitterWidth;
    CZentryCtrlTabSupport<gui::CDialog>::mousePressEvent(event);
}

void CChatRoomDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging)
    {
        m_dragging = false;
        const int x = static_cast<int>(event->position().x());
        if (x >= kSplitterMargin && x <= rect().width() - kSplitterMargin)
        {
            m_splitter = x;
            Layout();
        }
    }
    CZentryCtrlTabSupport<gui::CDialog>::mouseReleaseEvent(event);
}

void CChatRoomDlg::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    std::vector<std::pair<std::wstring, int>> layout;
    if (!m_placeholder && m_list.GetColumnCount() > 0 && m_list.GetColumnLayout(layout))
    {
        kx::CBitBucket bytes;
        bytes.WriteUInt32(static_cast<uint32_t>(layout.size()));
        for (const auto& [name, width] : layout)
        {
            bytes.WriteString(name);
            bytes.WriteInt32(width);
        }
        details.SetBytes(L"ColumnWidths", bytes);
    }
    details.SetInt32(L"SplitterRight", m_splitter);
    details.SetString(L"SortAttribute", m_sortAttribute);
    const uint8_t ascending = m_ascending ? 1 : 0;
    details.SetBinary(L"SortAscending", &ascending, 1);
    auto nested = std::make_unique<CPersistableDetails>(m_editor->GetPersistName());
    m_editor->Save(*nested);
    details.RemoveChild(m_editor->GetPersistName());
    details.AddChild(std::move(nested));
}

void CChatRoomDlg::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    std::vector<std::pair<std::wstring, int>> widths;
    bool widthsRead = false;
    kx::CBitBucket bytes;
    if (details.GetBytes(L"ColumnWidths", bytes))
    {
        uint32_t count = 0;
        widthsRead = bytes.ReadUInt32(count);
        // Each column takes at least its name's length word and its width.
        if (widthsRead && count > bytes.GetRemaining() / 8)
            widthsRead = false;
        for (uint32_t i = 0; widthsRead && i < count; ++i)
        {
            std::wstring name;
            int32_t width = 0;
            widthsRead = bytes.ReadString(name) && bytes.ReadInt32(width);
            if (widthsRead)
                widths.emplace_back(std::move(name), width);
        }
    }
    int32_t splitter = 0;
    const bool splitterRead = details.GetInt32(L"SplitterRight", splitter);
    if (splitter > kChatSplitterMost)
        splitter = kChatSplitterFallback;
    if (widthsRead && splitterRead && splitter <= width() - 100)
    {
        m_savedWidths = std::move(widths);
        m_splitter = splitter;
    }
    else
    {
        m_savedWidths.clear();
        m_splitter = 0;
    }
    std::wstring text;
    if (details.GetString(L"SortAttribute", text))
        m_sortAttribute = text;
    std::vector<uint8_t> flag;
    if (details.GetBytes(L"SortAscending", flag) && flag.size() == 1)
        m_ascending = flag[0] != 0;
    if (const CPersistableDetails* nested = details.FindChild(m_editor->GetPersistName()))
        m_editor->Load(*nested);
}
}
