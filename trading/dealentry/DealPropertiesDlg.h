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
#include "trading/dealentry/DealPropertiesForm.h"
#include "trading/dealentry/DealPropertiesModel.h"
#include "ui/lists/ToolTipCheckListBox.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CDoubleEditWnd;
class QComboBox;

namespace gui
{
class CDateTimeCtrl;
}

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
    QComboBox* PartyCombo(bool initiator, ERow row) const;
    // Selects the entry of the combo with the item data and runs its rule,
    // as the user's choice would.
    bool ChoosePartyEntry(bool initiator, ERow row, int32_t id);
    // Both sides name the same person (broker company, broker, company and
    // trader, each with the same text and id).
    bool IsSamePerson() const;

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
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

    // Fills the form from the working copy again (the wizard's pages do so
    // on every activation).
    void RefillFromWorkingCopy();
    CDoubleEditWnd* GetPriceEdit() const noexcept { return m_price; }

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

    int ItemIndex(EFlagItem item) const;
    void EnableItem(EFlagItem item, bool enable);
    void EnableControl(int id, bool enable);
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;

    IDealConfirmNotificationDlg& m_confirmation;
    std::unique_ptr<CDealPropertiesModel> m_model;
    CToolTipCheckListBox m_flags;
    CDoubleEditWnd* m_price = nullptr;
    CDoubleEditWnd* m_quantity = nullptr;
    CDoubleEditWnd* m_settlement = nullptr;
    gui::CDateTimeCtrl* m_date = nullptr;
    int m_itemIndex[FlagItemCount];
    int32_t m_rememberedCounterBrokerCompany = 0;
    int32_t m_rememberedCounterBroker = 0;
    bool m_filling = false;
};
