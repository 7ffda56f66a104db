#pragma once
// The deal list window: the deals of one session under three state tabs
// (current, unconfirmed and, with "ShowDeletedDeals", deleted deals), the
// deal filter pane, the sortable deal list with the confirm entries in its
// context menu, and a refresh at each day change of the server clock. Any
// number can be open; each can be saved as a favourite, and a favourite
// reopens with its saved filter and its filter pane disabled.
//
// CSingleInstanceDealsDlg is the one deal list window of the core module's
// show-deals command: hidden instead of closed, and able to save its filter
// as a separate favourite window.
//
// Window thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "grid/workbook/FavouriteSavableWindow.h"
#include "trading/deals/FilteredDealsDlg_Base.h"

class CDealListDlg : public CFilteredDealsDlg_Base, public CFavouriteSavableWindow
{
public:
    static constexpr const wchar_t* kPersistName = L"DealListDlg";
    static constexpr const wchar_t* kInvalidRange = L"Invalid date range.";
    static constexpr const wchar_t* kDisconnected = L" - Disconnected";
    static constexpr const wchar_t* kCurrentTab = L"Current Deals";
    static constexpr const wchar_t* kUnconfirmedTab = L"Unconfirmed Deals";
    static constexpr const wchar_t* kDeletedTab = L"Deleted Deals";

    CDealListDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent,
                 uint32_t flags = 0, int32_t favouriteNumber = 0, int32_t serverId = 0);
    ~CDealListDlg() override;

    // Makes the modeless window from its template under its parent.
    bool CreateWindow();

    std::wstring GetPersistName() const override { return kPersistName; }

    // CFilteredItemsDlg_Base
    void InitFilterControls() override;
    void Reinitialise(bool restoreSettings, bool firstShow) override;
    void ApplyFilter(bool readChoosers) override;
    void SaveFilterSelection(CPersistableDetails& details) override;
    void ApplyStoredDetails() override;
    void LoadFilterTreeState(const CPersistableDetails& details) override;
    void ApplyFilterTreeState() override;
    void OnSessionStarted() override;
    void OnSessionDisconnected() override;
    void OnSessionClosed() override;
    void OnSessionDataChanged() override;
    void AddContextMenuItems(CMenuMgr& menu) override;
    QColor OnPaneCtlColor(QWidget* control) override;
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    // CFavouriteSavableWindow
    void OnFavouriteChanged() override { UpdateTitle(); }
    bool IsLinkable() const override { return false; }
    QWidget* GetWindow() override { return this; }

    virtual void FillStateTabs();
    virtual void UpdateTitle();
    bool IsDateRangeValid() const;
    bool ValidateFilter(std::wstring& message) const;
    // The confirm commands the context menu offers for the selected row,
    // with the deal and the user as they are now.
    std::vector<int> GetConfirmCommands() const;
    // Whether a party's pending confirmation is offered to the user: the
    // party's own trader, or a broker or administrator (user types 1 and 5)
    // for either party.
    static bool IsConfirmOffered(uint8_t userType, int32_t userId, int32_t partyTrader);
    // The day timer (0 when none runs) and its next interval.
    uint32_t GetDayTimer() const { return m_dayTimer; }
    uint64_t GetDayTimerInterval() const { return m_dayTimerInterval; }
    // What the day timer does when it fires.
    void OnDayTimer() { ApplyFilter(true); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void ExpandCheckedIfFavourite();
    void PostNcDestroy() override;
    void OnTabChanged(int index) override;
    void KillDayTimer();

    // Whether the object deletes itself after its window is destroyed.
    bool m_deleteOnDestroy = true;

private:
    // A timer of the pulse loop, so that it runs on the loop's clock.
    uint32_t m_dayTimer = 0;
    uint64_t m_dayTimerInterval = 0;
    bool m_filling = false;
};

class CSingleInstanceDealsDlg : public CDealListDlg
{
public:
    static constexpr const wchar_t* kPersistName = L"SingleInstanceDealsDlg";
    static constexpr int kSaveToFavourites = 33169;
    static constexpr const wchar_t* kApplyFirst = L"You must apply your filter settings before saving as a favourite";
    static constexpr const wchar_t* kInvalidFavourite = L"Invalid filter settings cannot be saved as a favourite";

    CSingleInstanceDealsDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                            QWidget* parent);

    std::wstring GetPersistName() const override { return kPersistName; }
    int GetPositionRestoreMode() const override { return 0; }
    void SetFavouriteNumber(int32_t number) override;
    void SaveToFavourites();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
};
