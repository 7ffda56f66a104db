#pragma once
// The order management windows: the user's own orders of the first session
// of the collection in a filtered list window, with the company and trader
// choosers, the instrument filter tree and two order-state check boxes
// (live, historical) in the filter pane. The rows, their batched changes,
// the commands, the context menu and the keys are the order management
// core's; the window keeps the filter, its persistence, the title, the
// session events and favourites.
//
// COrderManagementDlg is any number of plain windows (from the frame's
// command, favourites and workspaces); each deletes itself when closed.
// CSingleInstanceOrderManDlg is the module's one window: closing hides it,
// and its menu saves it as a new favourite. COrderManagementLinked follows
// the instrument last published on its link channel instead of the tree.
//
// Window thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "grid/views/DynamicInstLink.h"
#include "grid/workbook/FavouriteSavableWindow.h"
#include "records/InstLocator.h"
#include "trading/deals/FilteredItemsDlg_Base.h"
#include "trading/ordermgmt/OrderManagementCore.h"
#include "trading/ordermgmt/PriceListCtrl.h"

class CDynamicInstLinkRegistry;
class CKBShortcutMapper;
class IInstLocatorSelector;
class IPriceEntryTools;
namespace platform
{
class IMonotonicClock;
class IWindowThreadLoop;
}

class COrderManagementDlg : public CFilteredItemsDlg_Base, public CFavouriteSavableWindow
{
public:
    static constexpr uint32_t kTemplateId = 333;
    static constexpr uint32_t kOrderPaneTemplateId = 336;
    static constexpr uint32_t kIconId = 2039;
    static constexpr int kLiveOrdersId = 33192;
    static constexpr int kHistoricalOrdersId = 33193;
    static constexpr const wchar_t* kPersistName = L"OrderManagementDlg";
    static constexpr const wchar_t* kStatusFlagsKey = L"OrderStatusFlags";
    static constexpr const wchar_t* kTitle = L"Order Management";
    static constexpr const wchar_t* kDisconnected = L" - Disconnected";

    // The loop and clock of the windows' timers and the tools of their rows
    // (null: the application's loop, the system clock, the program's price
    // entry tools).
    static void SetTimerServices(platform::IWindowThreadLoop* loop, const platform::IMonotonicClock* clock);
    static void SetEntryTools(IPriceEntryTools* tools);
    // The shortcut keys of a window made without the module (null: none).
    static void SetShortcutMapper(const CKBShortcutMapper* shortcuts);

    // linked: the window follows a link channel (no filter tree); favourite:
    // the favourite's number, 0 for none.
    COrderManagementDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                        QWidget* parent, bool linked = false, int32_t favourite = 0);
    ~COrderManagementDlg() override;

    // Makes the modeless window from its template under its parent.
    bool CreateWindow();

    std::wstring GetPersistName() const override { return kPersistName; }
    COrderManagementCore& GetCore();
    CPriceListCtrl& GetPriceList() { return m_list; }
    uint32_t GetStatusFlags() const;
    // Sets the flags and the two check boxes.
    void SetStatusFlags(uint32_t flags);

    // CFilteredItemsDlg_Base
    QWidget* GetListCtrl() override { return &m_list; }
    void Reinitialise(bool restoreSettings, bool firstShow) override;
    void SaveFilterSelection(CPersistableDetails& details) override;
    void ApplyStoredDetails() override;
    void RestoreFilterSelection() override;
    void FormatColumns() override;
    void InitFilterControls() override {}
    void ApplyFilterTreeState() override;
    void ApplyFilter(bool readChoosers) override;
    void DescribeColumns(CColumnList& columns) override;
    Layout::CObjectPtr BuildLayout() override;
    bool OffersAllCompanies() const override { return false; }
    void OnSessionStarted() override;
    void OnSessionDisconnected() override;
    void OnSessionClosed() override;
    void ListFieldNames(CNameSet& names) override;
    void AddFieldName(CNameSet& names, const CDataTypeDef& attribute) override;
    void OnSessionDataChanged() override {}
    void ShowContextMenu() override;
    void LoadFilterTreeState(const CPersistableDetails& details) override;
    void ExecuteItemCommand() override;
    bool HandleKey(QKeyEvent& event) override;
    void OnFilterOptionChanged() override;
    // IPersistableWindow
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    // The plain window is linked to no owner: its details name none.
    platform::IWindowAccess* GetWindowHandle() const override { return nullptr; }
    // CFavouriteSavableWindow
    void OnFavouriteChanged() override { UpdateTitle(); }
    bool IsLinkable() const override;
    QWidget* GetWindow() override { return this; }

    // The context menu of the rows (its item ids are the core's commands).
    virtual std::unique_ptr<platform::Menu> BuildContextMenu() const;
    // Adds an order on the instrument (asks for one without) and side.
    virtual void AddOrder(const CInstLocator* instrument, int32_t side);
    virtual void UpdateTitle();
    virtual std::wstring GetTitleBase() const;

    // The window's session (the first of the collection), or null.
    Zentry::ServerConnection::COrdoSession* GetSession() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Copies the base's filter into the core.
    void SyncCore();
    // Whether the filter tree's events may refill the list.
    bool m_refreshEnabled = true;
    // Whether the object deletes itself after its window is destroyed.
    bool m_deleteOnDestroy = true;

private:
    class CCore;
    CPriceListCtrl m_list;
    std::unique_ptr<CCore> m_core;
    std::unique_ptr<IInstLocatorSelector> m_picker;
    // The list's viewport, whose double clicks the window hears.
    QWidget* m_viewport = nullptr;
};

class CSingleInstanceOrderManDlg : public COrderManagementDlg
{
public:
    static constexpr const wchar_t* kPersistName = L"SingleInstanceOrderManDlg";
    static constexpr int kSaveToFavourites = 33169;

    CSingleInstanceOrderManDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                               QWidget* parent);

    std::wstring GetPersistName() const override { return kPersistName; }
    int GetPositionRestoreMode() const override { return 0; }
    // The new favourite opens as a window of its own; this one stays unbound.
    void SetFavouriteNumber(int32_t number) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
};

class COrderManagementLinked : public COrderManagementDlg, public CDynamicInstLink
{
public:
    static constexpr const wchar_t* kPersistName = L"OrderMgmtLinked";
    static constexpr const wchar_t* kLocatorKey = L"InstrumentLocator";
    static constexpr const wchar_t* kUntradable = L" (Untradable)";
    static constexpr const wchar_t* kNotValid = L"Instrument is not valid";

    // On the instrument; without a parent, the owner saved with the last
    // "OrderMgmtLinked" details when it still exists.
    COrderManagementLinked(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                           const CInstLocator& locator, CDynamicInstLinkRegistry* links, QWidget* parent,
                           nsDynamicInstLink::CChannelId channel);
    // A favourite's window: its details or the opener give the instrument.
    COrderManagementLinked(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                           CDynamicInstLinkRegistry* links, QWidget* parent, nsDynamicInstLink::CChannelId channel,
                           int32_t favourite);
    ~COrderManagementLinked() override;

    std::wstring GetPersistName() const override { return kPersistName; }
    void SetInstrument(const CInstLocator& locator) { m_locator = locator; }
    const CInstLocator& GetInstrument() const { return m_locator; }
    bool IsRegistered() const { return m_registered; }

    void SaveFilterTreeState(CPersistableDetails& details) override;
    void ApplyFilterTreeState() override;
    void PruneCheckedInstruments(Zentry::ServerConnection::COrdoSession& session) override;
    void LoadFilterTreeState(const CPersistableDetails& details) override;
    bool CanToggleFilterPane() const override { return false; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    // The linked window is its owner's: its details name the owner.
    platform::IWindowAccess* GetWindowHandle() const override { return GetPersistedWindow(); }
    std::unique_ptr<platform::Menu> BuildContextMenu() const override;
    void AddOrder(const CInstLocator* instrument, int32_t side) override;
    void UpdateTitle() override;

    // CDynamicInstLink
    std::wstring GetLinkIdentifier() const override;
    bool IsSelectionSource() const override { return false; }
    void OnLinkedInstrumentSelected(const CInstLocator& locator) override;
    // The account of the window's session, whose orders it lists.
    int32_t GetLinkAccountId() const override;
    void SetChannel(nsDynamicInstLink::CChannelId channel) override;

protected:
    bool OnInitDialog() override;

private:
    void RebuildCheckedStore();
    bool IsInstrumentValid(Zentry::ServerConnection::COrdoSession& session) const;

    CInstLocator m_locator;
    CDynamicInstLinkRegistry* m_links;
    bool m_registered = false;
};

// Opens an order management window on the instrument: the linked one on a
// channel, or (no channel) a linked window that follows nothing.
void OpenOrderManagementWindow(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                               CDynamicInstLinkRegistry* links, const CInstLocator& locator,
                               nsDynamicInstLink::CChannelId channel, QWidget* parent);
