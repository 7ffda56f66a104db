#include "trading/dealentry/DealEntryDlg.h"

#include "app/accounts/CompanyTraderSelectionUI.h"
#include "app/accounts/FavouriteAccountsDlg.h"
#include "app/shell/SessionWindows.h"
#include "foundation/Exception.h"
#include "foundation/DiscriminatedRational.h"
#include "packages/CompanyRecord.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "platform/windowing/Prompter.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/FavouriteBroker.h"
#include "settings/FavouritesAccount.h"
#include "settings/FramePersister.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/UserRights.h"
#include "trading/dealentry/DealEntryBrokers.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/layout/ControlGroupArranger.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include "session/ServerSessionAccount.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;
namespace PropertyFlags = InstrumentProperties::Flags;

// Alias fields of the instrument's bundle.
enum : int
{
    AliasBid = 0,
    AliasAsk = 1,
    AliasBuy = 2,
    AliasSell = 3,
    AliasTraderCompany = 6,
    AliasBrokerCompany = 9,
    AliasPrice = 13,
    AliasQuantity = 14,
    AliasOrder = 28,
    AliasTraderName = 70,
};

// Server information flags.
constexpr uint32_t kServerBrokers = 0x2;
constexpr uint32_t kDealServerGateways = 0x4;
// Company flag of a broker company a trader's deals go to by default.
constexpr uint32_t kDefaultBrokerCompanyFlag = 0x4;
// Instrument permission of the broker choice.
constexpr uint32_t kBrokerChoicePermission = 0x40;

constexpr int kSpinMaximum = 0x7FFFFFFF;

// The controls of each layout group.
const int kGroupLogo[] = {CDealEntryDlg::kLogoId, CDealEntryDlg::kDealListId};
const int kGroupParties[] = {
    CDealEntryDlg::kQuantityLabelId, CDealEntryDlg::kQuantityId,        CDealEntryDlg::kSpinId,
    CDealEntryDlg::kPriceLabelId,    CDealEntryDlg::kPriceId,           CDealEntryDlg::kAccountLabelId,
    CDealEntryDlg::kAccountId,       CDealEntryDlg::kBrokerLabelId,     CDealEntryDlg::kBrokerId,
    CDealEntryDlg::kCompanyLabelId,  CDealEntryDlg::kCompanyId,         CDealEntryDlg::kTraderLabelId,
    CDealEntryDlg::kTraderComboId,   CDealEntryDlg::kTraderListLabelId, CDealEntryDlg::kTraderListId,
};
const int kGroupOwnOrders[] = {CDealEntryDlg::kOwnOrdersLabelId, CDealEntryDlg::kOwnOrdersId};
const int kGroupButtons[] = {gui::IDOK, gui::IDCANCEL, CDealEntryDlg::kErrorId};

CGeneralSettings& General() { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(); }

IFavouritesAccount* FavouritesOf(const COrdoSession& session)
{
    return dynamic_cast<IFavouritesAccount*>(&session.GetAccount());
}

// An own order's key: its engine id and order id.
CDealEntryDlg::CWithheld::value_type OwnOrderKey(const CZQRecord& price)
{
    const CPriceLocator& locator = price.GetPriceLocator();
    return {locator.GetEngineId().Get(), locator.GetOrderId().Get()};
}
}

// The quantity spin: every step goes to the dialog, which writes the edit
// itself; the spin's own position is never written anywhere.
class CDealEntryDlg::CQuantitySpin : public gui::CSpinButtonCtrl
{
public:
    CQuantitySpin(CDealEntryDlg& dialog) : gui::CSpinButtonCtrl(&dialog), m_dialog(dialog) {}

protected:
    int OnDeltaPos(int, int delta) override
    {
        m_dialog.OnQuantitySpin(delta);
        return 1;
    }

private:
    CDealEntryDlg& m_dialog;
};

bool CDealEntryDlg::IsDoubleConfirmDisabled(const COrdoSession& session)
{
    bool any = false;
    for (const auto& [id, other] : session.GetCollection().GetSessions())
    {
        if (!other || !other->IsConnected())
            continue;
        any = true;
        if (!other->GetSessionTradingDB().HasUserRight(UserRightDisableDoubleConfirm, 2))
            return false;
    }
    // A session that is not (or no longer) connected decides for itself.
    return any || session.GetSessionTradingDB().HasUserRight(UserRightDisableDoubleConfirm, 2);
}

bool CDealEntryDlg::NeedsBroker(const COrdoSession& session, const CInstLocator& locator)
{
    const ISessionTradingDB& database = session.GetSessionTradingDB();
    if ((database.GetServerFlags() & kServerBrokers) == 0 ||
        !database.HasInstrumentPermission(locator, kBrokerChoicePermission))
        return false;
    switch (database.GetCompanyType())
    {
    case ISessionTradingDB::CompanyTrader:
    case ISessionTradingDB::CompanyTraderReadOnly:
        return true;
    case ISessionTradingDB::CompanyBroker:
    case ISessionTradingDB::CompanySystemAdministrator:
        return session.GetTradingDB().CountUsersWithCompanyRights() > 1;
    default:
        return false;
    }
}

bool CDealEntryDlg::IsValidBrokerId(int32_t id) noexcept { return id > 0 || id == -10 || id == -11; }

CDealEntryDlg::CDealEntryDlg(CDealORDOActioner& executor, COrdoSession& session, uint32_t templateId, int armFlag,
                             QWidget* parent)
    : gui::CDialog(templateId, parent), m_executor(executor), m_session(session),
      m_locator(executor.GetCandidates().empty() ? CInstLocator() : executor.GetCandidates().front()->GetInstLocator()),
      m_targetSide(executor.GetTargetSide()), m_tradeMode(executor.GetTradeMode()), m_armFlag(armFlag),
      m_access(this)
{
    if (!executor.GetChosen().empty())
        m_locator = executor.GetChosen().front().first->GetInstLocator();
    m_notifier = std::make_unique<CWndOrdoNotifier>(session.GetCollection(), session.GetConnectorId().Get(), this);
    if (IFavouritesAccount* favourites = FavouritesOf(session))
        m_favouriteAccounts.Load(*favourites);
}

CDealEntryDlg::~CDealEntryDlg() = default;

bool CDealEntryDlg::IsBrokerUser() const noexcept { return m_session.IsBrokerUser(); }

bool CDealEntryDlg::NeedsBroker() const { return m_needsBroker; }

const CClientTradingDB& CDealEntryDlg::Database() const { return m_session.GetTradingDB(); }

std::wstring CDealEntryDlg::Alias(int field) const
{
    return m_session.GetSessionTradingDB().GetInstrumentAlias(m_locator.GetInstrumentId(), field);
}

std::wstring CDealEntryDlg::GetErrorText() const
{
    return m_error ? gui::GetWindowTextOf(GetDlgItem(kErrorId)) : std::wstring();
}

QComboBox* CDealEntryDlg::Combo(int id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

void CDealEntryDlg::EnableControl(int id, bool enable)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enable);
}

bool CDealEntryDlg::IsConfirmChecked() const { return gui::IsDlgButtonChecked(this, kConfirmId) == 1; }

void CDealEntryDlg::SetConfirmChecked(bool checked) { gui::CheckDlgButton(this, kConfirmId, checked ? 1 : 0); }

std::wstring CDealEntryDlg::PriceText(const CPrice& shownValue) const
{
    std::wstring text;
    Database().FormatPrice(m_locator, shownValue, text, 1);
    return text;
}

std::wstring CDealEntryDlg::QuantityText(const CQuantity& quantity) const
{
    std::wstring text;
    Database().FormatQuantity(m_locator, quantity.numerator(), quantity.denominator(), text, true);
    return text;
}

// Dialog set-up.

bool CDealEntryDlg::OnInitDialog()
{
    SubclassDlgItem(kDealListId, m_dealList);
    SubclassDlgItem(kOwnOrdersId, m_ownOrders);
    auto* edit = new CDoubleEditWnd(0, 0, 4, 0, CDoubleEdit::kDefaultBound, this);
    if (SubclassDlgItem(kQuantityId, *edit))
    {
        m_quantity = edit;
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] {
            if (m_filling)
                return;
            // A change disarms, unless the dialog opened armed (then the
            // quantity stays editable while armed).
            if (m_armed && !m_armFlag)
            {
                SetConfirmChecked(false);
                SetConfirmState(false);
            }
            OnQuantityChanged();
        });
    }
    else
        delete edit;
    auto* spin = new CQuantitySpin(*this);
    if (SubclassDlgItem(kSpinId, *spin))
    {
        spin->SetRange32(0, kSpinMaximum);
        m_spin = spin;
    }
    else
        delete spin;
    gui::CDialog::OnInitDialog();
    m_doubleConfirmDisabled = IsDoubleConfirmDisabled(m_session);
    m_needsBroker = NeedsBroker(m_session, m_locator);

    DrawServerLogo(m_session, this, kLogoId, m_logo);
    SetUpTexts();
    if (IsQuantityMode())
        SetUpDealListColumns();
    else
        SetUpDetailsColumns();
    InitQuantityEdit();
    FillOwnOrders();
    SetConfirmState(false);

    Guarded([this] {
        UpdateForQuantity(true);
        return true;
    });
    InitParties();
    const bool accounts = Database().CanUseTradingAccounts();
    if (QWidget* label = GetDlgItem(kAccountLabelId))
        label->setVisible(accounts);
    if (QWidget* combo = GetDlgItem(kAccountId))
        combo->setVisible(accounts);
    FillAccountCombo();
    if (m_armFlag)
        Arm();
    if (IsQuantityMode())
        for (int column = 2; column < m_dealList.GetHeaderItemCount(); ++column)
        {
            m_dealList.SetColumnWidth(column, gui::LVSCW_AUTOSIZE_USEHEADER);
            m_dealList.SetColumnWidth(column, static_cast<int>(m_dealList.GetColumnWidth(column) * 1.3));
        }
    LayoutGroups();
    if (m_doubleConfirmDisabled)
    {
        EnableControl(kConfirmId, false);
        EnableControl(gui::IDOK, !m_error);
    }
    CFramePersister::RestoreDialogPosition(CFramePersister::OfMainWindow(), *this);
    if ((m_doubleConfirmDisabled || General().GetInitFocusDealQuantity()) && m_quantity)
    {
        m_quantity->setFocus();
        m_quantity->selectAll();
    }
    return true;
}

void CDealEntryDlg::SetUpTexts()
{
    std::wstring name;
    const CInstCollection& instruments = m_session.GetSessionTradingDB().GetInstCollection();
    if (instruments.GetLocatorDisplayName(m_locator, m_session.GetServerTime(), name))
        SetWindowText(L"Deal " + Alias(IsQuantityMode() ? AliasQuantity : AliasOrder) + L" - " + name);
    const bool clientDealVolume =
        IsQuantityMode() &&
        Database().GetInstrumentProperties().GetOwnTree().HasPropertyFlags(m_locator, PropertyFlags::ALLOW_CLIENT_DEALVOL);
    if (QWidget* box = GetDlgItem(kSeparateDealsId))
        box->setVisible(clientDealVolume);
    gui::SetWindowTextOf(GetDlgItem(gui::IDOK), Alias(m_targetSide == 1 ? AliasSell : AliasBuy));
    gui::SetWindowTextOf(GetDlgItem(kQuantityLabelId), L"Total " + Alias(AliasQuantity) + L" To Deal:");
    gui::SetWindowTextOf(GetDlgItem(kPriceLabelId),
                         IsQuantityMode() ? L"Approx. " + Alias(AliasPrice) + L":" : Alias(AliasPrice) + L":");
    const int32_t compatibility = General().GetPriceEntryCompatability();
    if (compatibility == 0 || compatibility == 2)
    {
        QWidget* ok = GetDlgItem(gui::IDOK);
        QWidget* cancel = GetDlgItem(gui::IDCANCEL);
        if (ok && cancel)
        {
            const QRect okPlace = ok->geometry();
            ok->setGeometry(cancel->geometry());
            cancel->setGeometry(okPlace);
        }
    }
}

void CDealEntryDlg::SetUpDealListColumns()
{
    m_dealList.SetExtendedStyle(m_dealList.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    const auto add = [this](const std::wstring& title, int width, int format) {
        gui::LVCOLUMN column;
        column.mask = gui::LVCF_TEXT | gui::LVCF_WIDTH | gui::LVCF_FMT;
        column.text = title;
        column.cx = width;
        column.fmt = format;
        m_dealList.InsertColumn(column);
    };
    add(Alias(AliasBrokerCompany), 60, gui::LVCFMT_RIGHT);
    add(Alias(AliasTraderCompany), 60, gui::LVCFMT_RIGHT);
    add(Alias(m_targetSide == 1 ? AliasBid : AliasAsk), 90, gui::LVCFMT_RIGHT);
    add(Alias(AliasQuantity), 90, gui::LVCFMT_RIGHT);
    add(L"Total " + Alias(AliasQuantity), 90, gui::LVCFMT_RIGHT);
    if ((m_session.GetSessionTradingDB().GetServerFlags() & kDealServerGateways) != 0)
        add(L"Foreign ID", 90, gui::LVCFMT_LEFT);
}

void CDealEntryDlg::SetUpDetailsColumns()
{
    m_dealList.SetExtendedStyle(m_dealList.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_GRIDLINES);
    gui::LVCOLUMN column;
    column.mask = gui::LVCF_TEXT | gui::LVCF_WIDTH;
    column.text = L"Field Name ";
    column.cx = 100;
    m_dealList.InsertColumn(column);
    column.text = L"Data";
    column.cx = 200;
    m_dealList.InsertColumn(column);
}

void CDealEntryDlg::InitQuantityEdit()
{
    if (!m_quantity)
        return;
    const InstrumentProperties::CDisplayFormat format =
        Database().GetInstrumentProperties().GetOwnTree().GetQuantityDisplayFormat(m_locator);
    const CQuantity total = m_executor.GetTotalChosenQuantity();
    CDoubleEdit& edit = m_quantity->GetEdit();
    m_filling = true;
    edit.SetDecimals(format.minDecimals, format.maxDecimals);
    m_filling = false;
    edit.SetMultiplierKeys(General().GetEnableLargeVolumeEntryShortcuts());
    SetQuantityText(total);
}

void CDealEntryDlg::SetQuantityText(const CQuantity& quantity)
{
    if (!m_quantity)
        return;
    m_filling = true;
    m_quantity->GetEdit().SetValue(quantity.ToDouble());
    m_quantity->GetEdit().UpdateText();
    m_filling = false;
}

void CDealEntryDlg::InitParties()
{
    const COrdoSession& session = m_session;
    if (IsBrokerUser())
    {
        auto* companies = Combo(kCompanyId);
        auto* traders = Combo(kTraderComboId);
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kTraderListId));
        if (!companies || !traders || !list)
            return;
        if (m_needsBroker)
        {
            const IFavouritesAccount* favourites = FavouritesOf(session);
            const CFavouriteBroker* brokers = favourites ? GetFavouriteBrokers(*favourites) : nullptr;
            m_brokerCompanyId = brokers ? brokers->GetBroker(m_locator) : 0;
            m_selection = std::make_unique<CBrokerTraderSelectionUI>(Database(), *companies, *traders, *list,
                                                                    m_locator, *this, m_brokerCompanyId,
                                                                    &FillDealBrokerList);
        }
        else
        {
            m_brokerCompanyId = session.GetUserCompanyId();
            m_selection = std::make_unique<CCompanyTraderSelectionUI>(Database(), nullptr, *companies, *traders,
                                                                     *list, *this);
        }
        m_selection->Select(CUserId(session.GetCompanyInFocus(), session.GetTraderInFocus().UserId()));
        OnPartyChanged();
        return;
    }
    if (m_needsBroker)
    {
        if (QWidget* label = GetDlgItem(kBrokerLabelId))
            label->show();
        if (QWidget* combo = GetDlgItem(kBrokerId))
            combo->show();
        InitBrokerCombo();
        ValidateBroker();
        return;
    }
    if ((m_session.GetSessionTradingDB().GetServerFlags() & kDealServerGateways) == 0)
        for (const auto& [id, company] : Database().GetCompanies())
            if (company && (company->GetFlags() & kDefaultBrokerCompanyFlag) != 0)
            {
                m_brokerCompanyId = id;
                break;
            }
    if (QWidget* label = GetDlgItem(kBrokerLabelId))
        label->hide();
    if (QWidget* combo = GetDlgItem(kBrokerId))
        combo->hide();
}

void CDealEntryDlg::InitBrokerCombo()
{
    QComboBox* combo = Combo(kBrokerId);
    if (!combo)
        return;
    combo->clear();
    for (const CDealBrokerCompany& broker : ListDealBrokerCompanies(Database(), m_locator))
        combo->addItem(QString::fromStdWString(broker.name), broker.id);
    int selected = -1;
    if (combo->count() == 1)
        selected = 0;
    else if (const IFavouritesAccount* favourites = FavouritesOf(m_session))
    {
        // The favourite broker of the session (the one chosen last), found
        // by its name; else the broker recorded for the instrument.
        if (const CFavouriteBroker* brokers = GetFavouriteBrokers(*favourites);
            brokers && IsValidBrokerId(brokers->GetDefaultBroker()))
        {
            const int32_t favourite = brokers->GetDefaultBroker();
            const QString name = QString::fromStdWString(Database().GetCompanyName(favourite));
            for (int row = 0; row < combo->count(); ++row)
                if (!name.isEmpty() && combo->itemText(row) == name &&
                    (selected < 0 || combo->itemData(row).toInt() == favourite))
                    selected = row;
        }
        if (selected < 0)
            if (const CFavouriteBroker* brokers = GetFavouriteBrokers(*favourites))
            {
                const int32_t recorded = brokers->GetBroker(m_locator);
                if (IsValidBrokerId(recorded))
                    selected = combo->findData(recorded);
            }
    }
    combo->setCurrentIndex(selected);
    m_brokerCompanyId = selected >= 0 ? combo->itemData(selected).toInt() : 0;
}

void CDealEntryDlg::FillAccountCombo()
{
    QComboBox* combo = Combo(kAccountId);
    if (!combo || !Database().CanUseTradingAccounts())
        return;
    const int32_t selected = combo->currentIndex() >= 0 ? combo->currentData().toInt() : -2;
    FillTradingAccountCombo(m_selection.get(), Database(), *combo, m_favouriteAccounts, selected);
}

void CDealEntryDlg::LayoutGroups()
{
    CControlGroupArranger arranger(*this);
    arranger.SetExtraSize(5, 5);
    arranger.SetBorderX(5);
    arranger.SetBorderY(5);
    const auto addAll = [&arranger](const auto& ids, uint32_t key) {
        for (int id : ids)
            arranger.AddControl(static_cast<uint32_t>(id), key);
    };
    addAll(kGroupLogo, 0);
    arranger.AddControl(kSeparateDealsId, 1);
    addAll(kGroupParties, 2);
    addAll(kGroupOwnOrders, 3);
    arranger.AddControl(kConfirmId, 4);
    addAll(kGroupButtons, 5);
    const QWidget* separate = GetDlgItem(kSeparateDealsId);
    const bool clientDealVolume = IsQuantityMode() && separate && !separate->isHidden();
    arranger.ShowGroup(1, clientDealVolume);
    arranger.PlaceGroupAtOrigin(0);
    if (clientDealVolume)
    {
        arranger.PlaceGroupBelow(1, 0);
        arranger.PlaceGroupBelow(2, 1);
        arranger.PlaceGroupAtEdge(CControlGroupArranger::Right, 1);
    }
    else
        arranger.PlaceGroupBelow(2, 0);
    arranger.PlaceGroupBelow(3, 2);
    if (m_doubleConfirmDisabled)
    {
        arranger.ShowGroup(4, false);
        arranger.PlaceGroupBelow(5, 3);
    }
    else
    {
        arranger.PlaceGroupBelow(4, 3);
        arranger.PlaceGroupBelow(5, 4);
        arranger.PlaceGroupAtEdge(CControlGroupArranger::Right, 4);
    }
    arranger.FitDialog();
}

// The lists.

void CDealEntryDlg::FillDealList()
{
    m_dealList.DeleteAllItems();
    const CClientTradingDB& database = Database();
    const bool gateways = (m_session.GetSessionTradingDB().GetServerFlags() & kDealServerGateways) != 0;
    std::wstring unit;
    database.GetInstCollection().GetUnitCode(m_locator, unit);
    const CDealORDOActioner::CDeals& chosen = m_executor.GetChosen();
    auto cursor = chosen.begin();
    int row = 0;
    for (const auto& candidate : m_executor.GetCandidates())
    {
        const CZQRecord& price = *candidate;
        const int item = m_dealList.InsertItem(row++, IsValidBrokerId(price.GetBrokerCompanyId())
                                                         ? database.GetCompanyCode(price.GetBrokerCompanyId())
                                                         : std::wstring());
        m_dealList.SetItemText(item, 1,
                               IsValidBrokerId(price.GetCompanyId()) ? database.GetCompanyCode(price.GetCompanyId())
                                                                     : std::wstring());
        m_dealList.SetItemText(item, 2, PriceText(price.GetPriceValue()));
        m_dealList.SetItemText(item, 3,
                               QuantityText(price.GetQuantity()) + (price.IsAllOrNone() ? L" [All]" : L"") + L" " +
                                   unit);
        if (cursor != chosen.end() && cursor->first == &price)
        {
            m_dealList.SetItemText(item, 4, QuantityText(cursor->second) + L" " + unit);
            ++cursor;
        }
        std::wstring foreign;
        if (gateways && database.HasOstraString(price.GetBrokerCompanyId(), price.GetInstLocator(), foreign))
            m_dealList.SetItemText(item, 5, foreign);
    }
}

void CDealEntryDlg::FillOrderDetails()
{
    m_dealList.DeleteAllItems();
    const CDealORDOActioner::CDeals& chosen = m_executor.GetChosen();
    if (chosen.empty())
        return;
    const CZQRecord& price = *chosen.front().first;
    const CClientTradingDB& database = Database();
    int row = 0;
    const auto append = [this, &row](const std::wstring& name, const std::wstring& data) {
        const int item = m_dealList.InsertItem(row++, name);
        m_dealList.SetItemText(item, 1, data);
    };
    if (IsValidBrokerId(price.GetBrokerCompanyId()))
        append(Alias(AliasBrokerCompany), database.GetCompanyCode(price.GetBrokerCompanyId()));
    if (COrdoSession::IsValidUserId(price.GetPriceOwnerId()))
    {
        append(Alias(AliasTraderCompany), database.GetCompanyCode(price.GetCompanyId()));
        append(Alias(AliasTraderName), database.GetUserName(price.GetPriceOwnerId()));
    }
    append(Alias(AliasBid) + L"/" + Alias(AliasAsk), Alias(m_targetSide == 1 ? AliasBid : AliasAsk));
    append(Alias(AliasPrice), PriceText(price.GetPriceValue()));
    std::wstring unit;
    database.GetInstCollection().GetUnitCode(m_locator, unit);
    append(Alias(AliasQuantity),
           QuantityText(chosen.front().second) + L" " + unit + (price.IsAllOrNone() ? L" [All]" : L""));
    std::wstring foreign;
    if ((m_session.GetSessionTradingDB().GetServerFlags() & kDealServerGateways) != 0 &&
        database.HasOstraString(price.GetBrokerCompanyId(), price.GetInstLocator(), foreign))
        append(database.GetCompanyCode(price.GetBrokerCompanyId()), foreign);
    // The instrument's attributes of the first display group, then those of
    // group 100, with the price's values for its side.
    const PrcFmt::CDataTypeDefCollection& formats =
        database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(m_locator);
    const PrcFmt::CAttribValsCollection& values = price.GetAttributeValues();
    const size_t entries = std::min(formats.GetFormatCount(), values.GetEntryCount());
    for (int32_t group : {0, 100})
        for (size_t entry = 0; entry < entries; ++entry)
        {
            const CDataTypeDefContainer& format = formats.GetFormat(entry);
            for (size_t slot = 0; slot < format.GetDefinitionCount(); ++slot)
            {
                const CDataTypeDef* definition = format.GetDefinition(slot);
                if (!definition || definition->AuxCode != group)
                    continue;
                std::wstring text;
                int32_t kind = 0;
                if (definition->GetValueText(values.GetEntry(entry).values, slot, price.GetSide(), text, kind))
                    append(definition->Label, text);
            }
        }
    m_dealList.SetColumnWidth(0, gui::LVSCW_AUTOSIZE);
    m_dealList.SetColumnWidth(1, gui::LVSCW_AUTOSIZE_USEHEADER);
}

void CDealEntryDlg::RefreshDealList()
{
    const int horizontal = m_dealList.horizontalScrollBar()->value();
    const int vertical = m_dealList.verticalScrollBar()->value();
    m_dealList.SetRedraw(false);
    if (IsQuantityMode())
        FillDealList();
    else
        FillOrderDetails();
    m_dealList.SetRedraw(true);
    m_dealList.horizontalScrollBar()->setValue(horizontal);
    m_dealList.verticalScrollBar()->setValue(vertical);
}

void CDealEntryDlg::FillOwnOrders()
{
    m_filling = true;
    m_ownOrders.ResetContent();
    const CClientTradingDB& database = Database();
    std::wstring unit;
    database.GetInstCollection().GetUnitCode(m_locator, unit);
    m_ownKeys.clear();
    for (const auto& own : m_executor.GetOwnPrices())
    {
        const CZQRecord& price = *own;
        const std::wstring line = database.GetCompanyCode(price.GetCompanyId()) + L"  " +
                                  PriceText(price.GetPriceValue()) + L" " +
                                  Alias(price.GetSide() == 1 ? AliasBid : AliasAsk) + L", " +
                                  QuantityText(price.GetQuantity()) + L" " + unit;
        if (m_ownOrders.AddItem(line, static_cast<intptr_t>(m_ownKeys.size()), 0))
            m_ownKeys.push_back(OwnOrderKey(price));
    }
    m_filling = false;
}

const CDealEntryDlg::CWithheld::value_type* CDealEntryDlg::GetOwnOrderKey(int row) const
{
    if (row < 0 || row >= m_ownOrders.GetCount())
        return nullptr;
    const intptr_t index = m_ownOrders.GetItemData(row);
    return index >= 0 && static_cast<size_t>(index) < m_ownKeys.size() ? &m_ownKeys[static_cast<size_t>(index)]
                                                                         : nullptr;
}

std::map<CDealEntryDlg::CWithheld::value_type, const CZQRecord*> CDealEntryDlg::OwnOrdersByKey() const
{
    std::map<CWithheld::value_type, const CZQRecord*> byKey;
    for (const auto& own : m_executor.GetOwnPrices())
        if (own)
            byKey.emplace(OwnOrderKey(*own), own.get());
    return byKey;
}

void CDealEntryDlg::RefreshOwnOrderChecks()
{
    m_filling = true;
    const auto prices = OwnOrdersByKey();
    for (int index = 0; index < m_ownOrders.GetCount(); ++index)
    {
        const auto* key = GetOwnOrderKey(index);
        const auto found = key ? prices.find(*key) : prices.end();
        if (found == prices.end())
            continue;
        if (m_executor.MustWithhold(*found->second))
        {
            m_ownOrders.Enable(index, false);
            m_ownOrders.SetCheck(index, 1);
            continue;
        }
        m_ownOrders.Enable(index, true);
        m_ownOrders.SetCheck(index, m_withheld.count(*key) ? 1 : 0);
    }
    m_filling = false;
}

void CDealEntryDlg::OnOwnOrderCheck()
{
    for (int index = 0; index < m_ownOrders.GetCount(); ++index)
    {
        const auto* key = GetOwnOrderKey(index);
        if (!key || !m_ownOrders.IsEnabled(index))
            continue;
        if (m_ownOrders.GetCheck(index) == 1)
            m_withheld.insert(*key);
        else
            m_withheld.erase(*key);
    }
}

void CDealEntryDlg::CollectWithholdList()
{
    // The executor's own orders as it holds them now: one it no longer
    // holds is withheld by nobody.
    const auto prices = OwnOrdersByKey();
    for (int index = 0; index < m_ownOrders.GetCount(); ++index)
        if (m_ownOrders.GetCheck(index) == 1)
            if (const auto* key = GetOwnOrderKey(index))
                if (const auto found = prices.find(*key); found != prices.end())
                    m_executor.AddToWithholdList(*found->second);
}

// The quantity.

CDealEntryDlg::CQuantity CDealEntryDlg::ReadQuantity() const
{
    if (!m_quantity)
        return CQuantity(0);
    const InstrumentProperties::CDisplayFormat format =
        Database().GetInstrumentProperties().GetOwnTree().GetQuantityDisplayFormat(m_locator);
    try
    {
        return Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CQuantityTag>(
            m_quantity->GetEdit().GetValue(), format.maxDecimals);
    }
    catch (const std::exception&)
    {
        return CQuantity(0);
    }
}

bool CDealEntryDlg::OnQuantityChanged()
{
    bool set = false;
    CPrice average;
    if (m_quantity && !m_quantity->text().isEmpty())
        Guarded([&] {
            set = m_executor.SetQuantity(ReadQuantity(), average);
            return true;
        });
    if (set)
    {
        RefreshDealList();
        ShowPrice();
        RefreshOwnOrderChecks();
        if (m_executor.IsPartyAllowed())
            ClearError();
        else
            ShowError(kPartyError);
        return true;
    }
    ShowError(m_executor.IsPartyAllowed() ? L"Error: Invalid " + Alias(AliasQuantity) + L" Selected" : kPartyError);
    return false;
}

bool CDealEntryDlg::OnQuantitySpin(int delta)
{
    const int direction = delta > 0 ? 1 : -1;
    CPrice average;
    CQuantity next;
    bool stepped = false;
    Guarded([&] {
        stepped = m_executor.StepQuantity(ReadQuantity(), direction, average, next);
        return true;
    });
    if (!stepped)
        return false;
    SetQuantityText(next);
    OnQuantityChanged();
    return true;
}

bool CDealEntryDlg::UpdateForQuantity(bool redrawList)
{
    CPrice average;
    const bool set = m_executor.SetQuantity(ReadQuantity(), average);
    if (redrawList)
        RefreshDealList();
    RefreshOwnOrderChecks();
    ShowPrice();
    return set;
}

void CDealEntryDlg::ShowPrice()
{
    CPrice average = m_executor.GetAveragePrice();
    if (m_targetSide == 1)
        average = -average;
    gui::SetWindowTextOf(GetDlgItem(kPriceId), PriceText(average));
}

// Parties.

void CDealEntryDlg::OnPartyChanged()
{
    ClearError();
    int32_t company = m_session.GetCompanyInFocus();
    int32_t trader = m_session.GetTraderInFocus().UserId();
    if (m_selection)
    {
        std::wstring message;
        if (!m_selection->Validate(company, trader, message))
        {
            ShowError(L"Error: " + message);
            return;
        }
    }
    bool refreshed = false;
    if (!Guarded([&] {
            refreshed = m_executor.Refresh(company, trader);
            return true;
        }))
        return;
    if (refreshed)
    {
        const bool dealt = Refresh(IsQuantityMode());
        if (!m_executor.IsPartyAllowed())
            ShowError(kPartyError);
        else if (!dealt || m_executor.GetChosen().empty())
            ShowError(L"Error: Invalid " + Alias(AliasQuantity) + L" Selected");
        else
            ValidateBroker();
        return;
    }
    RefreshDealList();
    FillOwnOrders();
    ShowError(kPartyError);
}

bool CDealEntryDlg::Refresh(bool redrawList)
{
    FillOwnOrders();
    SetConfirmChecked(false);
    SetConfirmState(false);
    return UpdateForQuantity(redrawList);
}

bool CDealEntryDlg::ValidateBroker()
{
    if (!m_needsBroker)
        return true;
    if (IsBrokerUser())
        if (auto* brokers = dynamic_cast<CBrokerTraderSelectionUI*>(m_selection.get()))
            m_brokerCompanyId = brokers->GetBrokerId();
    if (!IsValidBrokerId(m_brokerCompanyId))
    {
        ShowError(kBrokerMissingError);
        return false;
    }
    ClearError();
    return true;
}

// Confirmation.

void CDealEntryDlg::OnConfirmClicked()
{
    if (IsConfirmChecked())
    {
        if (!OnQuantityChanged() || !m_executor.IsPartyAllowed())
        {
            // Never armed without a dealable quantity, nor for a company or
            // trader the user may not act for.
            SetConfirmChecked(false);
            SetConfirmState(false);
        }
        else
        {
            if (auto* brokers = dynamic_cast<CBrokerTraderSelectionUI*>(m_selection.get()); brokers && m_needsBroker)
                m_brokerCompanyId = brokers->GetBrokerId();
            std::wstring message;
            int32_t company = 0;
            int32_t trader = 0;
            if (m_needsBroker && !IsValidBrokerId(m_brokerCompanyId))
            {
                ShowError(std::wstring(L"Error: ") + L"Invalid broker selected");
                SetConfirmChecked(false);
            }
            else if (IsBrokerUser() && m_selection && !m_selection->Validate(company, trader, message))
            {
                ShowError(L"Error: " + message);
                SetConfirmChecked(false);
            }
            else
                SetConfirmState(true);
        }
    }
    else
        SetConfirmState(false);
    if (!focusWidget() || !isAncestorOf(focusWidget()))
        if (QWidget* cancel = GetDlgItem(gui::IDCANCEL))
            cancel->setFocus();
}

void CDealEntryDlg::Arm()
{
    if (m_doubleConfirmDisabled)
        return;
    SetConfirmChecked(true);
    OnConfirmClicked();
    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(gui::IDOK));
    if (ok && ok->isEnabled())
        ok->setDefault(true);
}

void CDealEntryDlg::SetConfirmState(bool armed)
{
    m_armed = armed;
    const bool d = m_doubleConfirmDisabled;
    EnableControl(gui::IDOK, (d || armed) && !m_error);
    const bool free = d || !armed;
    EnableControl(kDealListId, free);
    EnableControl(kSeparateDealsId, free);
    EnableControl(kOwnOrdersId, free);
    EnableControl(kBrokerId, free);
    EnableControl(kAccountId, free);
    if (m_selection)
        m_selection->EnableControls(free);
    const bool quantity = d || !armed || m_armFlag != 0;
    bool forceAllOrNone = false;
    if (!IsQuantityMode() && !m_executor.GetChosen().empty())
        forceAllOrNone = Database().GetInstrumentProperties().GetOwnTree().HasPropertyFlags(
                             m_locator, PropertyFlags::FORCE_ALL_OR_NONE) &&
                         m_executor.GetChosen().front().first->IsAllOrNone();
    EnableControl(kQuantityId, quantity && !forceAllOrNone);
    EnableControl(kSpinId, quantity);
}

void CDealEntryDlg::ShowError(const std::wstring& text)
{
    m_error = true;
    if (QWidget* error = GetDlgItem(kErrorId))
    {
        gui::SetWindowTextOf(error, text);
        error->show();
    }
    EnableControl(m_doubleConfirmDisabled ? gui::IDOK : kConfirmId, false);
}

void CDealEntryDlg::ClearError()
{
    m_error = false;
    if (QWidget* error = GetDlgItem(kErrorId))
        error->hide();
    if (m_doubleConfirmDisabled)
        EnableControl(gui::IDOK, true);
    else
        EnableControl(kConfirmId, true);
}

void CDealEntryDlg::ShowChooserRefusal(const std::wstring& text)
{
    platform::MessageBox(text, L"Error", platform::MB_OK | platform::MB_ICONERROR, this);
}

template <typename Step> bool CDealEntryDlg::Guarded(Step step)
{
    try
    {
        return step();
    }
    catch (const CBestDealChooser::XRefused& refused)
    {
        ShowChooserRefusal(GetExceptionMessage(refused));
    }
    catch (const CBestDealChooser::XInvalidStep& invalid)
    {
        ShowChooserRefusal(GetExceptionMessage(invalid));
    }
    return false;
}

// Commands.

bool CDealEntryDlg::OnCommand(int id, int code)
{
    switch (id)
    {
    case kConfirmId:
        if (code == gui::BN_CLICKED)
            OnConfirmClicked();
        return true;
    case kOwnOrdersId:
        if (code == gui::CLBN_CHKCHANGE && !m_filling)
            OnOwnOrderCheck();
        return true;
    case kBrokerId:
        if (code == gui::CBN_SELCHANGE)
            if (QComboBox* combo = Combo(kBrokerId); combo && combo->currentIndex() >= 0)
            {
                m_brokerCompanyId = combo->currentData().toInt();
                ValidateBroker();
            }
        return true;
    case kAccountId:
        if (code == gui::CBN_SELCHANGE)
            if (QComboBox* combo = Combo(kAccountId))
                SelectAccountFromCombo(*combo, m_favouriteAccounts,
                                       HoldCompanyTradingAccounts(m_selection.get(), Database()), Database());
        return true;
    case kCompanyId:
        if (!m_selection)
            return true;
        if (code == gui::CBN_SELCHANGE)
        {
            m_selection->OnCompanyChanged(true);
            OnPartyChanged();
            FillAccountCombo();
        }
        else if (code == gui::CBN_EDITCHANGE && m_selection->OnCompanyChanged(false))
            OnPartyChanged();
        return true;
    case kTraderComboId:
        if (!m_selection)
            return true;
        if (code == gui::CBN_SELCHANGE)
        {
            m_selection->FillFavourites();
            OnPartyChanged();
            FillAccountCombo();
        }
        else if (code == gui::CBN_EDITCHANGE && m_selection->IsTraderValid())
        {
            OnPartyChanged();
            m_selection->FillFavourites();
        }
        return true;
    case kTraderListId:
        if (code == gui::LBN_SELCHANGE && m_selection && !m_filling && m_selection->OnFavouriteChosen())
        {
            OnPartyChanged();
            FillAccountCombo();
        }
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

bool CDealEntryDlg::Validate()
{
    if (m_needsBroker)
    {
        if (auto* brokers = dynamic_cast<CBrokerTraderSelectionUI*>(m_selection.get()))
            m_brokerCompanyId = brokers->GetBrokerId();
        if (!IsValidBrokerId(m_brokerCompanyId))
        {
            platform::MessageBox(L"Please select a Broker", L"Error", platform::MB_OK | platform::MB_ICONERROR, this);
            return false;
        }
    }
    else if ((m_session.GetSessionTradingDB().GetServerFlags() & kServerBrokers) != 0 && !IsBrokerUser())
    {
        const std::vector<CDealBrokerCompany> brokers = ListDealBrokerCompanies(Database(), m_locator);
        if (brokers.size() == 1)
            m_brokerCompanyId = brokers.front().id;
    }
    if (Database().CanUseTradingAccounts())
        if (QComboBox* combo = Combo(kAccountId); combo && combo->currentIndex() >= 0)
            m_executor.SetTradingAccountId(std::max(combo->currentData().toInt(), 0));
    m_executor.SetBrokerCompanyId(m_brokerCompanyId);
    CollectWithholdList();
    return true;
}

void CDealEntryDlg::OnOK()
{
    if (m_doubleConfirmDisabled)
    {
        SetConfirmChecked(true);
        OnConfirmClicked();
        if (!IsConfirmChecked())
            return;
    }
    else if (!m_armed)
        return;
    int result = CDealORDOActioner::ExecuteFailedRefreshed;
    if (Validate())
    {
        if (Database().GetInstrumentProperties().GetOwnTree().HasPropertyFlags(
                m_locator, PropertyFlags::USE_HQ_DEAL_VOLUME_ALGORITHM))
            m_executor.SetWantedQuantity(ReadQuantity());
        const bool separate = gui::IsDlgButtonChecked(this, kSeparateDealsId) == 1;
        // A trade the server refused chooses the prices again; where that
        // fails too, the prices are chosen again below.
        Guarded([&] {
            result = m_executor.Execute(separate, this);
            return true;
        });
    }
    // The account may have gone while a box of the trade was up: nothing of
    // its session is listed again, chosen again or remembered.
    if (m_session.IsRetired())
    {
        if (result != CDealORDOActioner::ExecuteTraded)
            platform::MessageBox(COrdoSession::kDisconnectedText, L"", platform::MB_OK | platform::MB_ICONERROR, this);
        EndDialog(result == CDealORDOActioner::ExecuteTraded ? gui::IDOK : gui::IDCANCEL);
        return;
    }
    if (result == CDealORDOActioner::ExecuteTraded)
    {
        if (m_needsBroker)
            if (IFavouritesAccount* favourites = FavouritesOf(m_session))
                if (CFavouriteBroker* brokers = GetFavouriteBrokers(*favourites))
                {
                    brokers->SetBroker(m_locator, m_brokerCompanyId);
                    brokers->Save(*favourites);
                }
        EndDialog(gui::IDOK);
        return;
    }
    if (result == CDealORDOActioner::ExecuteFailed)
    {
        // The trade failed and nothing can be chosen again: the launcher
        // must not report success.
        EndDialog(gui::IDCANCEL);
        return;
    }
    if (QWidget* confirm = GetDlgItem(kConfirmId))
        confirm->setFocus();
    SetConfirmChecked(false);
    bool refreshed = false;
    Guarded([&] {
        refreshed = Refresh(true);
        return true;
    });
    if (!refreshed)
    {
        if (!m_executor.GetCandidates().empty() || !m_executor.GetChosen().empty())
        {
            ShowError(L"Error: Invalid " + Alias(AliasQuantity) + L" Selected");
            if (m_quantity)
                m_quantity->setFocus();
        }
        else
            ShowError(kPartyError);
    }
}

void CDealEntryDlg::OnDestroy()
{
    CFramePersister::SaveDialogPosition(CFramePersister::OfMainWindow(), *this);
}

// Persistence.

void CDealEntryDlg::Save(CPersistableDetails& details)
{
    platform::WINDOWPLACEMENT placement;
    if (m_access.GetWindowPlacement(placement))
        details.SetWindowPlacement(L"Pos", placement);
    if (!IsQuantityMode())
        return;
    for (int column = 0; column < m_dealList.GetHeaderItemCount(); ++column)
    {
        gui::LVCOLUMN header;
        header.mask = gui::LVCF_TEXT;
        if (!m_dealList.GetColumn(column, header) || header.text.empty())
            continue;
        const int32_t width = m_dealList.GetColumnWidth(column);
        details.SetBinary(header.text, &width, sizeof(width));
    }
}

void CDealEntryDlg::Load(const CPersistableDetails& details)
{
    std::vector<uint8_t> bytes;
    platform::WINDOWPLACEMENT placement;
    if (details.GetBytes(L"Pos", bytes) && bytes.size() == platform::kWindowPlacementSize &&
        details.GetWindowPlacement(L"Pos", placement))
        move(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
    if (!IsQuantityMode())
        return;
    for (int column = 0; column < m_dealList.GetHeaderItemCount(); ++column)
    {
        gui::LVCOLUMN header;
        header.mask = gui::LVCF_TEXT;
        if (!m_dealList.GetColumn(column, header) || header.text.empty())
            continue;
        int32_t width = 0;
        int32_t size = sizeof(width);
        if (details.GetBinary(header.text, &width, size) && size == sizeof(width))
            m_dealList.SetColumnWidth(column, width);
    }
}
