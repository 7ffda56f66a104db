#pragma once
// The market depth window: a top-level frame over one grid that shows the
// depth of one instrument for one account, either every price of it, one a
// line (the prices view, a prices object) or its aggregated levels (the
// aggregated view, an aggregated prices object). The user toggles between
// the views; the columns of both live in the column manager, so widths and
// shown flags survive a toggle. A window on a link channel follows the
// instrument selected on it. The window is persisted only through its
// details (workspaces and favourite windows), never as part of a workbook.
//
// A window reopened from saved details has no source until its details are
// loaded: until then it shows an empty grid and "Instrument is not valid.";
// the load makes the source and builds the grid object once, in the loaded
// view mode.
//
// Window thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <QLabel>

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "app/shell/ZentryDoc.h"
#include "foundation/Exception.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/DocView.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "records/SerializationContext.h"
#include "session/ServerSubscriber.h"
#include "settings/FramePersister.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"
#include "trading/orderbook/ChecklistDlg.h"
#include "trading/orderbook/MarketDepthColumnManager.h"
#include "trading/orderbook/MarketDepthSource.h"

class CDynamicInstLinkRegistry;
struct CInterestContext;
class CGridDispObj;
class CKBShortcutMapper;
class CMarketDepthView;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

// The document of a market depth window: it holds the window's one grid
// sheet and is never modified, so closing never asks to save.
class CMarketDepthDoc : public CZentryDoc
{
public:
    CMarketDepthDoc();
    void SetModifiedFlag(bool modified = true) override;
    bool SaveModified() override { return true; }
    CGridSheet* GetCurrentSheet() noexcept { return &m_sheet; }

private:
    CGridSheet m_sheet{0};
};

// Versions 1 to 3 of the saved grid object; version 3 is written. From
// version 2 on the objects carry their own class tags.
class CMarketDepthSerializationContext : public CFixedRangeSerializationContext<1, 3, 1>
{
public:
    using CFixedRangeSerializationContext<1, 3, 1>::CFixedRangeSerializationContext;
};

class CMarketDepth : public CZentryCtrlTabSupport<gui::CFrameWnd>,
                     public IPersistableWindow,
                     public CToolsOptionsManager::COptionsListener,
                     public CFramePersister,
                     public CMwiTopLevelPopup,
                     public Zentry::ServerConnection::COrdoSubscriber,
                     public IMarketDepthColumnWindow
{
public:
    static constexpr int32_t kAggregatedView = 1;
    static constexpr int32_t kPricesView = 2;
    static constexpr uint32_t kToggleViewCommand = 1929;
    static constexpr uint32_t kIconId = 2004;
    static constexpr uint32_t kAcceleratorsId = 76;
    static constexpr int kBannerId = 1060;
    static constexpr uint32_t kFirstLevel = 0;
    static constexpr uint32_t kLastLevel = 249;
    static constexpr int32_t kVersion = 3;
    static constexpr int32_t kColumnTracking = 402;
    static constexpr const wchar_t* kPersistName = L"MarketDepth";
    static constexpr const wchar_t* kTitle = L"Market Depth";
    static constexpr const wchar_t* kInvalidInstrument = L"Instrument is not valid.";
    static constexpr const wchar_t* kPriceInterestArchiveKey = L"PriceInterestArchive";
    static constexpr const wchar_t* kVersionKey = L"Version";
    static constexpr const wchar_t* kViewModeKey = L"ViewMode";
    static constexpr const wchar_t* kZoomKey = L"Zoom";
    static constexpr const wchar_t* kInstLocatorKey = L"InstLocator";

    // The frame, its view or its grid object could not be made.
    class XNotCreated : public kx::_std_exception<std::exception>
    {
    public:
        XNotCreated() : kx::_std_exception<std::exception>(L"The market depth window could not be made.") {}
    };

    // Made and shown without activation; a source gives the window its
    // instrument, account and view, no source waits for Load. Throws
    // XNotCreated.
    CMarketDepth(CMwiMarshaller* marshaller, CKBShortcutMapper* mapper, QWidget* parent,
                 CDynamicInstLinkRegistry* registry, Zentry::ServerConnection::COrdoCollection& sessions,
                 nsDynamicInstLink::CChannelId channel, std::unique_ptr<CMarketDepthSource> source,
                 const std::wstring& persistName);
    ~CMarketDepth() override;

    // The view mode: 1 aggregated, 2 prices. Rebuilds the grid object.
    void SetViewMode(int32_t mode);
    // 1 becomes 2, any other mode 1.
    void ToggleViewMode();
    int32_t GetCurrentViewMode() const noexcept { return m_viewMode; }
    void UpdateTitle();
    void RefreshHeaders();

    CMarketDepthSource* GetSource() const noexcept { return m_source.get(); }
    CGridDispObj* GetGridObject() const noexcept { return m_gridObject; }
    CMarketDepthColumnManager& GetColumnManager() noexcept { return *m_columns; }
    CMarketDepthView* GetView() const noexcept { return m_view; }
    QLabel* GetBanner() const noexcept { return m_banner; }
    int GetBannerHeight() const noexcept { return m_bannerHeight; }
    // The session the window names its instrument from, or null.
    Zentry::ServerConnection::COrdoSession* GetSession() const;

    // IPersistableWindow.
    std::wstring GetPersistName() const override { return m_persistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    platform::IWindowAccess* GetWindowHandle() const override { return &m_access; }
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }

    // The options listener: appearance (5) and price colours (0).
    void OnOptionsChanged(int32_t kind) override;
    // CMwiTopLevelPopup.
    void OnEnable(bool enable) override { EnableMainWindow(enable); }
    // Static data reloaded: the title again.
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    // IMarketDepthColumnWindow.
    EViewMode GetViewMode() const override;
    CInstLocator GetInstLocator() const override;
    gridmodel::CGXGridCore* GetGridView() override;
    CGridSheet* GetSheet() override { return m_sheet; }
    const CAppearanceSettings& GetAppearanceSettings() const override;
    ICheckListChooser& GetColumnChooser() override { return m_chooser; }

    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;
    void CollectCommandIds(std::set<uint32_t>& ids) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnClose(QCloseEvent* event) override;

private:
    void Initialise(CDynamicInstLinkRegistry* registry, nsDynamicInstLink::CChannelId channel,
                    const std::wstring& name);
    void ApplyAppearanceFont();
    void UpdateBanner();
    void LayoutChildren();
    void RemoveGridObject();
    void BuildGridObject();
    // Reads the saved grid object of the details: its account (mapped to
    // the user's, -1 for none) and its instrument; false when there is none
    // or it cannot be read.
    bool ReadArchivedObject(const CPersistableDetails& details, uint32_t version, CInterestContext* context,
                            int32_t& accountId, CInstLocator& locator);

    CKBShortcutMapper* m_mapper;
    QWidget* m_client = nullptr;
    QLabel* m_banner = nullptr;
    gui::CBitmap m_bannerBitmap;
    int m_bannerHeight = 0;
    std::unique_ptr<CMarketDepthDoc> m_document;
    CGridSheet* m_sheet = nullptr;
    CMarketDepthView* m_view = nullptr;
    CCheckListChooserDlg m_chooser;
    std::unique_ptr<CMarketDepthColumnManager> m_columns;
    std::unique_ptr<CMarketDepthSource> m_source;
    CGridDispObj* m_gridObject = nullptr;
    std::unique_ptr<IMarketDepthPricesObject> m_pricesTitles;
    std::unique_ptr<IMarketDepthPriceObject> m_aggregatedTitles;
    int32_t m_viewMode = kPricesView;
    std::wstring m_persistName;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    mutable gui::CWidgetWindowAccess m_access;
    bool m_closing = false;
    bool m_initialising = false;
};

// A window for the price-cell menu: null when it cannot be made.
CMarketDepth* CreateMarketDepth(CMwiMarshaller* marshaller, CKBShortcutMapper* mapper, QWidget* parent,
                                CDynamicInstLinkRegistry* registry, Zentry::ServerConnection::COrdoCollection& sessions,
                                nsDynamicInstLink::CChannelId channel, std::unique_ptr<CMarketDepthSource> source);
// A window a workspace reopens, waiting for Load: null when it cannot be
// made.
CMarketDepth* RestoreMarketDepth(CMwiMarshaller* marshaller, CKBShortcutMapper* mapper, QWidget* parent,
                                 const std::wstring& persistName, CDynamicInstLinkRegistry* registry,
                                 Zentry::ServerConnection::COrdoCollection& sessions,
                                 nsDynamicInstLink::CChannelId channel);
