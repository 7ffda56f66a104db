#pragma once
// The base of the modeless list windows whose rows a filter chooses (the
// deal windows and the order management windows): a splitter dialog with
// the filter pane on the left (by default the instrument check tree, the
// company and trader choosers, a general-purpose drop-down, two date
// pickers, six buttons and Apply; a window may give a pane template of its
// own) and a tab strip with the list below it on the right.
// The base keeps the choosers, the checked instruments per server, the
// window's persisted details (column layout, filter selection, tree state,
// split, sort, tab), the class defaults of the column layout, the reaction
// to session events and settings changes, and the commands the windows
// share; the derived window supplies the list, the pane's layout, the
// columns and the filling of the list.
//
// Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>

#include "app/shell/MwiMarshaller.h"
#include "foundation/SystemTime.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "session/ServerSubscriber.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/deals/CompanyCombo.h"
#include "trading/deals/TraderCombo.h"
#include "ui/dialogs/NestedDlg.h"
#include "ui/layout/LayoutHost.h"
#include "ui/controls/MenuMgr.h"
#include "ui/layout/SplitterDlg.h"
#include "ui/lists/InstrumentFilterPane.h"
#include "ui/lists/SortedListCtrl.h"

class CKBShortcutMapper;
class CPersistableDetails;
class CPriceFormat;
class CDataTypeDef;
class IInstrumentTreeServices;
class QTabBar;
class QMenu;
class QMenuBar;
class CInstCollection;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CFilteredItemsDlg_Base : public CZentryCtrlTabSupport<CSplitterDlg>,
                               public IPersistableWindow,
                               public CMwiTopLevelPopup,
                               public Zentry::ServerConnection::COrdoSubscriber,
                               public CToolsOptionsManager::COptionsListener
{
public:
    // Per server id, the instruments the filter lets through.
    using CCheckedStore = IInstrumentFilterPane::CStore;
    using CColumnList = std::vector<std::pair<std::wstring, bool>>;
    using CNameSet = std::set<std::wstring>;

    // Controls of the window's template.
    static constexpr int kPlaceholderId = 1940;
    static constexpr int kListId = 1027;
    static constexpr int kTabId = 1830;
    // Controls of the filter pane's template.
    static constexpr uint32_t kPaneTemplateId = 322;
    static constexpr int kTreeId = 1029;
    static constexpr int kRangeId = 1010;
    static constexpr int kCompanyId = 1011;
    static constexpr int kTraderId = 1012;
    static constexpr int kFromDateId = 33214;
    static constexpr int kToDateId = 33216;
    static constexpr int kApplyId = 1718;
    static constexpr int kFirstButtonId = 33201;
    static constexpr int kLastButtonId = 33206;
    static constexpr uint32_t kPaneAccelerators = 95;
    static constexpr const wchar_t* kDateFormat = L"dd-MMM-yyyy HH:mm:ss";

    // Commands.
    enum : int
    {
        kToggleFilterPane = 32869,
        kToggleAlwaysOnTop = 32881,
        kToggleNewItemsVisible = 33045,
        kCopyRows = 32810,
        kChooseColumns = 32883,
        kAutoSizeColumns = 32884,
        kSelectAll = 32995,
        kItemCommand = 32948,
    };
    // Construction flag: the filter tree is not shown.
    static constexpr uint32_t kHideFilterTree = 0x1;
    // The tree's own style bit while the pane is disabled.
    static constexpr uint32_t kTreeDisabledStyle = 0x40;

    // The filter pane: a nested dialog over the owner's placeholder. It
    // hosts the controls, lays them out with the owner's layout, tells the
    // owner of every change, and gives the owner first turn at commands
    // and keys.
    class CItemListFilterDlg : public CNestedDlg
    {
    public:
        // The company chooser of the pane: it lists the companies the
        // user's permissions let him see deals of (company permission
        // 0x10), and offers "<All Companies>" as the owner decides.
        class CFilteredItemsCompanyCombo : public CCompanyCombo
        {
        public:
            static constexpr uint32_t kCompanyDealsPermission = 0x10;

            explicit CFilteredItemsCompanyCombo(CFilteredItemsDlg_Base& owner) : m_owner(owner) {}
            bool IncludeCompany(const CCompanyRecord& company, const CClientTradingDB& database) const override;
            bool OffersAllCompanies(const Zentry::ServerConnection::COrdoCollection& sessions) const override;

        private:
            CFilteredItemsDlg_Base& m_owner;
        };

        CItemListFilterDlg(CFilteredItemsDlg_Base& owner, int minimumHeight, int minimumPaneWidth,
                           uint32_t templateId = kPaneTemplateId);
        ~CItemListFilterDlg() override;

        void ShowPane(bool show);
        void SetPaneDisabled(bool disabled);
        bool IsPaneDisabled() const noexcept { return m_disabled; }
        void EnableChild(int id, bool enable);
        void EnableChild(QWidget* child, bool enable);
        void EnableApply(bool enable) { EnableChild(kApplyId, enable); }
        void PlaceInRect(const gui::RECT& rect);
        int GetMinimumWidth() const;
        int GetMinimumWindowHeight() const noexcept { return m_minimumHeight; }

        IInstrumentFilterPane* GetFilterTree() const noexcept { return m_tree.get(); }
        gui::CComboBox& GetRangeCombo() noexcept { return m_range; }
        CFilteredItemsCompanyCombo& GetCompanyCombo() noexcept { return m_company; }
        CTraderCombo& GetTraderCombo() noexcept { return m_trader; }
        gui::CDateTimeCtrl& GetFromDatePicker() noexcept { return m_from; }
        gui::CDateTimeCtrl& GetToDatePicker() noexcept { return m_to; }
        // The tree's background colour now (the button face while disabled).
        QColor GetTreeBackground() const;

    protected:
        bool OnInitDialog() override;
        bool OnCommand(int id, int code) override;
        void OnOK() override {}
        void OnCancel() override {}
        void keyPressEvent(QKeyEvent* event) override;
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        CFilteredItemsDlg_Base& m_owner;
        gui::CImageList m_images;
        std::unique_ptr<IInstrumentFilterPane> m_tree;
        gui::CComboBox m_range;
        CFilteredItemsCompanyCombo m_company;
        CTraderCombo m_trader;
        gui::CDateTimeCtrl m_from;
        gui::CDateTimeCtrl m_to;
        Layout::CLayoutHost m_layout;
        Layout::CObjectPtr m_root;
        int m_minimumHeight;
        int m_minimumPaneWidth;
        bool m_disabled = false;
    };

    CFilteredItemsDlg_Base(uint32_t templateId, CMwiMarshaller* marshaller,
                           Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent, CSortedListCtrl* list,
                           int minimumHeight, int minimumPaneWidth, uint32_t flags,
                           uint32_t paneTemplateId = kPaneTemplateId);
    ~CFilteredItemsDlg_Base() override;

    // 1. .. 38. The operations the derived windows supply or change.
    virtual QWidget* GetListCtrl() = 0;
    virtual QColor OnPaneCtlColor(QWidget* control);
    virtual void OnCompanyChanged();
    virtual void Reinitialise(bool restoreSettings, bool firstShow) = 0;
    void SavePosition() override;
    virtual void SaveColumns(CPersistableDetails& details);
    virtual void SaveKeptColumns();
    virtual void SaveFilterSelection(CPersistableDetails& details);
    virtual void SaveKeptFilterSelection();
    virtual void SaveFilterTreeState(CPersistableDetails& details);
    virtual void ApplyKeptSettings();
    virtual void ApplyStoredDetails();
    virtual void ApplyTreeChecks();
    virtual void RestoreFilterSelection();
    virtual void FormatColumns() = 0;
    virtual void InitFilterControls() = 0;
    virtual void ApplyFilterTreeState() = 0;
    virtual void ApplyFilter(bool readChoosers) = 0;
    virtual void DescribeColumns(CColumnList& columns) = 0;
    virtual Layout::CObjectPtr BuildLayout() = 0;
    virtual void PruneCheckedInstruments(Zentry::ServerConnection::COrdoSession& session);
    virtual bool OffersAllCompanies() const { return true; }
    virtual bool CanToggleFilterPane() const { return true; }
    virtual void OnSessionStarted() {}
    virtual void OnSessionDisconnected() {}
    virtual void OnSessionClosed() {}
    virtual int GetPositionRestoreMode() const;
    virtual void ListFieldNames(CNameSet& names) = 0;
    virtual void AddFieldName(CNameSet& names, const CDataTypeDef& attribute) = 0;
    virtual void OnSessionDataChanged() = 0;
    virtual void AddContextMenuItems(CMenuMgr& menu);
    virtual void ShowContextMenu() {}
    virtual void LoadFilterTreeState(const CPersistableDetails& details) = 0;
    virtual void ExecuteItemCommand() {}
    virtual bool UpdateItemCommand() const;
    virtual bool HandleKey(QKeyEvent& event);
    virtual void OnFilterOptionChanged() = 0;

    // IPersistableWindow
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    void RestorePosition() override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    platform::IWindowAccess* GetWindowHandle() const override { return &m_access; }
    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { EnableMainWindow(enable); }
    // COrdoSubscriber
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;
    // COptionsListener
    void OnOptionsChanged(int32_t kind) override;

    // Non-virtual operations for the derived windows.
    IInstrumentFilterPane* GetFilterTree() const { return m_pane.GetFilterTree(); }
    gui::CComboBox& GetRangeCombo() { return m_pane.GetRangeCombo(); }
    CCompanyCombo& GetCompanyCombo() { return m_pane.GetCompanyCombo(); }
    CTraderCombo& GetTraderCombo() { return m_pane.GetTraderCombo(); }
    gui::CDateTimeCtrl& GetFromDatePicker() { return m_pane.GetFromDatePicker(); }
    gui::CDateTimeCtrl& GetToDatePicker() { return m_pane.GetToDatePicker(); }
    CItemListFilterDlg& GetFilterPane() { return m_pane; }
    const CKBShortcutMapper* GetShortcutMapper() const { return m_shortcuts; }
    bool IsFilterTreeShown() const { return (m_flags & kHideFilterTree) == 0; }
    void ShowFilterPane(bool show);
    CSortedListCtrl::ItemPtr GetSelectedItem() const;
    void SortList(const std::wstring& column, bool ascending);
    bool RefillCompanyCombo();
    void RefreshTraderCombo(bool keepTrader);
    std::wstring GetDefaultsName() const;
    void ApplyColumns(const CPersistableDetails& details);
    void ApplyDefaultColumns();
    void AddPriceFormatFieldNames(CNameSet& names);
    // Whether the instrument is valid in the collection at that time with
    // the mask and belongs to at least one instrument group.
    static bool IsInstrumentAccepted(const CInstCollection& instruments, const CInstLocator& locator,
                                     const CSystemTime& time, uint32_t mask);
    // The checked instruments per server, as SaveFilterTreeState writes them
    // for a window without a filter tree.
    static constexpr const wchar_t* kCheckedStoreKey = L"CheckedInstrumentsByServer";
    static bool ReadCheckedStore(const CPersistableDetails& details, CCheckedStore& store);
    // The kept memento of the filter tree's check marks, or null.
    IFilterPaneMemento* GetKeptTreeMemento() const { return m_treeMemento.get(); }
    // Keeps the memento the details hold in place of the earlier one (none
    // when they hold none); the checked instruments they hold without a
    // memento, if any, become the checked-instrument store.
    void LoadKeptTreeMemento(const CPersistableDetails& details);
    // Shows the kept memento in the filter tree, whose marks the store then
    // holds; without one the tree is built afresh from every session and
    // marked from the store.
    void ApplyKeptTreeMemento();
    void OnInitMenuPopup(QMenu* popup) override;
    QMenuBar* GetWindowMenuBar() const { return m_menuBar; }
    // Puts the command and a separator at the top of the first menu of the
    // window's menu bar (the single-instance windows' "Save to Favourites...").
    void InsertFirstMenuCommand(int id, const wchar_t* text);
    // Gives every control of the pane the text colour OnPaneCtlColor asks
    // for (the palette's own where it asks none).
    void ApplyPaneColours();
    void ToggleFilterPane();
    // Shown (restored when minimised) and raised.
    void Activate();
    void ToggleAlwaysOnTop();
    bool IsAlwaysOnTop() const;
    void OnApply();
    // Runs one of the shared commands; false when the id is none of them.
    bool RunCommand(int id);
    // Whether a shared command is enabled (and ticked) now.
    bool IsCommandEnabled(int id, bool* checked = nullptr) const;

    Zentry::ServerConnection::COrdoCollection& GetSessions() const { return m_sessions; }
    Zentry::ServerConnection::COrdoSession* FirstSession() const;
    CPersistableDetails* GetKeptDetails() const { return m_kept.get(); }
    void SetKeptDetails(const CPersistableDetails& details);
    CCheckedStore& GetCheckedStore() { return m_checked; }
    void SetCheckedStore(const CCheckedStore& store) { m_checked = store; }
    QTabBar* GetTabBar() const { return m_tabs; }
    bool GetMakeNewItemsVisible() const { return m_newItemsVisible; }
    void SetMakeNewItemsVisible(bool visible) { m_newItemsVisible = visible; }
    int32_t GetFilterCompanyId() const { return m_filterCompany; }
    int32_t GetFilterTraderId() const { return m_filterTrader; }
    bool GetFilterCompanyIsBroker() const { return m_filterCompanyFlag; }
    uint32_t GetFlags() const { return m_flags; }
    const std::map<std::wstring, bool>& GetKeptBranchStates() const { return m_branchStates; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void MoveFirstPane(const gui::RECT& rect) override { PlaceFilterPane(rect); }
    void MoveSecondPane(const gui::RECT& rect) override { PlaceListPane(rect); }
    virtual void PlaceFilterPane(const gui::RECT& rect);
    virtual void PlaceListPane(const gui::RECT& rect);
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void SetListFont();
    void setMenuBar(QMenuBar* bar);
    void RelayoutClient();
    void ApplyPaneLimits();
    // The tab changed by the user or by a restored index.
    virtual void OnTabChanged(int) {}
    void ShowContextMenuAt(unsigned menuId, CMenuMgr& menu);
    std::shared_ptr<CMenuMgr> MakeMenu();

    // Filter values the derived windows apply.
    int32_t m_filterCompany = 0;
    bool m_filterCompanyFlag = false;
    int32_t m_filterTrader = 0;
    // The company record of the last applied filter, as a handle that says
    // when the session no longer holds that very record (it goes when its
    // session reloads), and the id it was chosen under.
    std::optional<CClientTradingDB::CCompanyRecordHandle> m_rememberedCompany;
    int32_t m_rememberedCompanyId = 0;
    bool m_derivedFlag = false;

private:
    void ApplyBranchStates(const std::map<std::wstring, bool>& states);
    // First of the members: the event filter reads it while the filter pane
    // is being made.
    CSortedListCtrl* m_list;
    std::unique_ptr<CPersistableDetails> m_kept;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    std::shared_ptr<CMenuMgrFactory> m_menus;
    std::map<std::wstring, bool> m_branchStates;
    CCheckedStore m_checked;
    std::unique_ptr<IFilterPaneMemento> m_treeMemento;
    CItemListFilterDlg m_pane;
    QTabBar* m_tabs = nullptr;
    QMenuBar* m_menuBar = nullptr;
    bool m_newItemsVisible = true;
    uint32_t m_flags;
    const CKBShortcutMapper* m_shortcuts = nullptr;
    mutable gui::CWidgetWindowAccess m_access;
    bool m_destroying = false;
};
