#pragma once
// The window of one chat room: its messages (filtered and sorted), its users
// as a tree of companies and users with check boxes, and an entry whose text
// goes to the checked users. The room manager makes the object, joins the
// room and then makes the window and loads its history; afterwards the
// session hands it every new message of its room. The window keeps its
// place, columns, splitter, sort and filter under "ChatRoomDlg$<room name>".
//
// Window thread only.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "features/chat/ChatFilterGUI.h"
#include "features/chat/ChatMessage.h"
#include "features/chat/ChatRoomWindow.h"
#include "features/chat/SingleAttributeFilter.h"
#include "features/chat/UserReg.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "settings/PersistableWindow.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/lists/KXTreeCtrl.h"

#include <QTimer>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QComboBox;

namespace nsChat
{
class CChatRoomDlgMgr;
class CChatSettings;

class CChatRoomDlg : public CZentryCtrlTabSupport<gui::CDialog>,
                     public IPersistableWindow,
                     public CMwiTopLevelPopup,
                     public CChatFilterGUI::IListener,
                     public IChatRoomWindow
{
public:
    static constexpr uint32_t kTemplateId = 141;
    static constexpr int kEntryId = 1335;
    static constexpr int kSendId = 1324;
    static constexpr int kListId = 1323;
    static constexpr int kTreeId = 1325;
    static constexpr int kPictureId = 1333;
    static constexpr int kFilterPlaceId = 1781;
    static constexpr int kMaxText = 4000;
    static constexpr int kMaxHistory = 20;
    static constexpr int kSplitterWidth = 2;
    static constexpr int kSplitterMargin = 150;
    static constexpr const wchar_t* kNoMessages = L"There are no messages.";
    static constexpr const wchar_t* kNoMatches = L"There are no messages matching this filter.";

    CChatRoomDlg(CMwiMarshaller* marshaller, CChatRoomDlgMgr& manager, CChatSettings& settings,
                 const CChat2RecordSearch& search, const CChatRoomRecord& room);
    ~CChatRoomDlg() override;

    // The room window as the manager drives it.
    int32_t GetRoomId() const override { return m_room.GetRoomId(); }
    CChatRoomRecord& GetRoomRecord() override { return m_room; }
    CChat2RecordSearch& GetSearch() override { return m_search; }
    CUserReg& GetUserReg() override { return m_users; }
    bool HasWindow() const override { return IsWindowCreated(); }
    bool IsWindowVisible() const override { return IsWindowCreated() && isVisible(); }
    void ShowWindow() override;
    void RestoreAndActivate() override;
    bool CreateRoomWindow() override;
    void DestroyRoomWindow() override { DestroyWindow(); }
    bool Matches(const CChat2Record& message) const override { return m_search.Matches(message); }
    bool OnChatMessage(const CChat2Record& message) override;
    bool LoadHistory(const std::list<CChat2Record>& messages) override;
    bool AdvanceHighlight(int32_t messageId) override;
    void ApplyLook(bool refill) override;
    void MarkDisconnected() override;
    void AddRoomUser(const CActiveChatUserRecord& user) override { m_users.Add(user, &m_tree); }
    void RemoveRoomUser(const CActiveChatUserRecord& user) override { m_users.Remove(user, &m_tree); }

    void UpdateCaption();
    void Send();
    void Reply();
    void OnClose();
    int RefillList();
    void SortByColumn(const std::wstring& name);
    void PruneMessages();
    void CopySelected();
    void ApplyRoomRights();
    void OnFilterChanged() override;

    // Persistence.
    std::wstring GetPersistName() const override;
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    void OnEnable(bool enable) override { setEnabled(enable); }

    // For the tests and the window's own controls.
    CKXListCtrl& GetList() noexcept { return m_list; }
    CKXTreeCtrl& GetTree() noexcept { return m_tree; }
    QComboBox* GetEntry() const;
    CSingleAttributeFilter& GetFilter() noexcept { return m_filter; }
    CChatFilterGUI& GetFilterEditor() noexcept { return *m_editor; }
    bool IsSendEnabled() const;
    int GetSplitterPosition() const noexcept { return m_splitter; }
    size_t GetMessageCount() const noexcept { return m_index.size(); }
    bool IsPlaceholderShown() const noexcept { return m_placeholder; }

protected:
    using CZentryCtrlTabSupport<gui::CDialog>::OnClose;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override { OnClose(); }
    void OnOK() override {}
    void OnDestroy() override;
    void PostNcDestroy() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateSendButton();
    void RecomputeRecipients();
    void Layout();
    void ShowPlaceholder(const wchar_t* text, int width);
    // Sizes the message list's columns to their headings and texts.
    void FitColumnsToTexts();
    // When the rows name more attributes than the list takes columns, makes
    // the columns of the sort attribute and of the names most rows carry, in
    // the order the rows name them, so that a few messages of many names take
    // no column from all.
    void MakeMostCarriedColumns(const std::vector<CChatMessage*>& rows);
    static constexpr int kFittedColumnMinimum = 200;
    void InsertSorted(CChatMessage& item);
    void OnListMenu(const QPoint& at);
    void OnTreeMenu(const QPoint& at);
    void OnCommandId(uint32_t id);
    void ShowDetails();
    void ShowProperties();
    CChatMessage* ItemOfRow(int row) const;
    std::unique_ptr<CChatMessage> MakeItem(const CChat2Record& record, ChatMessageHighlight highlight);

    // In the manager's list: the object leaves it when its window is
    // destroyed, or when it goes without ever having had one.
    bool m_listed = true;
    bool m_textEntered = false;
    bool m_recipientsChosen = false;
    CChat2RecordSearch m_search;
    CChatRoomRecord m_room;
    std::unordered_map<int32_t, std::unique_ptr<CChatMessage>> m_index;
    std::deque<CChatMessage*> m_arrivals;
    CUserReg m_users;
    CSystemTime m_fromDate;
    gui::CBitmap m_header;
    gui::CImageList m_treeImages;
    bool m_alwaysOnTop = false;
    CChatRoomDlgMgr& m_manager;
    CChatSettings& m_settings;
    QSize m_minimum{640, 140};
    std::vector<std::pair<std::wstring, int>> m_savedWidths;
    int m_splitter = 0;
    bool m_placeholder = false;
    std::wstring m_sortAttribute;
    bool m_ascending = true;
    CSingleAttributeFilter m_filter;
    std::unique_ptr<CChatFilterGUI> m_editor;
    CKXListCtrl m_list;
    CKXTreeCtrl m_tree;
    QTimer m_flashTimer;
    QTimer m_refillTimer;
    bool m_dragging = false;
    mutable gui::CWidgetWindowAccess m_access;
};
}
