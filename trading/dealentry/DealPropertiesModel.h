#pragma once
// The deal editor's model: what the deal properties page holds (its inputs,
// a working copy of the deal, the option flags, the entered-time flag), its
// modes with their titles and captions, the lock mask that freezes fields,
// and the commit that reads the form, checks every field against the
// instrument and the trading database, asks the user where it must and
// writes the result into the caller's deal record. The page builds its
// controls on it and implements the form it reads. Window thread only.

#include "foundation/SystemTime.h"
#include "records/DealRecord.h"
#include "trading/dealentry/DealPropertiesForm.h"

#include <cstdint>
#include <string>
#include <vector>

class CClientTradingDB;
class IDealConfirmNotificationDlg;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CDealPropertiesModel
{
public:
    enum EMode : int32_t
    {
        ModeDeal = 0,
        ModeAdd = 1,
        ModeClone = 2,
        ModeDelete = 3,
        ModeUpdate = 4,
        ModeRestore = 5,
        ModeAddDefaults = 6,
    };

    // Bits of the lock mask: each freezes the controls it names.
    enum ELock : uint32_t
    {
        LockBrokerCompanies = 0x1,
        LockInitiatorCompany = 0x2,
        LockInitiatorTrader = 0x4,
        LockEmptyPrice = 0x10,
        LockPopupConfirmation = 0x20,
        LockUseDefaultSide = 0x40,
        LockAccounts = 0x80,
        LockInstrument = 0x100,
        LockAttributesReadOnlyKept = 0x200,
        LockReportingParty = 0x400,
        LockCounterparty = 0x800,
        LockQuantity = 0x1000,
        LockSleeves = 0x2000,
        LockAttributes = 0x4000,
        LockClearingUnlock = 0x8000,
        LockFlagItems = 0x10000,
        LockDealDate = 0x20000,
        LockSettlementPrice = 0x40000,
        LockKeepDealTime = 0x80000,
        LockSide = 0x100000,
    };

    // The deal-action option flags the owner puts into the deal confirm
    // action.
    enum EOption : uint32_t
    {
        OptionForceDeal = 0x1,
        OptionPopupConfirm = 0x2,
        OptionIgnoreMinimumQuantity = 0x4,
        // The deal time was taken from the server's clock at commit.
        OptionServerTime = 0x8,
        OptionOverrideCredit = 0x40,
        OptionIgnoreSessionManualDeals = 0x80,
    };

    // Codes of the confirmation dialog by mode.
    static constexpr uint32_t kConfirmAdd = 13;
    static constexpr uint32_t kConfirmClone = 16389;
    static constexpr uint32_t kConfirmDelete = 33;
    static constexpr uint32_t kConfirmUpdate = 22;
    static constexpr uint32_t kConfirmRestore = 65;

    struct CInputs
    {
        int32_t mode = ModeAdd;
        CClientTradingDB* database = nullptr;
        // The deal as it was (compared in Update mode).
        const CDealRecord* prior = nullptr;
        // Receives the committed deal.
        CDealRecord* target = nullptr;
        // Show the confirmation dialog before committing (Add, Clone, Update).
        bool confirmBeforeCommit = false;
        // Feeds the settlement price lookup of the page; may be null.
        Zentry::ServerConnection::COrdoSession* settlementSource = nullptr;
        // The session (account) the deal is for.
        int32_t sessionKey = 0;
        bool swapPriceQuantity = false;
        bool largeVolumeShortcuts = false;
        uint32_t lockMask = 0;
        uint32_t options = OptionPopupConfirm;
        // Side of "Add Deal" Defaults mode and of lock bit 0x40 (0 none).
        int32_t defaultSide = 0;
        // 0 ticked when both sides name the same person, 1 ticked, 2 not.
        int32_t initialCrossing = 0;
        bool showAdvancedOptions = false;
        // Add and Clone: the check boxes follow the record's flag words.
        bool restoreFlagBoxes = false;
    };

    // The working copy starts as the target record; in Add and Clone it is
    // a manual deal.
    CDealPropertiesModel(const CInputs& inputs, IDealPropertiesForm& form, IDealConfirmNotificationDlg& confirmation);
    CDealPropertiesModel(const CDealPropertiesModel&) = delete;
    CDealPropertiesModel& operator=(const CDealPropertiesModel&) = delete;
    virtual ~CDealPropertiesModel() = default;

    // The mode handed to the attribute panes when they are made.
    virtual int32_t GetAttributeDefaultsMode(const CDealRecord& deal);
    // Replaces the deal's attribute values by the user's stored defaults.
    virtual void ApplyAttributeDefaults(CDealRecord& deal);
    // Stores the deal's attribute values as the user's defaults.
    virtual void SaveAttributeDefaults(const CDealRecord& deal);

    // The window title ("%s %d" with the trade id in modes Deal, Delete,
    // Update and Restore); the OK button's caption, empty when it keeps its
    // own; whether the mode edits fields.
    std::wstring GetTitle() const;
    std::wstring GetOkCaption() const;
    bool IsEditable() const noexcept;
    bool IsLocked(uint32_t bits) const noexcept { return (m_inputs.lockMask & bits) != 0; }

    // OK: the commit; on success the attribute defaults are saved and the
    // page closes (true). On false the page stays open as it is.
    bool OnOK();
    // The commit by mode; true when the target record was written.
    bool ValidateAndCommit(bool confirm);

    const CInputs& GetInputs() const noexcept { return m_inputs; }
    int32_t GetMode() const noexcept { return m_inputs.mode; }
    const CDealRecord& GetWorkingCopy() const noexcept { return m_working; }
    CDealRecord& GetWorkingCopy() noexcept { return m_working; }
    uint32_t GetOptionFlags() const noexcept { return m_options; }
    // The user's date was stored (not the server's clock).
    bool HasEnteredTime() const noexcept { return m_enteredTime; }
    // Ticking "Start HVQ session" forgets an entered date.
    void ClearEnteredTime() noexcept { m_enteredTime = false; }
    // The time the date field showed when the page opened.
    void SetShownTime(const CSystemTime& time) noexcept { m_shownTime = time; }
    const CSystemTime& GetShownTime() const noexcept { return m_shownTime; }
    // After a commit in "Add Deal" Defaults mode: the side field.
    int32_t GetDefaultSide() const noexcept { return m_defaultSide; }

protected:
    // Reads the form into the record; false with the first field's message.
    bool ReadFields(CDealRecord& deal, std::wstring& error);
    bool CheckLimits(const CDealRecord& deal);
    bool CheckQuantity(const CDealRecord& deal);
    bool CheckClearingChanges(CDealRecord& deal);
    // False when a party's user is unknown.
    bool ComputeDealFlags(CDealRecord& deal);
    bool ConfirmWithUser();

private:
    bool IsTicked(IDealPropertiesForm::EFlagItem item) const { return m_form.IsItemTicked(item); }
    bool ForceDealApplies() const;
    void CollectFlagItems(CDealRecord& deal);
    bool ReadParty(CDealRecord& deal, bool initiator, const std::wstring (&labels)[5],
                   std::vector<std::wstring>& messages);
    bool ReadAttributeValues(CDealRecord& deal, std::wstring& error);
    bool ReadClearing(CDealRecord& deal, std::vector<std::wstring>& messages);
    int ShowMessage(const std::wstring& text, const std::wstring& caption, uint32_t flags) const;

    CInputs m_inputs;
    IDealPropertiesForm& m_form;
    IDealConfirmNotificationDlg& m_confirmation;
    CDealRecord m_working;
    CDealRecord m_unedited;
    uint32_t m_options;
    bool m_enteredTime = false;
    CSystemTime m_shownTime;
    int32_t m_defaultSide;
};
