#include "trading/orderbook/MarketDepth.h"

#include <algorithm>
#include <optional>

#include <QResizeEvent>

#include "app/shell/AccountRelocator.h"
#include "grid/interests/InterestContext.h"
#include "grid/views/DynamicInstLink.h"
#include "grid/views/GridHelper.h"
#include "grid/views/GridParamFlagGuard.h"
#include "platform/framework/Archive.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "session/ZentryInternalNotification.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/AppearanceSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableValue.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/orderbook/MarketDepthView.h"
#include "ui/InterestFieldList.h"
#include "ui/controls/DibUtilities.h"
#include "ui/controls/MenuMgr.h"

namespace
{
constexpr uint32_t kCheckEverything = 255;
constexpr int32_t kAppearanceKind = 5;
constexpr int32_t kPriceColoursKind = 0;
constexpr int32_t kStaticDataReloaded = 1;
constexpr int kInitialWidth = 400;
constexpr int kInitialHeight = 500;

void CopyCaptions(const CInterestFieldList& captions, IMarketDepthPriceObject::CFieldNames& names)
{
    CInterestFieldList::Field entry;
    for (size_t i = 0; captions.GetAt(i, entry); ++i)
        names.push_back(entry);
}

// The column manager's view of the window's price object of either kind:
// its type, fields and field captions.
template <class Object, class Base, int32_t Type> class CDepthTitles : public Base
{
public:
    explicit CDepthTitles(Object& object) : m_object(object) {}
    int32_t GetInterestType() const override { return Type; }
    const CBidAskFieldsList& GetBidAskFields() const override { return m_object.GetFields(); }
    CAliasBundle GetFieldNames(IMarketDepthPriceObject::CFieldNames& names) const override
    {
        CInterestFieldList captions;
        const CAliasBundle& bundle = m_object.FillFieldCaptions(captions, nullptr);
        CopyCaptions(captions, names);
        return bundle;
    }

protected:
    Object& m_object;
};

using CAggregatedTitles =
    CDepthTitles<CAggregatedInterest, IMarketDepthPriceObject, CMarketDepthColumnKey::kAggregatedInterest>;

// The prices object also takes new field lists.
class CPricesTitles
    : public CDepthTitles<CPricesInterest, IMarketDepthPricesObject, CMarketDepthColumnKey::kPricesInterest>
{
public:
    using CDepthTitles::CDepthTitles;
    void SetFieldList(const CBidAskFieldsList& fields) override { m_object.SetFieldList(fields); }
};

gridmodel::CGXFont ToGridFont(const platform::CFont& font)
{
    gridmodel::CGXFont made;
    platform::LOGFONTW record;
    if (!font.GetLogFont(record))
        return made;
    made.SetFaceName(record.lfFaceName);
    if (record.lfWeight > 0)
        made.SetWeight(record.lfWeight);
    made.SetItalic(record.lfItalic != 0);
    if (record.lfHeight != 0)
        made.SetSize(std::abs(record.lfHeight) * 72.0 / 96.0);
    return made;
}

CAccountRelocationServices RelocationServices(CInterestContext* context, QWidget* parent)
{
    CAccountRelocationServices services;
    services.accounts = context ? context->Accounts : nullptr;
    services.parent = parent;
    return services;
}
}

CMarketDepthDoc::CMarketDepthDoc() { gui::CDocument::SetModifiedFlag(false); }

void CMarketDepthDoc::SetModifiedFlag(bool) { gui::CDocument::SetModifiedFlag(false); }

CMarketDepth::CMarketDepth(CMwiMarshaller* marshaller, CKBShortcutMapper* mapper, QWidget* parent,
                           CDynamicInstLinkRegistry* registry, Zentry::ServerConnection::COrdoCollection& sessions,
                           nsDynamicInstLink::CChannelId channel, std::unique_ptr<CMarketDepthSource> source,
                           const std::wstring& persistName)
    : CZentryCtrlTabSupport<gui::CFrameWnd>(marshaller, parent), CMwiTopLevelPopup(marshaller, this),
      m_mapper(mapper), m_chooser(this), m_sessions(sessions), m_access(this)
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowIcon(gui::LoadIconResource(kIconId));
    setWindowTitle(gui::ToQString(kTitle));
    m_columns = std::make_unique<CMarketDepthColumnManager>(*this, sessions);
    m_document = std::make_unique<CMarketDepthDoc>();
    m_sheet = m_document->GetCurrentSheet();

    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_view = new CMarketDepthView(m_client);
    m_source = std::move(source);
    Initialise(registry, channel, persistName);

    m_view->setUpdatesEnabled(false);
    UpdateTitle();
    show();
    m_view->setUpdatesEnabled(true);
    m_view->viewport()->update();

    CToolsOptionsManager::Instance(nullptr, nullptr).AddListener(kAppearanceKind, *this);
    m_sessions.Subscribe(this);
}

CMarketDepth::~CMarketDepth()
{
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    options.RemoveListener(kAppearanceKind, *this);
    options.RemoveListener(kPriceColoursKind, *this);
    m_sessions.Unsubscribe(this);
    RemoveGridObject();
    m_columns->SetPricesInterest(nullptr);
    m_columns->SetAggregatedInterest(nullptr);
    // The view goes before the sheet it shows and the document.
    delete m_view;
    m_view = nullptr;
    m_columns.reset();
}

void CMarketDepth::Initialise(CDynamicInstLinkRegistry* registry, nsDynamicInstLink::CChannelId channel,
                              const std::wstring& name)
{
    resize(kInitialWidth, kInitialHeight);
    if (!m_view)
        throw XNotCreated();
    ApplyAppearanceFont();

    int32_t mode = kPricesView;
    if (m_source && m_source->GetKind() == CMarketDepthSource::FromAggregated)
        mode = kAggregatedView;
    m_viewMode = mode;

    m_view->setUpdatesEnabled(false);
    m_view->OnCreate(0);
    m_view->SetDocument(m_document.get());
    m_view->SetKeyHandler(GetCtrlTabMarshaller(), m_mapper);
    static CStandardWindowsMenuManager::CMyFactory menus;
    m_view->SetContextMenuOptions(false, &menus);
    m_view->AttachSheet(m_sheet);
    m_view->SetLinkRegistry(registry);
    m_view->SetLocator(m_source ? m_source->GetLocator() : CInstLocator());
    m_view->SetChannel(channel);
    m_view->OnInitialUpdate();
    m_sheet->GetParam().SetLockReadOnly(true);
    SetActiveView(nullptr);

    m_persistName = m_source ? std::wstring(kPersistName) : name;
    SetName(m_persistName);
    // A workspace load hands the window its details here; a window without
    // source may take its source from them.
    const bool hadSource = m_source != nullptr;
    m_initialising = true;
    // Its place is kept under the empty data set name, where its close and
    // a workspace save put it.
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, std::wstring());
    m_initialising = false;
    // The columns of the view the window opens in follow the fields of the
    // object it was opened on, whatever columns the last window of its kind
    // closed with.
    if (hadSource && m_source->GetKind() == CMarketDepthSource::FromPrices)
        m_columns->ApplyFieldListVisibility(m_source->GetFieldList(), m_source->GetLocator());
    else if (hadSource && m_source->GetKind() == CMarketDepthSource::FromAggregated)
        m_columns->ApplyAggregatedFieldListVisibility(m_source->GetFieldList(), m_source->GetLocator());
    if (!hadSource && m_source)
        mode = m_viewMode == kAggregatedView ? kAggregatedView : kPricesView;

    {
        CGridParamFlagGuard guard(m_sheet->GetParam());
        m_sheet->GetParam().SetTrackColWidthMask(kColumnTracking);
        m_sheet->GetParam().SetTrackRowHeightMask(0);
        UpdateBanner();
        m_viewMode = mode;
        if (m_source)
            SetViewMode(mode);
        CToolsOptionsManager::Instance(nullptr, nullptr).AddListener(kPriceColoursKind, *this);
        LoadAccelTable(kAcceleratorsId);
    }
    m_view->setUpdatesEnabled(true);
    m_view->viewport()->update();
}

void CMarketDepth::ApplyAppearanceFont()
{
    if (!m_view || !m_view->GetParam())
        return;
    const gridmodel::CGXFont font = ToGridFont(GetAppearanceSettings().GetFont());
    gridmodel::CGXStylesMap& styles = m_view->GetParam()->GetStylesMap();
    styles.GetStandardStyle().SetFont(font);
    styles.GetRowHeaderStyle().SetFont(font);
    styles.GetColHeaderStyle().SetFont(font);
}

Zentry::ServerConnection::COrdoSession* CMarketDepth::GetSession() const
{
    return m_source ? m_source->GetSession() : nullptr;
}

void CMarketDepth::UpdateBanner()
{
    m_bannerHeight = 0;
    Zentry::ServerConnection::COrdoSession* session = GetSession();
    if (!session)
        return;
    // Only a logo the server supplied makes a banner.
    const std::vector<uint8_t>& logo = session->GetTradingDB().GetDialogLogo().GetImageBytes();
    m_bannerBitmap.DeleteObject();
    if (logo.empty() ||
        !CreateBitmapFromDibFile(static_cast<int64_t>(logo.size()), logo.data(), m_bannerBitmap) ||
        m_bannerBitmap.GetSize().cy <= 0)
    {
        m_bannerBitmap.DeleteObject();
        return;
    }
    if (!m_banner)
        m_banner = new QLabel(m_client);
    m_banner->setProperty("controlId", kBannerId);
    m_banner->setPixmap(QPixmap::fromImage(m_bannerBitmap.GetImage()));
    m_bannerHeight = m_bannerBitmap.GetSize().cy;
    m_banner->show();
    LayoutChildren();
}

void CMarketDepth::LayoutChildren()
{
    const int width = m_client->width();
    const int height = m_client->height();
    if (m_banner)
        m_banner->setGeometry(0, 0, width, m_bannerHeight);
    if (m_view)
        m_view->setGeometry(0, m_bannerHeight, width, std::max(0, height - m_bannerHeight));
}

void CMarketDepth::resizeEvent(QResizeEvent* event)
{
    CZentryCtrlTabSupport<gui::CFrameWnd>::resizeEvent(event);
    LayoutChildren();
}

void CMarketDepth::RemoveGridObject()
{
    if (!m_gridObject)
        return;
    m_columns->SetPricesInterest(nullptr);
    m_columns->SetAggregatedInterest(nullptr);
    CGridDispObj* object = m_gridObject;
    m_gridObject = nullptr;
    // The object clears its cells one by one: the grid repaints once.
    std::optional<GridHelper::CLockUpdateGrid> lock;
    if (m_view)
        lock.emplace(*m_view);
    m_sheet->RemoveDispObj(object);
    m_pricesTitles.reset();
    m_aggregatedTitles.reset();
}

void CMarketDepth::SetViewMode(int32_t mode)
{
    m_viewMode = mode;
    if (!m_view)
        throw XNotCreated();
    m_view->setUpdatesEnabled(false);
    {
        // The grid repaints once, when the object is in place.
        GridHelper::CLockUpdateGrid lock(*m_view);
        CGridParamFlagGuard guard(m_sheet->GetParam());
        RemoveGridObject();
        if (m_source)
            BuildGridObject();
        m_view->EmptyUndoRedoLists();
        UpdateTitle();
    }
    m_view->setUpdatesEnabled(true);
    m_view->viewport()->update();
}

void CMarketDepth::BuildGridObject()
{
    const bool linked = m_view->GetChannel() != nsDynamicInstLink::kNoChannel;
    std::unique_ptr<CGridDispObj> made;
    if (m_viewMode == kPricesView)
    {
        auto prices = m_source->CreatePricesObject(*m_view, m_view->GetLocator(), kFirstLevel, kLastLevel, linked,
                                                   *m_columns);
        if (!prices)
            throw XNotCreated();
        m_pricesTitles = std::make_unique<CPricesTitles>(*prices);
        m_columns->SetPricesInterest(m_pricesTitles.get());
        made = std::move(prices);
    }
    else
    {
        auto aggregated = m_source->CreateAggregatedObject(*m_view, m_view->GetLocator(), kFirstLevel, kLastLevel,
                                                           linked, *m_columns);
        if (!aggregated)
            throw XNotCreated();
        m_aggregatedTitles = std::make_unique<CAggregatedTitles>(*aggregated);
        m_columns->SetAggregatedInterest(m_aggregatedTitles.get());
        made = std::move(aggregated);
    }
    CGridDispObj& object = *made;
    const gridmodel::ROWCOL rows = object.GetRowCount();
    if (rows != m_view->GetRowCount())
        m_view->SetRowCount(rows, gridmodel::kUpdateNone);
    m_columns->ApplyColumnLayout(*m_view);
    m_columns->ApplyColumnTitles(*m_view);
    m_columns->ApplyColumnColours(*m_view);
    if (auto* interest = dynamic_cast<CBaseInterest*>(&object))
        CMarketDepthColumnManager::ResetCellAlignment(*m_view, *interest);
    m_sheet->AddDispObj(std::move(made));
    m_gridObject = &object;
    object.OnPlaced();
    LayoutChildren();
}

void CMarketDepth::ToggleViewMode() { SetViewMode(m_viewMode == kAggregatedView ? kPricesView : kAggregatedView); }

void CMarketDepth::UpdateTitle()
{
    std::wstring text;
    if (Zentry::ServerConnection::COrdoSession* session = GetSession())
    {
        const CInstCollection* instruments = session->GetInstCollection();
        const CInstLocator locator = m_view ? m_view->GetLocator() : CInstLocator();
        if (instruments && instruments->GetLocatorName(locator, text))
        {
            try
            {
                instruments->ValidateLocator(locator, session->GetTradingDB().GetServerTime(), kCheckEverything);
            }
            catch (const CInstCollection::XValidationFailure&)
            {
                text += L" (Untradable)";
            }
            if (m_viewMode == kAggregatedView)
                text += L" (Aggregated)";
        }
        else
            text.clear();
    }
    if (text.empty())
        text = kInvalidInstrument;
    std::wstring caption = std::wstring(kTitle) + L" - " + text;
    AddLinkChannelToTitle(caption, m_view ? m_view->GetChannel() : nsDynamicInstLink::kNoChannel);
    setWindowTitle(gui::ToQString(caption));
}

void CMarketDepth::RefreshHeaders()
{
    if (!m_view)
        return;
    CGridParamFlagGuard guard(m_sheet->GetParam());
    m_columns->ApplyColumnTitles(*m_view);
}

bool CMarketDepth::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    if (id == kToggleViewCommand)
    {
        if (!ui)
            ToggleViewMode();
        return true;
    }
    return CZentryCtrlTabSupport<gui::CFrameWnd>::OnCmdMsg(id, ui);
}

void CMarketDepth::CollectCommandIds(std::set<uint32_t>& ids) const
{
    ids.insert(kToggleViewCommand);
    CZentryCtrlTabSupport<gui::CFrameWnd>::CollectCommandIds(ids);
}

void CMarketDepth::OnOptionsChanged(int32_t kind)
{
    if (kind == kAppearanceKind && m_view)
    {
        CGridParamFlagGuard guard(m_sheet->GetParam());
        m_columns->ApplyColumnColours(*m_view);
        ApplyAppearanceFont();
        m_view->viewport()->update();
    }
    else if (kind == kPriceColoursKind)
    {
        if (auto* interest = dynamic_cast<CBaseInterest*>(m_gridObject))
            interest->RedrawAll();
    }
}

bool CMarketDepth::OnInternalNotification(Zentry::ServerConnection::COrdoSession&,
                                          const CZentryInternalNotification& notification)
{
    if (notification.GetNotificationType() == kStaticDataReloaded)
        UpdateTitle();
    return true;
}

IMarketDepthColumnWindow::EViewMode CMarketDepth::GetViewMode() const
{
    switch (m_viewMode)
    {
    case kPricesView: return PricesView;
    case kAggregatedView: return AggregatedView;
    default: return OtherView;
    }
}

CInstLocator CMarketDepth::GetInstLocator() const { return m_view ? m_view->GetLocator() : CInstLocator(); }

gridmodel::CGXGridCore* CMarketDepth::GetGridView() { return m_view; }

const CAppearanceSettings& CMarketDepth::GetAppearanceSettings() const
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetAppearanceSettings();
}

void CMarketDepth::OnClose(QCloseEvent* event)
{
    if (!m_closing)
    {
        m_closing = true;
        CToolsOptionsManager::Instance(nullptr, nullptr).RemoveListener(kPriceColoursKind, *this);
        if (IWorkspaceServices* workspace = GetWorkspaceServices())
        {
            const CClosingScope going(*this);
            workspace->SaveWindowPosition(*this, std::wstring());
        }
    }
    CZentryCtrlTabSupport<gui::CFrameWnd>::OnClose(event);
}

void CMarketDepth::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    if (!m_gridObject || !m_source)
        return;
    platform::MemoryStream stream;
    try
    {
        platform::Archive archive(stream, platform::Archive::Mode::store);
        CWorkbookAccountRelocator relocator(RelocationServices(m_source->GetContext(), this), 0);
        CMarketDepthSerializationContext context;
        if (!m_gridObject->Serialize(relocator, nullptr, archive, context))
            return;
    }
    catch (const std::exception&)
    {
        return;
    }
    details.SetBinary(kPriceInterestArchiveKey, stream.Bytes().data(), stream.Bytes().size());
    details.SetInt32(kVersionKey, kVersion);
    details.SetInt32(kViewModeKey, m_viewMode);
    if (m_view)
    {
        SaveLinkChannel(*m_view, details);
        details.SetInt32(kZoomKey, m_view->GetZoom());
    }
    if (auto* interest = dynamic_cast<ILinkedInterest*>(m_gridObject))
        details.SetInstLocator(kInstLocatorKey, interest->GetInstLocator());
    auto columns = std::make_unique<CPersistableDetails>(m_columns->GetPersistName());
    m_columns->Save(*columns);
    details.AddChild(std::move(columns));
    auto policy = std::make_unique<CPersistableDetails>(CAggregationPolicy::kPersistName);
    CAggregationPolicy saved = m_source->GetPolicy();
    saved.Save(*policy);
    details.AddChild(std::move(policy));
}

void CMarketDepth::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    if (!m_view)
        return;
    try
    {
        int32_t version = 1;
        if (details.GetValueSize(kVersionKey) == 4)
            details.GetInt32(kVersionKey, version);
        if (version < 1 || version > kVersion)
            return;
        if (const CPersistableDetails* columns = details.FindChild(m_columns->GetPersistName()))
            m_columns->Load(*columns);
        int32_t value = 0;
        // A stored zoom outside the view's range is brought into it.
        if (details.GetValueSize(kZoomKey) == 4 && details.GetInt32(kZoomKey, value))
            m_view->SetZoom(std::clamp(value, CBaseGridView::kMinZoom, CBaseGridView::kMaxZoom), true,
                            gridmodel::kUpdateNow);
        if (details.GetValueSize(kViewModeKey) == 4 && details.GetInt32(kViewModeKey, value))
            m_viewMode = value;
        CAggregationPolicy policy;
        if (const CPersistableDetails* stored = details.FindChild(CAggregationPolicy::kPersistName))
            policy.Load(*stored);
        if (m_source)
        {
            // A window opened on an aggregated object keeps that object's
            // policy.
            if (m_source->GetKind() != CMarketDepthSource::FromAggregated)
                m_source->SetPolicy(policy);
            return;
        }
        if (!GetSaveFavourite())
            return;
        CInterestContext* context = CInterestContext::GetProcessWide();
        // The saved object names the window's account: it is mapped to the
        // user's accounts (and connected) as a workbook's objects are, so
        // the window comes back on the account it was saved with, whichever
        // sessions exist now, and fills once that account's session starts.
        int32_t accountId = -1;
        CInstLocator archived;
        const bool read = ReadArchivedObject(details, static_cast<uint32_t>(version), context, accountId, archived);
        CInstLocator locator;
        if (!details.GetInstLocator(kInstLocatorKey, locator))
        {
            if (!read)
                return;
            locator = archived;
        }
        // A record whose object names no account takes the account of the
        // first session.
        if (accountId < 0)
            accountId = context && context->Sessions && !context->Sessions->GetSessions().empty()
                            ? context->Sessions->GetSessions().begin()->first
                            : 0;
        auto source = std::make_unique<CMarketDepthSource>(locator, accountId, context);
        source->SetPolicy(policy);
        m_source = std::move(source);
        // The view shows the loaded instrument whether or not it follows a
        // channel.
        LoadLinkChannel(*m_view, details);
        m_view->SetLocator(locator);
        // The window shows its content from now on; while it is being made
        // the making builds the grid object.
        m_persistName = kPersistName;
        if (!m_initialising)
            SetViewMode(m_viewMode == kAggregatedView ? kAggregatedView : kPricesView);
    }
    catch (const platform::ArchiveError&)
    {
    }
    catch (const CSerializationContext::XIncompatibleVersion&)
    {
    }
}

bool CMarketDepth::ReadArchivedObject(const CPersistableDetails& details, uint32_t version,
                                      CInterestContext* context, int32_t& accountId, CInstLocator& locator)
{
    const CPersistableValue* stored = details.FindValue(kPriceInterestArchiveKey);
    if (!stored || stored->GetSize() == 0)
        return false;
    std::unique_ptr<IAccountRelocator> relocator;
    if (HasWorkbookServices())
        relocator = GetWorkbookServices().CreateAccountRelocator(0);
    else
        relocator = std::make_unique<CWorkbookAccountRelocator>(RelocationServices(context, this), 0);
    // The archive holds the object of the view the window was saved in.
    const auto read = [&](auto&& object) {
        try
        {
            platform::MemoryStream stream(stored->GetBytes());
            platform::Archive archive(stream, platform::Archive::Mode::load);
            CMarketDepthSerializationContext serialization(version);
            if (!object.Serialize(*relocator, nullptr, archive, serialization))
                return false;
            // The read source names its account and instrument once resolved.
            object.GetSubscriber().ResolveNow();
        }
        catch (const platform::ArchiveError&)
        {
            return false;
        }
        catch (const CSerializationContext::XIncompatibleVersion&)
        {
            return false;
        }
        locator = object.GetInstLocator();
        accountId = object.GetAccountId();
        return true;
    };
    return (m_viewMode == kAggregatedView && read(CAggregatedInterest(context))) || read(CPricesInterest(context));
}

CMarketDepth* CreateMarketDepth(CMwiMarshaller* marshaller, CKBShortcutMapper* mapper, QWidget* parent,
                                CDynamicInstLinkRegistry* registry,
                                Zentry::ServerConnection::COrdoCollection& sessions,
                                nsDynamicInstLink::CChannelId channel, std::unique_ptr<CMarketDepthSource> source)
{
    try
    {
        return new CMarketDepth(marshaller, mapper, parent, registry, sessions, channel, std::move(source),
                                std::wstring());
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

CMarketDepth* RestoreMarketDepth(CMwiMarshaller* marshaller, CKBShortcutMapper* mapper, QWidget* parent,
                                 const std::wstring& persistName, CDynamicInstLinkRegistry* registry,
                                 Zentry::ServerConnection::COrdoCollection& sessions,
                                 nsDynamicInstLink::CChannelId channel)
{
    try
    {
        return new CMarketDepth(marshaller, mapper, parent, registry, sessions, channel, nullptr, persistName);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
