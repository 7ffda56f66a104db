#pragma once
// The deal editor's form as its model reads it: the controls of the deal
// properties page (fields, the flag list, the party combos, the attribute
// panes, the clearing fields). The page implements it; the model never
// writes into it. Window thread only.

#include "foundation/SystemTime.h"
#include "records/AttribValsCollection.h"

#include <cstdint>
#include <optional>
#include <string>

class IDealPropertiesForm
{
public:
    // The items of the flag list.
    enum EFlagItem : int32_t
    {
        ItemForceDeal,
        ItemPopupConfirmation,
        ItemOverrideMinimumQuantity,
        ItemOverrideCredit,
        ItemOverrideSession,
        ItemVoiceDeal,
        ItemDealIsQRB,
        ItemStartHVQSession,
        ItemOTCGiveUp,
        FlagItemCount,
    };
    // The four combos of a party.
    enum EPartyField : int32_t
    {
        FieldBrokerCompany,
        FieldCompany,
        FieldTrader,
        FieldBroker,
    };
    enum EAttributePane : int32_t
    {
        PaneDeal,
        PaneBuyer,
        PaneSeller,
    };
    // A combo's selected entry; none when nothing is selected.
    struct CSelection
    {
        int32_t id = 0;
        std::wstring text;
    };

    virtual ~IDealPropertiesForm() = default;

    // Whether the item is present and ticked.
    virtual bool IsItemTicked(EFlagItem item) const = 0;
    // The date and time field; false when it does not read.
    virtual bool ReadDealTime(CSystemTime& time) const = 0;
    // 0 none, 1 buyer, 2 seller.
    virtual int32_t GetSide() const = 0;
    // The numeric fields; none when the field is empty.
    virtual std::optional<double> GetPrice() const = 0;
    virtual std::optional<double> GetQuantity() const = 0;
    virtual std::optional<double> GetSettlementPrice() const = 0;
    // The reporting party is the initiator, the counterparty the aggressor.
    virtual std::optional<CSelection> GetPartySelection(bool initiator, EPartyField field) const = 0;
    virtual bool IsCompanyFieldEnabled(bool initiator) const = 0;
    virtual bool IsCrossingTicked() const = 0;
    virtual bool IsSleeveTicked(bool initiator) const = 0;
    virtual bool IsBrokerageTicked(bool initiator) const = 0;
    // Reads one attribute pane; false with the pane's own message when a
    // value does not read.
    virtual bool ReadAttributes(EAttributePane pane, PrcFmt::CAttribValsCollection& values,
                                std::wstring& error) const = 0;
    virtual std::wstring GetClearingIdText() const = 0;
    // The selected clearing status; 0 when none is.
    virtual int32_t GetClearingStatus() const = 0;
    virtual std::wstring GetClearingHouse() const = 0;
    // The window message boxes and the confirmation belong to.
    virtual void* GetWindow() const = 0;
};
