#pragma once
// The settings of one instrument group object: which of the group's
// instruments show and in which order, how many price levels each shows and
// which instruments the display rows keep. The instruments are checked in
// the tree pane of the object's session or removed from the ordered list;
// "Revert To Default" goes back to the workbook's settings. The dialog
// changes nothing outside itself: after OK its caller reads the ordered
// list, the depth, the display state and whether the defaults were chosen.
// A stopped connection ends it as Cancel does.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPixmap>

#include "grid/objects/GroupSettingsTreePane.h"
#include "platform/gui/ImageList.h"
#include "records/InstLocator.h"
#include "session/ServerSubscriber.h"
#include "ui/edits/IntEditWnd.h"
#include "ui/edits/TimedNotifyEdit.h"
#include "ui/layout/ResizingDialog.h"
#include "ui/lists/KXListCtrl.h"

class CInstCollection;
class CInstrumentGroupInterest;
class QPushButton;
namespace platform
{
class IWindowThreadLoop;
}

class CGroupInterestSettingsDlg : public CResizingDialog, public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr uint32_t kTemplateId = 217;
    static constexpr int kTree = 1653;
    static constexpr int kTreeFrame = 1656;
    static constexpr int kTreeStatus = 1915;
    static constexpr int kList = 1488;
    static constexpr int kListFrame = 1657;
    static constexpr int kListNote = 1658;
    static constexpr int kDepthLabel = 1659;
    static constexpr int kDepthEdit = 1119;
    static constexpr int kDisplayLabel = 1683;
    static constexpr int kDisplayCombo = 1682;
    static constexpr int kNameFilterLabel = 1883;
    static constexpr int kNameFilter = 1202;
    static constexpr int kToTop = 1655;
    static constexpr int kUpOne = 1654;
    static constexpr int kRemove = 1068;
    static constexpr int kDownOne = 1531;
    static constexpr int kToBottom = 1539;
    static constexpr int kTogether = 1542;
    static constexpr int kRevert = 1544;
    static constexpr uint32_t kNameFilterMessage = 0x401;
    static constexpr uint32_t kFirstFilterDelayMs = 50;
    static constexpr uint32_t kFilterDelayMs = 750;
    static constexpr int32_t kMinDepth = 1;
    static constexpr int32_t kMaxDepth = 100;

    // Display states, as the display rows apply them.
    enum EDisplayState : int32_t
    {
        RecentPrices = 0,
        OnlyWithPrices = 1,
        AllInstruments = 2,
    };

    CGroupInterestSettingsDlg(Zentry::ServerConnection::COrdoCollection& sessions, const CInstCollection* instruments,
                              const CInstrumentGroupInterest& object, std::vector<CInstLocator> chosen,
                              std::vector<CInstLocator> defaults, int32_t displayState, int32_t defaultDisplayState,
                              int32_t groupId, int32_t marketDepth, int32_t defaultMarketDepth, bool allowAll,
                              platform::IWindowThreadLoop& loop, QWidget* parent = nullptr);
    ~CGroupInterestSettingsDlg() override;

    // After OK: the instruments in the list's order, the state, the depth
    // and whether the defaults were chosen last.
    const std::vector<CInstLocator>& GetChosenList() const { return m_chosen; }
    int32_t GetDisplayState() const { return m_displayState; }
    int32_t GetMarketDepth() const { return m_marketDepth; }
    bool IsReverted() const { return m_reverted; }

    // The checked instruments per account, shared with the tree pane.
    const IGroupSettingsTreePane::CheckStateMap& GetCheckStateMap() const { return m_checked; }
    IGroupSettingsTreePane* GetTreePane() const { return m_pane.get(); }
    CKXListCtrl& GetList() { return m_list; }
    CTimedNotifyEdit& GetNameFilter() { return m_nameFilter; }
    // The locators of the list's items, top to bottom.
    std::vector<CInstLocator> GetListedInstruments() const;

    // Progress 10 (the connection stopped) ends the dialog as Cancel.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDestroy() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A list item's data: its text (what the list sorts by) and its key.
    struct CItemData
    {
        std::wstring text;
        uint32_t key = 0;
    };

    void RegisterLayout();
    void LoadButtonImages();
    void FillDisplayStates();
    void AddInstruments(const std::vector<CInstLocator>& locators);
    void RemoveInstruments(const std::vector<CInstLocator>& locators);
    void DeleteAllItems();
    bool HasItem(const CInstLocator& locator) const;
    std::wstring ItemText(const CInstLocator& locator, int& image) const;
    const CItemData* DataOf(int row) const;
    void OnNameFilter(uint32_t message);
    void OnTreeChecks(const std::vector<CInstLocator>& checked, const std::vector<CInstLocator>& unchecked);
    void OnColumnClick(int column);
    void Move(int operation);
    void RemoveSelected();
    void Revert();
    void EnableOk();
    void SizeColumn();

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    const CInstCollection* m_instruments;
    int32_t m_accountId;
    std::vector<CInstLocator> m_chosen;
    std::vector<CInstLocator> m_defaults;
    int32_t m_displayState;
    int32_t m_defaultDisplayState;
    int32_t m_groupId;
    int32_t m_marketDepth;
    int32_t m_defaultMarketDepth;
    bool m_allowAll;
    uint32_t m_nextKey = 0;
    bool m_initialised = false;
    bool m_reverted = false;
    bool m_subscribed = false;
    IGroupSettingsTreePane::CheckStateMap m_checked;
    std::unique_ptr<IGroupSettingsTreePane> m_pane;
    CKXListCtrl m_list;
    gui::CImageList m_images;
    std::map<uint32_t, CInstLocator> m_locators;
    std::map<uint32_t, std::unique_ptr<CItemData>> m_itemData;
    CIntEditWnd m_depthEdit{kMinDepth, kMinDepth, kMaxDepth};
    CTimedNotifyEdit m_nameFilter;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};
