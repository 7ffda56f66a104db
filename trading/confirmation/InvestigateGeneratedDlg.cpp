#include "trading/confirmation/InvestigateGeneratedDlg.h"

#include "foundation/LocaleNumberBase.h"
#include "foundation/ValueText.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Prompter.h"
#include "records/ExternalCalRecord.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "session/ZQRecordReg.h"
#include "settings/PriceColourSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/StepMultiple.h"
#include "trading/confirmation/PriceInvestigation.h"
#include "ui/LastErrorException.h"
#include "ui/hover/ColourMappedBitmap.h"

#include <QIcon>
#include <QKeyEvent>

#include <cmath>
#include "platform/gui/QtWindow.h"

using DuviZode::CCalculatedZqRecord;
using Zentry::ServerConnection::COrdoCollection;
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;

namespace
{
using CLeg = CCalculatedZqRecord::CConstituent;
using CQuantity = CZQRecord::CQuantity;

// Alias fields of the columns.
enum : int32_t
{
    kColumnInstrumentName = 4,
    kColumnTraderCompanyName = 7,
    kColumnPrice = 13,
    kColumnQuantity = 14,
    kColumnOwner = 17,
    kColumnModifier = 19,
    kColumnLastUpdate = 21,
};
// The text of a price whose instrument the collection cannot name.
constexpr const wchar_t* kUnnamedInstrument = L"Instrument";
// How far from a whole multiple of the leg quantity a dealable quantity may
// lie and still count as one.
constexpr double kMultipleTolerance = 1e-7;

// Price state and qualifier bits the images read.
constexpr uint32_t kIndicativeState = 0x2;
constexpr uint32_t kReferenceState = 0x4;
constexpr uint32_t kWithheldState = 0x8;
constexpr uint32_t kMarkedQualifier = 0x10;
// The tradable test's waiver of the counterparty standing, which is tested
// apart.
constexpr uint32_t kWaiveCounterparty = 0x4;

// Image offsets by the kind of price.
enum : int
{
    kBidImage = 1,
    kAskImage = 2,
    kTradableOffset = 2,
    kImpliedUntradableOffset = 4,
    kImpliedTradableOffset = 6,
    kImpliedMarkedOffset = 10,
    kIndicativeOffset = 12,
    kWithheldOffset = 14,
    kReferenceOffset = 16,
};

// The price colours of the images, in image order (a buy and a sell image
// each, after the blank icon).
const PriceColourKey kImageColours[] = {
    {PriceColourKey::Firm, PriceColourKey::NonTradable},
    {PriceColourKey::Firm, PriceColourKey::Tradable},
    {PriceColourKey::Calculated, PriceColourKey::NonTradable},
    {PriceColourKey::Calculated, PriceColourKey::Tradable},
    {PriceColourKey::CalculatedIndicative, PriceColourKey::NonTradable},
    {PriceColourKey::Calculated, PriceColourKey::UnknownTradability},
    {PriceColourKey::Indicative, PriceColourKey::NonTradable},
    {PriceColourKey::Withheld, PriceColourKey::NonTradable},
    {PriceColourKey::Reference, PriceColourKey::NonTradable},
};

// The leg base of a generated price: 1 for a price this client calculated,
// the base the server sent for one it calculated.
CQuantity LegBase(const CCalculatedZqRecord& price)
{
    const DuviZode::CRatio base = price.GetRatio();
    return CQuantity(base.numerator(), base.denominator());
}

CQuantity LegQuantity(const CLeg& leg)
{
    return CQuantity(leg.GetRatio().numerator(), leg.GetRatio().denominator());
}

// The instrument-properties tree that describes the price's quantities: the
// broker's for an ordinary price of a valid broker, else the session's own.
const CInstrumentPropertiesTree& QuantityTree(const CClientTradingDB& database, const CZQRecord& price)
{
    const int32_t broker = price.GetBrokerCompanyId();
    if (CCalculatedZqRecord::AsImplied(price) || !COrdoSession::IsValidCompanyId(broker))
        return database.GetInstrumentProperties().GetOwnTree();
    return database.GetInstrumentProperties().GetTree(broker);
}
}

// The finder of deal quantities.

bool CInvestigateGeneratedDlg::CValidDealQtyFinder::OnPrice(const CZQRecord&, EPhase phase, const CLeg* leg)
{
    if (phase != Leaving && leg && leg->HasDealVolume())
    {
        m_found = true;
        return false;
    }
    return true;
}

// The filling of the rows.

CInvestigateGeneratedDlg::CFillControls::CFillControls(ISessionTradingDB& database, bool withToDeal)
    : m_database(database), m_withToDeal(withToDeal)
{
}

bool CInvestigateGeneratedDlg::CFillControls::OnPrice(const CZQRecord& price, EPhase phase, const CLeg* leg)
{
    if (phase == Leaving)
    {
        if (!m_stack.empty())
            m_stack.pop_back();
        if (m_zeroMarker == &price)
            m_zeroMarker = nullptr;
        return true;
    }
    const CQuantity dealable = GetDealableQuantity(price, leg);
    AddRow(price, leg, dealable);
    if (phase == Entering)
    {
        m_stack.emplace_back(dealable, CCalculatedZqRecord::AsImplied(price));
        if (leg && leg->HasDealVolume() && !leg->GetDealVolume() && !m_zeroMarker)
            m_zeroMarker = &price;
    }
    return true;
}

CQuantity CInvestigateGeneratedDlg::CFillControls::GetDealableQuantity(const CZQRecord& price, const CLeg* leg) const
{
    const CQuantity& quantity = price.GetQuantity();
    if (!quantity)
        return CQuantity();
    if (!leg || m_stack.empty() || !m_stack.back().second)
        return quantity;
    const auto& [enclosing, generated] = m_stack.back();
    const CQuantity base = LegBase(*generated);
    if (!base)
        return CQuantity();
    const CLeg* own = nullptr;
    for (const CLeg* candidate : generated->GetConstituents())
        if (candidate->GetPriceLocator() == price.GetPriceLocator())
        {
            own = candidate;
            break;
        }
    if (!own)
        return quantity;
    const CQuantity legQuantity = LegQuantity(*own);
    if (!legQuantity)
        return CQuantity();
    CQuantity q = enclosing * legQuantity / base;
    const CQuantity increment =
        QuantityTree(m_database.GetTradingDB(), price).GetQuantityIncrement(price.GetInstLocator(), true);
    if (Quintrel_Numeric::IsPositive(increment) && !IsStepMultiple(q, increment))
        q = q - q.Remainder(increment) + increment;
    const bool multiple = own->GetRatioFlag() || std::fabs(q.Remainder(legQuantity).ToDouble()) < kMultipleTolerance;
    return multiple && q <= quantity ? q : quantity;
}

std::wstring CInvestigateGeneratedDlg::CFillControls::FormatQuantity(const CZQRecord& price,
                                                                     const CQuantity& quantity) const
{
    const auto format = QuantityTree(m_database.GetTradingDB(), price).GetQuantityDisplayFormat(price.GetInstLocator());
    std::wstring text;
    GetUserNumberLocale().Format(quantity.ToDouble(), format.minDecimals, format.maxDecimals, text, true);
    return text;
}

int CInvestigateGeneratedDlg::CFillControls::GetImage(const CZQRecord& price, bool reachedThroughLeg)
{
    const int base = price.GetSide() == kBidSide ? kBidImage : kAskImage;
    bool counterpartyOk = price.IsCounterpartyOk();
    bool marked = (price.GetControlFlags() & kMarkedQualifier) != 0;
    const CCalculatedZqRecord* generated = CCalculatedZqRecord::AsImplied(price);
    // Under a generated price, the allocator of a price the server calculated
    // decides its counterparty standing.
    if (generated && reachedThroughLeg && generated->GetCalculationKind() == DuviZode::ServerCalculation)
        if (const auto* external = dynamic_cast<const DuviZode::CExternalCalRecord*>(generated))
        {
            external->GetDealAllocator().AdjustCounterpartyOk(counterpartyOk);
            external->GetDealAllocator().AdjustUndetermined(marked);
        }
    const bool tradable = price.IsTradable(kWaiveCounterparty) && counterpartyOk;
    if (generated)
    {
        if (price.HasStateIn(kIndicativeState))
            return base + kImpliedMarkedOffset;
        if (!tradable)
            return base + kImpliedUntradableOffset;
        return base + (marked ? kImpliedMarkedOffset : kImpliedTradableOffset);
    }
    if (price.HasStateIn(kIndicativeState))
        return base + kIndicativeOffset;
    if (price.HasStateIn(kWithheldState))
        return base + kWithheldOffset;
    if (price.HasStateIn(kReferenceState))
        return base + kReferenceOffset;
    return base + (tradable ? kTradableOffset : 0);
}

void CInvestigateGeneratedDlg::CFillControls::AddRow(const CZQRecord& price, const CLeg* leg,
                                                     const CQuantity& dealable)
{
    const CClientTradingDB& database = m_database.GetTradingDB();
    const CInstLocator& locator = price.GetInstLocator();
    CRow row;
    std::wstring name;
    if (!database.GetInstCollection().GetLocatorDisplayName(locator, m_database.GetServerTime(), name))
        name = kUnnamedInstrument;
    row.cells.push_back(name);
    std::wstring text;
    database.FormatPrice(locator, price.GetPriceValue(), text, 1);
    row.cells.push_back(text);
    row.cells.push_back(FormatQuantity(price, price.GetQuantity()) + (price.IsAllOrNone() ? L"*" : L""));
    if (m_withToDeal)
        row.cells.push_back(leg && leg->HasDealVolume() && !m_zeroMarker ? FormatQuantity(price, dealable)
                                                                           : std::wstring());
    row.cells.push_back(COrdoSession::IsValidCompanyId(price.GetCompanyId())
                            ? database.GetCompanyName(price.GetCompanyId())
                            : std::wstring());
    row.cells.push_back(database.GetUserName(price.GetPriceOwnerId()));
    row.cells.push_back(database.GetUserName(price.GetActionUserId()));
    text.clear();
    FormatDateTimeWithLocale(price.GetDateTime(), text);
    row.cells.push_back(text);
    row.image = GetImage(price, leg != nullptr);
    row.indent = static_cast<int>(m_stack.size());
    row.locator = price.GetPriceLocator();
    m_rows.push_back(std::move(row));
}

// The window.

CInvestigateGeneratedDlg::CInvestigateGeneratedDlg(CMwiMarshaller* marshaller, ISessionTradingDB& database,
                                                   COrdoCollection& sessions, CSessionLocator connection,
                                                   int32_t actingCompany, QWidget* parent)
    : CZentryCtrlTabSupport<Layout::CLayoutDialog>(marshaller, kTemplateId, parent),
      CMwiTopLevelPopup(marshaller, this), m_database(&database), m_sessions(sessions), m_connection(connection),
      m_actingCompany(actingCompany), m_parent(parent), m_access(this)
{
    setWindowFlag(Qt::Window, true);
}

CInvestigateGeneratedDlg::~CInvestigateGeneratedDlg()
{
    if (m_subscribed)
        m_sessions.Unsubscribe(this);
}

bool CInvestigateGeneratedDlg::CreateWindow(const CZQRecord& price)
{
    if (!Create(m_parent))
        return false;
    Fill(price);
    m_database = nullptr;
    m_sessions.Subscribe(this);
    m_subscribed = true;
    show();
    return true;
}

Layout::CObjectPtr CInvestigateGeneratedDlg::CreateLayout()
{
    auto control = [this](int id) { return Layout::MakeControl(gui::WindowOf(GetDlgItem(id))); };
    auto buttons = Layout::AddHorizontal(0, 1, 0);
    buttons->Add(control(kInvestigateId))
        ->Add(Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f), Layout::CConstraint(0, -1, 0.0f)))
        ->Add(control(gui::IDOK));
    auto root = Layout::AddVertical(0, 1, 0);
    root->Add(Layout::MakeControl(gui::WindowOf(&m_list), Layout::CConstraint(200, -1, 1.0f),
                                  Layout::CConstraint(100, -1, 1.0f)))
        ->Add(buttons);
    return root;
}

bool CInvestigateGeneratedDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    SetMargins(0, 0, 0, 3);
    SetFlags(Layout::CLayoutDialog::NoDefaultMargins);
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnInitDialog();
    const QIcon icon = gui::LoadIconResource(kIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    const CPriceColourSettings& settings = CToolsOptionsManager::Instance(nullptr, nullptr).GetPriceColourSettings();
    gui::COLORREF colours[std::size(kImageColours)];
    for (size_t i = 0; i < std::size(kImageColours); ++i)
        colours[i] = settings.GetPriceColourEntry(kImageColours[i]).GetTextColour();
    if (CreateColouredBuySellImageList(m_images, colours, static_cast<int>(std::size(colours))))
        m_list.SetImageList(&m_images, gui::LVSIL_SMALL);
    m_list.installEventFilter(this);
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR*) { UpdateInvestigateButton(); });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { InvestigateSelection(); });
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_list, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { OnContextMenu(m_list.viewport()->mapToGlobal(at)); });
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, kPersistName);
    return true;
}

void CInvestigateGeneratedDlg::Fill(const CZQRecord& price)
{
    ISessionTradingDB& database = *m_database;
    SetWindowText(PriceInvestigation::MakeTitle(database, price));
    CValidDealQtyFinder finder;
    DuviZode::WalkPrice(price, finder);
    m_hasToDeal = finder.Found();

    const auto alias = [&](int32_t field) {
        return database.GetInstrumentAlias(price.GetInstLocator().GetInstrumentId(), field);
    };
    m_list.AddColumn(alias(kColumnInstrumentName), gui::LVCFMT_LEFT);
    m_list.AddColumn(alias(kColumnPrice), gui::LVCFMT_RIGHT);
    m_list.AddColumn(alias(kColumnQuantity), gui::LVCFMT_RIGHT);
    if (m_hasToDeal)
        m_list.AddColumn(alias(kColumnQuantity) + L" To Deal", gui::LVCFMT_RIGHT);
    m_list.AddColumn(alias(kColumnTraderCompanyName), gui::LVCFMT_LEFT);
    m_list.AddColumn(alias(kColumnOwner), gui::LVCFMT_LEFT);
    m_list.AddColumn(alias(kColumnModifier), gui::LVCFMT_LEFT);
    m_list.AddColumn(alias(kColumnLastUpdate), gui::LVCFMT_RIGHT);

    CFillControls fill(database, m_hasToDeal);
    DuviZode::WalkPrice(price, fill);
    for (CRow& row : fill.GetRows())
    {
        const int at = m_list.InsertItem(gui::LVIF_TEXT | gui::LVIF_IMAGE, m_list.GetItemCount(), row.cells.front(),
                                         0, 0, row.image, 0);
        if (at < 0)
            continue;
        for (size_t column = 1; column < row.cells.size(); ++column)
            m_list.SetItemText(at, static_cast<int>(column), row.cells[column]);
        m_list.SetItemIndent(at, row.indent);
        m_rowPrices.push_back(row.locator);
    }
    m_list.AutoSizeColumnsToHeader();
    const CCalculatedZqRecord* generated = CCalculatedZqRecord::AsImplied(price);
    m_rootInvestigable = generated && generated->GetCalculationKind() == DuviZode::ServerCalculation;
    UpdateInvestigateButton();
}

bool CInvestigateGeneratedDlg::CanInvestigateSelection() const
{
    const int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_rowPrices.size())
        return false;
    return row != 0 || m_rootInvestigable;
}

void CInvestigateGeneratedDlg::UpdateInvestigateButton()
{
    if (QWidget* button = GetDlgItem(kInvestigateId))
        button->setEnabled(!m_sessionEnded && CanInvestigateSelection());
}

void CInvestigateGeneratedDlg::InvestigateSelection()
{
    if (m_sessionEnded || !CanInvestigateSelection())
        return;
    const int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED);
    COrdoSession* session = m_sessions.FindSession(m_connection);
    if (!session)
        return;
    const CZQRecord* price = session->GetRecordReg().Find(m_rowPrices[static_cast<size_t>(row)]);
    if (!price)
    {
        platform::MessageBox(gui::LoadResourceString(kPriceGoneStringId), L"", platform::MB_ICONERROR,
                             static_cast<QWidget*>(this));
        return;
    }
    InvestigatePrice(GetCtrlTabMarshaller(), session->GetSessionTradingDB(), *price, m_sessions, m_connection,
                     m_actingCompany, m_parent, true, row == 0);
}

std::unique_ptr<platform::Menu> CInvestigateGeneratedDlg::BuildContextMenu() const
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    std::unique_ptr<platform::Menu> resource = menus ? menus->LoadMenu(kMenuId) : nullptr;
    if (!resource || resource->GetItemCount() < 1 || !resource->GetItem(0).submenu)
        return nullptr;
    std::unique_ptr<platform::Menu> popup = std::move(resource->GetItem(0).submenu);
    const bool can = !m_sessionEnded && CanInvestigateSelection();
    for (int i = 0; i < popup->GetItemCount(); ++i)
        if (popup->GetItem(i).id == kMenuInvestigateId)
            popup->GetItem(i).grayed = !can;
    return popup;
}

void CInvestigateGeneratedDlg::OnContextMenu(const QPoint& at)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    std::unique_ptr<platform::Menu> popup = BuildContextMenu();
    if (!menus || !popup)
        return;
    if (menus->TrackPopupMenu(*popup, platform::TPM_RETURNCMD, at.x(), at.y(), gui::WindowOf(this), nullptr) != 0)
        InvestigateSelection();
}

bool CInvestigateGeneratedDlg::OnCommand(int id, int code)
{
    if (id == kInvestigateId && code == gui::BN_CLICKED)
    {
        InvestigateSelection();
        return true;
    }
    return CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnCommand(id, code);
}

bool CInvestigateGeneratedDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_list && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            InvestigateSelection();
            return true;
        }
    }
    return CZentryCtrlTabSupport<Layout::CLayoutDialog>::eventFilter(watched, event);
}

bool CInvestigateGeneratedDlg::OnConnectionProgress(const CComsProgressPackage& progress)
{
    if (progress.GetProgressCode() == CComsProgressPackage::SessionRemoved &&
        ConnectorIdOfOwnerWord(progress.GetOwnerWord()) == m_connection)
    {
        m_sessionEnded = true;
        m_list.setEnabled(false);
        if (QWidget* button = GetDlgItem(kInvestigateId))
            button->setEnabled(false);
    }
    return true;
}

void CInvestigateGeneratedDlg::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, kPersistName);
    }
    if (m_subscribed)
    {
        m_sessions.Unsubscribe(this);
        m_subscribed = false;
    }
}

void CInvestigateGeneratedDlg::PostNcDestroy() { gui::DeleteOutsideNestedLoops(*this); }

// The entry point.

bool InvestigatePrice(CMwiMarshaller* marshaller, ISessionTradingDB& database, const CZQRecord& price,
                      COrdoCollection& sessions, CSessionLocator connection, int32_t actingCompany, QWidget* parent,
                      bool withSettlement, bool forcePlain)
{
    try
    {
        if (forcePlain || !CCalculatedZqRecord::AsImplied(price))
            return ShowPriceInvestigation(marshaller, database, price, withSettlement, parent) != nullptr;
        auto* window = new CInvestigateGeneratedDlg(marshaller, database, sessions, connection, actingCompany, parent);
        try
        {
            if (window->CreateWindow(price))
                return true;
        }
        catch (...)
        {
            if (window->IsWindowCreated())
                window->DestroyWindow();
            else
                delete window;
            throw;
        }
        delete window;
        return false;
    }
    catch (const CLastErrorException& e)
    {
        if (parent)
            platform::MessageBox(std::wstring(e.GetMessage()) + L" Error Code " + std::to_wstring(e.GetLastError()),
                                 L"Error", platform::MB_ICONERROR, parent);
        return false;
    }
    catch (const std::exception& e)
    {
        if (parent)
            platform::MessageBox(GetExceptionMessage(e), L"Error", platform::MB_ICONERROR, parent);
        return false;
    }
}

bool InvestigateSessionPrice(COrdoSession& session, CMwiMarshaller* marshaller, const CZQRecord& price,
                             QWidget* parent)
{
    return InvestigatePrice(marshaller, session.GetSessionTradingDB(), price, session.GetCollection(),
                            session.GetConnectorId(), session.GetCompanyInFocus(), parent, true, false);
}
