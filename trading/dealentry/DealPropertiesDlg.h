#pragma once
// The deal editor's page: the instrument, both parties' broker company,
// broker, company, trader and trading account, the side and the crossing
// box, price, quantity and deal date, and behind the advanced options the
// sleeve and brokerage boxes, the flag list and the clearing fields. It
// fills its controls from the model's working copy by mode, enables them by
// the lock mask and the user's rights, keeps the party fields and the
// crossing rule in step, and lets the model read them at OK. Window thread
// only.

#include "platform/gui/PropertySheet.h"
#include "pricefmt/FieldSelector.h"
#include "trading/dealentry/DealPropertiesForm.h"
#include "trading/dealentry/DealPropertiesModel.h"
#include "ui/lists/ToolTipCheckListBox.h"

#include <QRect>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CAttributesUI;
class CDoubleEditWnd;
class CNumEditWnd;
class CSettlementPriceLookup;
struct PriceFieldCheck;
class IInstrumentTreeServices;
class QComboBox;
namespace PrcFmt
{
class CDataTypeDefCollection;
}

namespace gui
{
class CDateTimeCtrl;
}
namespace InstrumentProperties
{
class CRecord;
}
namespace platform
{
class IWindowThreadLoop;
}

// Which attributes a deal editor pane shows: those below the system phase
// whose side bits hold the pane's role (1 buyer, 2 seller, 4 the deal's
// common terms), edited for that role.
class CRestrictToCounterparty : public PrcFmt::CFieldSelector
{
public:
    explicit CRestrictToCounterparty(uint8_t role) : m_role(role) {}
    uint8_t Select(const CDataTypeDef& definition) const override;

private:
    uint8_t m_role;
};

// A page, so that the spread deal wizard shows it as one; on its own it runs
// as a modal dialog.
class CDealPropertiesDlg : public gui::CPropertyPage, public IDealPropertiesForm
{
public:
    static constexpr uint32_t kTemplateId = 6028;
    static constexpr int kInstrumentButtonId = 1800;
    static constexpr int kInstrumentNameId = 1801;
    // Reporting party rows: broker company, broker, company, trader, account.
    static constexpr int kReportingFirstId = 1810;
    static constexpr int kReportingLabelFirstId = 1820;
    static constexpr int kSideId = 1830;
    static constexpr int kCrossingId = 1831;
    static constexpr int kCounterpartyFirstId = 1840;
    static constexpr int kCounterpartyLabelFirstId = 1850;
    static constexpr int kPriceId = 1860;
    static constexpr int kPriceLabelId = 1861;
    static constexpr int kQuantityId = 1862;
    static constexpr int kQuantityLabelId = 1863;
    static constexpr int kSettlementId = 1864;
    static constexpr int kSettlementLabelId = 1865;
    static constexpr int kDatePlaceholderId = 1866;
    static constexpr int kReportingGroupId = 1867;
    static constexpr int kCounterpartyGroupId = 1868;
    static constexpr int kInitiatorSleeveId = 1870;
    static constexpr int kAggressorSleeveId = 1871;
    static constexpr int kInitiatorBrokerageId = 1872;
    static constexpr int kAggressorBrokerageId = 1873;
    static constexpr int kFlagListId = 1874;
    static constexpr int kClearingStatusId = 1875;
    static constexpr int kClearingIdId = 1876;
    static constexpr int kClearingHouseId = 1877;
    static constexpr int kUnlockClearingId = 1878;
    static constexpr int kAdvancedId = 1879;
    static constexpr int kResetId = 1880;
    static constexpr int kClearingStatusLabelId = 1882;
    static constexpr int kClearingIdLabelId = 1883;
    static constexpr int kClearingHouseLabelId = 1884;
    static constexpr int kReportingAttributesGroupId = 1885;
    static constexpr int kCounterpartyAttributesGroupId = 1886;
    static constexpr int kDealAttributesId = 1890;
    static constexpr int kReportingAttributesId = 1891;
    static constexpr int kCounterpartyAttributesId = 1892;

    // The panes SetupAttributePanes builds.
    enum EPaneRequest : uint32_t
    {
        RequestDeal = 0x1,
        RequestReporting = 0x2,
        RequestCounterparty = 0x4,
    };

    // The layout's margins and the space between its blocks, in pixels;
    // the most an attribute pane is given before it scrolls.
    static constexpr int kLayoutMargin = 5;
    static constexpr int kLayoutSpacing = 8;
    static constexpr int kPanePlaceHeight = 160;

    // Row positions within a party's five combos.
    enum ERow : int
    {
        RowBrokerCompany = 0,
        RowBroker = 1,
        RowCompany = 2,
        RowTrader = 3,
        RowAccount = 4,
    };

    static constexpr const wchar_t* kCrossingQuestion =
        L"You have set the buyer and seller to be the same person.\nDo you want to create a crossing deal?";
    static constexpr const wchar_t* kCrossingCaption = L"Do you want to create a crossing deal?";
    static constexpr const wchar_t* kOutdatedAttributes =
        L"This deal uses an outdated set of attributes. Do you want to reset all attributes to enable deal "
        L"modification ?";
    static constexpr const wchar_t* kUnknownAttributeFormat =
        L"The attributes for this deal cannot be viewed as the attribute definition is not available";
    static constexpr const wchar_t* kAttributesNotSet =
        L"The Attributes for this deal could not be set. Do you wish to create a default set of Attributes?";

    // The confirmation is not owned and must outlive the page.
    CDealPropertiesDlg(const CDealPropertiesModel::CInputs& inputs, IDealConfirmNotificationDlg& confirmation,
                       QWidget* parent, uint32_t templateId = kTemplateId);
    ~CDealPropertiesDlg() override;

    CDealPropertiesModel& GetModel() noexcept { return *m_model; }
    const CDealPropertiesModel& GetModel() const noexcept { return *m_model; }
    // Whether the item is in the list, and enabled.
    bool HasItem(EFlagItem item) const;
    bool IsItemEnabled(EFlagItem item) const;
    void SetItemTicked(EFlagItem item, bool ticked);
    // Ticks or unticks an enabled item and runs the flag rules, as the
    // user's click would; false for an item that is absent or disabled.
    bool TickItem(EFlagItem item, bool ticked);
    QComboBox* PartyCombo(bool initiator, ERow row) const;
    // Selects the entry of the combo with the item data and runs its rule,
    // as the user's choice would.
    bool ChoosePartyEntry(bool initiator, ERow row, int32_t id);
    // Both sides name the same person (broker company, broker, company and
    // trader, each with the same text and id).
    bool IsSamePerson() const;
    // The attribute pane of a pane kind; null while it is not built.
    CAttributesUI* GetAttributePane(EAttributePane pane) const;
    // 0 locks every attribute, 1 all but the read-only ones, 2 none.
    int32_t GetAttributeEditMode() const;
    // The instrument button: the picker, then the new instrument.
    void PickInstrument();
    // The settlement price lookup, while the instrument has one.
    CSettlementPriceLookup* GetSettlementLookup() const { return m_lookup.get(); }
    // A price or settlement price typed just before the commit has its
    // other half looked up now, not after the pause: the deal goes with
    // the pair that belongs together.
    void CompleteSettlementLookup();
    // The price field: a decimal or a treasury edit, by the instrument's
    // price display.
    CNumEditWnd* GetPriceEdit() const noexcept { return m_price; }

    // IDealPropertiesForm.
    bool IsItemTicked(EFlagItem item) const override;
    bool ReadDealTime(CSystemTime& time) const override;
    int32_t GetSide() const override;
    std::optional<double> GetPrice() const override;
    std::optional<double> GetQuantity() const override;
    std::optional<double> GetSettlementPrice() const override;
    std::optional<CSelection> GetPartySelection(bool initiator, EPartyField field) const override;
    bool IsCompanyFieldEnabled(bool initiator) const override;
    bool IsCrossingTicked() const override;
    bool IsSleeveTicked(bool initiator) const override;
    bool IsBrokerageTicked(bool initiator) const override;
    bool ReadAttributes(EAttributePane pane, PrcFmt::CAttribValsCollection& values,
                        std::wstring& error) const override;
    std::wstring GetClearingIdText() const override;
    int32_t GetClearingStatus() const override;
    std::wstring GetClearingHouse() const override;
    void* GetWindow() const override { return const_cast<CDealPropertiesDlg*>(this); }

    // The model's attribute-defaults operations, which the owners of the
    // page replace; the defaults are the model's own.
    virtual int32_t GetAttributeDefaultsMode(const CDealRecord& deal);
    virtual void ApplyAttributeDefaults(CDealRecord& deal);
    virtual void SaveAttributeDefaults(const CDealRecord& deal);

protected:
    // Opens the instrument picker on the deal's instrument; true with the
    // chosen locator on OK.
    virtual bool RunInstrumentPicker(CInstLocator& picked);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

    // Fills the form from the working copy again (the wizard's pages do so
    // on every activation).
    void RefillFromWorkingCopy();
    // The loop that times the settlement price lookup: the application's.
    virtual platform::IWindowThreadLoop* GetLookupLoop() const;
    // An attribute pane's change of the attribute numbered index: an
    // attribute that affects the settlement price asks for it again.
    void OnAttributeChanged(int32_t index);

private:
    class CPageModel;

    const CClientTradingDB& Database() const;
    uint8_t OwnUserType() const;
    bool IsTraderUser() const;
    bool IsBrokerUser() const;
    bool HasRight(int32_t right, int32_t level) const;
    bool Locked(uint32_t bits) const { return m_model->IsLocked(bits); }
    std::wstring Alias(int field) const;
    int RowId(bool initiator, ERow row) const;

    void SetLabels();
    void BuildFlagList();
    void SetEditable(bool editable);
    void PopulateEditable();
    void PopulateReadOnly();
    void FillCompanies(ERow row, bool initiator, uint32_t typeBit, int32_t selected);
    void FillUsers(bool initiator, ERow row, int32_t companyId, int32_t selected);
    void FillAccounts(bool initiator, int32_t companyId, int32_t selected);
    void FillClearing();
    void SetChecksFromFlags();
    void SetDealTime(const CSystemTime& time);

    void OnPartyChanged(bool initiator, ERow row, bool fromUser);
    void AskCrossing(bool initiator, ERow row);
    void MirrorReportingParty();
    void LockSingleChoices();
    void OnCrossingClicked();
    void UpdateVoiceDealItem();
    void UpdateFlagItems();
    void UpdateHvqItem();
    bool CountsAsVoiceDeal() const;
    void ShowAdvanced(bool show);
    void UnlockClearing();
    void ResetDefaults();

    // The attribute panes (a set of EPaneRequest), from the instrument's
    // defaults when asked.
    void SetupAttributePanes(uint32_t request, bool reset);
    void ResetAttributeValues();
    bool MayEditPartyPane(bool initiatorSide) const;
    void RemovePane(EAttributePane pane);
    bool BuildPane(EAttributePane pane, int placeholderId, const PrcFmt::CDataTypeDefCollection& formats,
                   uint8_t role);
    void BindSettlementLookup();
    // Puts a price field made for the instrument's price display in place
    // of the current one (same id and place, empty).
    void ReplacePriceField(const InstrumentProperties::CRecord& properties);
    void SetPriceValue(double value);
    void ShowSettlementField();
    void ApplyPriceFormats();
    void SwapPriceAndQuantity();
    void RememberGeometry();
    void RedoLayout();

    int ItemIndex(EFlagItem item) const;
    void EnableItem(EFlagItem item, bool enable);
    void EnableControl(int id, bool enable);
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;

    IDealConfirmNotificationDlg& m_confirmation;
    std::unique_ptr<CDealPropertiesModel> m_model;
    CToolTipCheckListBox m_flags;
    CNumEditWnd* m_price = nullptr;
    CDoubleEditWnd* m_quantity = nullptr;
    CDoubleEditWnd* m_settlement = nullptr;
    gui::CDateTimeCtrl* m_date = nullptr;
    // Deal, buyer and seller panes; which placeholder the buyer's pane sits
    // in.
    std::unique_ptr<CAttributesUI> m_panes[3];
    int m_buyerPlaceholder = 0;
    class CPaneValues;
    std::unique_ptr<CPaneValues> m_paneValues;
    std::unique_ptr<PriceFieldCheck> m_priceCheck;
    std::unique_ptr<CSettlementPriceLookup> m_lookup;
    std::map<int, QRect> m_templateGeometry;
    bool m_laidOut = false;
    int m_itemIndex[FlagItemCount];
    int32_t m_rememberedCounterBrokerCompany = 0;
    int32_t m_rememberedCounterBroker = 0;
    bool m_filling = false;
};
