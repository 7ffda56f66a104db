#include "trading/priceentry/PriceEntryDlg.h"

#include "app/accounts/CompanyTraderSelectionUI.h"
#include "app/accounts/FavouriteAccountsDlg.h"
#include "app/shell/SessionWindows.h"
#include "grid/objects/ZentryPrice.h"
#include "grid/workbook/KXSpinButtonCtrl.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtText.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "platform/windowing/Prompter.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/FieldSelector.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/AttribValsCollection.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/ExpiryDurations.h"
#include "settings/GeneralSettings.h"
#include "settings/KBShortcutMapper.h"
#include "settings/KeyCombination.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "settings/PersistableDetails.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/dialogs/AttributesUI.h"
#include "ui/dialogs/PriceEntryDlgSupport.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/edits/ExpiryAdaptor.h"
#include "ui/edits/PriceEdit.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/edits/PriceFieldCheck.h"
#include "ui/hover/HoverKeypad.h"
#include "ui/hover/PDTSSpinButtonCtrl.h"
#include "trading/dealentry/DealEntryBrokers.h"
#include "pricefmt/DefaultAttributeValues.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "trading/priceentry/SettlementPriceLookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include "session/ServerSessionAccount.h"
#include "settings/WorkspaceServices.h"

using Zentry::ServerConnection::COrdoSession;
using CPrice = CZQRecord::CPrice;

namespace
{
using C = CPriceEntryController;

// Which attribute fields a pane of a side shows: never a private field,
// always a common one, else those of the pane's side. A shown field answers
// the side whose value its row edits: the common value of a common field,
// else the pane's side (the buyer's for a two-way pane).
class CEntryAttribSelector : public PrcFmt::CFieldSelector
{
public:
    explicit CEntryAttribSelector(int side) : m_side(side) {}
    uint8_t Select(const CDataTypeDef& definition) const override
    {
        if ((definition.Flags & CDataTypeDef::FlagPrivate) != 0)
            return 0;
        if (definition.IsCommon())
            return PrcFmt::SideCommon;
        const int32_t code = definition.GetCounterparty();
        if (m_side == 1 || m_side == 3)
            return (code & CounterpartyBuyer) != 0 ? PrcFmt::SideBuyer : 0;
        return (code & CounterpartySeller) != 0 ? PrcFmt::SideSeller : 0;
    }

private:
    int m_side;
};

QComboBox* EntryCombo(const QWidget* dialog, int id)
{
    return qobject_cast<QComboBox*>(gui::FindDlgItem(dialog, id));
}

QAbstractButton* EntryButton(const QWidget* dialog, int id)
{
    return qobject_cast<QAbstractButton*>(gui::FindDlgItem(dialog, id));
}

void FillEntryCombo(QComboBox* combo, const std::vector<C::CChoice>& choices, int index)
{
    if (!combo)
        return;
    combo->clear();
    for (const C::CChoice& choice : choices)
        combo->addItem(gui::ToQString(choice.text), choice.data);
    combo->setCurrentIndex(index);
}

// Sections and their controls (display mode 0 unless given).
struct CSectionControl
{
    int section;
    int id;
    int mode = 0;
};
const CSectionControl kEntrySectionControls[] = {
    {C::SectionLogo, CPriceEntryDlg::kLogo},
    {C::SectionKeypad, CPriceEntryDlg::kKeypadPlace, 1},
    {C::SectionSingleSide, CPriceEntryDlg::kFirstRadio},
    {C::SectionSingleSide, CPriceEntryDlg::kSecondRadio},
    {C::SectionSingleSide, CPriceEntryDlg::kPriceLabel},
    {C::SectionSingleSide, CPriceEntryDlg::kPriceEdit},
    {C::SectionSingleSide, CPriceEntryDlg::kPriceSpin},
    {C::SectionSingleSide, CPriceEntryDlg::kQuantityLabel},
    {C::SectionSingleSide, CPriceEntryDlg::kQuantityEdit},
    {C::SectionSingleSide, CPriceEntryDlg::kQuantitySpin},
    {C::SectionTwoWay, CPriceEntryDlg::kTwoWayTitle},
    {C::SectionTwoWay, CPriceEntryDlg::kSideCombo},
    {C::SectionTwoWay, CPriceEntryDlg::kTwoWayPriceEdit},
    {C::SectionTwoWay, CPriceEntryDlg::kTwoWayPriceSpin},
    {C::SectionTwoWay, CPriceEntryDlg::kSpreadLabel},
    {C::SectionTwoWay, CPriceEntryDlg::kSpreadEdit},
    {C::SectionTwoWay, CPriceEntryDlg::kSpreadSpin},
    {C::SectionTwoWay, CPriceEntryDlg::kTwoWayQuantityLabel},
    {C::SectionTwoWay, CPriceEntryDlg::kTwoWayQuantityEdit},
    {C::SectionTwoWay, CPriceEntryDlg::kTwoWayQuantitySpin},
    {C::SectionQuantityFirst, CPriceEntryDlg::kSwapFirstRadio},
    {C::SectionQuantityFirst, CPriceEntryDlg::kSwapSecondRadio},
    {C::SectionQuantityFirst, CPriceEntryDlg::kSwapQuantityLabel},
    {C::SectionQuantityFirst, CPriceEntryDlg::kSwapQuantityEdit},
    {C::SectionQuantityFirst, CPriceEntryDlg::kSwapQuantitySpin},
    {C::SectionQuantityFirst, CPriceEntryDlg::kSwapPriceLabel},
    {C::SectionQuantityFirst, CPriceEntryDlg::kSwapPriceEdit},
    {C::SectionQuantityFirst, CPriceEntryDlg::kSwapPriceSpin},
    {C::SectionPriceDetails, CPriceEntryDlg::kDetailsFrame},
    {C::SectionPriceDetails, CPriceEntryDlg::kStatusLabel},
    {C::SectionPriceDetails, CPriceEntryDlg::kStatusCombo},
    {C::SectionPriceDetails, CPriceEntryDlg::kAllOrNone},
    {C::SectionPriceDetails, CPriceEntryDlg::kExpiryTypeLabel},
    {C::SectionPriceDetails, CPriceEntryDlg::kExpiryTypeCombo},
    {C::SectionPriceDetails, CPriceEntryDlg::kExpiryLabel, 2},
    {C::SectionPriceDetails, CPriceEntryDlg::kExpiryTime, 2},
    {C::SectionPriceDetails, CPriceEntryDlg::kDurations, 2},
    {C::SectionPriceDetails, CPriceEntryDlg::kGoodForSession, 2},
    {C::SectionHiddenQuantity, CPriceEntryDlg::kHiddenFrame},
    {C::SectionHiddenQuantity, CPriceEntryDlg::kHiddenCheck},
    {C::SectionHiddenQuantity, CPriceEntryDlg::kHiddenLabel},
    {C::SectionHiddenQuantity, CPriceEntryDlg::kHiddenEdit},
    {C::SectionHiddenQuantity, CPriceEntryDlg::kHiddenSpin},
    {C::SectionHiddenQuantity, CPriceEntryDlg::kDeltaLabel},
    {C::SectionHiddenQuantity, CPriceEntryDlg::kDeltaEdit},
    {C::SectionHiddenQuantity, CPriceEntryDlg::kDeltaSpin},
    {C::SectionCompanyTrader, CPriceEntryDlg::kCompanyLabel},
    {C::SectionCompanyTrader, CPriceEntryDlg::kCompanyCombo},
    {C::SectionCompanyTrader, CPriceEntryDlg::kTraderLabel},
    {C::SectionCompanyTrader, CPriceEntryDlg::kTraderCombo},
    {C::SectionCompanyTrader, CPriceEntryDlg::kBrokerTraderList, 1},
    {C::SectionBroker, CPriceEntryDlg::kBrokerLabel},
    {C::SectionBroker, CPriceEntryDlg::kBrokerList},
    {C::SectionTradingAccount, CPriceEntryDlg::kAccountFrame},
    {C::SectionTradingAccount, CPriceEntryDlg::kAccountLabel},
    {C::SectionTradingAccount, CPriceEntryDlg::kAccountCombo},
    {C::SectionButtons, gui::IDOK},
    {C::SectionButtons, gui::IDCANCEL},
    {C::SectionActivation, CPriceEntryDlg::kActivationFrame},
    {C::SectionActivation, CPriceEntryDlg::kActivationLabel},
    {C::SectionActivation, CPriceEntryDlg::kActivationEdit},
    {C::SectionActivation, CPriceEntryDlg::kActivationSpin},
    {C::SectionSettlement, CPriceEntryDlg::kSettlementFrame},
    {C::SectionSettlement, CPriceEntryDlg::kSettlementLabel},
    {C::SectionSettlement, CPriceEntryDlg::kSettlementEdit},
};
}

// The attributes that go with a settlement lookup: those of the pane of the
// side chosen.
class CPriceEntryDlg::CPaneAttributes : public CSettlementPriceLookup::IAttributeSource
{
public:
    explicit CPaneAttributes(const CPriceEntryDlg& dialog) : m_dialog(dialog) {}
    bool ReadValues(PrcFmt::CAttribValsCollection& values) const override
    {
        values = m_dialog.m_controller.GetRecord().GetAttributeValues();
        return !m_dialog.m_currentPane || m_dialog.m_currentPane->ReadSettlementAttributes(values);
    }

private:
    const CPriceEntryDlg& m_dialog;
};

// The dialog's sections, attribute panes and settlement lookup as its
// support operations reach them.
class CPriceEntryDlg::CSupportParts : public ICollapsibleSections, public ISettlementPriceQuery
{
public:
    explicit CSupportParts(CPriceEntryDlg& dialog) : m_dialog(dialog) {}

    bool AddControlToSection(int controlId, int section, uint32_t flag) override
    {
        return m_dialog.AddControl(controlId, section, static_cast<int>(flag));
    }
    bool AddControlToSection(platform::IWindow* window, int section, uint32_t flag) override
    {
        QWidget* widget = gui::WidgetOf(window);
        return widget && m_dialog.AddControl(widget, section, static_cast<int>(flag));
    }
    bool RemoveControlFromSection(int controlId, int section) override
    {
        return m_dialog.RemoveControl(controlId, section);
    }
    bool RemoveControlFromSection(platform::IWindow* window, int section) override
    {
        QWidget* widget = gui::WidgetOf(window);
        return widget && m_dialog.RemoveControl(widget, section);
    }

    bool IsEnabled() const override { return m_dialog.m_lookup && m_dialog.m_lookup->IsEnabled(); }
    void RunPending() override { m_dialog.m_lookup->PriceLeft(); }
    void RunBoth() override { m_dialog.m_lookup->SettlementLeft(); }
    void ScheduleFromSettlement() override { m_dialog.m_lookup->SettlementChanged(); }

private:
    CPriceEntryDlg& m_dialog;
};

// One of the two attribute panes (first side, second side).
class CPriceEntryDlg::CSupportPane : public IAttributesPane
{
public:
    CSupportPane(CPriceEntryDlg& dialog, int pane) : m_dialog(dialog), m_pane(pane) {}

    platform::IWindow* GetPaneWindow() const override
    {
        const auto& pane = m_dialog.m_panes[m_pane];
        return pane ? gui::WindowOf(pane->GetPane()) : nullptr;
    }
    platform::IWindow* GetSaveAsDefaultsButton() const override
    {
        const auto& pane = m_dialog.m_panes[m_pane];
        return pane ? gui::WindowOf(pane->GetSaveAsDefaultsButton()) : nullptr;
    }
    void Destroy() override
    {
        if (m_dialog.m_currentPane == m_dialog.m_panes[m_pane].get())
            m_dialog.m_currentPane = nullptr;
        m_dialog.m_panes[m_pane].reset();
    }

private:
    CPriceEntryDlg& m_dialog;
    int m_pane;
};

CPriceEntryDlg::CPriceEntryDlg(int32_t mode, CZentryPrice& price, const CGeneralSettings& settings,
                               const PriceEntryStart& start, QWidget* parent, const CPriceColourSettings* colours,
                               CColourings colourings)
    : CCollapsibleLayoutDlg(kTemplateId, parent), m_controller(mode, price, settings, start, colours),
      m_settings(settings), m_colourings(colourings), m_supportParts(std::make_unique<CSupportParts>(*this)),
      m_firstPane(std::make_unique<CSupportPane>(*this, 0)), m_secondPane(std::make_unique<CSupportPane>(*this, 1)),
      m_support(std::make_unique<CPriceEntryDlgSupport>(*m_supportParts, *m_firstPane, *m_secondPane,
                                                        *m_supportParts,
                                                        std::array<int, 3>{kTermsFrame, kTermsPlace, kBlankLabel}))
{
    // The dialog goes with its session.
    COrdoSession& session = m_controller.GetSession();
    m_notifier = std::make_unique<CWndOrdoNotifier>(session.GetCollection(), session.GetConnectorId().Get(), this);
    if (const auto* favourites = dynamic_cast<const IFavouritesAccount*>(&session.GetAccount()))
        m_favouriteAccounts.Load(*favourites);
}

CPriceEntryDlg::~CPriceEntryDlg() = default;

int CPriceEntryDlg::EntrySection() const
{
    const auto& sections = m_controller.GetSections();
    if (sections[C::SectionTwoWay])
        return C::SectionTwoWay;
    if (sections[C::SectionQuantityFirst])
        return C::SectionQuantityFirst;
    return C::SectionSingleSide;
}

int CPriceEntryDlg::GetFirstRadioId() const
{
    return EntrySection() == C::SectionQuantityFirst ? kSwapFirstRadio : kFirstRadio;
}

int CPriceEntryDlg::GetSecondRadioId() const
{
    return EntrySection() == C::SectionQuantityFirst ? kSwapSecondRadio : kSecondRadio;
}

CNumEditWnd* CPriceEntryDlg::MakePriceEdit(int id, int spinId, ESpin spinKind)
{
    const InstrumentProperties::CRecord& properties =
        m_controller.GetSession().GetTradingDB().GetInstrumentProperties().GetTree(m_controller.GetRoutingBroker())
            .GetRecord(m_controller.GetRecord().GetInstLocator());
    std::unique_ptr<CNumEditWnd> made = CreatePriceEdit(properties);
    if (!made)
        made = std::make_unique<CDoubleEditWnd>(0, 0, properties.PriceDisplayFormat.maxDecimals, -1000000000.0,
                                                1000000000.0);
    made->GetNumEdit().SetRange(-1000000000.0, 1000000000.0);
    if (!SubclassDlgItem(id, *made))
        return nullptr;
    CNumEditWnd* edit = made.release();
    edit->setParent(this);
    // Prices move by the instrument's tick rules, band by band; the hidden
    // price delta by its plain tick.
    gui::CSpinButtonCtrl* spin = nullptr;
    const double minimum = properties.FirstPriceBounds[0].ToDouble();
    const double maximum = properties.FirstPriceBounds[1].ToDouble();
    if (spinKind == ESpin::Tick)
        spin = new CKXSpinButtonCtrl(&edit->GetNumEdit(), minimum, maximum, properties.PriceTick.ToDouble(), this);
    else
    {
        auto* stepping = new CPDTSSpinButtonCtrl(&edit->GetNumEdit(), &properties.PriceStepping, minimum, maximum, this);
        stepping->SetStepping(properties.PriceStepping, minimum, maximum);
        stepping->SetKeepSelection(spinKind == ESpin::SteppingKeepingSelection);
        spin = stepping;
    }
    if (SubclassDlgItem(spinId, *spin))
        spin->SetBuddy(edit);
    else
    {
        delete spin;
        spin = nullptr;
    }
    m_priceEdits.push_back({edit, spin});
    return edit;
}

CDoubleEditWnd* CPriceEntryDlg::MakeNumberEdit(int id, int spinId, int decimals)
{
    auto* edit = new CDoubleEditWnd(0, 0, decimals, 0, 1000000000.0, this);
    if (!SubclassDlgItem(id, *edit))
    {
        delete edit;
        return nullptr;
    }
    edit->setText(QString());
    if (spinId)
    {
        auto* spin = new CKXSpinButtonCtrl(&edit->GetEdit(), 0, 1000000000.0, 1, this);
        if (SubclassDlgItem(spinId, *spin))
            spin->SetBuddy(edit);
        else
            delete spin;
    }
    return edit;
}

void CPriceEntryDlg::SetQuantityLimits(const InstrumentProperties::CRecord& properties)
{
    // The quantity spins within the instrument's quantity limits and both
    // quantities step by its increment; the large-volume keys type zeros.
    const double increment = properties.QuantityIncrement.ToDouble();
    const int quantitySpin = EntrySection() == C::SectionTwoWay          ? kTwoWayQuantitySpin
                             : EntrySection() == C::SectionQuantityFirst ? kSwapQuantitySpin
                                                                         : kQuantitySpin;
    if (auto* spin = dynamic_cast<CKXSpinButtonCtrl*>(GetDlgItem(quantitySpin)))
        spin->SetRange(properties.MinQuantity.ToDouble(), properties.MaxQuantity.ToDouble(), increment);
    if (auto* spin = dynamic_cast<CKXSpinButtonCtrl*>(GetDlgItem(kHiddenSpin)))
        spin->SetRange(0, 1000000000.0, increment);
    const bool shortcuts = m_settings.GetEnableLargeVolumeEntryShortcuts();
    for (CNumEditWnd* edit : {m_quantityEdit, m_hiddenEdit})
        if (auto* decimal = dynamic_cast<CDoubleEditWnd*>(edit))
            decimal->GetEdit().SetMultiplierKeys(shortcuts);
}

bool CPriceEntryDlg::OnInitDialog()
{
    SetSuppressInvalidation(true);
    m_controller.Initialise();
    const auto& sections = m_controller.GetSections();
    CZQRecord& record = m_controller.GetRecord();
    COrdoSession& session = m_controller.GetSession();
    const CInstLocator& instrument = record.GetInstLocator();
    const auto& properties =
        session.GetTradingDB().GetInstrumentProperties().GetTree(m_controller.GetRoutingBroker()).GetRecord(
            instrument);

    // The edits of the layout in use.
    const int entry = EntrySection();
    if (entry == C::SectionTwoWay)
    {
        m_priceEdit = MakePriceEdit(kTwoWayPriceEdit, kTwoWayPriceSpin, ESpin::SteppingKeepingSelection);
        m_spreadEdit = MakePriceEdit(kSpreadEdit, kSpreadSpin, ESpin::Stepping);
        m_quantityEdit = MakeNumberEdit(kTwoWayQuantityEdit, kTwoWayQuantitySpin,
                                        properties.QuantityDisplayFormat.maxDecimals);
    }
    else if (entry == C::SectionQuantityFirst)
    {
        m_priceEdit = MakePriceEdit(kSwapPriceEdit, kSwapPriceSpin, ESpin::SteppingKeepingSelection);
        m_quantityEdit =
            MakeNumberEdit(kSwapQuantityEdit, kSwapQuantitySpin, properties.QuantityDisplayFormat.maxDecimals);
    }
    else
    {
        m_priceEdit = MakePriceEdit(kPriceEdit, kPriceSpin, ESpin::SteppingKeepingSelection);
        m_quantityEdit = MakeNumberEdit(kQuantityEdit, kQuantitySpin, properties.QuantityDisplayFormat.maxDecimals);
    }
    m_activationEdit = MakePriceEdit(kActivationEdit, kActivationSpin, ESpin::SteppingKeepingSelection);
    m_settlementEdit = MakeNumberEdit(kSettlementEdit, 0, properties.SettlementPriceDisplayFormat.maxDecimals);
    m_hiddenEdit = MakeNumberEdit(kHiddenEdit, kHiddenSpin, properties.QuantityDisplayFormat.maxDecimals);
    m_deltaEdit = MakePriceEdit(kDeltaEdit, kDeltaSpin, ESpin::Tick);
    SetQuantityLimits(properties);
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(17);
    big.setBold(true);
    for (CNumEditWnd* edit : {m_priceEdit, m_spreadEdit, m_activationEdit})
        if (edit)
            edit->setFont(big);
    auto* expiry = new gui::CDateTimeCtrl(this);
    if (SubclassDlgItem(kExpiryTime, *expiry))
    {
        // The control takes its format and its range from an adaptor: a
        // time of day, or a date and time, after the start of the server's
        // day.
        m_expiryTime = expiry;
        m_expiryAdaptor = CreateExpiryAdaptor(*expiry, m_controller.Form().absoluteExpiry ? 1 : 0);
        m_expiryAdaptor->Setup(GetMinimumExpiryDuration(), GetMaximumExpiryDuration(), kExpirySetupSeconds,
                               m_controller.GetExpiryBase(), true);
    }
    else
        delete expiry;

    // Labels in the instrument's own words.
    const auto label = [this](int id, const std::wstring& text) {
        if (QWidget* control = GetDlgItem(id))
            gui::SetWindowTextOf(control, text);
    };
    std::wstring unit = L" (" + session.GetTradingDB().GetInstCollection().GetUnitCode(instrument) + L")";
    for (int id : {kQuantityLabel, kTwoWayQuantityLabel, kSwapQuantityLabel})
        label(id, m_controller.Alias(14) + unit);
    label(kExpiryTypeLabel, m_controller.Alias(41));
    label(kExpiryLabel, m_controller.Alias(40));
    label(kAllOrNone, m_controller.Alias(15));
    label(kSwapPriceLabel, m_controller.Alias(13));
    label(kPriceLabel, m_controller.Alias(13));
    label(kStatusLabel, m_controller.Alias(22));
    label(kHiddenLabel, m_controller.Alias(30));
    label(kHiddenCheck, m_controller.Alias(30));
    label(kDeltaLabel, m_controller.Alias(31));
    label(kAccountLabel, m_controller.Alias(71));
    label(kSettlementLabel, m_controller.Alias(72));
    label(kTwoWayTitle, L"Price Entry");
    label(kBlankLabel, L"Section blank until " + m_controller.Alias(0) + L"/" + m_controller.Alias(1) + L" selected");
    UpdateTitle();
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        gui::SetWindowTextOf(ok, m_controller.Form().okCaption);
    // The older button order puts Cancel first.
    const int32_t compatibility = m_settings.GetPriceEntryCompatability();
    if (compatibility == 0 || compatibility == 2)
        if (QWidget* ok = GetDlgItem(gui::IDOK))
            if (QWidget* cancel = GetDlgItem(gui::IDCANCEL))
            {
                const QRect okRect = ok->geometry();
                ok->setGeometry(cancel->geometry());
                cancel->setGeometry(okRect);
            }
    gui::CBitmap logo;
    DrawServerLogo(session, this, kLogo, logo);

    // The keypad sits at its placeholder.
    if (sections[C::SectionKeypad])
        if (QWidget* place = GetDlgItem(kKeypadPlace))
        {
            m_keypad = std::make_unique<CHoverKeypad>();
            if (m_keypad->Create(place->x(), place->y(), this))
            {
                m_keypad->m_minimum = properties.FirstPriceBounds[0].ToDouble();
                m_keypad->m_maximum = properties.FirstPriceBounds[1].ToDouble();
                m_keypad->m_stepping = properties.PriceStepping;
                for (CNumEditWnd* edit : {m_priceEdit, m_spreadEdit, m_activationEdit, m_deltaEdit})
                    if (edit)
                        m_keypad->AttachEdit(edit, true);
                for (CNumEditWnd* edit : {m_quantityEdit, m_settlementEdit, m_hiddenEdit})
                    if (edit)
                        m_keypad->AttachEdit(edit, false);
                m_keypad->SetTarget(m_priceEdit);
                // The range keys: each of the instrument's five levels, up and
                // down, in ticks when the stepping has bands.
                const bool bands = !properties.PriceStepping.GetBands().empty();
                const uint8_t places = properties.PriceDisplayFormat.maxDecimals;
                for (int level = 0; level < 5; ++level)
                    for (int row = 0; row < 2; ++row)
                    {
                        const int sign = row == 0 ? 1 : -1;
                        wchar_t text[64];
                        if (bands)
                            std::swprintf(text, 64, L"%+ix", sign * properties.PriceRangeTicks[level]);
                        else
                            std::swprintf(text, 64, L"%+.*f", static_cast<int>(places),
                                          sign * properties.PriceRangeLevels[level].ToDouble());
                        m_keypad->SetStepText(level, row, text);
                    }
                m_keypad->FitStepKeyFonts();
                place->resize(CHoverKeypad::kWidth, CHoverKeypad::kHeight);
            }
            else
                m_keypad.reset();
        }

    // The attribute panes share the placeholder. Building them may ask (a
    // message box), and a properties update handled in its loop rebuilds the
    // tree the properties were read from: they are read afresh after it.
    if (sections[C::SectionAdditionalTerms])
        BuildPanes({});
    const uint64_t propertyFlags = session.GetTradingDB()
                                       .GetInstrumentProperties()
                                       .GetTree(m_controller.GetRoutingBroker())
                                       .GetRecord(instrument)
                                       .PropertyFlags;

    // The status combo: coloured entries.
    if (QComboBox* status = EntryCombo(this, kStatusCombo))
        status->setMaxVisibleItems(12);

    RegisterSections();
    ShowForm();
    // An amended order shows the settlement price it carries, before the
    // lookup is bound, so showing it asks the server nothing.
    m_showing = true;
    ShowValue(m_settlementEdit, m_controller.Form().settlement);
    m_showing = false;
    InitialiseSelection();
    FillAccounts();
    SetGaps(2, 2);
    for (int section = 0; section < C::kSectionCount; ++section)
        ShowGroup(section, sections[static_cast<size_t>(section)]);
    ShowExpiryControls();
    if (!m_controller.ExpiryTimeApplies())
        PlaceGoodForSession();
    const bool hidden = (propertyFlags & C::kEnableHiddenQuantity) != 0;
    for (int id : {kHiddenCheck, kHiddenEdit, kHiddenSpin, kHiddenLabel, kDeltaEdit, kDeltaLabel, kDeltaSpin})
        if (QWidget* control = GetDlgItem(id); control && !hidden)
            control->setEnabled(false);
    int32_t engine = 0;
    if (session.GetEngineType(instrument, engine) && engine == C::kFifoEngine)
        for (int id : {kDeltaEdit, kDeltaLabel, kDeltaSpin})
            if (QWidget* control = GetDlgItem(id))
                control->hide();

    BindSettlementLookup();
    UpdateDeltaRange();
    ColourPriceEdit();
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, kPersistName);
    SetSuppressInvalidation(false);
    ArrangeAndRepaint();
    ApplyFocus();
    return false;
}

void ApplyDefaultedPaneValues(const PrcFmt::CDataTypeDefCollection& formats, PrcFmt::CAttribValsCollection& values,
                              const PrcFmt::CAttribValsCollection& defaulted,
                              const PrcFmt::CAttribValsCollection& recordValues, bool joining,
                              bool useDefaultsOnJoin, bool implied)
{
    if (joining && !useDefaultsOnJoin && !implied)
        return;
    PrcFmt::ReplaceAttributeValues(formats, values, defaulted, [](const CDataTypeDef*) { return true; });
    // Joining the market, the fields that are not copied keep the order's own.
    if (joining)
        PrcFmt::ReplaceAttributeValues(formats, values, recordValues, [](const CDataTypeDef* definition) {
            return definition && (definition->Flags & kAttributeNotCopiedOnJoin) != 0;
        });
}

void CPriceEntryDlg::BuildPanes(const std::array<std::optional<PrcFmt::CAttribValsCollection>, 2>& presets)
{
    QWidget* place = GetDlgItem(kTermsPlace);
    if (!place)
        return;
    COrdoSession& session = m_controller.GetSession();
    const CZQRecord& record = m_controller.GetRecord();
    const CInstLocator& instrument = record.GetInstLocator();
    // The formats are read afresh after the box below: a properties update
    // handled in its loop rebuilds the tree they live in.
    const CClientTradingDB::CPriceFormatsHandle held =
        session.GetTradingDB().HoldPriceFormats(m_controller.GetRoutingBroker(), instrument);
    int tallest = 0;
    const int32_t mode = m_controller.GetMode();
    CAttributesDefaults& defaults = CAttributesDefaults::Instance();
    for (int pane = 0; pane < 2; ++pane)
    {
        const int32_t side = pane + 1;
        // The record's own values for its side, fresh ones otherwise.
        const bool own = record.GetSide() == side;
        PrcFmt::CAttribValsCollection values = record.GetAttributeValues();
        if (!own || !held.Get()->IsCompatible(values))
            values = PrcFmt::MakeDefaultAttributeValues(*held.Get(), static_cast<uint8_t>(side));
        // The user's defaults, but never over an order's own terms when it is
        // amended.
        if (!(own && mode == PriceEditUpdate))
        {
            PrcFmt::CAttribValsCollection defaulted = mode == PriceEditAddFrom ? record.GetAttributeValues() : values;
            std::wstring message;
            if (!defaults.Apply(session, side, defaulted, message, 0) && !message.empty())
                platform::MessageBox(message, L"", platform::MB_OK | platform::MB_ICONWARNING, this);
            // The box's loop may have replaced the formats: the values made
            // for the old ones are made again for the new ones.
            if (!held.Get()->IsCompatible(values))
                values = PrcFmt::MakeDefaultAttributeValues(*held.Get(), static_cast<uint8_t>(side));
            ApplyDefaultedPaneValues(*held.Get(), values, defaulted, record.GetAttributeValues(),
                                     mode == PriceEditAddFrom, m_settings.GetUseUserDefaultsOnJoinTheMarket(),
                                     record.IsImplied());
        }
        const PrcFmt::CDataTypeDefCollection& formats = *held.Get();
        // A rebuild keeps what the pane held, where its formats still fit.
        if (presets[static_cast<size_t>(pane)])
            PrcFmt::ReplaceAttributeValues(formats, values, *presets[static_cast<size_t>(pane)],
                                           [](const CDataTypeDef*) { return true; });
        const QRect r = place->geometry();
        m_panes[pane] = std::make_unique<CAttributesUI>();
        if (!m_panes[pane]->Create(gui::RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, formats, values, this,
                                   CEntryAttribSelector(side), true, defaults.Query(session, instrument, side)))
            m_panes[pane].reset();
        else
            tallest = std::max(tallest, m_panes[pane]->GetHeight());
    }
    if (tallest > place->height())
    {
        place->resize(place->width(), tallest);
        if (QWidget* frame = GetDlgItem(kTermsFrame))
            frame->resize(frame->width(), place->y() - frame->y() + tallest + 8);
    }
}

void CPriceEntryDlg::RebuildPanes()
{
    if (!m_controller.GetSections()[C::SectionAdditionalTerms])
        return;
    // What both panes hold now is kept where the new formats still fit.
    std::array<std::optional<PrcFmt::CAttribValsCollection>, 2> kept;
    for (int pane = 0; pane < 2; ++pane)
        if (m_panes[pane])
        {
            PrcFmt::CAttribValsCollection values;
            std::wstring message;
            if (m_panes[pane]->ReadValues(values, message))
                kept[static_cast<size_t>(pane)] = std::move(values);
        }
    m_support->RemoveAttributeControlsFromSection();
    m_currentPane = nullptr;
    BuildPanes(kept);
    // The panes and their "Save As Defaults" boxes move with the section;
    // showing the section again shows them as the side needs.
    m_support->AddAttributeControlsToSection();
    ShowGroup(C::SectionAdditionalTerms, true);
}

void CPriceEntryDlg::RegisterSections()
{
    // Without good for day and good till date there is no expiry type to
    // choose: its label and combo stay hidden with the section open.
    const bool expiryType = m_controller.ExpiryTypeApplies();
    for (const CSectionControl& control : kEntrySectionControls)
        AddControl(control.id, control.section,
                   !expiryType && (control.id == kExpiryTypeLabel || control.id == kExpiryTypeCombo) ? 1 : control.mode);
    m_support->AddAttributeControlsToSection();
    if (m_keypad)
        AddControl(m_keypad.get(), C::SectionKeypad, 0);
    // The collapsible sections with their captions, the frame as anchor.
    const struct
    {
        int section;
        int frame;
        std::wstring title;
    } collapsible[] = {
        {C::SectionSettlement, kSettlementFrame, m_controller.Alias(72)},
        {C::SectionPriceDetails, kDetailsFrame, L"Price Details"},
        {C::SectionActivation, kActivationFrame, L"Activation Details"},
        {C::SectionAdditionalTerms, kTermsFrame, L"Additional terms"},
        {C::SectionHiddenQuantity, kHiddenFrame, m_controller.Alias(30)},
        {C::SectionTradingAccount, kAccountFrame, m_controller.Alias(71)},
    };
    QWidget* last = nullptr;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->focusPolicy() & Qt::TabFocus)
            last = child;
    for (const auto& entry : collapsible)
        SetGroupCollapsible(entry.section, true, entry.title, GetDlgItem(entry.frame), last);
    FitFrameToGroup(kDetailsFrame, C::SectionPriceDetails);
    FitFrameToGroup(kHiddenFrame, C::SectionHiddenQuantity);
}

void CPriceEntryDlg::ArrangeGroups()
{
    const auto& sections = m_controller.GetSections();
    const int entry = EntrySection();
    if (FindGroup(C::SectionKeypad) && IsGroupVisible(C::SectionKeypad))
    {
        PlaceGroupAtOrigin(C::SectionLogo);
        PlaceGroupBelow(C::SectionKeypad, C::SectionLogo);
        PlaceGroupRightOf(entry, C::SectionKeypad);
        AlignGroup(SideTop, entry, C::SectionLogo);
    }
    else
    {
        PlaceGroupAtOrigin(C::SectionLogo);
        PlaceGroupBelow(entry, C::SectionLogo);
    }
    int last = entry;
    for (const int section : {C::SectionSettlement, C::SectionPriceDetails, C::SectionActivation,
                              C::SectionAdditionalTerms, C::SectionHiddenQuantity, C::SectionTradingAccount,
                              C::SectionBroker})
        if (sections[static_cast<size_t>(section)] && IsGroupVisible(section))
        {
            PlaceGroupBelow(section, last);
            last = section;
        }
    if (sections[C::SectionCompanyTrader] && IsGroupVisible(C::SectionCompanyTrader))
    {
        PlaceGroupRightOf(C::SectionCompanyTrader, entry);
        last = C::SectionCompanyTrader;
    }

    // The buttons: bottom right of the outermost sections, or below the last
    // placed one when that overlaps.
    const bool suppressed = IsInvalidationSuppressed();
    SetSuppressInvalidation(true);
    QWidget* ok = GetDlgItem(gui::IDOK);
    QWidget* cancel = GetDlgItem(gui::IDCANCEL);
    const QRect okBefore = ok ? ok->geometry() : QRect();
    const QRect cancelBefore = cancel ? cancel->geometry() : QRect();
    const auto placeButtons = [&] {
        AlignToOutermostGroup(SideBottom, C::SectionButtons);
        AlignToOutermostGroup(SideRight, C::SectionButtons);
        if (GroupOverlapsOthers(C::SectionButtons))
        {
            PlaceGroupBelow(C::SectionButtons, last);
            AlignToOutermostGroup(SideRight, C::SectionButtons);
        }
    };
    placeButtons();
    if (!suppressed && ok && cancel && (ok->geometry() != okBefore || cancel->geometry() != cancelBefore))
    {
        ok->setGeometry(okBefore);
        cancel->setGeometry(cancelBefore);
        SetSuppressInvalidation(false);
        placeButtons();
    }
    SetSuppressInvalidation(suppressed);

    RefreshAttributes();
    ShowExpiryControls();

    // The dialog takes the size of its visible sections.
    SetOriginFromControl(kLogo);
    QRect all;
    bool first = true;
    for (const auto& group : m_groups)
        if (group->IsVisible() && !group->GetControls().empty())
        {
            all = first ? group->GetRect() : all.united(group->GetRect());
            first = false;
        }
    if (!first)
        setFixedSize(m_horizontalGap + 2 * m_originX + all.width(), m_verticalGap + 2 * m_originY + all.height());
}

void CPriceEntryDlg::ShowExpiryControls()
{
    // The section's own layout leaves these to the dialog: shown while the
    // price details are, by the flags of every broker the order may go to;
    // the durations only for an expiry counted from the start of the day.
    const bool expanded = FindGroup(C::SectionPriceDetails) && IsGroupVisible(C::SectionPriceDetails) &&
                          !IsGroupCollapsed(C::SectionPriceDetails);
    const bool time = expanded && m_controller.ExpiryTimeApplies();
    for (int id : {kExpiryLabel, kExpiryTime})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(time);
    if (QWidget* durations = GetDlgItem(kDurations))
        durations->setVisible(time && m_controller.Form().durationsShown);
    const auto& properties = m_controller.GetSession().GetTradingDB().GetInstrumentProperties()
                                 .GetTree(m_controller.GetRoutingBroker())
                                 .GetRecord(m_controller.GetRecord().GetInstLocator());
    if (QWidget* check = GetDlgItem(kGoodForSession))
        check->setVisible(expanded && (properties.PropertyFlags & C::kAllowGoodForSession) != 0);
}

void CPriceEntryDlg::RefreshAttributes()
{
    for (auto& pane : m_panes)
        if (pane)
        {
            pane->Show(false);
            pane->ShowSaveAsDefaults(false);
        }
    const PriceEntrySide side = m_controller.GetSideSelection();
    m_currentPane = side == EntrySideSecond ? m_panes[1].get() : (side == EntrySideNone ? nullptr : m_panes[0].get());
    if (!FindGroup(C::SectionAdditionalTerms) || !IsGroupVisible(C::SectionAdditionalTerms) ||
        IsGroupCollapsed(C::SectionAdditionalTerms))
        return;
    QWidget* blank = GetDlgItem(kBlankLabel);
    const bool routing = m_controller.IsBrokerRoutingMode();
    const bool brokerSelected = m_controller.Form().brokerIndex >= 0;
    if (m_currentPane)
    {
        const bool show = !routing || brokerSelected;
        m_currentPane->Show(show);
        m_currentPane->ShowSaveAsDefaults(show);
        std::wstring text;
        if (m_currentPane->GetRowCount() == 0)
            text = L"No additional terms available";
        if (routing && !brokerSelected)
            text = L"No broker selected";
        if (blank)
        {
            gui::SetWindowTextOf(blank, text);
            blank->setVisible(!text.empty());
        }
    }
    else if (blank)
    {
        gui::SetWindowTextOf(blank, L"Section blank until " + m_controller.Alias(0) + L"/" + m_controller.Alias(1) +
                                        L" selected");
        blank->setVisible(true);
    }
}

// The form and the controls.

void CPriceEntryDlg::ShowValue(CNumEditWnd* edit, const std::optional<double>& value)
{
    if (!edit)
        return;
    if (value)
        edit->GetNumEdit().SetValue(*value);
    else
        edit->setText(QString());
}

std::optional<double> CPriceEntryDlg::ReadValue(CNumEditWnd* edit) const
{
    if (!edit || edit->text().trimmed().isEmpty())
        return std::nullopt;
    return edit->GetNumEdit().GetValue();
}

void CPriceEntryDlg::ShowForm()
{
    m_showing = true;
    const C::CForm& form = m_controller.Form();
    if (EntrySection() == C::SectionTwoWay)
        FillEntryCombo(EntryCombo(this, kSideCombo), form.sideChoices, form.sideIndex);
    else
    {
        if (QAbstractButton* first = EntryButton(this, GetFirstRadioId()))
        {
            first->setText(gui::ToQString(form.firstLabel));
            first->setAutoExclusive(false);
            first->setChecked(form.firstChecked);
        }
        if (QAbstractButton* second = EntryButton(this, GetSecondRadioId()))
        {
            second->setText(gui::ToQString(form.secondLabel));
            second->setAutoExclusive(false);
            second->setChecked(form.secondChecked);
        }
    }
    ShowValue(m_priceEdit, form.price);
    ShowValue(m_spreadEdit, form.spread);
    ShowValue(m_quantityEdit, form.quantity);
    ShowValue(m_activationEdit, form.activation);
    ShowValue(m_hiddenEdit, form.hiddenQuantity);
    ShowValue(m_deltaEdit, form.hiddenDelta);
    if (m_priceEdit)
        m_priceEdit->setEnabled(form.priceEnabled);
    if (m_settlementEdit)
        m_settlementEdit->setEnabled(form.priceEnabled);
    if (m_keypad)
        m_keypad->setEnabled(form.priceEnabled);
    if (m_spreadEdit)
        m_spreadEdit->setEnabled(form.spreadEnabled);
    if (QWidget* spin = GetDlgItem(kSpreadSpin))
        spin->setEnabled(form.spreadEnabled);

    if (QComboBox* status = EntryCombo(this, kStatusCombo))
    {
        status->clear();
        for (const C::CStatusEntry& entry : form.statuses)
        {
            status->addItem(gui::ToQString(entry.text), entry.data);
            if (entry.colour != 0)
                status->setItemData(status->count() - 1,
                                    QColor(entry.colour & 0xFF, (entry.colour >> 8) & 0xFF, (entry.colour >> 16) & 0xFF),
                                    Qt::ForegroundRole);
        }
        status->setCurrentIndex(form.statusIndex);
        status->setEnabled(form.statusEnabled);
    }
    if (QAbstractButton* aon = EntryButton(this, kAllOrNone))
    {
        aon->setChecked(form.allOrNone);
        aon->setEnabled(form.allOrNoneEnabled);
    }
    FillEntryCombo(EntryCombo(this, kExpiryTypeCombo), form.expiryTypes, form.expiryIndex);
    if (QWidget* combo = GetDlgItem(kExpiryTypeCombo))
        combo->setEnabled(form.expiryTypeEnabled);
    if (QWidget* label = GetDlgItem(kExpiryTypeLabel))
        label->setEnabled(form.expiryTypeEnabled);
    if (m_expiryTime && m_expiryAdaptor)
    {
        m_expiryTime->setEnabled(form.expiryTimeEnabled);
        // The control keeps to its range: a later moment shows its end.
        if (!form.absoluteExpiry)
            m_expiryAdaptor->SetDuration(form.expirySeconds);
        else if (form.expiryLocal.wYear != 0)
            m_expiryTime->SetTime(form.expiryLocal);
    }
    if (QWidget* label = GetDlgItem(kExpiryLabel))
        label->setEnabled(form.expiryTimeEnabled);
    if (QWidget* durations = GetDlgItem(kDurations))
        durations->setEnabled(form.durationsEnabled);
    if (QAbstractButton* session = EntryButton(this, kGoodForSession))
    {
        session->setText(gui::ToQString(form.goodForSessionText));
        session->setChecked(form.goodForSession);
    }
    for (int id : {kActivationEdit, kActivationSpin})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(form.activationEnabled);
    if (QAbstractButton* hidden = EntryButton(this, kHiddenCheck))
    {
        hidden->setChecked(form.hiddenChecked);
        hidden->setEnabled(form.hiddenCheckEnabled);
    }
    for (int id : {kHiddenEdit, kHiddenSpin, kHiddenLabel, kDeltaEdit, kDeltaSpin, kDeltaLabel})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(form.hiddenEditsEnabled);
    if (auto* brokers = qobject_cast<QListWidget*>(GetDlgItem(kBrokerList)))
    {
        brokers->clear();
        for (const C::CChoice& broker : form.brokers)
        {
            auto* item = new QListWidgetItem(gui::ToQString(broker.text), brokers);
            item->setData(Qt::UserRole, broker.data);
        }
        brokers->setCurrentRow(form.brokerIndex);
    }
    m_showing = false;
}

void CPriceEntryDlg::ReadForm()
{
    C::CForm& form = m_controller.Form();
    if (EntrySection() == C::SectionTwoWay)
    {
        if (QComboBox* sides = EntryCombo(this, kSideCombo))
            form.sideIndex = sides->currentIndex();
    }
    else
    {
        if (QAbstractButton* first = EntryButton(this, GetFirstRadioId()))
            form.firstChecked = first->isChecked();
        if (QAbstractButton* second = EntryButton(this, GetSecondRadioId()))
            form.secondChecked = second->isChecked();
    }
    form.price = ReadValue(m_priceEdit);
    form.spread = ReadValue(m_spreadEdit);
    form.quantity = ReadValue(m_quantityEdit);
    form.activation = ReadValue(m_activationEdit);
    form.hiddenQuantity = ReadValue(m_hiddenEdit);
    form.hiddenDelta = ReadValue(m_deltaEdit);
    if (QComboBox* status = EntryCombo(this, kStatusCombo))
        form.statusIndex = status->currentIndex();
    if (QAbstractButton* aon = EntryButton(this, kAllOrNone))
        form.allOrNone = aon->isChecked();
    if (QComboBox* expiry = EntryCombo(this, kExpiryTypeCombo))
        form.expiryIndex = expiry->currentIndex();
    if (m_expiryTime && m_expiryAdaptor)
    {
        SYSTEMTIME time{};
        if (!form.absoluteExpiry)
            form.expirySeconds = m_expiryAdaptor->GetDuration();
        else if (m_expiryTime->GetTime(time))
            form.expiryLocal = time;
    }
    if (QAbstractButton* session = EntryButton(this, kGoodForSession))
        form.goodForSession = session->isChecked();
    if (QAbstractButton* hidden = EntryButton(this, kHiddenCheck))
        form.hiddenChecked = hidden->isChecked();
    if (auto* brokers = qobject_cast<QListWidget*>(GetDlgItem(kBrokerList)))
        form.brokerIndex = brokers->currentRow();
    if (QComboBox* accounts = EntryCombo(this, kAccountCombo))
    {
        const int account = accounts->currentData().toInt();
        if (account > 0)
            form.account = account;
        else
            form.account.reset();
    }
}

void CPriceEntryDlg::TypeStartKey(CNumEditWnd& edit, wchar_t key)
{
    edit.setText(QString());
    edit.GetNumEdit().TypeKey(key);
}

void CPriceEntryDlg::setVisible(bool visible)
{
    CCollapsibleLayoutDlg::setVisible(visible);
    if (!visible || !m_startKey)
        return;
    const wchar_t key = *m_startKey;
    m_startKey.reset();
    if (m_startKeyEdit)
        TypeStartKey(*m_startKeyEdit, key);
    m_startKeyEdit = nullptr;
}

void CPriceEntryDlg::ApplyFocus()
{
    C::CForm& form = m_controller.Form();
    QWidget* target = nullptr;
    switch (form.focus)
    {
    case C::FocusPrice:
        target = m_priceEdit;
        break;
    case C::FocusSpread:
        target = m_spreadEdit;
        break;
    case C::FocusQuantity:
        target = m_quantityEdit;
        break;
    case C::FocusStatus:
        target = GetDlgItem(kStatusCombo);
        break;
    case C::FocusActivation:
        target = m_activationEdit;
        break;
    case C::FocusHiddenQuantity:
        target = m_hiddenEdit;
        break;
    case C::FocusHiddenDelta:
        target = m_deltaEdit;
        break;
    case C::FocusExpiry:
        target = GetDlgItem(kExpiryLabel);
        break;
    case C::FocusBroker:
        target = GetDlgItem(kBrokerList);
        break;
    case C::FocusCompany:
        target = GetDlgItem(kCompanyCombo);
        break;
    case C::FocusAccount:
        target = GetDlgItem(kAccountCombo);
        break;
    default:
        break;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    if (form.typed)
    {
        if (auto* edit = dynamic_cast<CNumEditWnd*>(target))
        {
            // Showing the dialog focuses the edit as a Tab would, which
            // selects its whole text: a key typed before that would be
            // replaced by the next one.
            if (isVisible())
                TypeStartKey(*edit, *form.typed);
            else
            {
                m_startKey = *form.typed;
                m_startKeyEdit = edit;
            }
        }
        form.typed.reset();
    }
    else if (auto* edit = dynamic_cast<CNumEditWnd*>(target))
        edit->selectAll();
}

void CPriceEntryDlg::AfterSideChange()
{
    RefreshAttributes();
    BindSettlementLookup();
    ColourPriceEdit();
}

bool CPriceEntryDlg::OnCommand(int id, int code)
{
    if (m_showing)
        return true;
    switch (id)
    {
    case kFirstRadio:
    case kSwapFirstRadio:
    case kSecondRadio:
    case kSwapSecondRadio:
        if (code != gui::BN_CLICKED)
            return true;
        {
            const bool first = id == kFirstRadio || id == kSwapFirstRadio;
            ReadForm();
            m_controller.SetSideSelection(first ? EntrySideFirst : EntrySideSecond);
            ShowForm();
            AfterSideChange();
        }
        return true;
    case kSideCombo:
        if (code == gui::CBN_SELCHANGE)
        {
            ReadForm();
            m_controller.SetSideSelection(m_controller.GetSideSelection());
            ShowForm();
            AfterSideChange();
        }
        return true;
    case kStatusCombo:
        if (code == gui::CBN_SELCHANGE)
        {
            ReadForm();
            m_controller.OnStatusChanged();
            ShowForm();
            ApplyFocus();
        }
        return true;
    case kExpiryTypeCombo:
        if (code == gui::CBN_SELCHANGE)
        {
            ReadForm();
            m_controller.OnExpiryTypeChanged();
            ShowForm();
        }
        return true;
    case kAllOrNone:
        ReadForm();
        m_controller.OnAllOrNoneClicked();
        return true;
    case kHiddenCheck:
        ReadForm();
        m_controller.OnHiddenClicked();
        ShowForm();
        UpdateDeltaRange();
        return true;
    case kBrokerList:
        if (code == gui::LBN_SELCHANGE)
        {
            const bool hadRow = m_controller.Form().brokerIndex >= 0;
            ReadForm();
            // Whether the record's terms fit the chosen broker's formats.
            bool compatible = true;
            const C::CForm& form = m_controller.Form();
            if (form.brokerIndex >= 0 && form.brokerIndex < static_cast<int>(form.brokers.size()))
            {
                const CZQRecord& record = m_controller.GetRecord();
                compatible = m_controller.GetSession()
                                 .GetTradingDB()
                                 .GetInstrumentProperties()
                                 .GetTree(form.brokers[static_cast<size_t>(form.brokerIndex)].data)
                                 .GetPriceFormats(record.GetInstLocator())
                                 .IsCompatible(record.GetAttributeValues());
            }
            const int32_t before = m_controller.GetRoutingBroker();
            m_controller.OnBrokerChanged(this);
            if (!compatible || !hadRow)
                RebuildPanes();
            if (m_controller.IsGatewayMode() && m_controller.GetRoutingBroker() != before)
                RefreshBrokerFormats();
            ShowForm();
            RefreshAttributes();
            UpdateTitle();
        }
        return true;
    case kCompanyCombo:
        if (!m_selection)
            return true;
        if (code == gui::CBN_SELCHANGE)
        {
            m_selection->OnCompanyChanged(true);
            m_selection->RefreshTraders();
            FillAccounts();
        }
        else if (code == gui::CBN_EDITCHANGE && m_selection->OnCompanyChanged(false))
        {
            m_selection->RefreshTraders();
            FillAccounts();
        }
        return true;
    case kTraderCombo:
        if (m_selection && (code == gui::CBN_SELCHANGE || code == gui::CBN_EDITCHANGE))
        {
            m_selection->RefreshTraders();
            FillAccounts();
        }
        return true;
    case kBrokerTraderList:
        if (m_selection && code == gui::LBN_SELCHANGE && m_selection->OnFavouriteChosen())
            FillAccounts();
        return true;
    case kAccountCombo:
        if (code == gui::CBN_SELCHANGE)
            if (QComboBox* combo = EntryCombo(this, kAccountCombo))
                SelectAccountFromCombo(*combo, m_favouriteAccounts,
                                       HoldCompanyTradingAccounts(m_selection.get(), m_controller.GetSession().GetTradingDB()),
                                       m_controller.GetSession().GetTradingDB());
        return true;
    case kPriceEdit:
    case kSwapPriceEdit:
    case kTwoWayPriceEdit:
        if (code == gui::EN_CHANGE)
        {
            if (m_lookup)
                m_lookup->PriceChanged();
            UpdateDeltaRange();
        }
        return true;
    case kSettlementEdit:
        if (code == gui::EN_CHANGE)
            m_support->OnChangeSettlementEdit();
        return true;
    case kDurations:
        if (code == gui::BN_CLICKED)
        {
            QMenu menu(this);
            for (const auto& [seconds, text] : m_controller.GetDurations())
                menu.addAction(gui::ToQString(text))->setData(seconds);
            if (QAction* chosen = gui::ExecPopupMenu(menu, QCursor::pos()))
            {
                ReadForm();
                m_controller.Form().expirySeconds = chosen->data().toUInt();
                ShowForm();
            }
        }
        return true;
    default:
        return CCollapsibleLayoutDlg::OnCommand(id, code);
    }
}

void CPriceEntryDlg::keyPressEvent(QKeyEvent* event)
{
    if (m_shortcuts)
    {
        uint32_t modifiers = 0;
        if (event->modifiers() & Qt::ControlModifier)
            modifiers |= CKeyCombination::kCtrl;
        if (event->modifiers() & Qt::ShiftModifier)
            modifiers |= CKeyCombination::kShift;
        if (event->modifiers() & Qt::AltModifier)
            modifiers |= CKeyCombination::kAlt;
        const uint32_t key = gui::VirtualKeyFromQtKey(event->key(), event->modifiers());
        const int32_t command = m_shortcuts->FindCommand(CKeyCombination(key, modifiers));
        if (command == static_cast<int32_t>(C::kFirstSideCommand) ||
            command == static_cast<int32_t>(C::kSecondSideCommand))
        {
            ReadForm();
            m_controller.OnCommandKey(static_cast<uint32_t>(command));
            ShowForm();
            AfterSideChange();
            event->accept();
            return;
        }
    }
    CCollapsibleLayoutDlg::keyPressEvent(event);
}

bool CPriceEntryDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the price or the settlement price asks for the other at once.
    if (event->type() == QEvent::FocusOut)
    {
        if (m_priceEdit && watched == m_priceEdit)
            m_support->OnKillFocusPriceEdit();
        else if (m_settlementEdit && watched == m_settlementEdit)
            m_support->OnKillFocusSettlementEdit();
    }
    return CCollapsibleLayoutDlg::eventFilter(watched, event);
}

void CPriceEntryDlg::UpdateTitle()
{
    std::wstring title = m_controller.Form().title;
    COrdoSession& session = m_controller.GetSession();
    if (title.empty() && !session.GetTradingDB().GetInstCollection().GetLocatorDisplayName(
                             m_controller.GetRecord().GetInstLocator(), session.GetServerTime(), title))
        return;
    SetWindowText(title);
}

void CPriceEntryDlg::InitialiseSelection()
{
    if (!m_controller.IsBrokerUser())
        return;
    auto* companies = EntryCombo(this, kCompanyCombo);
    auto* traders = EntryCombo(this, kTraderCombo);
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kBrokerTraderList));
    if (!companies || !traders || !list)
        return;
    COrdoSession& session = m_controller.GetSession();
    const CClientTradingDB& database = session.GetTradingDB();
    const CZQRecord& record = m_controller.GetRecord();
    const CInstLocator& instrument = record.GetInstLocator();
    auto* account = dynamic_cast<IFavouritesAccount*>(&session.GetAccount());
    CFavouriteSelectionManager* favourites = account ? FindFavouriteSelection(*account) : nullptr;
    // Brokers choose the broker company on a broker-routing server when
    // several users hold company rights; otherwise their favourite traders.
    constexpr uint32_t kBrokerRoutingServer = 0x2;
    constexpr uint32_t kBrokerRoutingPermission = 0x40;
    const auto& sessionDatabase = session.GetSessionTradingDB();
    if ((sessionDatabase.GetServerFlags() & kBrokerRoutingServer) != 0 && database.CountUsersWithCompanyRights() > 1 &&
        sessionDatabase.HasInstrumentPermission(instrument, kBrokerRoutingPermission))
        m_selection = std::make_unique<CBrokerTraderSelectionUI>(database, *companies, *traders, *list, instrument,
                                                                *this, record.GetBrokerCompanyId(),
                                                                &FillDealBrokerList);
    else
        m_selection = std::make_unique<CCompanyTraderSelectionUI>(
            database, favourites ? &favourites->GetCompanies() : nullptr, *companies, *traders, *list, *this);
    CUserId id(record.GetCompanyId(), record.GetPriceOwnerId());
    if (id == CUserId() && favourites)
        id = favourites->GetCompanyInFocus();
    m_selection->Select(id);
}

void CPriceEntryDlg::ReadSelection()
{
    C::CForm& form = m_controller.Form();
    form.selectionBroker.reset();
    if (!m_selection)
        return;
    std::wstring message;
    int32_t company = 0;
    int32_t trader = 0;
    form.selectionValid = m_selection->Validate(company, trader, message);
    form.selectionMessage = message;
    form.companyId = company;
    form.traderId = trader;
    if (auto* brokers = dynamic_cast<CBrokerTraderSelectionUI*>(m_selection.get()))
        form.selectionBroker = brokers->GetBrokerId();
}

void CPriceEntryDlg::FillAccounts()
{
    QComboBox* combo = EntryCombo(this, kAccountCombo);
    const CClientTradingDB& database = m_controller.GetSession().GetTradingDB();
    if (!combo || !database.CanUseTradingAccounts())
        return;
    // The order's own account when it is amended, none for a new one,
    // unless one is chosen already.
    int32_t selected = m_controller.GetMode() == PriceEditUpdate ? m_controller.Form().account.value_or(-2) : -2;
    if (combo->currentIndex() >= 0)
        selected = combo->currentData().toInt();
    m_showing = true;
    FillTradingAccountCombo(m_selection.get(), database, *combo, m_favouriteAccounts, selected);
    m_showing = false;
}

void CPriceEntryDlg::PlaceGoodForSession()
{
    // Without the expiry time the check sits just below the expiry type, or
    // below all-or-none when there is no expiry type.
    QWidget* check = GetDlgItem(kGoodForSession);
    QWidget* combo = GetDlgItem(kExpiryTypeCombo);
    QWidget* above = combo && !combo->isHidden() ? combo : GetDlgItem(kAllOrNone);
    if (!check || !above)
        return;
    check->move(check->x(), above->geometry().bottom() + 1 + 5);
}

void CPriceEntryDlg::BindSettlementLookup()
{
    if (!m_controller.GetSections()[C::SectionSettlement] || !m_priceEdit || !m_settlementEdit)
        return;
    COrdoSession& session = m_controller.GetSession();
    CClientTradingDB& database = session.GetTradingDB();
    const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetTree(m_controller.GetRoutingBroker());
    const CInstLocator& instrument = m_controller.GetRecord().GetInstLocator();
    // The check keeps the broker's tree by key: the lookup's timer reads it
    // long after, and a properties update replaces a foreign tree whole.
    PriceFieldCheck::CPropertiesHandle properties = database.HoldPropertiesSource(m_controller.GetRoutingBroker());
    if (!m_lookup)
    {
        m_priceCheck = std::make_unique<PriceFieldCheck>(properties, instrument, PriceFieldCheck::OrderPrice);
        m_paneAttributes = std::make_unique<CPaneAttributes>(*this);
        m_lookup = std::make_unique<CSettlementPriceLookup>(&session, m_loop, m_priceCheck.get());
        m_priceEdit->installEventFilter(this);
        m_settlementEdit->installEventFilter(this);
    }
    m_priceCheck->properties = std::move(properties);
    m_lookup->Bind(&m_priceEdit->GetNumEdit(), &m_settlementEdit->GetNumEdit(), tree.GetRecord(instrument),
                   m_paneAttributes.get());
}

void CPriceEntryDlg::ColourPriceEdit()
{
    auto* edit = dynamic_cast<CEditColour*>(m_priceEdit);
    if (!edit)
        return;
    if (!m_priceEditBackground)
    {
        gui::COLORREF text = 0;
        m_priceEditBackground = edit->CtlColor(false, text);
    }
    const PriceEntrySide side = m_controller.GetSideSelection();
    std::optional<uint32_t> colour;
    if (side == EntrySideFirst || side == EntrySideTwoWay)
        colour = m_colourings.bid;
    else if (side == EntrySideSecond)
        colour = m_colourings.offer;
    edit->SetBackgroundColour(colour ? *colour : *m_priceEditBackground);
}

void CPriceEntryDlg::RefreshBrokerFormats()
{
    // The number edits take the new broker's display formats and the price
    // spins its bounds and tick.
    const InstrumentProperties::CRecord& properties =
        m_controller.GetSession().GetTradingDB().GetInstrumentProperties().GetTree(m_controller.GetRoutingBroker())
            .GetRecord(m_controller.GetRecord().GetInstLocator());
    const double minimum = properties.FirstPriceBounds[0].ToDouble();
    const double maximum = properties.FirstPriceBounds[1].ToDouble();
    for (const auto& [edit, spin] : m_priceEdits)
    {
        if (auto* decimal = dynamic_cast<CDoubleEditWnd*>(edit))
            decimal->GetEdit().SetDecimals(0, properties.PriceDisplayFormat.maxDecimals);
        if (auto* stepping = dynamic_cast<CPDTSSpinButtonCtrl*>(spin))
            stepping->SetStepping(properties.PriceStepping, minimum, maximum);
        else if (auto* tick = dynamic_cast<CKXSpinButtonCtrl*>(spin))
            tick->SetRange(minimum, maximum, properties.PriceTick.ToDouble());
    }
    for (CNumEditWnd* edit : {m_quantityEdit, m_hiddenEdit})
        if (auto* decimal = dynamic_cast<CDoubleEditWnd*>(edit))
            decimal->GetEdit().SetDecimals(0, properties.QuantityDisplayFormat.maxDecimals);
    SetQuantityLimits(properties);
    if (auto* settlement = dynamic_cast<CDoubleEditWnd*>(m_settlementEdit))
        settlement->GetEdit().SetDecimals(0, properties.SettlementPriceDisplayFormat.maxDecimals);
    if (m_keypad)
    {
        m_keypad->m_minimum = properties.FirstPriceBounds[0].ToDouble();
        m_keypad->m_maximum = properties.FirstPriceBounds[1].ToDouble();
        m_keypad->m_stepping = properties.PriceStepping;
    }
    // The panes may be edited only where the broker defines attributes.
    const PrcFmt::CDataTypeDefCollection& formats =
        m_controller.GetSession().GetTradingDB().GetInstrumentProperties().GetTree(m_controller.GetRoutingBroker())
            .GetPriceFormats(m_controller.GetRecord().GetInstLocator());
    const int mode = formats.GetDefinitionCount() > 0 ? 1 : 0;
    for (auto& pane : m_panes)
        if (pane)
            pane->SetEditMode(mode);
    UpdateDeltaRange();
}

void CPriceEntryDlg::UpdateDeltaRange()
{
    // The delta may take the price up to the instrument's highest price.
    const C::CForm& form = m_controller.Form();
    auto* spin = dynamic_cast<CKXSpinButtonCtrl*>(GetDlgItem(kDeltaSpin));
    if (!spin || !form.hiddenEditsEnabled)
        return;
    COrdoSession& session = m_controller.GetSession();
    const auto& properties = session.GetTradingDB().GetInstrumentProperties().GetTree(m_controller.GetRoutingBroker())
                                 .GetRecord(m_controller.GetRecord().GetInstLocator());
    const std::optional<double> price = ReadValue(m_priceEdit);
    const double highest = properties.FirstPriceBounds[1].ToDouble();
    spin->SetRange(0, std::max(0.0, highest - price.value_or(0)), properties.PriceTick.ToDouble());
}

bool CPriceEntryDlg::Submit()
{
    CZentryPrice& price = m_controller.GetPrice();
    if (m_controller.GetSideSelection() == EntrySideTwoWay)
    {
        CPrice bid;
        CPrice offer;
        if (!m_controller.GetTwoWayPrices(bid, offer))
            return false;
        // Both sides pass the interactive check before both go.
        CZQRecord& record = price.GetRecord();
        const CZQRecord saved = record;
        record.SetBidAskPrice(kBidSide, bid);
        if (!price.SanityCheck(m_controller.GetMode(), this))
        {
            record = saved;
            return false;
        }
        record.SetBidAskPrice(kAskSide, offer);
        if (!price.SanityCheck(m_controller.GetMode(), this))
        {
            record = saved;
            return false;
        }
        record = saved;
        std::wstring message;
        const bool sent = price.SubmitTwoWay(bid, offer, message);
        if (!sent && !message.empty())
            platform::MessageBox(message, CZentryPrice::kSubmitFailedCaption,
                                 platform::MB_OK | platform::MB_ICONERROR, this);
        if (sent)
            m_information = message;
        return sent;
    }
    return price.Submit(m_controller.GetMode() == PriceEditUpdate ? PriceActionUpdate : PriceActionInsert, this,
                        m_information);
}

void CPriceEntryDlg::OnOK()
{
    // A settlement price typed just before OK gives the price it stands for
    // now, not after the pause.
    if (m_lookup)
        m_lookup->Run();
    ReadForm();
    ReadSelection();
    m_failureCode = 0;
    m_information.clear();
    if (!m_controller.ValidateEntry(this))
    {
        ShowForm();
        ApplyFocus();
        return;
    }
    if (m_currentPane && m_controller.GetSections()[C::SectionAdditionalTerms])
    {
        std::wstring message;
        CZQRecord& record = m_controller.GetRecord();
        if (!m_currentPane->ReadValues(record.GetAttributeValuesForChange(), message))
        {
            platform::MessageBox(message, C::kIncorrectEntry, platform::MB_OK | platform::MB_ICONERROR, this);
            return;
        }
    }
    if (!Submit())
    {
        m_controller.Form().focus = C::FocusForFailure(m_failureCode);
        ApplyFocus();
        return;
    }
    CZQRecord& record = m_controller.GetRecord();
    if (m_currentPane && m_currentPane->IsSaveAsDefaultsChecked())
        CAttributesDefaults::Instance().Store(m_controller.GetSession(), record.GetSide() == kAskSide ? 2 : 1,
                                              record.GetAttributeValues());
    EndDialog(gui::IDOK);
    if (!m_information.empty())
        platform::MessageBox(m_information, L"Information", platform::MB_OK | platform::MB_ICONINFORMATION,
                             parentWidget());
    else
        m_controller.StoreFavouriteBroker();
}

void CPriceEntryDlg::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, kPersistName);
    }
}

void CPriceEntryDlg::Save(CPersistableDetails& details)
{
    platform::WINDOWPLACEMENT placement;
    placement.rcNormalPosition = platform::Rect{x(), y(), x() + width(), y() + height()};
    placement.showCmd = platform::SW_SHOWNORMAL;
    details.SetWindowPlacement(kPlacementKey, placement);
    SaveCollapseState(details);
}

void CPriceEntryDlg::Load(const CPersistableDetails& details)
{
    LoadCollapseState(details);
    std::vector<uint8_t> bytes;
    platform::WINDOWPLACEMENT placement;
    if (details.GetBytes(kPlacementKey, bytes) && bytes.size() == platform::kWindowPlacementSize &&
        details.GetWindowPlacement(kPlacementKey, placement) && placement.length == platform::kWindowPlacementSize)
        // The position is kept; the size is the dialog's own.
        move(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
}

// The deal-volume variant.

CPriceEntryDealVolumeDlg::CPriceEntryDealVolumeDlg(CZentryPrice& price, const CGeneralSettings& settings,
                                                   QWidget* parent, const CPriceColourSettings* colours,
                                                   CColourings colourings)
    : CPriceEntryDlg(PriceEditAdd, price, settings, PriceEntryStart{}, parent, colours, colourings)
{
}

bool CPriceEntryDealVolumeDlg::OnInitDialog()
{
    CZentryPrice& price = GetController().GetPrice();
    // The dealt price: its level's quantity and its value.
    const CZQRecord dealt = price.GetRecord();
    CPriceEntryDlg::OnInitDialog();
    C::CForm& form = GetController().Form();
    COrdoSession& session = price.GetSession();
    if (const auto* registry = dynamic_cast<const CZQRecordReg*>(&static_cast<const COrdoSession&>(session).GetRecordReg()))
        if (CInstPriceList* list = registry->FindInstPriceList(dealt.GetInstLocator()))
            form.quantity = list->GetCumulativeQuantity(dealt, false).ToDouble();
    // The order goes against the price: the other side.
    if (form.firstChecked || dealt.GetSide() == kBidSide)
    {
        GetController().SetSideSelection(EntrySideSecond);
        form.price = (-dealt.GetPrice()).ToDouble();
    }
    else
    {
        GetController().SetSideSelection(EntrySideFirst);
        form.price = dealt.GetPrice().ToDouble();
    }
    bool fillAndKill = false;
    for (size_t index = 0; index < form.statuses.size(); ++index)
        if (form.statuses[index].data == C::StatusFillAndKill)
        {
            form.statusIndex = static_cast<int>(index);
            fillAndKill = true;
        }
    if (fillAndKill)
        GetController().OnStatusChanged();
    else
    {
        for (size_t index = 0; index < form.expiryTypes.size(); ++index)
            if (form.expiryTypes[index].data == TIF_GoodTillCancelled)
                form.expiryIndex = static_cast<int>(index);
        GetController().OnExpiryTypeChanged();
    }
    // A new order of the company and trader in focus.
    price.PrepareNewPrice();
    form.companyId = price.GetRecord().GetCompanyId();
    form.traderId = price.GetRecord().GetPriceOwnerId();
    if (CCompanyTraderSelectionUI* selection = GetSelection())
        selection->Select(CUserId(form.companyId, form.traderId));
    ShowForm();
    // The side turned: its pane, its settlement binding and its colour.
    AfterSideChange();
    ArrangeAndRepaint();
    return false;
}
