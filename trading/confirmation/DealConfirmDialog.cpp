#include "trading/confirmation/DealConfirmDialog.h"

#include "packages/AliasBundle.h"
#include "pricefmt/AttribValueChangeList.h"
#include "pricefmt/DataTypeDef.h"
#include "records/DealRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/layout/ControlGroupArranger.h"
#include "ui/lists/KXListCtrl.h"

namespace
{
// Attribute categories and sides.
constexpr int32_t kDealCategory = 1;
constexpr int32_t kPostTradeCategory = 2;
constexpr int32_t kConfirmBuyerSide = 1;
constexpr int32_t kConfirmSellerSide = 2;
constexpr int32_t kEitherSide = 3;
constexpr int32_t kCommonSide = 4;
// The format id of an empty default entry.
constexpr int32_t kEmptyFormatId = 1;
// Post-deal information requested of the initiator.
constexpr uint32_t kInitiatorInformationRequested = 0x1000;
constexpr int32_t kTradingAccountAlias = 71;

// Layout groups.
enum : uint32_t
{
    InstructionGroup = 0,
    ListGroup = 1,
    AccountGroup = 2,
    AttributeGroup = 3,
    PrintGroup = 4,
    ReviewGroup = 5,
    ButtonGroup = 6,
};

// The instrument's default values for every format.
PrcFmt::CAttribValsCollection DefaultValues(const PrcFmt::CDataTypeDefCollection& formats)
{
    PrcFmt::CAttribValsCollection values(formats, false);
    formats.MakeAllDefaultValues(values);
    return values;
}
}

uint8_t CModifiableAttributes::GetSelectedSides(const CDataTypeDef& definition) const
{
    const int32_t category = definition.GetPhase();
    const int32_t sides = definition.GetCounterparty();
    if (category >= kPostTradeCategory)
        return 0;
    if (side == kConfirmBuyerSide && (sides == kConfirmBuyerSide || sides == kEitherSide))
        return kConfirmBuyerSide;
    if (side == kConfirmSellerSide && (sides == kConfirmSellerSide || sides == kEitherSide))
        return kConfirmSellerSide;
    if (informationRequest && category == kDealCategory && sides == kCommonSide)
        return kCommonSide;
    return 0;
}

CDealConfirmNotificationDlg::CDealConfirmNotificationDlg(uint32_t flags, const CDealRecord* first,
                                                         const CDealRecord* second, const CClientTradingDB& database,
                                                         QWidget* parent, int32_t saveDefaultsMode)
    : CDealConfirmNotificationDlg(flags, kTemplateId, first, second, database, parent, saveDefaultsMode)
{
}

CDealConfirmNotificationDlg::CDealConfirmNotificationDlg(uint32_t flags, uint32_t templateId,
                                                         const CDealRecord* first, const CDealRecord* second,
                                                         const CClientTradingDB& database, QWidget* parent,
                                                         int32_t saveDefaultsMode)
    : gui::CDialog(templateId, parent), m_list(database), m_database(database), m_flags(flags), m_first(first),
      m_second(second), m_saveDefaultsMode(saveDefaultsMode)
{
}

CDealConfirmNotificationDlg::~CDealConfirmNotificationDlg() { m_pane.Destroy(); }

bool CDealConfirmNotificationDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kListId, m_list);
    SubclassDlgItem(kAccountComboId, m_accounts);
    AdjustStyle();
    SetupControls();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_GRIDLINES);
    m_list.Fill(m_first, m_second, m_flags);
    SetTexts();
    return true;
}

void CDealConfirmNotificationDlg::DoDataExchange(gui::CDataExchange& dx)
{
    gui::CDialog::DoDataExchange(dx);
    gui::DDX_Check(dx, kReviewId, m_reviewed);
}

bool CDealConfirmNotificationDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED)
        return gui::CDialog::OnCommand(id, code);
    switch (id)
    {
    case kReviewId: OnReviewChanged(); return true;
    case kPrintId: PrintReport(); return true;
    case kDismissId: OnCancel(); return true;
    default: return gui::CDialog::OnCommand(id, code);
    }
}

void CDealConfirmNotificationDlg::AdjustStyle()
{
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
}

bool CDealConfirmNotificationDlg::ShowAccountChoice() { return false; }

void CDealConfirmNotificationDlg::SetupControls()
{
    if (!m_first)
        return;
    const CDealRecord& deal = *m_first;
    m_formats = m_database.GetInstrumentProperties()
                    .GetTree(deal.GetDealKey().GetEngineId())
                    .GetPriceFormats(deal.GetInstLocator());
    const int32_t ownSide =
        (m_flags & ActingForInitiator) ? deal.GetSide() : (deal.GetSide() == kConfirmBuyerSide ? kConfirmSellerSide : kConfirmBuyerSide);
    m_selector = std::make_unique<CModifiableAttributes>(ownSide, (m_flags & InformationRequest) != 0);
    m_values = deal.GetAttributeValues();

    m_attributesEditable = !(m_flags & (AddDeal | UpdateDeal | DeleteDeal | RestoreDeal));
    // A deal still awaiting the initiator's information may carry a first
    // entry of another format: the user starts from the instrument's defaults.
    if (m_attributesEditable && deal.HasConfirmState(kInitiatorInformationRequested) &&
        m_formats.GetFormatCount() > 0 && m_values.GetEntryCount() > 0 &&
        m_formats.GetFormat(0).GetFormatId() != m_values.GetEntry(0).formatId)
    {
        const PrcFmt::CAttribValsCollection defaults = DefaultValues(m_formats);
        if (defaults.GetEntryCount() > 0)
            m_values.GetEntry(0) = defaults.GetEntry(0);
    }
    m_attributesEditable = m_attributesEditable && m_formats.IsCompatible(m_values) &&
                           m_formats.GetDefinitionCount() > 0;
    m_accountChoiceShown = ShowAccountChoice();

    CControlGroupArranger arranger(*this);
    arranger.SetExtraSize(5, 5);
    arranger.SetBorderX(5);
    arranger.SetBorderY(5);
    arranger.AddControl(kInstructionId, InstructionGroup);
    arranger.AddControl(kListId, ListGroup);
    for (int id : {kAccountGroupId, kAccountLabelId, kAccountComboId})
        arranger.AddControl(id, AccountGroup);
    arranger.AddControl(kAttributeGroupId, AttributeGroup);
    arranger.AddControl(kAttributePlaceholderId, AttributeGroup);
    ArrangeControls(arranger);
    m_accountChoiceShown = ShowAccountChoice();

    uint32_t reference = ListGroup;
    gui::RECT placeholder;
    if ((m_attributesEditable || m_accountChoiceShown) && GetDlgItemRect(this, kAttributePlaceholderId, placeholder))
    {
        if (m_attributesEditable)
            m_pane.Create(placeholder, m_formats, m_values, this, *m_selector, false, m_saveDefaultsMode);
        arranger.PlaceGroupBelow(ReviewGroup, AttributeGroup);
        arranger.PlaceGroupBelow(ButtonGroup, ReviewGroup);
        arranger.AlignGroup(CControlGroupArranger::Right, ReviewGroup, AttributeGroup);
        reference = AttributeGroup;
    }
    else
    {
        arranger.ShowGroup(AttributeGroup, false);
        arranger.ShowGroup(AccountGroup, false);
        arranger.PlaceGroupBelow(ReviewGroup, ListGroup);
        arranger.PlaceGroupBelow(ButtonGroup, ReviewGroup);
        arranger.AlignGroup(CControlGroupArranger::Right, ReviewGroup, ListGroup);
    }
    arranger.AlignGroup(CControlGroupArranger::Right, ButtonGroup, reference);
    ShowDlgItem(this, kAttributePlaceholderId, false);
    if (GetDlgItem(kPrintId))
    {
        arranger.AddControl(kPrintId, PrintGroup);
        arranger.PlaceGroupBelow(PrintGroup, ListGroup);
        arranger.AlignGroup(CControlGroupArranger::Bottom, PrintGroup, ButtonGroup);
    }
    if (const CAliasBundle* bundle = FindDealAliasBundle(m_database, deal))
        SetDlgItemTextChecked(this, kAccountLabelId, bundle->GetAlias(kTradingAccountAlias) + L":");
    arranger.SetBordersFromControl(kInstructionId);
    arranger.FitDialog();
}

void CDealConfirmNotificationDlg::ArrangeControls(CControlGroupArranger& arranger)
{
    arranger.AddControl(gui::IDOK, ButtonGroup);
    if (m_flags & InformationRequest)
    {
        for (int id : {kPrintId, kDismissId, kReviewId, kAccountLabelId, kAccountComboId})
            ShowDlgItem(this, id, false);
    }
    else
    {
        arranger.AddControl(kReviewId, ReviewGroup);
        arranger.AddControl(kDismissId, ButtonGroup);
        EnableDlgItem(this, gui::IDOK, false);
    }
    if (m_flags & ConfirmationRequest)
    {
        ShowDlgItem(this, gui::IDCANCEL, true);
        arranger.AddControl(gui::IDCANCEL, ButtonGroup);
    }
}

void CDealConfirmNotificationDlg::OnReviewChanged()
{
    UpdateData(true);
    const bool reviewed = m_reviewed != 0;
    EnableDlgItem(this, gui::IDOK, reviewed);
    if (m_attributesEditable)
        m_pane.SetEditMode(reviewed ? 0 : 1);
    if (m_accountChoiceShown)
        m_accounts.setEnabled(!reviewed);
}

std::wstring CDealConfirmNotificationDlg::SideName() const
{
    if (!m_first)
        return std::wstring();
    const bool buys = (m_flags & ActingForInitiator) ? m_first->GetSide() == kConfirmBuyerSide
                                                      : m_first->GetSide() != kConfirmBuyerSide;
    return buys ? L"Buyer Side" : L"Seller Side";
}

void CDealConfirmNotificationDlg::SetTexts()
{
    struct CText
    {
        uint32_t bit;
        const wchar_t* caption;
        const wchar_t* instruction;
        bool withSide;
    };
    static const CText texts[] = {
        {AddDeal, L"Confirmation - Add Deal",
         L"You are about to Add this deal. Please review your changes and confirm below.", false},
        {CloneDeal, L"Confirmation - Clone Deal",
         L"You are about to Clone this deal. Please review your changes and confirm below.", false},
        {UpdateDeal, L"Confirmation - Update Deal",
         L"CAUTION: You are about to Update this deal. Please review your changes and confirm below.", false},
        {DeleteDeal, L"Confirmation - Delete Deal",
         L"CAUTION: You are about to Delete this deal. Please review your changes and confirm below.", false},
        {RestoreDeal, L"Confirmation - Restore Deal",
         L"CAUTION: You are about to Restore this deal. Please review your changes and confirm below.", false},
        {ConfirmationRequest, L"Deal Confirmation Request - ", L"Please review the deal and confirm below", true},
        {InformationRequest, L"Information Request - ", L"Please enter additional terms for this deal", true},
    };
    for (const CText& text : texts)
        if (m_flags & text.bit)
        {
            SetWindowText(text.caption + (text.withSide ? SideName() : std::wstring()));
            SetDlgItemTextChecked(this, kInstructionId, text.instruction);
            return;
        }
}

void CDealConfirmNotificationDlg::SetDeals(const CDealRecord* first, const CDealRecord* second)
{
    m_first = first;
    m_second = second;
    m_list.DeleteAllItems();
    m_list.Fill(m_first, m_second, m_flags);
    UpdateData(true);
    if (m_reviewed)
    {
        m_reviewed = 0;
        UpdateData(false);
        OnReviewChanged();
    }
}

bool CDealConfirmNotificationDlg::HasDealChanged(const CDealRecord& deal) const
{
    if (!m_first)
        return false;
    constexpr uint32_t kTimedOut = 0x2;
    return m_list.RowsDiffer(*m_first, deal, m_flags) ||
           (m_first->GetConfirmState() & kTimedOut) != (deal.GetConfirmState() & kTimedOut);
}

void CDealConfirmNotificationDlg::SetExpired(bool expired)
{
    m_pane.SetEditMode(expired ? 0 : 1);
    for (int id : {gui::IDOK, kDismissId, kReviewId})
        ShowDlgItem(this, id, !expired);
    if (expired)
    {
        SetWindowText(L"Deal Confirmation Period Expired");
        SetDlgItemTextChecked(this, kInstructionId,
                              L"The following deal can no longer be confirmed as the allowed confirmation period "
                              L"has expired.");
        SetDlgItemTextChecked(this, gui::IDCANCEL, L"Close");
        m_accounts.setEnabled(false);
        return;
    }
    SetTexts();
    SetDlgItemTextChecked(this, gui::IDCANCEL, L"Respond Later");
    m_accounts.setEnabled(m_database.CanUseTradingAccounts());
}

bool CDealConfirmNotificationDlg::ReadModifiedAttributes(CAttribValueChangeList& primary,
                                                         CAttribValueChangeList* first, std::wstring& error)
{
    return ReadModifiedAttributes(primary, first, error,
                                  m_first ? m_first->GetAttributeValues() : PrcFmt::CAttribValsCollection());
}

bool CDealConfirmNotificationDlg::ReadModifiedAttributes(CAttribValueChangeList& primary,
                                                         CAttribValueChangeList* first, std::wstring& error,
                                                         const PrcFmt::CAttribValsCollection& previous)
{
    primary = CAttribValueChangeList();
    if (first)
        *first = CAttribValueChangeList();
    if (!m_attributesEditable)
        return true;
    PrcFmt::CAttribValsCollection read = m_values;
    if (!m_pane.ReadValues(read, error))
        return false;
    if (m_formats.GetFormatCount() < 2 || read.GetEntryCount() < 2 || previous.GetEntryCount() < 2 || !m_selector)
        return true;
    primary.BuildFromDifference(previous.GetEntry(1).values, read.GetEntry(1).values, m_formats.GetPrimaryFormat(),
                                *m_selector);
    if (first)
    {
        // An empty default first entry is compared as the instrument's defaults.
        PrcFmt::CAttribValsCollection base = previous;
        if (previous.GetEntry(0).formatId == kEmptyFormatId && m_formats.GetFormat(0).GetFormatId() != kEmptyFormatId)
            base = DefaultValues(m_formats);
        if (base.GetEntryCount() > 0)
            first->BuildFromDifference(base.GetEntry(0).values, read.GetEntry(0).values, m_formats.GetFormat(0),
                                       *m_selector);
    }
    return true;
}

bool CDealConfirmNotificationDlg::ReadAccountChoice(CDealAccountChange& change, const CDealParty& initiator,
                                                    const CDealParty& aggressor)
{
    change = CDealAccountChange();
    if (!m_accountChoiceShown || m_accounts.GetCurSel() < 0)
        return true;
    const auto account = static_cast<int32_t>(m_accounts.GetItemData(m_accounts.GetCurSel()));
    if (m_flags & ActingForInitiator)
    {
        if (account != initiator.AccountId)
            change.SetInitiatorAccount(account);
    }
    else if (account != aggressor.AccountId)
        change.SetAggressorAccount(account);
    return true;
}

void CDealConfirmNotificationDlg::PrintReport()
{
    std::wstring subtitle;
    if (m_flags & AddDeal)
        subtitle = L"Deal Insert:";
    else if (m_flags & UpdateDeal)
        subtitle = L"Deal Update:";
    else if (m_flags & DeleteDeal)
        subtitle = L"Deal Delete:";
    else if (m_flags & RestoreDeal)
        subtitle = L"Deal Restore:";
    m_list.PrintDealReport(L"Quintrel Zentry Deal Editor Report", subtitle);
}

int CModalDealConfirmation::DoModal(const CParams& params)
{
    if (!params.database || !params.shown)
        return gui::IDCANCEL;
    CDealConfirmNotificationDlg dialog(params.code, params.shown, params.edited, *params.database,
                                       static_cast<QWidget*>(params.parent), 2);
    return dialog.DoModal();
}
