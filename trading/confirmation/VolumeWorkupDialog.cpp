#include "trading/confirmation/VolumeWorkupDialog.h"

#include "app/shell/SessionWindows.h"
#include "packages/ImagePackage.h"
#include "foundation/ValueText.h"
#include "grid/workbook/KXSpinButtonCtrl.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"
#include "records/DealRecord.h"
#include "settings/ConnectedPermissions.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/StepMultiple.h"
#include "trading/deals/DealItem.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/hover/ColourMappedBitmap.h"
#include "ui/layout/ControlGroupArranger.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>
#include "session/OrdoSession.h"

namespace
{
using CVolume = CVolumeWorkupDialog::CVolume;

constexpr const wchar_t* kInitiatorRole = L"Initiator";
constexpr const wchar_t* kAggressorRole = L"Aggressor";
constexpr const wchar_t* kCancelFailedText = L"Failed to cancel the existing proposal in time";
constexpr uint32_t kFlashes = 6;
constexpr uint32_t kFlashMilliseconds = 500;
constexpr uint32_t kCountdownMilliseconds = 1000;
// The field list without the deal id row, for one deal.
constexpr uint32_t kListFlags = ShowSingleDeal | HideDealId;
// Deal flag bits of the low word that colour the side marker.
constexpr uint32_t kColouredSideBits = 0x2 | 0x1;

// The controls enabled only while a proposal is being entered.
constexpr int kEntryControls[] = {CVolumeWorkupDialog::kProposeId, CVolumeWorkupDialog::kUnitId,
                                  CVolumeWorkupDialog::kSpinId, CVolumeWorkupDialog::kProposalLabelId,
                                  CVolumeWorkupDialog::kEditId};

enum EWorkupGroup : uint32_t
{
    LogoGroup = 1,
    DescriptionGroup = 2,
    FieldGroup = 3,
    VolumeGroup = 4,
    ProposalGroup = 5,
    StatusGroup = 6,
};

// A rational from a double held to that many decimals; none (0) for a value
// that is not a finite number within the 64-bit range.
CVolume ExactQuantity(double value, uint8_t decimals)
{
    try
    {
        return Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CQuantityTag>(value, decimals);
    }
    catch (const std::exception&)
    {
        return CVolume(0);
    }
}

void SetText(QWidget* control, const std::wstring& text)
{
    if (control)
        gui::SetWindowTextOf(control, text);
}
}

CVolumeWorkupDialog::CVolumeWorkupDialog(IVolumeWorkupCommands& manager, platform::IWindowThreadLoop& loop,
                                         CMwiMarshaller* marshaller, const CClientTradingDB& database, int32_t slot,
                                         bool initiator, int32_t propertiesKey, std::wstring accountName)
    : CZentryCtrlTabSupport<gui::CDialog>(marshaller, kTemplateId, nullptr), CMwiTopLevelPopup(marshaller, this),
      CTopLevelAndFlashWindowDlgBase(this), m_manager(manager), m_loop(loop), m_database(database), m_slot(slot),
      m_initiator(initiator), m_propertiesKey(propertiesKey), m_accountName(std::move(accountName)),
      m_list(database), m_access(this)
{
}

CVolumeWorkupDialog::~CVolumeWorkupDialog() { StopCountdown(); }

std::wstring CVolumeWorkupDialog::GetPersistName() const
{
    return L"VolumeWorkupDialog" + std::to_wstring(m_slot);
}

void CVolumeWorkupDialog::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    CTopLevelAndFlashWindowDlgBase::Restore(details);
    bool expanded = false;
    if (details.GetBool(kExpandedKey, expanded))
    {
        m_expanded = expanded;
        if (IsWindowCreated())
            gui::CheckDlgButton(this, kExpandId, expanded ? 1 : 0);
    }
}

void CVolumeWorkupDialog::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    CTopLevelAndFlashWindowDlgBase::Save(details);
    details.SetBool(kExpandedKey, IsExpanded());
}

bool CVolumeWorkupDialog::IsExpanded() const
{
    return IsWindowCreated() ? gui::IsDlgButtonChecked(this, kExpandId) == 1 : m_expanded;
}

bool CVolumeWorkupDialog::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    auto* edit = new CDoubleEditWnd(0, 0, 0, 0, CDoubleEdit::kDefaultBound, this);
    if (SubclassDlgItem(kEditId, *edit))
        m_edit = edit;
    else
        delete edit;
    if (m_edit)
    {
        auto* spin = new CKXSpinButtonCtrl(&m_edit->GetEdit(), 0, 32000, 1, this);
        if (SubclassDlgItem(kSpinId, *spin))
        {
            spin->SetBuddy(m_edit);
            m_spin = spin;
            QObject::connect(spin, &gui::CSpinButtonCtrl::DeltaPos, this, [this](int, int) { Touch(); });
        }
        else
            delete spin;
    }
    CZentryCtrlTabSupport<gui::CDialog>::OnInitDialog();
    m_list.setHeaderHidden(false);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_GRIDLINES);
    m_listViewport = m_list.viewport();
    m_listViewport->installEventFilter(this);
    const QIcon small = gui::LoadIconResource(kSmallIconId);
    if (!small.isNull())
        setWindowIcon(small);
    if (auto* expand = qobject_cast<QAbstractButton*>(GetDlgItem(kExpandId)))
    {
        expand->setCheckable(true);
        expand->setChecked(m_expanded);
        const QIcon icon = gui::LoadIconResource(kExpandIconId);
        if (!icon.isNull())
        {
            expand->setIcon(icon);
            expand->setIconSize(QSize(16, 16));
        }
    }
    AddSystemMenuItem(IsAlwaysOnTop());
    // The session's server logo (the program's own when it sent none) heads
    // the window.
    m_logo = std::make_unique<gui::CBitmap>();
    DrawServerLogo(m_database.GetDialogLogo(), this, kLogoId, *m_logo);
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, GetPersistName());
    ArrangeControls();
    return true;
}

CVolumeWorkupDialog::CQuantityRules CVolumeWorkupDialog::Rules() const
{
    CQuantityRules rules;
    if (!m_deal)
        return rules;
    const CInstrumentPropertiesTree& tree = m_database.GetInstrumentProperties().GetTree(m_propertiesKey);
    const CInstLocator& locator = m_deal->GetInstLocator();
    std::tie(rules.minimum, rules.maximum) = tree.GetQuantityLimits(locator, true);
    rules.defaultQuantity = tree.GetDefaultQuantity(locator, true);
    rules.increment = tree.GetQuantityIncrement(locator, true);
    rules.format = tree.GetQuantityDisplayFormat(locator);
    return rules;
}

CVolume CVolumeWorkupDialog::Volume() const
{
    if (!m_deal)
        return CVolume(0);
    const auto volume = m_deal->GetVolume();
    return ExactQuantity(volume.GetValue(), volume.GetDecimalPlaces());
}

CVolume CVolumeWorkupDialog::GetMinimumProposal() const
{
    if (!m_deal)
        return CVolume(0);
    const CQuantityRules rules = Rules();
    const CVolume volume = Volume();
    try
    {
        return volume < rules.minimum ? rules.minimum - volume : rules.increment;
    }
    catch (const std::exception&)
    {
        return rules.increment;
    }
}

CVolume CVolumeWorkupDialog::GetMaximumAdditional() const
{
    if (!m_deal)
        return CVolume(0);
    const CQuantityRules rules = Rules();
    try
    {
        const CVolume room = rules.maximum - Volume();
        return room > CVolume(0) ? room : CVolume(0);
    }
    catch (const std::exception&)
    {
        return CVolume(0);
    }
}

std::wstring CVolumeWorkupDialog::QuantityText(const CVolume& quantity) const
{
    const CQuantityRules rules = Rules();
    std::wstring text;
    FormatDoubleWithUserLocale(quantity.ToDouble(), rules.format.minDecimals, rules.format.maxDecimals, text);
    return text;
}

std::wstring CVolumeWorkupDialog::VolumeText() const
{
    if (!m_deal)
        return {};
    return QuantityText(Volume()) + L" " + m_deal->GetUnit();
}

std::wstring CVolumeWorkupDialog::CheckProposal(const CVolume& proposal) const
{
    const CVolume minimum = GetMinimumProposal();
    if (proposal < minimum)
        return L"Proposed volume must be at least " + QuantityText(minimum);
    const CVolume maximum = GetMaximumAdditional();
    if (proposal > maximum)
        return L"Maximum additional volume is " + QuantityText(maximum);
    const CVolume increment = Rules().increment;
    bool whole = false;
    try
    {
        whole = IsStepMultiple(Volume() + proposal, increment);
    }
    catch (const std::exception&)
    {
        whole = false;
    }
    if (!whole)
        return L"Proposed volume must be a multiple of " + QuantityText(increment);
    return {};
}

bool CVolumeWorkupDialog::UserBought() const
{
    if (!m_deal)
        return false;
    const int32_t side = m_deal->GetSide();
    return (side == 1 && m_initiator) || (side == 2 && !m_initiator);
}

void CVolumeWorkupDialog::TakeDeal(const CDealRecord& deal)
{
    if (m_deal)
    {
        m_previousVolume = Volume();
        m_previousKnown = true;
    }
    m_deal = std::make_unique<CDealRecord>(deal);
}

void CVolumeWorkupDialog::OnProposalPeriod(uint32_t secondsLeft, const CDealRecord& deal)
{
    TakeDeal(deal);
    m_phase = Entering;
    // Bounded so that the countdown's arithmetic stays in range.
    m_secondsLeft = static_cast<int32_t>(std::min<uint32_t>(secondsLeft, 0x7FFFFFFF));
    ShowStatus();
    StartCountdown();
    if (!m_shown)
    {
        ArrangeControls();
        ShowDescription();
        SetWindowText(L"Volume Workup (" + m_accountName + L")");
        if (m_edit)
        {
            m_edit->GetEdit().SetDecimals(Rules().format.minDecimals, Rules().format.maxDecimals);
            m_edit->GetEdit().SetValue(Rules().defaultQuantity.ToDouble());
            m_edit->GetEdit().UpdateText();
        }
        SetSpinRange();
        m_hqVolume = m_database.GetInstrumentProperties()
                         .GetTree(m_propertiesKey)
                         .HasPropertyFlags(m_deal->GetInstLocator(),
                                           InstrumentProperties::Flags::USE_HQ_DEAL_VOLUME_ALGORITHM);
        HideVolumeForHqDeals();
        m_shown = true;
        show();
    }
    else
        SetSpinRange();
    RefillList();
    ShowVolume(true, true);
    ShowControlState();
    FlashAndRaise();
    FocusEdit();
}

void CVolumeWorkupDialog::OnNegotiationEnded(const CDealRecord& deal)
{
    TakeDeal(deal);
    RefillList();
    End(true);
}

void CVolumeWorkupDialog::EndNegotiation() { End(false); }

void CVolumeWorkupDialog::End(bool showVolume)
{
    if (m_phase == Complete)
        return;
    // While entering, the countdown keeps running: an untouched window then
    // closes itself.
    if (m_phase == Waiting)
        StopCountdown();
    m_phase = Complete;
    if (showVolume)
        ShowVolume(true, false);
    ShowStatus();
    ShowControlState();
    FlashAndRaise();
}

void CVolumeWorkupDialog::Propose()
{
    Touch();
    // A negotiation that ended (its session may have gone with it) takes no
    // proposal and reads nothing more of the session's database.
    if (m_phase == Complete || !UpdateData(true) || !m_edit)
        return;
    const CVolume proposal = ExactQuantity(m_edit->GetEdit().GetValue(), Rules().format.maxDecimals);
    const std::wstring refusal = CheckProposal(proposal);
    if (!refusal.empty())
    {
        ShowError(refusal);
        return;
    }
    if (!CConnectedPermissions::Instance().AllGrant(CConnectedPermissions::kNoDoubleDealConfirmationRight, 2) &&
        platform::MessageBox(L"Please confirm additional volume proposed", kCaption,
                             platform::MB_OKCANCEL | platform::MB_ICONQUESTION, this) != platform::IDOK)
        return;
    if (m_phase == Complete)
        return;
    m_phase = Waiting;
    ShowStatus();
    ShowControlState();
    SetText(GetDlgItem(kVolumeId), VolumeText() + L" ( " + QuantityText(proposal) + L" more proposed ) ");
    std::wstring error;
    if (m_manager.ProposeMoreVolume(*this, proposal, error))
    {
        FocusEdit();
        return;
    }
    // The part ends before the refusal is shown: a new period the server
    // opens while it is shown then stands.
    End(true);
    if (!error.empty())
        ShowError(error);
}

void CVolumeWorkupDialog::Withdraw()
{
    std::wstring error;
    if (!m_manager.CancelProposal(*this, error))
    {
        ShowError(error.empty() ? std::wstring(kCancelFailedText) : error);
        return;
    }
    // The negotiation may have ended, or its session gone, while the
    // withdrawal waited for its answer: the window then stays complete.
    if (m_phase == Complete)
        return;
    m_phase = Entering;
    ShowVolume(true, false);
    // Otherwise the status would still read as waiting (the countdown may
    // be over and no longer refresh it).
    ShowStatus();
    ShowControlState();
    FocusEdit();
}

void CVolumeWorkupDialog::Close()
{
    m_untouched = false;
    // The part ends before the server's answer can be shown: the countdown
    // running out while a refusal is open neither finishes it again nor
    // closes the window a second time. A new period the server opens while
    // the refusal is shown is finished too: the window that would show it
    // goes.
    while (m_phase != Complete)
    {
        m_phase = Complete;
        StopCountdown();
        std::wstring error;
        m_manager.FinishNegotiation(*this, error);
        if (!error.empty())
            ShowError(error);
    }
    StopCountdown();
    if (IsWindowCreated())
        DestroyWindow();
}

void CVolumeWorkupDialog::OnCountdown()
{
    if (m_secondsLeft > 0)
        --m_secondsLeft;
    if (m_secondsLeft > 0)
    {
        ShowStatus();
        return;
    }
    StopCountdown();
    if (m_untouched)
    {
        if (m_phase == Waiting)
            Withdraw();
        else
            Close();
    }
    else if (m_phase == Waiting || m_phase == Complete)
        ShowStatus();
    else
    {
        m_phase = Complete;
        ShowControlState();
        ShowStatus();
        ShowVolume(false, false);
        std::wstring ignored;
        m_manager.FinishNegotiation(*this, ignored);
    }
}

void CVolumeWorkupDialog::StartCountdown()
{
    StopCountdown();
    m_timer = m_loop.SetTimer(kCountdownMilliseconds, [this] { OnCountdown(); });
}

void CVolumeWorkupDialog::StopCountdown()
{
    if (m_timer != 0)
        m_loop.KillTimer(m_timer);
    m_timer = 0;
}

void CVolumeWorkupDialog::ShowStatus()
{
    const std::wstring otherRole = m_initiator ? kAggressorRole : kInitiatorRole;
    const std::wstring timeout = L"timeout in " + std::to_wstring(m_secondsLeft) + L" seconds";
    std::wstring status;
    if (m_phase == Entering)
        status = L"Enter proposal, " + timeout;
    else if (m_phase == Waiting)
        status = m_secondsLeft > 0 ? L"Waiting for " + otherRole + L", " + timeout : L"Waiting for " + otherRole;
    else
        status = L"Deal complete";
    SetText(GetDlgItem(kStatusId), L"  " + status);
}

void CVolumeWorkupDialog::ShowControlState()
{
    SetText(GetDlgItem(kFinishId), m_phase == Waiting ? L"Cancel" : L"Finish");
    for (int id : kEntryControls)
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(m_phase == Entering);
}

void CVolumeWorkupDialog::ShowVolume(bool withAdded, bool adjust)
{
    if (!m_deal)
        return;
    SetText(GetDlgItem(kUnitId), m_deal->GetUnit());
    std::wstring text = VolumeText();
    const CVolume volume = Volume();
    if (withAdded && m_previousKnown && m_previousVolume < volume)
    {
        CVolume added(0);
        try
        {
            added = volume - m_previousVolume;
        }
        catch (const std::exception&)
        {
            added = CVolume(0);
        }
        text += L" (" + QuantityText(added) + L" added)";
        if (adjust && m_phase != Complete && m_edit)
        {
            const CQuantityRules rules = Rules();
            const double minimum = GetMinimumProposal().ToDouble();
            const double maximum = GetMaximumAdditional().ToDouble();
            double value = m_edit->GetEdit().GetValue();
            if (rules.defaultQuantity.ToDouble() < value && value - added.ToDouble() >= minimum)
                value -= added.ToDouble();
            else if (value < minimum)
                value = minimum;
            if (maximum < value)
                value = maximum > minimum ? maximum : minimum;
            m_edit->GetEdit().SetValue(value);
            m_edit->GetEdit().UpdateText();
        }
    }
    SetText(GetDlgItem(kVolumeId), text);
}

void CVolumeWorkupDialog::ShowDescription()
{
    if (!m_deal)
        return;
    const bool bought = UserBought();
    std::wstring text = bought ? L"Bought" : L"Sold";
    text += L" " + m_deal->GetInstrumentName();
    if (std::isfinite(m_deal->GetPrice().GetValue()))
        text += L" at " + FormatDealPrice(m_database, *m_deal);
    text += L" (" + std::wstring(m_initiator ? kInitiatorRole : kAggressorRole) + L")";
    SetText(GetDlgItem(kDescriptionId), text);

    const gui::COLORREF colour = (m_deal->GetFlags().GetFirst() & kColouredSideBits) != 0 ? 255 : 0;
    if (bought)
        m_sideBitmap = std::make_unique<CBuyBitmap>(colour);
    else
        m_sideBitmap = std::make_unique<CSellBitmap>(colour);
    if (auto* side = qobject_cast<QLabel*>(GetDlgItem(kSideId)); side && !m_sideBitmap->IsNull())
        side->setPixmap(QPixmap::fromImage(m_sideBitmap->GetImage()));
}

void CVolumeWorkupDialog::SetSpinRange()
{
    if (m_spin)
        m_spin->SetRange(GetMinimumProposal().ToDouble(), GetMaximumAdditional().ToDouble(),
                         Rules().increment.ToDouble());
}

void CVolumeWorkupDialog::RefillList()
{
    if (!m_deal)
        return;
    m_list.SetRedraw(false);
    m_list.DeleteAllItems();
    m_list.Fill(m_deal.get(), nullptr, kListFlags);
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row)
        if (m_list.GetItemText(row, 1).empty())
            m_list.DeleteItem(row);
    m_list.SetRedraw(true);
}

void CVolumeWorkupDialog::ArrangeControls()
{
    CControlGroupArranger arranger(*this);
    static constexpr struct
    {
        int id;
        uint32_t group;
    } kGroupOf[] = {
        {kLogoId, LogoGroup},          {kExpandId, LogoGroup},        {kSideId, DescriptionGroup},
        {kDescriptionId, DescriptionGroup}, {kListId, FieldGroup},   {kVolumeLabelId, VolumeGroup},
        {kVolumeId, VolumeGroup},      {kProposalLabelId, ProposalGroup}, {kEditId, ProposalGroup},
        {kSpinId, ProposalGroup},      {kUnitId, ProposalGroup},      {kProposeId, ProposalGroup},
        {kFinishId, ProposalGroup},    {kStatusId, StatusGroup},
    };
    for (const auto& control : kGroupOf)
        arranger.AddControl(static_cast<uint32_t>(control.id), control.group);
    const bool expanded = IsExpanded();
    for (uint32_t key : {LogoGroup, DescriptionGroup, VolumeGroup, ProposalGroup, StatusGroup})
        arranger.ShowGroup(key, true);
    arranger.ShowGroup(FieldGroup, expanded);
    arranger.SetBorderX(10);
    arranger.SetBorderY(5);
    arranger.SetExtraSize(10, 5);
    arranger.PlaceGroupAtOrigin(LogoGroup);
    arranger.PlaceGroupBelow(DescriptionGroup, LogoGroup);
    arranger.SetExtraSize(10, 0);
    if (expanded)
    {
        arranger.PlaceGroupBelow(FieldGroup, DescriptionGroup);
        arranger.SetExtraSize(10, 10);
        arranger.PlaceGroupBelow(VolumeGroup, FieldGroup);
    }
    else
        arranger.PlaceGroupBelow(VolumeGroup, DescriptionGroup);
    arranger.SetExtraSize(10, 10);
    arranger.PlaceGroupBelow(ProposalGroup, VolumeGroup);
    arranger.PlaceGroupBelow(StatusGroup, ProposalGroup);
    arranger.FitDialog();
}

void CVolumeWorkupDialog::HideVolumeForHqDeals()
{
    if (!m_hqVolume)
        return;
    for (int id : {kVolumeId, kVolumeLabelId})
        if (QWidget* control = GetDlgItem(id))
            control->hide();
}

void CVolumeWorkupDialog::FocusEdit()
{
    if (!m_edit)
        return;
    m_edit->selectAll();
    m_edit->setFocus();
}

void CVolumeWorkupDialog::FlashAndRaise()
{
    StartFlashing(kFlashes, kFlashMilliseconds);
    raise();
    activateWindow();
}

void CVolumeWorkupDialog::ShowError(const std::wstring& text)
{
    platform::MessageBox(text, kCaption, platform::MB_OK | platform::MB_ICONERROR, this);
}

bool CVolumeWorkupDialog::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED)
    {
        if (id == kProposeId)
        {
            Propose();
            return true;
        }
        if (id == kFinishId)
        {
            if (m_phase == Waiting)
                Withdraw();
            else
                Close();
            return true;
        }
        if (id == kExpandId)
        {
            Touch();
            ArrangeControls();
            // Arranging shows the volume row again.
            HideVolumeForHqDeals();
            return true;
        }
    }
    return CZentryCtrlTabSupport<gui::CDialog>::OnCommand(id, code);
}

void CVolumeWorkupDialog::OnOK() { Propose(); }

void CVolumeWorkupDialog::OnCancel() { Close(); }

bool CVolumeWorkupDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The filter also sees every event of the application: the list is only
    // asked after the event is known to be a click.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_listViewport.data() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Touch();
    return CZentryCtrlTabSupport<gui::CDialog>::eventFilter(watched, event);
}

void CVolumeWorkupDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZentryCtrlTabSupport<gui::CDialog>::changeEvent(event);
}

void CVolumeWorkupDialog::OnDestroy()
{
    StopCountdown();
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, GetPersistName());
    }
}

void CVolumeWorkupDialog::PostNcDestroy()
{
    m_manager.ForgetWindow(*this);
    m_deal.reset();
    gui::DeleteOutsideNestedLoops(*this);
}

CVolumeWorkupDialog* CreateVolumeWorkupDialog(IVolumeWorkupCommands& manager, platform::IWindowThreadLoop& loop,
                                              const IVolumeWorkupWindow::CParams& params)
{
    if (!params.session)
        return nullptr;
    auto* window = new CVolumeWorkupDialog(manager, loop, params.marshaller, params.session->GetTradingDB(),
                                           params.slot, params.initiator, params.propertiesKey, params.accountName);
    if (!window->Create(params.parent))
    {
        delete window;
        return nullptr;
    }
    return window;
}
