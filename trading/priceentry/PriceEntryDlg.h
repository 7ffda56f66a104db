#pragma once
// The modal price entry dialog: one order (a price) on one instrument, an
// amendment of an existing order, or a two-way order (a bid and the offer a
// spread above it). Its controls sit in sections that the controller shows
// and the dialog arranges top to bottom; the price details, hidden quantity,
// additional terms, trading account, activation and settlement sections
// collapse behind their headers. OK copies the controls into the price
// object's working record and submits it through the price object; a refusal
// keeps the dialog open with the focus on the offending control.
// CPriceEntryDealVolumeDlg prepares an aggressing fill-and-kill order against
// a price of a price-priority engine.
// Window thread only.

#include "platform/gui/WindowThreadLoop.h"
#include "settings/FavouriteTradingAccounts.h"
#include "settings/PersistableWindow.h"
#include "trading/priceentry/CollapsibleLayoutDlg.h"
#include "trading/priceentry/PriceEntryController.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/AttribValsCollection.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CAttributesUI;
class CCompanyTraderSelectionUI;
class CGeneralSettings;
class CHoverKeypad;
class CKXSpinButtonCtrl;
class CKBShortcutMapper;
class CNumEditWnd;
class CDoubleEditWnd;
class CExpiryAdaptor;
class CPriceColourSettings;
class CPriceEntryDlgSupport;
class CSettlementPriceLookup;
class CWndOrdoNotifier;
class CZentryPrice;
struct PriceFieldCheck;
class QComboBox;
class QListWidget;
namespace gui
{
class CDateTimeCtrl;
class CSpinButtonCtrl;
}

// The attribute definition flag of a term that stays with its order: a new
// order made from it (joining the market) does not take the user's default
// for it.
constexpr uint32_t kAttributeNotCopiedOnJoin = 0x1;

// A pane's values once the user's defaults were applied to a copy
// (defaulted): the copy replaces them field by field, except when joining the
// market (a new order from an existing one) unless the user's defaults apply
// on joining or the order is implied; when joining, the fields flagged not
// copied keep the existing order's values (recordValues).
void ApplyDefaultedPaneValues(const PrcFmt::CDataTypeDefCollection& formats, PrcFmt::CAttribValsCollection& values,
                              const PrcFmt::CAttribValsCollection& defaulted,
                              const PrcFmt::CAttribValsCollection& recordValues, bool joining,
                              bool useDefaultsOnJoin, bool implied);

class CPriceEntryDlg : public CCollapsibleLayoutDlg, public IPersistableWindow
{
public:
    static constexpr uint32_t kTemplateId = 200;
    static constexpr const wchar_t* kPersistName = L"PriceEntry";
    static constexpr const wchar_t* kPlacementKey = L"Placement";
    // The expiry control starts at the end of the server's day.
    static constexpr uint32_t kExpirySetupSeconds = 86400;
    // Control ids of the template.
    enum : int
    {
        kLogo = 1700,
        kKeypadPlace = 1701,
        kFirstRadio = 1702,
        kSecondRadio = 1703,
        kPriceLabel = 1704,
        kPriceEdit = 1705,
        kPriceSpin = 1706,
        kQuantityLabel = 1707,
        kQuantityEdit = 1708,
        kQuantitySpin = 1709,
        kTwoWayTitle = 1711,
        kSideCombo = 1712,
        kTwoWayPriceEdit = 1713,
        kTwoWayPriceSpin = 1714,
        kSpreadLabel = 1715,
        kSpreadEdit = 1716,
        kSpreadSpin = 1717,
        kTwoWayQuantityLabel = 1718,
        kTwoWayQuantityEdit = 1719,
        kTwoWayQuantitySpin = 1720,
        kSwapFirstRadio = 1721,
        kSwapSecondRadio = 1722,
        kSwapQuantityLabel = 1723,
        kSwapQuantityEdit = 1724,
        kSwapQuantitySpin = 1725,
        kSwapPriceLabel = 1726,
        kSwapPriceEdit = 1727,
        kSwapPriceSpin = 1728,
        kDetailsFrame = 1730,
        kStatusLabel = 1731,
        kStatusCombo = 1732,
        kAllOrNone = 1733,
        kExpiryTypeLabel = 1737,
        kExpiryTypeCombo = 1738,
        kExpiryLabel = 1739,
        kDurations = 1740,
        kExpiryTime = 1741,
        kGoodForSession = 1742,
        kHiddenFrame = 1743,
        kHiddenCheck = 1744,
        kHiddenLabel = 1745,
        kHiddenEdit = 1746,
        kHiddenSpin = 1747,
        kDeltaLabel = 1748,
        kDeltaEdit = 1749,
        kDeltaSpin = 1750,
        kTermsFrame = 1751,
        kTermsPlace = 1752,
        kBlankLabel = 1753,
        kCompanyLabel = 1754,
        kCompanyCombo = 1755,
        kTraderLabel = 1756,
        kTraderCombo = 1757,
        kBrokerTraderList = 1758,
        kBrokerLabel = 1759,
        kBrokerList = 1760,
        kAccountFrame = 1761,
        kAccountLabel = 1762,
        kAccountCombo = 1763,
        kActivationFrame = 1764,
        kActivationLabel = 1765,
        kActivationEdit = 1766,
        kActivationSpin = 1767,
        kSettlementFrame = 1768,
        kSettlementLabel = 1769,
        kSettlementEdit = 1770,
    };

    // The background colours of the bid and the offer price edits (none:
    // the dialog's own).
    struct CColourings
    {
        std::optional<uint32_t> bid;
        std::optional<uint32_t> offer;
    };

    CPriceEntryDlg(int32_t mode, CZentryPrice& price, const CGeneralSettings& settings, const PriceEntryStart& start,
                   QWidget* parent = nullptr, const CPriceColourSettings* colours = nullptr,
                   CColourings colourings = {});
    ~CPriceEntryDlg() override;

    CPriceEntryController& GetController() { return m_controller; }
    // The shortcut keys that choose a side; none without a mapper.
    void SetShortcutMapper(const CKBShortcutMapper* mapper) { m_shortcuts = mapper; }
    // The submission of the price object: true when it reached the server.
    // Tests and the deal-volume variant share it.
    virtual bool Submit();
    // The last failure code of the interactive check (0 when none).
    void SetLastFailureCode(int32_t code) { m_failureCode = code; }

    // The persisted state: the placement and the collapsed sections.
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    bool CanRestorePlacement() const override { return false; }

    void ArrangeGroups() override;

    // The form is shown in the controls, and the controls' values read back.
    void ShowForm();
    void ReadForm();
    CNumEditWnd* GetPriceEdit() const { return m_priceEdit; }
    CNumEditWnd* GetQuantityEdit() const { return m_quantityEdit; }
    CNumEditWnd* GetSpreadEdit() const { return m_spreadEdit; }
    CNumEditWnd* GetSettlementEdit() const { return m_settlementEdit; }
    CNumEditWnd* GetDeltaEdit() const { return m_deltaEdit; }
    CHoverKeypad* GetKeypad() const { return m_keypad.get(); }
    CCompanyTraderSelectionUI* GetSelection() const { return m_selection.get(); }
    CSettlementPriceLookup* GetSettlementLookup() const { return m_lookup.get(); }
    CAttributesUI* GetCurrentPane() const { return m_currentPane; }
    // The text the last successful submission brought back, if any.
    const std::wstring& GetInformation() const noexcept { return m_information; }
    // The side radio buttons (or the side combo) of the layout in use.
    int GetFirstRadioId() const;
    int GetSecondRadioId() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDestroy() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Types the key that opened the entry once the dialog shows.
    void setVisible(bool visible) override;

    // The side changed: the attribute pane of the side, the settlement
    // lookup's binding and the price edit's colour follow it.
    void AfterSideChange();

    // The information text of a submission that succeeded.
    std::wstring m_information;

private:
    struct CEditPair;
    class CPaneAttributes;
    class CSupportParts;
    class CSupportPane;
    void InitialiseSelection();
    void FillAccounts();
    void ReadSelection();
    void PlaceGoodForSession();
    void ShowExpiryControls();
    void BindSettlementLookup();
    void ColourPriceEdit();
    void UpdateDeltaRange();
    // After a gateway broker change: the edits' formats and steps, the
    // keypad's bounds and the panes' edit mode follow the new broker.
    void RefreshBrokerFormats();
    void UpdateTitle();
    // The two attribute panes over the terms placeholder, for the routing
    // broker's formats; a preset replaces a pane's values where it fits.
    void BuildPanes(const std::array<std::optional<PrcFmt::CAttribValsCollection>, 2>& presets);
    // After a broker change: the panes again, keeping what they held.
    void RebuildPanes();
    int EntrySection() const;
    // How a price edit's spin steps: by the instrument's tick rules (the
    // entered price's spin keeping the edit's selection), or by the plain
    // tick.
    enum class ESpin
    {
        Stepping,
        SteppingKeepingSelection,
        Tick,
    };
    CNumEditWnd* MakePriceEdit(int id, int spinId, ESpin spinKind);
    CDoubleEditWnd* MakeNumberEdit(int id, int spinId, int decimals);
    void SetQuantityLimits(const InstrumentProperties::CRecord& properties);
    void RegisterSections();
    void ApplyFocus();
    // Puts the key that opened the entry into the edit, in place of its text.
    static void TypeStartKey(CNumEditWnd& edit, wchar_t key);
    void RefreshAttributes();
    void ShowValue(CNumEditWnd* edit, const std::optional<double>& value);
    std::optional<double> ReadValue(CNumEditWnd* edit) const;

    CPriceEntryController m_controller;
    const CGeneralSettings& m_settings;
    // The key that opened the entry, and its edit, until the dialog shows.
    std::optional<wchar_t> m_startKey;
    CNumEditWnd* m_startKeyEdit = nullptr;
    const CKBShortcutMapper* m_shortcuts = nullptr;
    CNumEditWnd* m_priceEdit = nullptr;
    CNumEditWnd* m_spreadEdit = nullptr;
    CNumEditWnd* m_quantityEdit = nullptr;
    CNumEditWnd* m_activationEdit = nullptr;
    CNumEditWnd* m_settlementEdit = nullptr;
    CNumEditWnd* m_hiddenEdit = nullptr;
    CNumEditWnd* m_deltaEdit = nullptr;
    gui::CDateTimeCtrl* m_expiryTime = nullptr;
    std::unique_ptr<CExpiryAdaptor> m_expiryAdaptor;
    std::unique_ptr<CHoverKeypad> m_keypad;
    std::unique_ptr<CAttributesUI> m_panes[2];
    CAttributesUI* m_currentPane = nullptr;
    bool m_showing = false;
    int32_t m_failureCode = 0;
    CColourings m_colourings;
    std::unique_ptr<CCompanyTraderSelectionUI> m_selection;
    CFavouriteTradingAccounts m_favouriteAccounts;
    std::unique_ptr<CWndOrdoNotifier> m_notifier;
    gui::CWindowThreadLoop m_loop;
    std::unique_ptr<PriceFieldCheck> m_priceCheck;
    std::unique_ptr<CPaneAttributes> m_paneAttributes;
    std::unique_ptr<CSettlementPriceLookup> m_lookup;
    std::optional<uint32_t> m_priceEditBackground;
    // The price edits with their spins (null when the layout has none).
    std::vector<std::pair<CNumEditWnd*, gui::CSpinButtonCtrl*>> m_priceEdits;
    // The support operations over the sections, the panes and the lookup.
    std::unique_ptr<CSupportParts> m_supportParts;
    std::unique_ptr<CSupportPane> m_firstPane;
    std::unique_ptr<CSupportPane> m_secondPane;
    std::unique_ptr<CPriceEntryDlgSupport> m_support;
};

class CPriceEntryDealVolumeDlg : public CPriceEntryDlg
{
public:
    CPriceEntryDealVolumeDlg(CZentryPrice& price, const CGeneralSettings& settings, QWidget* parent = nullptr,
                             const CPriceColourSettings* colours = nullptr, CColourings colourings = {});

protected:
    bool OnInitDialog() override;
};
