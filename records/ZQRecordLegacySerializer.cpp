#include "records/ZQRecordLegacySerializer.h"

#include "records/AttribValsCollection.h"
#include "records/BlobField.h"
#include "records/RationalBlob.h"
#include "records/ZQRecord.h"

namespace
{
using Quintrel_Numeric::ReadRational;
using Quintrel_Numeric::WriteRational;

// The versions that added fields.
constexpr uint8_t kMinimumVersion = 2;
constexpr uint8_t kExpiryTimeVersion = 3;
constexpr uint8_t kDurationVersion = 4;
constexpr uint8_t kSystemRankVersion = 5;
constexpr uint8_t kStopActivationVersion = 6;
constexpr uint8_t kAccountVersion = 7;
constexpr uint8_t kSettlementVersion = 8;
constexpr uint8_t kFreeTextVersion = 9;
constexpr uint8_t kDiscontinuedVersion = 10;
constexpr uint8_t kExtraValueVersion = 11;
constexpr uint8_t kTakeProfitVersion = 12;

constexpr uint32_t kRationalSize = Quintrel_Numeric::kBlobRationalSize;

// Each optional field of fixed size, by presence bit.
struct COptionalSize
{
    uint32_t bit;
    uint32_t size;
};
constexpr COptionalSize kOptionalSizes[] = {
    {ZQP_COMPANY_ID, 4},
    {ZQP_BROKER_COMPANY_ID, 4},
    {ZQP_SIDE, 1},
    {ZQP_PRICE, kRationalSize},
    {ZQP_QUANTITY, kRationalSize},
    {ZQP_HIDDEN_QUANTITY, 3 * kRationalSize},
    {ZQP_PRICE_OWNER_ID, 4},
    {ZQP_ACTION_USER_ID, 4},
    {ZQP_SECOND_PRICE, kRationalSize},
    {ZQP_STOP_ACTIVATION_PRICE, kRationalSize},
    {ZQP_ACCOUNT_ID, 4},
    {ZQP_SETTLEMENT_PRICE, kRationalSize},
    {ZQP_DISCONTINUED_RATIONAL, kRationalSize},
    {ZQP_EXTRA_VALUE, 8},
    {ZQP_TAKE_PROFIT_ACTIVATION_PRICE, kRationalSize},
};
}

uint32_t CZQRecordLegacySerializer::GetSize(CBlobField& blob, const CZQRecord& record) const
{
    const uint32_t presence = record.GetPresence();
    uint32_t size = kFixedSize;
    for (const COptionalSize& optional : kOptionalSizes)
        if (presence & optional.bit)
            size += optional.size;
    if (presence & ZQP_ATTRIBUTE_VALUES)
        size += 4 + record.GetAttributeValues().GetSerialisedSize();
    if (presence & ZQP_FREE_TEXT)
        size += blob.GetStringSize(record.GetFreeText());
    return size;
}

bool CZQRecordLegacySerializer::Write(const CZQRecord& r, CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid())
        return false;
    const uint32_t presence = r.m_presence;
    const auto has = [presence](uint32_t bit) { return (presence & bit) != 0; };
    const PrcFmt::CAttribValsCollection& values = r.GetAttributeValues();
    // The attribute values are written with their primary entry's format id,
    // which a collection of fewer than two entries does not have.
    if (has(ZQP_ATTRIBUTE_VALUES) && values.GetEntryCount() < 2)
        return false;
    return blob.WriteUInt8(kVersion) && blob.WriteFlags32(presence) && r.m_priceLocator.Write(blob) &&
           blob.WriteUInt32(r.m_serverWord) && blob.WriteInt32(r.m_persistentOrderId) &&
           (!has(ZQP_COMPANY_ID) || blob.WriteInt32(r.m_companyId)) &&
           (!has(ZQP_BROKER_COMPANY_ID) || blob.WriteInt32(r.m_brokerCompanyId)) && r.m_instLocator.Write(blob) &&
           (!has(ZQP_SIDE) || blob.WriteUInt8(static_cast<uint8_t>(r.m_side))) &&
           (!has(ZQP_PRICE) || WriteRational(blob, r.m_price)) &&
           (!has(ZQP_SECOND_PRICE) || WriteRational(blob, r.m_secondPrice)) &&
           (!has(ZQP_QUANTITY) || WriteRational(blob, r.m_quantity)) &&
           (!has(ZQP_HIDDEN_QUANTITY) ||
            (WriteRational(blob, r.m_hiddenQuantity) && WriteRational(blob, r.m_hiddenOrderQuantity) &&
             WriteRational(blob, r.m_hiddenPriceDelta))) &&
           (!has(ZQP_PRICE_OWNER_ID) || blob.WriteInt32(r.m_priceOwnerId)) &&
           (!has(ZQP_ACTION_USER_ID) || blob.WriteInt32(r.m_actionUserId)) && blob.WriteFlags32(r.m_controlFlags) &&
           blob.WriteFlags32(r.m_permittedActions) && blob.WriteFlags32(r.m_state) &&
           blob.WriteSystemTime(r.m_dateTime) && blob.WriteInt32(r.m_timeInForce) &&
           (!has(ZQP_ATTRIBUTE_VALUES) || (blob.WriteInt32(values.GetPrimaryFormatId()) && values.Serialise(blob))) &&
           blob.WriteSystemTime(r.m_expiryTime) && blob.WriteUInt32(r.m_duration) && blob.WriteInt64(r.m_systemRank) &&
           (!has(ZQP_STOP_ACTIVATION_PRICE) || WriteRational(blob, r.m_activationPrice)) &&
           (!has(ZQP_ACCOUNT_ID) || blob.WriteInt32(r.m_accountId)) &&
           (!has(ZQP_SETTLEMENT_PRICE) || WriteRational(blob, r.m_settlementPrice)) &&
           (!has(ZQP_FREE_TEXT) || blob.WriteStdString(r.GetFreeText())) &&
           (!has(ZQP_DISCONTINUED_RATIONAL) || WriteRational(blob, CZQRecord::CPrice())) &&
           (!has(ZQP_EXTRA_VALUE) || blob.WriteInt64(r.m_extraValue)) &&
           (!has(ZQP_TAKE_PROFIT_ACTIVATION_PRICE) || WriteRational(blob, r.m_activationPrice));
}

bool CZQRecordLegacySerializer::Read(CZQRecord& r, CBlobField& blob) const
{
    // One reading of the clock stamps the reset date-time and the receipt.
    const CSystemTime now = CSystemTime::Now();
    r.ResetAt(now);
    bool ok = false;
    bool complete = false;
    {
        CBlobField::CReadableBloblet section(blob);
        uint8_t version = 0;
        if (section.IsValid() && blob.ReadUInt8(version) && version >= kMinimumVersion)
        {
            const auto has = [&r](uint32_t bit) { return (r.m_presence & bit) != 0; };
            uint8_t side = 0;
            int32_t timeInForce = 0;
            int32_t primaryFormatId = 0;
            ok = blob.ReadFlags32(r.m_presence) && r.m_priceLocator.Read(blob) && blob.ReadUInt32(r.m_serverWord) &&
                 blob.ReadInt32(r.m_persistentOrderId) && (!has(ZQP_COMPANY_ID) || blob.ReadInt32(r.m_companyId)) &&
                 (!has(ZQP_BROKER_COMPANY_ID) || blob.ReadInt32(r.m_brokerCompanyId)) &&
                 r.m_instLocator.Read(blob) && (!has(ZQP_SIDE) || blob.ReadUInt8(side)) &&
                 (!has(ZQP_PRICE) || ReadRational(blob, r.m_price)) &&
                 (!has(ZQP_SECOND_PRICE) || ReadRational(blob, r.m_secondPrice)) &&
                 (!has(ZQP_QUANTITY) || ReadRational(blob, r.m_quantity)) &&
                 (!has(ZQP_HIDDEN_QUANTITY) ||
                  (ReadRational(blob, r.m_hiddenQuantity) && ReadRational(blob, r.m_hiddenOrderQuantity) &&
                   ReadRational(blob, r.m_hiddenPriceDelta))) &&
                 (!has(ZQP_PRICE_OWNER_ID) || blob.ReadInt32(r.m_priceOwnerId)) &&
                 (!has(ZQP_ACTION_USER_ID) || blob.ReadInt32(r.m_actionUserId)) &&
                 blob.ReadFlags32(r.m_controlFlags) && blob.ReadFlags32(r.m_permittedActions) &&
                 blob.ReadFlags32(r.m_state) && blob.ReadSystemTime(r.m_dateTime) && blob.ReadInt32(timeInForce) &&
                 (!has(ZQP_ATTRIBUTE_VALUES) || (blob.ReadInt32(primaryFormatId) &&
                                                 r.m_attributeValues.GetForChange().Deserialise(blob)));
            if (has(ZQP_SIDE))
                r.m_side = side;
            if (ok && has(ZQP_ATTRIBUTE_VALUES))
                r.m_attributeValues.GetForChange().SetPrimaryFormatIdIfUnknown(primaryFormatId);
            ok = ok && (version < kExpiryTimeVersion || blob.ReadSystemTime(r.m_expiryTime));
            // A time in force the record does not know rejects the record.
            ok = ok && timeInForce >= TIF_GoodTillCancelled && timeInForce <= TIF_MarketOrder;
            if (ok)
            {
                r.m_timeInForce = static_cast<ETimeInForce>(timeInForce);
                if (version < kDurationVersion)
                    r.UpdateDuration(now);
                else
                    ok = blob.ReadUInt32(r.m_duration);
            }
            const auto readFrom = [&](uint8_t since, uint32_t bit, auto&& read) {
                ok = ok && (version < since || (bit != 0 && !has(bit)) || read());
            };
            readFrom(kSystemRankVersion, 0, [&] { return blob.ReadInt64(r.m_systemRank); });
            readFrom(kStopActivationVersion, ZQP_STOP_ACTIVATION_PRICE,
                     [&] { return ReadRational(blob, r.m_activationPrice); });
            readFrom(kAccountVersion, ZQP_ACCOUNT_ID, [&] { return blob.ReadInt32(r.m_accountId); });
            readFrom(kSettlementVersion, ZQP_SETTLEMENT_PRICE, [&] { return ReadRational(blob, r.m_settlementPrice); });
            readFrom(kFreeTextVersion, ZQP_FREE_TEXT, [&] { return blob.ReadStdString(r.m_freeText.GetForChange()); });
            readFrom(kDiscontinuedVersion, ZQP_DISCONTINUED_RATIONAL, [&] {
                CZQRecord::CPrice dropped;
                return ReadRational(blob, dropped);
            });
            readFrom(kExtraValueVersion, ZQP_EXTRA_VALUE, [&] { return blob.ReadInt64(r.m_extraValue); });
            if (ok && version >= kTakeProfitVersion)
            {
                if (has(ZQP_STOP_ACTIVATION_PRICE) && has(ZQP_TAKE_PROFIT_ACTIVATION_PRICE))
                    ok = false;
                else if (has(ZQP_TAKE_PROFIT_ACTIVATION_PRICE))
                    ok = ReadRational(blob, r.m_activationPrice);
                complete = ok;
            }
        }
        // A version below 12, or any failure: no take-profit price, and no
        // activation price without a stop-order one.
        if (!complete)
        {
            r.m_presence &= ~ZQP_TAKE_PROFIT_ACTIVATION_PRICE;
            if (!(r.m_presence & ZQP_STOP_ACTIVATION_PRICE))
                r.m_activationPrice = CZQRecord::CPrice();
        }
        r.m_receiptTime = now;
    }
    return ok;
}
