#include "trading/dealentry/DealPropertiesDlg.h"

#include "app/shell/ModuleExtensions.h"
#include "packages/CompanyAccounts.h"
#include "packages/PriceFormatRecord.h"
#include "platform/gui/WinApp.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "trading/dealentry/InstrumentPickerDlg.h"
#include "trading/priceentry/SettlementPriceLookup.h"
#include "ui/dialogs/AttributesUI.h"
#include "ui/edits/PriceFieldCheck.h"
#include "ui/layout/ControlGroupArranger.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/windowing/Prompter.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/UserRights.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/edits/PriceEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <optional>
#include <tuple>

namespace
{
using Model = CDealPropertiesModel;

constexpr int kPageAliasPrice = 13;
constexpr int kPageAliasQuantity = 14;
constexpr int kPageAliasFirstParty = 67; // to 71
constexpr int kPageAliasSettlement = 72;
constexpr int kPageAliasInitiator = 78;
constexpr int kPageAliasAggressor = 79;

// Flag words of the deal record.
constexpr uint32_t kPageInitiatorSleeve = 0x10000;
constexpr uint32_t kPageAggressorSleeve = 0x20000;
constexpr uint32_t kPageDealIsQrb = 0x40000;
constexpr uint32_t kPageVoiceDeal = 0x100000;
constexpr uint32_t kPageNoInitiatorBrokerage = 0x10;
constexpr uint32_t kPageNoAggressorBrokerage = 0x20;
constexpr uint32_t kPageStartHvq = 0x2;
constexpr uint32_t kPageOtcGiveUp = 0x200;

constexpr uint64_t kPageConfirmVoiceDealsProperty = 0x1000000;
constexpr uint64_t kPageQrbExemptProperty = 0x1;
constexpr uint64_t kPageSettlementProperty = 0x80000000ull;

constexpr uint32_t kPageBrokerCompanyType = 0x2;
constexpr uint32_t kPageTradingCompanyType = 0x1;
constexpr uint32_t kPageListPermission = 8;

const wchar_t* const kPageNone = L"<None>";

struct PageCFlagItemText
{
    IDealPropertiesForm::EFlagItem item;
    const wchar_t* text;
};
// The list's order.
const PageCFlagItemText kPageFlagItems[] = {
    {IDealPropertiesForm::ItemForceDeal, L"Force Deal"},
    {IDealPropertiesForm::ItemOverrideCredit, L"Override Credit"},
    {IDealPropertiesForm::ItemVoiceDeal, L"Voice Deal"},
    {IDealPropertiesForm::ItemDealIsQRB, L"Deal is QRB"},
    {IDealPropertiesForm::ItemPopupConfirmation, L"Popup Confirmation"},
    {IDealPropertiesForm::ItemOverrideMinimumQuantity, L"Override Minimum Quantity"},
    {IDealPropertiesForm::ItemOverrideSession, L"Override Session (Manual Deals)"},
    {IDealPropertiesForm::ItemStartHVQSession, L"Start HVQ session"},
    {IDealPropertiesForm::ItemOTCGiveUp, L"OTC Give Up"},
};

bool PageIsSpecialUser(int32_t id) { return id == -10 || id == -11 || id == -12; }

bool HasAnyAttributeSlot(const PrcFmt::CAttribValsCollection& values)
{
    for (size_t entry = 0; entry < values.GetEntryCount(); ++entry)
        if (values.GetEntry(entry).values.GetCount() > 0)
            return true;
    return false;
}

CSystemTime PageCurrentUtc()
{
    return CSystemTime::Now();
}
}

uint8_t CRestrictToCounterparty::Select(const CDataTypeDef& definition) const
{
    // System and instrument attributes are never the deal's to edit.
    if (definition.GetPhase() >= PhaseSystem || (definition.GetCounterparty() & m_role) == 0)
        return 0;
    return m_role;
}

// What the settlement price lookup sends along: the deal's attribute values
// with the panes' settlement attributes read over them.
class CDealPropertiesDlg::CPaneValues : public CSettlementPriceLookup::IAttributeSource
{
public:
    explicit CPaneValues(const CDealPropertiesDlg& page) : m_page(page) {}
    bool ReadValues(PrcFmt::CAttribValsCollection& values) const override
    {
        values = m_page.m_model->GetWorkingCopy().GetAttributeValues();
        for (const auto& pane : m_page.m_panes)
            if (pane && !pane->ReadSettlementAttributes(values))
                return false;
        return true;
    }

private:
    const CDealPropertiesDlg& m_page;
};

// The page's model: its attribute-defaults operations are the page's.
class CDealPropertiesDlg::CPageModel : public CDealPropertiesModel
{
public:
    CPageModel(const CInputs& inputs, CDealPropertiesDlg& page, IDealConfirmNotificationDlg& confirmation)
        : CDealPropertiesModel(inputs, page, confirmation), m_page(page)
    {
    }
    int32_t GetAttributeDefaultsMode(const CDealRecord& deal) override
    {
        return m_page.GetAttributeDefaultsMode(deal);
    }
    void ApplyAttributeDefaults(CDealRecord& deal) override { m_page.ApplyAttributeDefaults(deal); }
    void SaveAttributeDefaults(const CDealRecord& deal) override { m_page.SaveAttributeDefaults(deal); }

    int32_t BaseMode(const CDealRecord& deal) { return CDealPropertiesModel::GetAttributeDefaultsMode(deal); }
    void BaseApply(CDealRecord& deal) { CDealPropertiesModel::ApplyAttributeDefaults(deal); }
    void BaseSave(const CDealRecord& deal) { CDealPropertiesModel::SaveAttributeDefaults(deal); }

private:
    CDealPropertiesDlg& m_page;
};

int32_t CDealPropertiesDlg::GetAttributeDefaultsMode(const CDealRecord& deal)
{
    return static_cast<CPageModel&>(*m_model).BaseMode(deal);
}

void CDealPropertiesDlg::ApplyAttributeDefaults(CDealRecord& deal)
{
    static_cast<CPageModel&>(*m_model).BaseApply(deal);
}

void CDealPropertiesDlg::SaveAttributeDefaults(const CDealRecord& deal)
{
    static_cast<CPageModel&>(*m_model).BaseSave(deal);
}

CDealPropertiesDlg::CDealPropertiesDlg(const CDealPropertiesModel::CInputs& inputs,
                                       IDealConfirmNotificationDlg& confirmation, QWidget* parent, uint32_t templateId)
    : gui::CPropertyPage(templateId), m_confirmation(confirmation),
      m_model(std::make_unique<CPageModel>(inputs, *this, confirmation)),
      m_paneValues(std::make_unique<CPaneValues>(*this))
{
    if (parent)
        setParent(parent, windowFlags());
    std::fill(std::begin(m_itemIndex), std::end(m_itemIndex), -1);
}

CDealPropertiesDlg::~CDealPropertiesDlg()
{
    // The lookup's timer and the panes go before the fields they refer to.
    m_lookup.reset();
    for (auto& pane : m_panes)
        pane.reset();
}

const CClientTradingDB& CDealPropertiesDlg::Database() const { return *m_model->GetInputs().database; }

uint8_t CDealPropertiesDlg::OwnUserType() const { return Database().GetOwnUserRecord().GetUserType(); }

bool CDealPropertiesDlg::IsTraderUser() const
{
    const uint8_t type = OwnUserType();
    return type == 2 || type == 6;
}

bool CDealPropertiesDlg::IsBrokerUser() const
{
    const uint8_t type = OwnUserType();
    return type == 1 || type == 5;
}

bool CDealPropertiesDlg::HasRight(int32_t right, int32_t level) const
{
    return Database().GetPermissions().HasUserRight(right, level);
}

std::wstring CDealPropertiesDlg::Alias(int field) const
{
    const uint32_t instrument = m_model->GetWorkingCopy().GetInstLocator().GetInstrumentId();
    return Database().GetAliasForInstrument(instrument, field);
}

int CDealPropertiesDlg::RowId(bool initiator, ERow row) const
{
    return (initiator ? kReportingFirstId : kCounterpartyFirstId) + row;
}

QComboBox* CDealPropertiesDlg::PartyCombo(bool initiator, ERow row) const
{
    return qobject_cast<QComboBox*>(GetDlgItem(RowId(initiator, row)));
}

void CDealPropertiesDlg::EnableControl(int id, bool enable)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enable);
}

void CDealPropertiesDlg::SetChecked(int id, bool checked) { gui::CheckDlgButton(this, id, checked ? 1 : 0); }

bool CDealPropertiesDlg::IsChecked(int id) const { return gui::IsDlgButtonChecked(this, id) == 1; }

// Set-up.

bool CDealPropertiesDlg::OnInitDialog()
{
    SubclassDlgItem(kFlagListId, m_flags);
    ReplacePriceField(
        Database().GetInstrumentProperties().GetOwnTree().GetRecord(m_model->GetWorkingCopy().GetInstLocator()));
    for (auto [id, member] : {std::pair{kQuantityId, &m_quantity}, std::pair{kSettlementId, &m_settlement}})
    {
        auto* edit = new CDoubleEditWnd(0, 0, 4, -CDoubleEdit::kDefaultBound, CDoubleEdit::kDefaultBound, this);
        if (SubclassDlgItem(id, *edit))
            *member = edit;
        else
            delete edit;
    }
    gui::CPropertyPage::OnInitDialog();
    SetLabels();
    if (m_model->GetInputs().swapPriceQuantity)
        SwapPriceAndQuantity();
    RememberGeometry();
    for (int id : {kDealAttributesId, kReportingAttributesId, kCounterpartyAttributesId})
        if (QWidget* placeholder = GetDlgItem(id))
            placeholder->hide();
    if (!GetDlgItem(kDatePlaceholderId))
    {
        platform::MessageBox(L"Error in CDealEditDlg::OnInitDialog.", L"", platform::MB_OK | platform::MB_ICONERROR,
                             this);
        return true;
    }
    m_date = new gui::CDateTimeCtrl(this);
    SubclassDlgItem(kDatePlaceholderId, *m_date);
    m_date->SetFormat(L"dd-MMM-yyyy HH:mm:ss");
    setTabOrder(GetDlgItem(kInstrumentButtonId), m_date);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kClearingIdId)))
        edit->setReadOnly(true);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kClearingHouseId)))
        edit->setReadOnly(true);
    EnableControl(kClearingStatusId, false);
    if (auto* side = qobject_cast<QComboBox*>(GetDlgItem(kSideId)))
    {
        side->addItem(QStringLiteral("BUYER"), 1);
        side->addItem(QStringLiteral("SELLER"), 2);
        if (m_model->GetMode() == Model::ModeAddDefaults)
            side->addItem(QString(), 0);
    }
    BuildFlagList();
    EnableItem(ItemForceDeal, false);
    SetItemTicked(ItemForceDeal, false);
    EnableItem(ItemOverrideCredit, false);
    SetItemTicked(ItemOverrideCredit, false);
    setWindowTitle(QString::fromStdWString(m_model->GetTitle()));
    if (const std::wstring caption = m_model->GetOkCaption(); !caption.empty())
        gui::SetWindowTextOf(GetDlgItem(gui::IDOK), caption);

    const uint32_t options = m_model->GetOptionFlags();
    const auto tickOptions = [this, options] {
        SetItemTicked(ItemForceDeal, (options & Model::OptionForceDeal) != 0);
        SetItemTicked(ItemOverrideCredit, (options & Model::OptionOverrideCredit) != 0);
        SetItemTicked(ItemOverrideMinimumQuantity, (options & Model::OptionIgnoreMinimumQuantity) != 0);
        SetItemTicked(ItemOverrideSession, (options & Model::OptionIgnoreSessionManualDeals) != 0);
    };
    switch (m_model->GetMode())
    {
    case Model::ModeDeal:
    case Model::ModeDelete:
        SetEditable(false);
        PopulateReadOnly();
        for (EFlagItem item : {ItemPopupConfirmation, ItemOverrideMinimumQuantity, ItemOverrideSession})
        {
            EnableItem(item, false);
            SetItemTicked(item, false);
        }
        if (m_model->GetMode() == Model::ModeDeal)
            EnableControl(gui::IDOK, false);
        break;
    case Model::ModeAdd:
    case Model::ModeClone:
    {
        SetEditable(true);
        CDealRecord& working = m_model->GetWorkingCopy();
        if (m_model->GetMode() == Model::ModeAdd && !Locked(Model::LockKeepDealTime))
            working.SetDealTime(Database().GetServerTime());
        SetChecked(kInitiatorBrokerageId, true);
        SetChecked(kAggressorBrokerageId, true);
        m_model->SetShownTime(working.GetDealTime());
        PopulateEditable();
        EnableItem(ItemPopupConfirmation, !Locked(Model::LockFlagItems));
        SetItemTicked(ItemPopupConfirmation, (options & Model::OptionPopupConfirm) != 0);
        EnableItem(ItemForceDeal, true);
        EnableItem(ItemOverrideCredit, true);
        tickOptions();
        if (IsTraderUser())
        {
            if (QWidget* sleeve = GetDlgItem(kInitiatorSleeveId))
                sleeve->hide();
            if (QWidget* sleeve = GetDlgItem(kAggressorSleeveId))
                sleeve->hide();
            EnableItem(ItemDealIsQRB, !Locked(Model::LockFlagItems));
            SetItemTicked(ItemDealIsQRB, false);
            working.ClearFlags(kPageDealIsQrb, 0);
        }
        EnableControl(kInstrumentButtonId,
                      !Locked(Model::LockInstrument) &&
                          (HasRight(UserRightEnterManualDeals, UserRightLevelReadWrite) ||
                           HasRight(UserRightDealEditing, UserRightLevelReadWrite)));
        UpdateVoiceDealItem();
        UpdateHvqItem();
        if (m_model->GetInputs().restoreFlagBoxes)
            SetChecksFromFlags();
        UpdateFlagItems();
        break;
    }
    case Model::ModeUpdate:
        SetEditable(true);
        PopulateEditable();
        EnableItem(ItemForceDeal, true);
        EnableItem(ItemOverrideCredit, true);
        tickOptions();
        UpdateFlagItems();
        break;
    case Model::ModeRestore:
        SetEditable(false);
        PopulateReadOnly();
        EnableItem(ItemPopupConfirmation, false);
        SetItemTicked(ItemPopupConfirmation, false);
        for (EFlagItem item : {ItemForceDeal, ItemOverrideCredit, ItemOverrideMinimumQuantity})
            EnableItem(item, true);
        UpdateFlagItems();
        EnableControl(kDatePlaceholderId, false);
        break;
    case Model::ModeAddDefaults:
        for (EFlagItem item : {ItemOverrideMinimumQuantity, ItemOverrideSession})
        {
            EnableItem(item, false);
            SetItemTicked(item, false);
        }
        m_model->GetWorkingCopy().SetDealTime(PageCurrentUtc());
        PopulateEditable();
        for (int id : {kInstrumentButtonId, kInstrumentNameId, kPriceId, kQuantityId, kInitiatorSleeveId,
                       kAggressorSleeveId, kInitiatorBrokerageId, kAggressorBrokerageId, kClearingStatusId,
                       RowId(true, RowCompany), RowId(false, RowCompany), RowId(true, RowTrader),
                       RowId(false, RowTrader)})
            EnableControl(id, false);
        for (int id : {RowId(true, RowBrokerCompany), RowId(false, RowBrokerCompany), RowId(true, RowBroker),
                       RowId(false, RowBroker), kUnlockClearingId})
            EnableControl(id, true);
        EnableItem(ItemPopupConfirmation, !Locked(Model::LockFlagItems));
        SetItemTicked(ItemPopupConfirmation, (options & Model::OptionPopupConfirm) != 0);
        UpdateFlagItems();
        if (QWidget* reset = GetDlgItem(kResetId))
        {
            reset->show();
            reset->setEnabled(true);
        }
        break;
    default:
        break;
    }
    if (Locked(Model::LockPopupConfirmation))
    {
        EnableItem(ItemPopupConfirmation, false);
        SetItemTicked(ItemPopupConfirmation, false);
    }
    ShowSettlementField();
    if (m_quantity)
        m_quantity->GetEdit().SetMultiplierKeys(m_model->GetInputs().largeVolumeShortcuts);
    BindSettlementLookup();
    m_laidOut = true;
    SetupAttributePanes(RequestDeal | RequestReporting | RequestCounterparty, false);
    RedoLayout();
    if (QWidget* button = GetDlgItem(kInstrumentButtonId))
        button->setFocus();
    return true;
}

void CDealPropertiesDlg::ShowSettlementField()
{
    const bool settlement = Database().GetInstrumentProperties().GetOwnTree().HasPropertyFlags(
        m_model->GetWorkingCopy().GetInstLocator(), kPageSettlementProperty);
    if (QWidget* field = GetDlgItem(kSettlementId))
        field->setVisible(settlement);
    if (QWidget* label = GetDlgItem(kSettlementLabelId))
        label->setVisible(settlement);
}

platform::IWindowThreadLoop* CDealPropertiesDlg::GetLookupLoop() const
{
    gui::CWinApp* app = gui::CWinApp::Get();
    return app ? &app->GetLoop() : nullptr;
}

void CDealPropertiesDlg::BindSettlementLookup()
{
    const CInstLocator& locator = m_model->GetWorkingCopy().GetInstLocator();
    CClientTradingDB& database = *m_model->GetInputs().database;
    const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetOwnTree();
    if (!m_lookup)
    {
        platform::IWindowThreadLoop* loop = GetLookupLoop();
        if (!loop || !m_price || !m_settlement)
            return;
        // By key: the lookup's timer reads the tree long after.
        m_priceCheck = std::make_unique<PriceFieldCheck>(
            database.HoldPropertiesSource(database.GetInstrumentProperties().GetOwnServerId()), locator,
            PriceFieldCheck::DealPrice);
        m_lookup = std::make_unique<CSettlementPriceLookup>(m_model->GetInputs().settlementSource, *loop,
                                                            m_priceCheck.get());
    }
    m_priceCheck->locator = locator;
    m_lookup->Bind(&m_price->GetNumEdit(), &m_settlement->GetEdit(), tree.GetRecord(locator), m_paneValues.get());
}

void CDealPropertiesDlg::ReplacePriceField(const InstrumentProperties::CRecord& properties)
{
    std::unique_ptr<CNumEditWnd> made = CreatePriceEdit(properties);
    if (!made)
        made = std::make_unique<CDoubleEditWnd>(0, 0, 4, -CDoubleEdit::kDefaultBound, CDoubleEdit::kDefaultBound);
    made->GetNumEdit().SetRange(-CDoubleEdit::kDefaultBound, CDoubleEdit::kDefaultBound);
    QWidget* before = m_price ? m_price->previousInFocusChain() : nullptr;
    // The old field goes without a word to the lookup, which is bound to the
    // new one at once.
    const bool filling = m_filling;
    m_filling = true;
    const bool placed = SubclassDlgItem(kPriceId, *made);
    m_filling = filling;
    if (!placed)
        return;
    m_price = made.release();
    m_price->clear();
    if (before && before != m_price)
        setTabOrder(before, m_price);
    if (m_lookup)
        BindSettlementLookup();
}

void CDealPropertiesDlg::SetPriceValue(double value)
{
    if (!m_price)
        return;
    if (!m_price->GetNumEdit().SetValue(value))
    {
        // A price the display cannot show (off the treasury grid) shows as
        // a number.
        m_price->setText(QString::number(value, 'g', 15));
        return;
    }
    m_price->GetNumEdit().UpdateText();
}

void CDealPropertiesDlg::OnAttributeChanged(int32_t index)
{
    if (!m_lookup || m_filling)
        return;
    const PrcFmt::CDataTypeDefCollection& formats =
        Database().GetInstrumentProperties().GetOwnTree().GetPriceFormats(m_model->GetWorkingCopy().GetInstLocator());
    const CDataTypeDef* definition = CAttributesUI::DefinitionAt(formats, index);
    if (definition && (definition->Flags & CDataTypeDef::FlagAffectsSettlementPrice))
        m_lookup->PriceChanged();
}

void CDealPropertiesDlg::SetLabels()
{
    for (bool initiator : {true, false})
        for (int row = 0; row < 5; ++row)
            gui::SetWindowTextOf(
                GetDlgItem((initiator ? kReportingLabelFirstId : kCounterpartyLabelFirstId) + row),
                Alias(kPageAliasFirstParty + row) + L":");
    gui::SetWindowTextOf(GetDlgItem(kPriceLabelId), Alias(kPageAliasPrice) + L":");
    gui::SetWindowTextOf(GetDlgItem(kQuantityLabelId), Alias(kPageAliasQuantity) + L":");
    gui::SetWindowTextOf(GetDlgItem(kSettlementLabelId), Alias(kPageAliasSettlement) + L":");
    gui::SetWindowTextOf(GetDlgItem(kReportingGroupId), Alias(kPageAliasInitiator) + L" Details");
    gui::SetWindowTextOf(GetDlgItem(kCounterpartyGroupId), Alias(kPageAliasAggressor) + L" Details");
    gui::SetWindowTextOf(GetDlgItem(kReportingAttributesGroupId), Alias(kPageAliasInitiator) + L" Attributes");
    gui::SetWindowTextOf(GetDlgItem(kCounterpartyAttributesGroupId), Alias(kPageAliasAggressor) + L" Attributes");
}

void CDealPropertiesDlg::SwapPriceAndQuantity()
{
    // The quantity comes first; the price stays the price.
    QWidget* price = GetDlgItem(kPriceId);
    QWidget* quantity = GetDlgItem(kQuantityId);
    QWidget* priceLabel = GetDlgItem(kPriceLabelId);
    QWidget* quantityLabel = GetDlgItem(kQuantityLabelId);
    if (!price || !quantity || !priceLabel || !quantityLabel)
        return;
    const QRect field = price->geometry();
    price->setGeometry(quantity->geometry());
    quantity->setGeometry(field);
    const QRect label = priceLabel->geometry();
    priceLabel->setGeometry(quantityLabel->geometry());
    quantityLabel->setGeometry(label);
    setTabOrder(quantity, price);
}

void CDealPropertiesDlg::BuildFlagList()
{
    const bool dealEditing = HasRight(UserRightDealEditing, UserRightLevelReadWrite);
    const int32_t mode = m_model->GetMode();
    for (const PageCFlagItemText& entry : kPageFlagItems)
    {
        bool present = true;
        switch (entry.item)
        {
        case ItemForceDeal:
        case ItemOverrideCredit:
            present = dealEditing;
            break;
        case ItemOverrideMinimumQuantity:
            present = HasRight(UserRightIgnoreMinimumQuantity, UserRightLevelRead);
            break;
        case ItemOverrideSession:
            present = HasRight(UserRightOverrideDealSession, UserRightLevelRead);
            break;
        case ItemStartHVQSession:
            present = HasRight(UserRightJoinTheTrade, UserRightLevelRead) && IsBrokerUser() &&
                      (mode == Model::ModeAdd || mode == Model::ModeClone);
            break;
        default:
            break;
        }
        if (!present)
            continue;
        m_itemIndex[entry.item] = m_flags.GetCount();
        m_flags.AddItem(entry.text, entry.item, 0, false, nullptr);
    }
}

int CDealPropertiesDlg::ItemIndex(EFlagItem item) const
{
    return item >= 0 && item < FlagItemCount ? m_itemIndex[item] : -1;
}

bool CDealPropertiesDlg::HasItem(EFlagItem item) const { return ItemIndex(item) >= 0; }

bool CDealPropertiesDlg::IsItemEnabled(EFlagItem item) const
{
    const int index = ItemIndex(item);
    return index >= 0 && m_flags.IsEnabled(index);
}

void CDealPropertiesDlg::EnableItem(EFlagItem item, bool enable)
{
    if (const int index = ItemIndex(item); index >= 0)
        m_flags.Enable(index, enable);
}

void CDealPropertiesDlg::SetItemTicked(EFlagItem item, bool ticked)
{
    if (const int index = ItemIndex(item); index >= 0)
        m_flags.SetCheck(index, ticked ? 1 : 0);
}

bool CDealPropertiesDlg::TickItem(EFlagItem item, bool ticked)
{
    if (!IsItemEnabled(item))
        return false;
    SetItemTicked(item, ticked);
    UpdateFlagItems();
    return true;
}

bool CDealPropertiesDlg::IsItemTicked(EFlagItem item) const
{
    const int index = ItemIndex(item);
    return index >= 0 && m_flags.GetCheck(index) == 1;
}

// Enabling.

void CDealPropertiesDlg::SetEditable(bool editable)
{
    const bool w = editable && !Locked(Model::LockReportingParty);
    const bool counter = editable && !Locked(Model::LockCounterparty);
    EnableControl(kInstrumentButtonId, editable && !Locked(Model::LockInstrument));
    EnableControl(kDatePlaceholderId, editable && !Locked(Model::LockDealDate));
    EnableControl(kPriceId, editable);
    EnableControl(kSettlementId, editable && !Locked(Model::LockSettlementPrice));
    EnableControl(kQuantityId, editable && !Locked(Model::LockQuantity));
    EnableControl(RowId(true, RowBrokerCompany), w && !Locked(Model::LockBrokerCompanies));
    EnableControl(RowId(true, RowBroker), w);
    EnableControl(RowId(true, RowCompany), w && !Locked(Model::LockInitiatorCompany));
    EnableControl(RowId(true, RowTrader), w && !Locked(Model::LockInitiatorTrader));
    EnableControl(RowId(true, RowAccount), w && !Locked(Model::LockAccounts));
    for (int id : {kCrossingId, kInitiatorBrokerageId, kAggressorBrokerageId})
        EnableControl(id, w);
    EnableControl(kSideId, w && !Locked(Model::LockSide));
    EnableControl(RowId(false, RowBrokerCompany), counter && !Locked(Model::LockBrokerCompanies));
    for (ERow row : {RowBroker, RowCompany, RowTrader})
        EnableControl(RowId(false, row), counter);
    EnableControl(RowId(false, RowAccount), counter && !Locked(Model::LockAccounts));
    for (int id : {kInitiatorSleeveId, kAggressorSleeveId})
        EnableControl(id, editable && !Locked(Model::LockSleeves));
    EnableControl(kUnlockClearingId,
                  editable && !Locked(Model::LockClearingUnlock) && !Locked(Model::LockFlagItems));
    if (Locked(Model::LockFlagItems))
    {
        for (const PageCFlagItemText& entry : kPageFlagItems)
            if (entry.item != ItemForceDeal)
                EnableItem(entry.item, false);
        return;
    }
    for (EFlagItem item : {ItemDealIsQRB, ItemVoiceDeal, ItemOverrideCredit, ItemStartHVQSession, ItemOTCGiveUp})
        EnableItem(item, editable);
}

// Filling.

void CDealPropertiesDlg::FillCompanies(ERow row, bool initiator, uint32_t typeBit, int32_t selected)
{
    QComboBox* combo = PartyCombo(initiator, row);
    if (!combo)
        return;
    combo->clear();
    const CPermissionsMgr& permissions = Database().GetPermissions();
    const uint8_t testFlag = typeBit == kPageBrokerCompanyType ? 0x2 : 0x1;
    for (const auto& [id, company] : Database().GetCompanies())
        if (company && (company->GetFlags() & typeBit) != 0 && permissions.HasCompanyPermission(id, testFlag, kPageListPermission))
            combo->addItem(QString::fromStdWString(Database().GetCompanyName(id)), id);
    combo->setCurrentIndex(combo->findData(selected));
}

void CDealPropertiesDlg::FillUsers(bool initiator, ERow row, int32_t companyId, int32_t selected)
{
    QComboBox* combo = PartyCombo(initiator, row);
    if (!combo)
        return;
    combo->clear();
    const bool brokers = row == RowBroker;
    if (brokers)
        combo->addItem(QString::fromStdWString(kPageNone), 0);
    const CPermissionsMgr& permissions = Database().GetPermissions();
    for (const auto& [id, user] : Database().GetUsers())
    {
        if (!user || user->GetCompanyId() != companyId)
            continue;
        const uint8_t type = user->GetUserType();
        const bool fits = brokers ? (type == 1 || type == 5) && permissions.HasUserPermission(id, kPageListPermission)
                                  : (type == 2 || type == 6);
        if (fits)
            combo->addItem(QString::fromStdWString(Database().GetUserName(id)), id);
    }
    if (brokers && selected < 1 && !PageIsSpecialUser(selected))
        selected = 0;
    combo->setCurrentIndex(combo->findData(selected));
}

void CDealPropertiesDlg::FillAccounts(bool initiator, int32_t companyId, int32_t selected)
{
    QComboBox* combo = PartyCombo(initiator, RowAccount);
    if (!combo)
        return;
    combo->clear();
    combo->addItem(QString::fromStdWString(kPageNone), 0);
    const auto found = Database().GetCompanyAccounts().find(companyId);
    if (found != Database().GetCompanyAccounts().end() && found->second)
        for (const auto& account : found->second->GetAccounts())
            combo->addItem(QString::fromStdWString(account.name), account.accountId.Get());
    combo->setCurrentIndex(std::max(combo->findData(selected), 0));
}

void CDealPropertiesDlg::FillClearing()
{
    auto* status = qobject_cast<QComboBox*>(GetDlgItem(kClearingStatusId));
    const CDealRecord& working = m_model->GetWorkingCopy();
    if (status)
    {
        status->clear();
        for (auto [alias, value] : {std::pair{80, 0}, std::pair{32, 1}, std::pair{33, 2}, std::pair{34, 4}})
            status->addItem(QString::fromStdWString(Alias(alias)), value);
        const int index = status->findData(working.GetClearingStatus());
        status->setCurrentIndex(index >= 0 ? index : 1);
    }
    const auto id = working.GetClearingId().Get();
    gui::SetWindowTextOf(GetDlgItem(kClearingIdId), id == 0 ? std::wstring() : std::to_wstring(id));
    gui::SetWindowTextOf(GetDlgItem(kClearingHouseId), working.GetClearingHouse());
}

void CDealPropertiesDlg::SetChecksFromFlags()
{
    const CDealRecord& working = m_model->GetWorkingCopy();
    const uint32_t first = working.GetFlags().GetFirst();
    const uint32_t second = working.GetFlags().GetSecond();
    SetChecked(kInitiatorSleeveId, (first & kPageInitiatorSleeve) != 0);
    SetChecked(kAggressorSleeveId, (first & kPageAggressorSleeve) != 0);
    SetItemTicked(ItemDealIsQRB, (first & kPageDealIsQrb) != 0);
    SetItemTicked(ItemVoiceDeal, (first & kPageVoiceDeal) != 0);
    SetChecked(kInitiatorBrokerageId, (second & kPageNoInitiatorBrokerage) == 0);
    SetChecked(kAggressorBrokerageId, (second & kPageNoAggressorBrokerage) == 0);
    SetItemTicked(ItemStartHVQSession, (second & kPageStartHvq) != 0);
    SetItemTicked(ItemOTCGiveUp, (second & kPageOtcGiveUp) != 0);
}

void CDealPropertiesDlg::SetDealTime(const CSystemTime& time)
{
    if (m_date)
        m_date->SetTime(time);
}

void CDealPropertiesDlg::PopulateEditable()
{
    m_filling = true;
    CDealRecord& working = m_model->GetWorkingCopy();
    gui::SetWindowTextOf(GetDlgItem(kInstrumentNameId), working.GetInstrumentName());
    const CDealParty& initiator = working.GetInitiator();
    const CDealParty& aggressor = working.GetAggressor();
    FillCompanies(RowBrokerCompany, true, kPageBrokerCompanyType, initiator.BrokerId);
    FillCompanies(RowBrokerCompany, false, kPageBrokerCompanyType, aggressor.BrokerId);
    FillCompanies(RowCompany, true, kPageTradingCompanyType, initiator.CompanyId);
    FillCompanies(RowCompany, false, kPageTradingCompanyType, aggressor.CompanyId);
    m_rememberedCounterBrokerCompany = aggressor.BrokerId;
    const auto brokerOf = [](const CDealParty& party) { return party.UserId == party.TraderId ? 0 : party.UserId; };
    FillUsers(true, RowBroker, initiator.BrokerId, brokerOf(initiator));
    FillUsers(false, RowBroker, aggressor.BrokerId, brokerOf(aggressor));
    FillUsers(true, RowTrader, initiator.CompanyId, initiator.TraderId);
    FillUsers(false, RowTrader, aggressor.CompanyId, aggressor.TraderId);
    m_rememberedCounterBroker = brokerOf(aggressor);
    if (auto* side = qobject_cast<QComboBox*>(GetDlgItem(kSideId)))
        side->setCurrentIndex(side->findData(Locked(Model::LockUseDefaultSide) ? m_model->GetInputs().defaultSide
                                                                               : working.GetSide()));
    SetChecksFromFlags();
    SetChecked(kAdvancedId, m_model->GetInputs().showAdvancedOptions);
    ShowAdvanced(m_model->GetInputs().showAdvancedOptions);
    FillClearing();
    SetDealTime(working.GetDealTime());
    const InstrumentProperties::CRecord& properties =
        Database().GetInstrumentProperties().GetOwnTree().GetRecord(working.GetInstLocator());
    const auto setNumber = [](CDoubleEditWnd* edit, const InstrumentProperties::CDisplayFormat& format, double value) {
        if (!edit)
            return;
        edit->GetEdit().SetDecimals(format.minDecimals, format.maxDecimals);
        edit->GetEdit().SetValue(value);
        edit->GetEdit().UpdateText();
    };
    if (auto* decimal = dynamic_cast<CDoubleEditWnd*>(m_price))
        decimal->GetEdit().SetDecimals(properties.PriceDisplayFormat.minDecimals, properties.PriceDisplayFormat.maxDecimals);
    SetPriceValue(working.GetPrice().GetValue());
    setNumber(m_quantity, properties.QuantityDisplayFormat, working.GetVolume().GetValue());
    if (working.HasSettlementPrice())
        setNumber(m_settlement, properties.PriceDisplayFormat, working.GetSettlementPrice().GetValue());
    if (Locked(Model::LockEmptyPrice) && m_price)
        m_price->clear();
    FillAccounts(true, initiator.CompanyId, initiator.AccountId);
    FillAccounts(false, aggressor.CompanyId, aggressor.AccountId);
    const int32_t crossing = m_model->GetInputs().initialCrossing;
    SetChecked(kCrossingId, crossing == 1 || (crossing == 0 && IsSamePerson()));
    m_filling = false;
    MirrorReportingParty();
    RedoLayout();
}

void CDealPropertiesDlg::PopulateReadOnly()
{
    m_filling = true;
    const CDealRecord& working = m_model->GetWorkingCopy();
    const auto one = [this](bool initiator, ERow row, const std::wstring& text, int32_t id) {
        if (QComboBox* combo = PartyCombo(initiator, row))
        {
            combo->clear();
            combo->addItem(QString::fromStdWString(text), id);
            combo->setCurrentIndex(0);
        }
    };
    for (bool initiator : {true, false})
    {
        const CDealParty& party = initiator ? working.GetInitiator() : working.GetAggressor();
        one(initiator, RowBrokerCompany, party.BrokerName, party.BrokerId);
        one(initiator, RowCompany, party.CompanyName, party.CompanyId);
        one(initiator, RowTrader, party.TraderName, party.TraderId);
        one(initiator, RowAccount, party.AccountName, party.AccountId);
        if (party.UserName == party.TraderName)
            one(initiator, RowBroker, kPageNone, 0);
        else
            one(initiator, RowBroker, party.UserName, party.UserId);
    }
    if (auto* side = qobject_cast<QComboBox*>(GetDlgItem(kSideId)))
        side->setCurrentIndex(side->findData(working.GetSide()));
    FillClearing();
    SetDealTime(working.GetDealTime());
    gui::SetWindowTextOf(GetDlgItem(kInstrumentNameId), working.GetInstrumentName());
    if (dynamic_cast<CDoubleEditWnd*>(m_price))
        m_price->setText(QString::number(working.GetPrice().GetValue()));
    else
        SetPriceValue(working.GetPrice().GetValue());
    if (m_quantity)
        m_quantity->setText(QString::number(working.GetVolume().GetValue()));
    SetChecksFromFlags();
    SetChecked(kCrossingId, IsSamePerson());
    m_filling = false;
    RedoLayout();
}

void CDealPropertiesDlg::RefillFromWorkingCopy()
{
    if (m_model->IsEditable())
        PopulateEditable();
    else
        PopulateReadOnly();
    SetupAttributePanes(RequestDeal | RequestReporting | RequestCounterparty, false);
}

// The party rules.

bool CDealPropertiesDlg::IsSamePerson() const
{
    for (ERow row : {RowBrokerCompany, RowBroker, RowCompany, RowTrader})
    {
        const QComboBox* mine = PartyCombo(true, row);
        const QComboBox* theirs = PartyCombo(false, row);
        if (!mine || !theirs || mine->currentIndex() < 0 || theirs->currentIndex() < 0 ||
            mine->currentText() != theirs->currentText() || mine->currentData() != theirs->currentData())
            return false;
    }
    return true;
}

bool CDealPropertiesDlg::ChoosePartyEntry(bool initiator, ERow row, int32_t id)
{
    QComboBox* combo = PartyCombo(initiator, row);
    if (!combo)
        return false;
    const int index = combo->findData(id);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    OnPartyChanged(initiator, row, true);
    return true;
}

void CDealPropertiesDlg::OnPartyChanged(bool initiator, ERow row, bool fromUser)
{
    if (m_filling)
        return;
    CDealRecord& working = m_model->GetWorkingCopy();
    CDealParty& party = initiator ? working.GetInitiator() : working.GetAggressor();
    QComboBox* combo = PartyCombo(initiator, row);
    if (!combo)
        return;
    const int32_t id = combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
    const std::wstring text = combo->currentText().toStdWString();
    const bool crossing = IsChecked(kCrossingId);
    const auto mirror = [this, row](int index) {
        if (QComboBox* twin = PartyCombo(false, row))
        {
            twin->setCurrentIndex(index);
            twin->setEnabled(false);
            OnPartyChanged(false, row, false);
        }
    };
    switch (row)
    {
    case RowBrokerCompany:
        party.SetBroker(id, text);
        m_filling = true;
        FillUsers(initiator, RowBroker, id, 0);
        m_filling = false;
        if (initiator && crossing)
            mirror(combo->currentIndex());
        else if (!initiator && !crossing)
            SetupAttributePanes(RequestCounterparty, false);
        break;
    case RowCompany:
        party.SetCompany(id, text);
        m_filling = true;
        FillUsers(initiator, RowTrader, id, -1);
        if (initiator || !crossing || m_model->GetMode() != Model::ModeUpdate)
        {
            party.AccountId = 0;
            party.AccountName.clear();
            FillAccounts(initiator, id, 0);
        }
        m_filling = false;
        if (initiator && crossing)
            mirror(combo->currentIndex());
        else if (!initiator && !crossing)
            SetupAttributePanes(RequestCounterparty, false);
        break;
    case RowBroker:
    case RowTrader:
        if (initiator && crossing)
            mirror(combo->currentIndex());
        else if (fromUser)
            AskCrossing(initiator, row);
        break;
    case RowAccount:
        party.AccountId = id;
        party.AccountName = text == kPageNone ? std::wstring() : text;
        break;
    }
}

void CDealPropertiesDlg::AskCrossing(bool initiator, ERow row)
{
    if (IsChecked(kCrossingId) || !IsSamePerson())
        return;
    const int answer =
        platform::MessageBox(kCrossingQuestion, kCrossingCaption,
                             platform::MB_YESNO | platform::MB_ICONWARNING, this);
    if (answer == platform::IDYES)
    {
        SetChecked(kCrossingId, true);
        MirrorReportingParty();
        SetupAttributePanes(RequestCounterparty, false);
        return;
    }
    if (QComboBox* combo = PartyCombo(initiator, row))
        combo->setCurrentIndex(-1);
}

void CDealPropertiesDlg::MirrorReportingParty()
{
    if (!IsChecked(kCrossingId))
    {
        SetEditable(m_model->IsEditable());
        const bool defaults = m_model->GetMode() == Model::ModeAddDefaults;
        EnableItem(ItemForceDeal, !defaults);
        EnableItem(ItemOverrideCredit, !defaults);
        SetItemTicked(ItemForceDeal, false);
        SetItemTicked(ItemOverrideCredit, false);
        UpdateVoiceDealItem();
        UpdateFlagItems();
        LockSingleChoices();
        return;
    }
    LockSingleChoices();
    for (ERow row : {RowBrokerCompany, RowBroker, RowCompany, RowTrader})
    {
        QComboBox* mine = PartyCombo(true, row);
        QComboBox* theirs = PartyCombo(false, row);
        if (!mine || !theirs)
            continue;
        if (row == RowBroker || row == RowTrader)
        {
            // The lists follow the companies mirrored just before.
            m_filling = true;
            const CDealParty& aggressor = m_model->GetWorkingCopy().GetAggressor();
            FillUsers(false, row, row == RowBroker ? aggressor.BrokerId : aggressor.CompanyId, -1);
            m_filling = false;
        }
        theirs->setCurrentIndex(theirs->findData(mine->currentData()));
        theirs->setEnabled(false);
        OnPartyChanged(false, row, false);
    }
}

void CDealPropertiesDlg::LockSingleChoices()
{
    bool choice = false;
    const std::pair<ERow, ERow> pairs[] = {{RowBrokerCompany, RowBroker}, {RowCompany, RowTrader}};
    for (bool initiator : {true, false})
        for (const auto& [first, second] : pairs)
            for (ERow row : {first, second})
            {
                QComboBox* combo = PartyCombo(initiator, row);
                if (!combo)
                    continue;
                if (combo->isEnabled() && combo->count() == 1)
                {
                    combo->setEnabled(false);
                    if (combo->currentIndex() != 0)
                    {
                        combo->setCurrentIndex(0);
                        OnPartyChanged(initiator, row, false);
                    }
                }
                else if (combo->count() > 1)
                    choice = true;
            }
    if (!choice)
    {
        SetChecked(kCrossingId, true);
        EnableControl(kCrossingId, false);
    }
}

void CDealPropertiesDlg::OnCrossingClicked()
{
    MirrorReportingParty();
    CDealParty& aggressor = m_model->GetWorkingCopy().GetAggressor();
    if (IsChecked(kCrossingId))
    {
        aggressor.AccountId = 0;
        aggressor.AccountName.clear();
        FillAccounts(false, aggressor.CompanyId, 0);
        SetupAttributePanes(RequestCounterparty, false);
        return;
    }
    m_filling = true;
    if (QComboBox* brokers = PartyCombo(false, RowBrokerCompany))
        brokers->setCurrentIndex(brokers->findData(m_rememberedCounterBrokerCompany));
    aggressor.SetBroker(m_rememberedCounterBrokerCompany, Database().GetCompanyName(m_rememberedCounterBrokerCompany));
    FillUsers(false, RowBroker, m_rememberedCounterBrokerCompany, m_rememberedCounterBroker);
    if (QComboBox* companies = PartyCombo(false, RowCompany))
        companies->setCurrentIndex(-1);
    for (ERow row : {RowTrader, RowAccount})
        if (QComboBox* combo = PartyCombo(false, row))
            combo->clear();
    m_filling = false;
    SetupAttributePanes(RequestCounterparty, false);
}

// Flag items.

bool CDealPropertiesDlg::CountsAsVoiceDeal() const
{
    const CDealRecord& working = m_model->GetWorkingCopy();
    return Database().GetInstrumentProperties().GetOwnTree().HasPropertyFlags(working.GetInstLocator(),
                                                                              kPageConfirmVoiceDealsProperty) ||
           working.GetConfirmState() != 0;
}

void CDealPropertiesDlg::UpdateVoiceDealItem()
{
    const bool voice = CountsAsVoiceDeal();
    EnableItem(ItemVoiceDeal, !Locked(Model::LockFlagItems) &&
                                  (HasRight(UserRightDealEditing, UserRightLevelReadWrite) ||
                                   (HasRight(UserRightEnterManualDeals, UserRightLevelReadWrite) && !voice)));
    SetItemTicked(ItemVoiceDeal, IsItemTicked(ItemVoiceDeal) || voice);
}

void CDealPropertiesDlg::UpdateFlagItems()
{
    const CInstLocator& locator = m_model->GetWorkingCopy().GetInstLocator();
    if (IsItemTicked(ItemVoiceDeal) && CountsAsVoiceDeal())
    {
        const bool exempt =
            Database().GetInstrumentProperties().GetOwnTree().HasPropertyFlags(locator, kPageQrbExemptProperty);
        EnableItem(ItemDealIsQRB, false);
        SetItemTicked(ItemDealIsQRB, !exempt);
    }
    else if (!Locked(Model::LockFlagItems))
    {
        EnableItem(ItemDealIsQRB, true);
        if (!Locked(Model::LockPopupConfirmation))
            EnableItem(ItemPopupConfirmation, true);
    }
    if (IsItemTicked(ItemStartHVQSession))
    {
        EnableItem(ItemVoiceDeal, false);
        SetItemTicked(ItemVoiceDeal, true);
        SetDealTime(Database().GetServerTime());
        EnableControl(kDatePlaceholderId, false);
        m_model->ClearEnteredTime();
    }
    else
        EnableControl(kDatePlaceholderId,
                      m_model->GetMode() != Model::ModeRestore && !Locked(Model::LockDealDate));
}

void CDealPropertiesDlg::UpdateHvqItem()
{
    const CInstLocator& locator = m_model->GetWorkingCopy().GetInstLocator();
    const bool offers = Database().GetInstrumentProperties().GetOwnTree().GetRecord(locator).HvqFirstFlag;
    EnableItem(ItemStartHVQSession, offers);
    if (!offers)
        SetItemTicked(ItemStartHVQSession, false);
}

void CDealPropertiesDlg::ShowAdvanced(bool show)
{
    for (int id : {kInitiatorSleeveId, kAggressorSleeveId, kInitiatorBrokerageId, kAggressorBrokerageId, kFlagListId,
                   kClearingStatusId, kClearingIdId, kClearingHouseId, kUnlockClearingId, 1882, 1883, 1884})
        if (QWidget* control = GetDlgItem(id))
        {
            const bool traderHidden =
                IsTraderUser() && (id == kInitiatorSleeveId || id == kAggressorSleeveId ||
                                   id == kInitiatorBrokerageId || id == kAggressorBrokerageId);
            control->setVisible(show && !traderHidden);
        }
}

void CDealPropertiesDlg::UnlockClearing()
{
    for (int id : {kClearingIdId, kClearingHouseId})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
            edit->setReadOnly(false);
    EnableControl(kClearingStatusId, true);
    EnableControl(kUnlockClearingId, false);
    if (QWidget* house = GetDlgItem(kClearingHouseId))
        house->setFocus();
}

void CDealPropertiesDlg::ResetDefaults()
{
    CDealRecord fresh;
    fresh.SetInstLocator(m_model->GetWorkingCopy().GetInstLocator());
    fresh.SetDealTime(PageCurrentUtc());
    m_model->GetWorkingCopy() = fresh;
    PopulateEditable();
    SetItemTicked(ItemPopupConfirmation, true);
    for (EFlagItem item : {ItemDealIsQRB, ItemVoiceDeal, ItemOverrideMinimumQuantity, ItemStartHVQSession,
                           ItemOverrideSession, ItemOTCGiveUp})
    {
        EnableItem(item, !Locked(Model::LockFlagItems));
        SetItemTicked(item, false);
    }
    for (EFlagItem item : {ItemForceDeal, ItemOverrideCredit})
    {
        EnableItem(item, false);
        SetItemTicked(item, false);
    }
}

// Attribute panes.

CAttributesUI* CDealPropertiesDlg::GetAttributePane(EAttributePane pane) const
{
    return pane >= PaneDeal && pane <= PaneSeller ? m_panes[pane].get() : nullptr;
}

int32_t CDealPropertiesDlg::GetAttributeEditMode() const
{
    const int32_t mode = m_model->GetMode();
    if (mode == Model::ModeDeal || mode == Model::ModeDelete || mode == Model::ModeRestore ||
        Locked(Model::LockAttributes))
        return 0;
    return Locked(Model::LockAttributesReadOnlyKept) ? 1 : 2;
}

bool CDealPropertiesDlg::MayEditPartyPane(bool reportingPlaceholder) const
{
    if (IsBrokerUser())
        return true;
    if (IsTraderUser() && (IsChecked(kCrossingId) || IsSamePerson()))
        return true;
    const int32_t mode = m_model->GetMode();
    return (mode != Model::ModeAdd && mode != Model::ModeClone) || reportingPlaceholder;
}

void CDealPropertiesDlg::RemovePane(EAttributePane pane)
{
    m_panes[pane].reset();
}

void CDealPropertiesDlg::ResetAttributeValues()
{
    CDealRecord& working = m_model->GetWorkingCopy();
    const PrcFmt::CDataTypeDefCollection& formats =
        Database().GetInstrumentProperties().GetOwnTree().GetPriceFormats(working.GetInstLocator());
    PrcFmt::CAttribValsCollection values(formats, false);
    formats.MakeAllDefaultValues(values);
    working.SetAttributeValues(values);
    m_model->ApplyAttributeDefaults(working);
}

bool CDealPropertiesDlg::BuildPane(EAttributePane pane, int placeholderId,
                                   const PrcFmt::CDataTypeDefCollection& formats, uint8_t role)
{
    m_panes[pane].reset();
    const QWidget* placeholder = GetDlgItem(placeholderId);
    if (!placeholder)
        return false;
    const QRect area = placeholder->geometry();
    const int checkBoxMode = placeholderId == kReportingAttributesId ? 1 : 2;
    auto made = std::make_unique<CAttributesUI>();
    // The pane measures its rows in a tall area and is then cut to them.
    if (!made->Create(gui::RECT{area.left(), area.top(), area.left() + area.width(), area.top() + kPanePlaceHeight},
                      formats, m_model->GetWorkingCopy().GetAttributeValues(), this, CRestrictToCounterparty(role),
                      false, checkBoxMode))
        return false;
    if (made->GetRowCount() == 0)
        return true; // nothing of this role to show
    made->ShowSaveAsDefaults(placeholderId == kReportingAttributesId);
    made->SetAttributeChangeHandler([this](int32_t index) { OnAttributeChanged(index); });
    m_panes[pane] = std::move(made);
    return true;
}

void CDealPropertiesDlg::SetupAttributePanes(uint32_t request, bool reset)
{
    if (IsBrokerUser() && request == RequestCounterparty)
        return;
    CDealRecord& working = m_model->GetWorkingCopy();
    if (!working.GetInstLocator().IsValid())
        return;
    const int32_t mode = m_model->GetMode();
    // The instrument's formats are read afresh after every question below: a
    // properties update handled in its loop rebuilds the tree they live in.
    const CClientTradingDB::CPriceFormatsHandle instrumentFormats = Database().HoldPriceFormats(
        Database().GetInstrumentProperties().GetOwnServerId(), working.GetInstLocator());
    std::optional<PrcFmt::CDataTypeDefCollection> stored;
    const auto formats = [&]() -> const PrcFmt::CDataTypeDefCollection& {
        return stored ? *stored : *instrumentFormats.Get();
    };
    // A deal that never had attribute values has nothing to lose: it starts
    // from the instrument's defaults.
    if (!reset && !HasAnyAttributeSlot(working.GetAttributeValues()) &&
        !instrumentFormats.Get()->IsCompatible(working.GetAttributeValues()))
        reset = true;
    if (!reset && !instrumentFormats.Get()->IsCompatible(working.GetAttributeValues()))
    {
        if (mode == Model::ModeUpdate &&
            platform::MessageBox(kOutdatedAttributes, L"Deal Attributes",
                                 platform::MB_YESNO | platform::MB_ICONERROR, this) == platform::IDYES)
            ResetAttributeValues();
        else
        {
            const PrcFmt::CAttribValsCollection& values = working.GetAttributeValues();
            const CPriceFormatRecord* record =
                values.GetEntryCount() >= 2 ? Database().FindPriceFormat(values.GetPrimaryFormatId()) : nullptr;
            if (!record)
            {
                platform::MessageBox(kUnknownAttributeFormat, L"Deal Attributes Format Error",
                                     platform::MB_OK | platform::MB_ICONERROR, this);
                for (auto& pane : m_panes)
                    pane.reset();
                RedoLayout();
                return;
            }
            stored = PrcFmt::CDataTypeDefCollection(record->GetDefinition());
        }
    }
    if (reset)
        ResetAttributeValues();

    bool built = true;
    if ((request & RequestDeal) || !m_panes[PaneDeal])
        built = BuildPane(PaneDeal, kDealAttributesId, formats(), CounterpartyCommon) && built;
    const int32_t side = GetSide();
    const int editMode = GetAttributeEditMode();
    if (side == 1 || side == 2)
    {
        working.SetSide(side);
        m_buyerPlaceholder = side == 1 ? kReportingAttributesId : kCounterpartyAttributesId;
        const int sellerPlaceholder = side == 1 ? kCounterpartyAttributesId : kReportingAttributesId;
        const bool reporting = (request & RequestReporting) != 0;
        const bool counterparty = (request & RequestCounterparty) != 0;
        const auto rebuild = [&](EAttributePane pane, int placeholder, uint8_t role) {
            if (MayEditPartyPane(placeholder == kReportingAttributesId))
                built = BuildPane(pane, placeholder, formats(), role) && built;
            else
                RemovePane(pane);
        };
        if ((reporting && side == 1) || (counterparty && side == 2))
            rebuild(PaneBuyer, m_buyerPlaceholder, CounterpartyBuyer);
        if ((reporting && side == 2) || (counterparty && side == 1))
            rebuild(PaneSeller, sellerPlaceholder, CounterpartySeller);
        if ((mode == Model::ModeAdd || mode == Model::ModeUpdate) &&
            !Locked(Model::LockAccounts | Model::LockCounterparty))
            EnableControl(RowId(false, RowAccount), MayEditPartyPane(false));
        for (auto& pane : m_panes)
            if (pane)
                pane->SetEditMode(editMode);
        if (!built && (mode == Model::ModeAdd || mode == Model::ModeClone || mode == Model::ModeUpdate ||
                       mode == Model::ModeAddDefaults))
        {
            if (platform::MessageBox(kAttributesNotSet, L"Deal Attributes",
                                     platform::MB_YESNO | platform::MB_ICONERROR, this) == platform::IDYES)
            {
                ResetAttributeValues();
                for (auto [pane, placeholder, role] :
                     {std::tuple{PaneDeal, kDealAttributesId, uint8_t(CounterpartyCommon)},
                      std::tuple{PaneBuyer, m_buyerPlaceholder, uint8_t(CounterpartyBuyer)},
                      std::tuple{PaneSeller, sellerPlaceholder, uint8_t(CounterpartySeller)}})
                {
                    if (pane != PaneDeal && !MayEditPartyPane(placeholder == kReportingAttributesId))
                        RemovePane(pane);
                    else if (BuildPane(pane, placeholder, *instrumentFormats.Get(), role) && m_panes[pane])
                        m_panes[pane]->SetEditMode(editMode);
                }
            }
        }
    }
    else if (m_panes[PaneDeal])
        m_panes[PaneDeal]->SetEditMode(editMode);
    RedoLayout();
}

// Layout.

void CDealPropertiesDlg::RememberGeometry()
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (const int id = gui::GetDlgCtrlID(child); id != 0)
            m_templateGeometry[id] = child->geometry();
}

void CDealPropertiesDlg::RedoLayout()
{
    if (!m_laidOut || m_templateGeometry.empty())
        return;
    for (const auto& [id, rect] : m_templateGeometry)
        if (QWidget* control = GetDlgItem(id))
            control->setGeometry(rect);

    // A trader's party rows without a choice are left out; the rows below
    // close up and the frame shrinks to what is left.
    const bool trader = IsTraderUser();
    for (bool initiator : {true, false})
    {
        const int labelFirst = initiator ? kReportingLabelFirstId : kCounterpartyLabelFirstId;
        int slot = 0;
        int bottom = 0;
        for (int row = 0; row < 5; ++row)
        {
            QWidget* combo = GetDlgItem(RowId(initiator, static_cast<ERow>(row)));
            QWidget* label = GetDlgItem(labelFirst + row);
            if (!combo || !label)
                continue;
            const bool shown = !trader || combo->isEnabled();
            combo->setVisible(shown);
            label->setVisible(shown);
            if (!shown)
                continue;
            const int slotY = m_templateGeometry[RowId(initiator, static_cast<ERow>(slot))].y();
            const int labelY = m_templateGeometry[labelFirst + slot].y();
            combo->move(combo->x(), slotY);
            label->move(label->x(), labelY);
            bottom = combo->geometry().bottom();
            ++slot;
        }
        if (QWidget* frame = GetDlgItem(initiator ? kReportingGroupId : kCounterpartyGroupId))
        {
            const QRect rect = m_templateGeometry[initiator ? kReportingGroupId : kCounterpartyGroupId];
            const int firstTop = m_templateGeometry[RowId(initiator, RowBrokerCompany)].y();
            frame->resize(rect.width(), slot == 0 ? firstTop - rect.y() + 4 : bottom + (firstTop - rect.y()) - rect.y());
        }
    }

    // The attribute placeholders take their panes' heights.
    const auto fitPlaceholder = [this](int id, const CAttributesUI* pane) {
        if (QWidget* placeholder = GetDlgItem(id))
            placeholder->resize(placeholder->width(), pane ? std::min(pane->GetHeight(), kPanePlaceHeight) : 0);
    };
    const CAttributesUI* reportingPane =
        m_buyerPlaceholder == kReportingAttributesId ? m_panes[PaneBuyer].get() : m_panes[PaneSeller].get();
    const CAttributesUI* counterPane =
        m_buyerPlaceholder == kReportingAttributesId ? m_panes[PaneSeller].get() : m_panes[PaneBuyer].get();
    fitPlaceholder(kDealAttributesId, m_panes[PaneDeal].get());
    fitPlaceholder(kReportingAttributesId, reportingPane);
    fitPlaceholder(kCounterpartyAttributesId, counterPane);
    for (auto [frameId, placeholderId, pane] : {std::tuple{kReportingAttributesGroupId, kReportingAttributesId, reportingPane},
                                                std::tuple{kCounterpartyAttributesGroupId, kCounterpartyAttributesId, counterPane}})
        if (QWidget* frame = GetDlgItem(frameId))
        {
            const QWidget* placeholder = GetDlgItem(placeholderId);
            frame->setVisible(pane != nullptr);
            if (placeholder)
                frame->resize(frame->width(), placeholder->geometry().bottom() - frame->y() + 6);
        }

    enum EBlock : uint32_t
    {
        BlockInstrument = 1,
        BlockParties,
        BlockSide,
        BlockFields,
        BlockDealAttributes,
        BlockPartyAttributes,
        BlockAdvancedBox,
        BlockAdvanced,
        BlockButtons,
    };
    CControlGroupArranger arranger(*this);
    arranger.SetBorderX(kLayoutMargin);
    arranger.SetBorderY(kLayoutMargin);
    arranger.SetExtraSize(kLayoutSpacing, kLayoutSpacing);
    const auto add = [&arranger](std::initializer_list<int> ids, uint32_t block) {
        for (int id : ids)
            arranger.AddControl(static_cast<uint32_t>(id), block);
    };
    add({kInstrumentButtonId, kInstrumentNameId, kDatePlaceholderId}, BlockInstrument);
    add({kReportingGroupId, kCounterpartyGroupId}, BlockParties);
    for (int row = 0; row < 5; ++row)
        for (int id : {RowId(true, static_cast<ERow>(row)), RowId(false, static_cast<ERow>(row)),
                       kReportingLabelFirstId + row, kCounterpartyLabelFirstId + row})
            if (const QWidget* control = GetDlgItem(id); control && !control->isHidden())
                add({id}, BlockParties);
    add({kSideId, kCrossingId}, BlockSide);
    add({kPriceId, kPriceLabelId, kQuantityId, kQuantityLabelId}, BlockFields);
    if (QWidget* settlement = GetDlgItem(kSettlementId); settlement && !settlement->isHidden())
        add({kSettlementId, kSettlementLabelId}, BlockFields);
    add({kDealAttributesId}, BlockDealAttributes);
    add({kReportingAttributesGroupId, kReportingAttributesId, kCounterpartyAttributesGroupId,
         kCounterpartyAttributesId},
        BlockPartyAttributes);
    add({kAdvancedId}, BlockAdvancedBox);
    add({kInitiatorSleeveId, kAggressorSleeveId, kInitiatorBrokerageId, kAggressorBrokerageId, kFlagListId,
         kClearingStatusId, kClearingIdId, kClearingHouseId, kUnlockClearingId, kClearingStatusLabelId,
         kClearingIdLabelId, kClearingHouseLabelId},
        BlockAdvanced);
    add({kResetId, gui::IDOK, gui::IDCANCEL}, BlockButtons);

    const bool advanced = IsChecked(kAdvancedId);
    ShowAdvanced(advanced);
    const bool dealPane = m_panes[PaneDeal] != nullptr;
    const bool partyPanes = reportingPane || counterPane;
    uint32_t previous = BlockInstrument;
    arranger.PlaceGroupAtOrigin(BlockInstrument);
    for (uint32_t block : {BlockParties, BlockSide, BlockFields, BlockDealAttributes, BlockPartyAttributes,
                           BlockAdvancedBox, BlockAdvanced, BlockButtons})
    {
        const bool shown = (block != BlockDealAttributes || dealPane) && (block != BlockPartyAttributes || partyPanes) &&
                           (block != BlockAdvanced || advanced);
        if (!shown)
            continue;
        arranger.PlaceGroupBelow(block, previous);
        previous = block;
    }
    // The buttons sit at the right edge.
    if (QWidget* cancel = GetDlgItem(gui::IDCANCEL))
        if (const QWidget* frame = GetDlgItem(kCounterpartyGroupId))
        {
            const int dx = frame->geometry().right() - cancel->geometry().right();
            for (int id : {gui::IDOK, gui::IDCANCEL})
                if (QWidget* button = GetDlgItem(id))
                    button->move(button->x() + dx, button->y());
        }

    // The panes sit on their placeholders.
    const auto place = [this](CAttributesUI* pane, int id) {
        const QWidget* placeholder = GetDlgItem(id);
        if (!pane || !placeholder)
            return;
        const QRect rect = placeholder->geometry();
        pane->SetWindowPos(nullptr, rect.x(), rect.y(), rect.width(), rect.height(), 0x4);
        pane->Show(true);
    };
    place(m_panes[PaneDeal].get(), kDealAttributesId);
    place(m_buyerPlaceholder == kReportingAttributesId ? m_panes[PaneBuyer].get() : m_panes[PaneSeller].get(),
          kReportingAttributesId);
    place(m_buyerPlaceholder == kReportingAttributesId ? m_panes[PaneSeller].get() : m_panes[PaneBuyer].get(),
          kCounterpartyAttributesId);
    // Tab order: the deal's pane after the fields, the reporting party's
    // after the crossing box, the counterparty's after its account.
    const int dealAfter = GetDlgItem(kSettlementId) && !GetDlgItem(kSettlementId)->isHidden() ? kSettlementId : kQuantityId;
    if (m_panes[PaneDeal] && m_panes[PaneDeal]->GetPane())
        setTabOrder(GetDlgItem(dealAfter), m_panes[PaneDeal]->GetPane());
    if (reportingPane && reportingPane->GetPane())
        setTabOrder(GetDlgItem(kCrossingId), reportingPane->GetPane());
    if (counterPane && counterPane->GetPane())
        setTabOrder(GetDlgItem(RowId(false, RowAccount)), counterPane->GetPane());

    arranger.FitDialog();
    if (!GetSheet())
        adjustSize();
}

// Choosing another instrument.

bool CDealPropertiesDlg::RunInstrumentPicker(CInstLocator& picked)
{
    IInstrumentTreeServices* trees = GetModuleParts().instrumentTrees;
    if (!trees)
        return false;
    CInstrumentPickerDlg picker(Database(), m_model->GetWorkingCopy().GetInstLocator(), *trees, this);
    if (picker.DoModal() != gui::IDOK)
        return false;
    picked = picker.GetPickedLocator();
    return true;
}

void CDealPropertiesDlg::PickInstrument()
{
    CInstLocator picked;
    if (!RunInstrumentPicker(picked))
        return;
    const CClientTradingDB& database = Database();
    try
    {
        database.GetInstCollection().ValidateLocator(picked, database.GetServerTime(), 255);
    }
    catch (const CInstCollection::XValidationFailure& failure)
    {
        std::wstring text = CInstCollection::GetInstrumentValidationText(failure.GetCode());
        if (text.empty())
            text = L"The selected instrument is not valid on this server.";
        if (!HasItem(ItemForceDeal))
        {
            platform::MessageBox(text + L" You need permission to force deals through to submit this deal.",
                                 L"Deal Editor", platform::MB_OK | platform::MB_ICONERROR, this);
            return;
        }
        if (platform::MessageBox(
                text + L" To continue using this Instrument, \"Force Deal\" must be enabled. Do you want to continue?",
                L"Deal Editor", platform::MB_YESNO | platform::MB_ICONERROR, this) == platform::IDNO)
            return;
        EnableItem(ItemForceDeal, true);
        SetItemTicked(ItemForceDeal, true);
    }

    CDealRecord& working = m_model->GetWorkingCopy();
    const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetOwnTree();
    const InstrumentProperties::CRecord before = tree.GetRecord(working.GetInstLocator());
    const std::wstring previousPrice = m_price ? m_price->text().toStdWString() : std::wstring();
    std::wstring name;
    if (!database.GetInstCollection().GetInstrumentText(picked, name))
        name.clear();
    working.SetInstLocator(picked);
    working.SetInstrumentName(name);
    gui::SetWindowTextOf(GetDlgItem(kInstrumentNameId), name);
    const InstrumentProperties::CRecord& after = tree.GetRecord(picked);
    const bool sameKind = before.PriceDisplayKind == after.PriceDisplayKind;
    const bool sameDisplay = sameKind && (after.PriceDisplayKind != 0 ||
                                          (before.PriceDisplayFormat.minDecimals == after.PriceDisplayFormat.minDecimals &&
                                           before.PriceDisplayFormat.maxDecimals == after.PriceDisplayFormat.maxDecimals));
    // Another price display gets a field of its own, empty.
    if (!sameDisplay)
        ReplacePriceField(after);
    const int32_t mode = m_model->GetMode();
    if (mode != Model::ModeUpdate && mode != Model::ModeClone && m_quantity)
    {
        const auto& quantity = after.UseManualDealQuantities ? after.ManualDefaultQuantity : after.DefaultQuantity;
        m_quantity->GetEdit().SetDecimals(after.QuantityDisplayFormat.minDecimals, after.QuantityDisplayFormat.maxDecimals);
        m_quantity->GetEdit().SetValue(quantity.ToDouble());
        m_quantity->GetEdit().UpdateText();
    }
    ApplyPriceFormats();
    // The typed price comes back when the new field takes it as it stands.
    if (m_price && !sameDisplay && sameKind && !previousPrice.empty() &&
        m_price->GetNumEdit().IsValidText(previousPrice))
        m_price->setText(QString::fromStdWString(previousPrice));
    ResetAttributeValues();
    BindSettlementLookup();
    ShowSettlementField();
    SetupAttributePanes(RequestDeal | RequestReporting | RequestCounterparty, false);
    UpdateVoiceDealItem();
    UpdateHvqItem();
    UpdateFlagItems();
    SetLabels();
    RedoLayout();
}

void CDealPropertiesDlg::ApplyPriceFormats()
{
    const InstrumentProperties::CRecord& properties =
        Database().GetInstrumentProperties().GetOwnTree().GetRecord(m_model->GetWorkingCopy().GetInstLocator());
    for (CDoubleEditWnd* edit : {dynamic_cast<CDoubleEditWnd*>(m_price), m_settlement})
        if (edit)
            edit->GetEdit().SetDecimals(properties.PriceDisplayFormat.minDecimals,
                                        properties.PriceDisplayFormat.maxDecimals);
    if (m_quantity)
        m_quantity->GetEdit().SetDecimals(properties.QuantityDisplayFormat.minDecimals,
                                          properties.QuantityDisplayFormat.maxDecimals);
}

// Commands.

bool CDealPropertiesDlg::OnCommand(int id, int code)
{
    if (id >= kReportingFirstId && id < kReportingFirstId + 5 && code == gui::CBN_SELCHANGE)
    {
        OnPartyChanged(true, static_cast<ERow>(id - kReportingFirstId), true);
        return true;
    }
    if (id >= kCounterpartyFirstId && id < kCounterpartyFirstId + 5 && code == gui::CBN_SELCHANGE)
    {
        OnPartyChanged(false, static_cast<ERow>(id - kCounterpartyFirstId), true);
        return true;
    }
    switch (id)
    {
    case kSideId:
        if (code == gui::CBN_SELCHANGE)
        {
            // A new side starts from the instrument's attribute defaults.
            m_model->GetWorkingCopy().SetSide(GetSide());
            SetupAttributePanes(RequestReporting | RequestCounterparty | (m_panes[PaneDeal] ? 0u : RequestDeal), true);
        }
        return true;
    case kInstrumentButtonId:
        if (code == gui::BN_CLICKED)
            PickInstrument();
        return true;
    case kPriceId:
    case kSettlementId:
        if (m_lookup && !m_filling && (code == gui::EN_CHANGE || code == gui::EN_KILLFOCUS))
        {
            const bool price = id == kPriceId;
            if (code == gui::EN_CHANGE)
                price ? m_lookup->PriceChanged() : m_lookup->SettlementChanged();
            else
                price ? m_lookup->PriceLeft() : m_lookup->SettlementLeft();
        }
        return gui::CPropertyPage::OnCommand(id, code);
    case kClearingStatusId:
        if (code == gui::CBN_SELCHANGE)
            m_model->GetWorkingCopy().SetClearingStatus(GetClearingStatus());
        return true;
    case kFlagListId:
        if (code == gui::CLBN_CHKCHANGE)
            UpdateFlagItems();
        return true;
    case kAdvancedId:
        RedoLayout();
        return true;
    case kCrossingId:
        OnCrossingClicked();
        return true;
    case kUnlockClearingId:
        UnlockClearing();
        return true;
    case kResetId:
        ResetDefaults();
        return true;
    default:
        return gui::CPropertyPage::OnCommand(id, code);
    }
}

void CDealPropertiesDlg::CompleteSettlementLookup()
{
    if (m_lookup)
        m_lookup->Run();
}

void CDealPropertiesDlg::OnOK()
{
    // In a sheet the sheet's buttons decide.
    if (GetSheet())
        return;
    CompleteSettlementLookup();
    if (m_model->OnOK())
        EndDialog(gui::IDOK);
}

void CDealPropertiesDlg::OnCancel()
{
    if (!GetSheet())
        EndDialog(gui::IDCANCEL);
}

// The form as the model reads it.

bool CDealPropertiesDlg::ReadDealTime(CSystemTime& time) const
{
    SYSTEMTIME read{};
    if (!m_date || !m_date->GetTime(read))
        return false;
    time = read;
    return true;
}

int32_t CDealPropertiesDlg::GetSide() const
{
    const auto* side = qobject_cast<const QComboBox*>(GetDlgItem(kSideId));
    return side && side->currentIndex() >= 0 ? side->currentData().toInt() : 0;
}

namespace
{
std::optional<double> PageReadNumber(const CNumEditWnd* edit)
{
    if (!edit)
        return std::nullopt;
    if (edit->text().trimmed().isEmpty())
        return std::nullopt;
    return edit->GetNumEdit().GetValue();
}
}

std::optional<double> CDealPropertiesDlg::GetPrice() const { return PageReadNumber(m_price); }

std::optional<double> CDealPropertiesDlg::GetQuantity() const { return PageReadNumber(m_quantity); }

std::optional<double> CDealPropertiesDlg::GetSettlementPrice() const
{
    if (!m_settlement || m_settlement->isHidden())
        return std::nullopt;
    return PageReadNumber(m_settlement);
}

std::optional<IDealPropertiesForm::CSelection> CDealPropertiesDlg::GetPartySelection(bool initiator,
                                                                                    EPartyField field) const
{
    ERow row = RowBrokerCompany;
    switch (field)
    {
    case FieldBrokerCompany:
        row = RowBrokerCompany;
        break;
    case FieldCompany:
        row = RowCompany;
        break;
    case FieldTrader:
        row = RowTrader;
        break;
    case FieldBroker:
        row = RowBroker;
        break;
    }
    const QComboBox* combo = PartyCombo(initiator, row);
    if (!combo || combo->currentIndex() < 0)
        return std::nullopt;
    return CSelection{combo->currentData().toInt(), combo->currentText().toStdWString()};
}

bool CDealPropertiesDlg::IsCompanyFieldEnabled(bool initiator) const
{
    const QComboBox* combo = PartyCombo(initiator, RowCompany);
    return combo && combo->isEnabled();
}

bool CDealPropertiesDlg::IsCrossingTicked() const { return IsChecked(kCrossingId); }

bool CDealPropertiesDlg::IsSleeveTicked(bool initiator) const
{
    return IsChecked(initiator ? kInitiatorSleeveId : kAggressorSleeveId);
}

bool CDealPropertiesDlg::IsBrokerageTicked(bool initiator) const
{
    return IsChecked(initiator ? kInitiatorBrokerageId : kAggressorBrokerageId);
}

bool CDealPropertiesDlg::ReadAttributes(EAttributePane pane, PrcFmt::CAttribValsCollection& values,
                                        std::wstring& error) const
{
    // A pane that is not shown leaves the deal's values as they are.
    values = m_model->GetWorkingCopy().GetAttributeValues();
    CAttributesUI* shown = GetAttributePane(pane);
    return !shown || shown->ReadValues(values, error);
}

std::wstring CDealPropertiesDlg::GetClearingIdText() const { return gui::GetWindowTextOf(GetDlgItem(kClearingIdId)); }

int32_t CDealPropertiesDlg::GetClearingStatus() const
{
    const auto* status = qobject_cast<const QComboBox*>(GetDlgItem(kClearingStatusId));
    return status && status->currentIndex() >= 0 ? status->currentData().toInt() : 0;
}

std::wstring CDealPropertiesDlg::GetClearingHouse() const
{
    return gui::GetWindowTextOf(GetDlgItem(kClearingHouseId));
}
