#pragma once
// The window in which a user reviews a deal before something happens to it:
// the deal's field list, an instruction, a review box that must be ticked
// before OK, and, where the deal's terms may be changed, the attribute pane
// and the trading account choice of the user's own side. The deal editor
// runs it modally before it adds, clones, updates, deletes or restores a
// deal; the confirmation and information requests derive from it. It reads
// the deals and never changes them. Window thread only.

#include "actions/DealAccountOverrides.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/FieldSelector.h"
#include "records/AttribValsCollection.h"
#include "trading/confirmation/DealConfirmNotificationDlg.h"
#include "trading/confirmation/DealInvestigateListCtrl.h"
#include "ui/dialogs/AttributesUI.h"

#include <cstdint>
#include <memory>
#include <string>

class CAttribValueChangeList;
class CClientTradingDB;
class CControlGroupArranger;
class CDealParty;
class CDealRecord;

using CDealAccountChange = CDealAccountOverrides;

// The sides of an attribute that a confirmation may change.
class CModifiableAttributes : public PrcFmt::CFieldSelector
{
public:
    CModifiableAttributes(int32_t side, bool informationRequest) : side(side), informationRequest(informationRequest) {}
    // A side mask: 1 buyer, 2 seller, 4 common, 0 none.
    uint8_t GetSelectedSides(const CDataTypeDef& definition) const;
    uint8_t Select(const CDataTypeDef& definition) const override { return GetSelectedSides(definition); }

    int32_t side;
    bool informationRequest;
};

class CDealConfirmNotificationDlg : public gui::CDialog
{
public:
    using CDealInvestigateListCtrl = ::CDealInvestigateListCtrl;

    static constexpr uint32_t kTemplateId = 6030;
    static constexpr int kListId = 7164;
    static constexpr int kInstructionId = 7165;
    static constexpr int kReviewId = 7166;
    static constexpr int kPrintId = 7167;
    static constexpr int kAttributeGroupId = 7186;
    static constexpr int kAttributePlaceholderId = 7187;
    static constexpr int kAccountComboId = 7204;
    static constexpr int kAccountLabelId = 7205;
    static constexpr int kAccountGroupId = 7247;
    // The second dismiss button.
    static constexpr int kDismissId = 3;

    // The deals must outlive the dialog; second may be null.
    CDealConfirmNotificationDlg(uint32_t flags, const CDealRecord* first, const CDealRecord* second,
                                const CClientTradingDB& database, QWidget* parent, int32_t saveDefaultsMode);
    CDealConfirmNotificationDlg(uint32_t flags, uint32_t templateId, const CDealRecord* first,
                                const CDealRecord* second, const CClientTradingDB& database, QWidget* parent,
                                int32_t saveDefaultsMode);
    ~CDealConfirmNotificationDlg() override;

    void SetTexts();
    // Shows other deals; a ticked review box is unticked.
    void SetDeals(const CDealRecord* first, const CDealRecord* second);
    bool HasDealChanged(const CDealRecord& deal) const;
    void SetExpired(bool expired);
    // The attribute changes of entry 1 and (when asked) entry 0 against the
    // previous values; false with the pane's message when a term is wrong.
    bool ReadModifiedAttributes(CAttribValueChangeList& primary, CAttribValueChangeList* first, std::wstring& error,
                                const PrcFmt::CAttribValsCollection& previous);
    bool ReadModifiedAttributes(CAttribValueChangeList& primary, CAttribValueChangeList* first, std::wstring& error);
    // The account chosen for the user's side, when it differs from the
    // party's own; always true.
    bool ReadAccountChoice(CDealAccountChange& change, const CDealParty& initiator, const CDealParty& aggressor);
    uint32_t GetFlags() const noexcept { return m_flags; }
    void ShowSaveAsDefaults(bool show) { m_pane.ShowSaveAsDefaults(show); }
    bool IsSaveAsDefaultsChecked() const { return m_pane.IsSaveAsDefaultsChecked(); }

    CDealInvestigateListCtrl& GetList() noexcept { return m_list; }
    CAttributesUI& GetAttributesPane() noexcept { return m_pane; }
    gui::CComboBox& GetAccountCombo() noexcept { return m_accounts; }
    bool AreAttributesEditable() const noexcept { return m_attributesEditable; }
    bool IsAccountChoiceShown() const noexcept { return m_accountChoiceShown; }
    const PrcFmt::CAttribValsCollection& GetStartValues() const noexcept { return m_values; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;

    // The review box was clicked.
    virtual void OnReviewChanged();
    // Puts the buttons into the layout groups.
    virtual void ArrangeControls(CControlGroupArranger& arranger);
    // Fills and shows the account choice; the base shows none.
    virtual bool ShowAccountChoice();
    virtual void AdjustStyle();

    const CClientTradingDB& GetDatabase() const noexcept { return m_database; }
    const CDealRecord* GetFirstDeal() const noexcept { return m_first; }

    int m_reviewed = 0;

private:
    void SetupControls();
    void PrintReport();
    std::wstring SideName() const;

    gui::CComboBox m_accounts;
    CDealInvestigateListCtrl m_list;
    CAttributesUI m_pane;
    const CClientTradingDB& m_database;
    const uint32_t m_flags;
    const CDealRecord* m_first;
    const CDealRecord* m_second;
    bool m_attributesEditable = false;
    bool m_accountChoiceShown = false;
    std::unique_ptr<CModifiableAttributes> m_selector;
    int32_t m_saveDefaultsMode;
    PrcFmt::CDataTypeDefCollection m_formats;
    PrcFmt::CAttribValsCollection m_values;
};

// The deal editor's confirmation: the dialog run modally (save-defaults
// mode 2) with the editor's flag word and deals.
class CModalDealConfirmation : public IDealConfirmNotificationDlg
{
public:
    int DoModal(const CParams& params) override;
};
