#include "records/DealRecordLegacySerializer.h"

#include "records/BlobField.h"
#include "records/DealRecord.h"
#include "records/PrecisionDoubleBlob.h"

namespace DealRecord
{
namespace
{
// Field 4: written as 0, ignored on reading.
constexpr int32_t kUnusedWord = 0;

bool IsKnownClearingStatus(int32_t status) noexcept
{
    return status == ClearingNone || status == ClearingPending || status == ClearingGranted ||
           status == ClearingRefused;
}
}

// Reads the section into the record's fields. The side, the first flag
// word, the format id and the change kind go through temporaries: they are
// checked or masked before they reach the record.
class CDealRecordLegacyReader
{
public:
    CDealRecordLegacyReader(CDealRecord& record, CBlobField& blob) : m_record(record), m_blob(blob) {}

    bool Read()
    {
        CBlobField::CReadableBloblet section(m_blob);
        const bool ok = section.IsValid() && ReadFields();
        // Whatever happened: the masked flag words and a fresh arrival time.
        m_record.m_flags = CDealFlags(m_firstFlags & CDealRecordLegacySerializer::kFirstFlagWordMask,
                                      m_secondFlags & CDealRecordLegacySerializer::kSecondFlagWordMask);
        if (m_record.FindMember(DealRecordMemberTypes::FrontEndMetadata))
            m_record.SetArrivalTime(CSystemTime::Now());
        return ok;
    }

private:
    bool ReadFields()
    {
        CBlobField& blob = m_blob;
        CDealRecord& r = m_record;
        uint8_t version = 0;
        if (!blob.ReadUInt8(version) || version < CDealRecordLegacySerializer::kOldestVersion)
            return false;
        int32_t unused = 0;
        CPriceLocator unusedLocator;
        int32_t side = 0;
        int32_t formatId = 0;
        int32_t changeKind = 0;
        if (!r.m_dealKey.Read(blob) || !blob.ReadInt32(unused) || !r.m_instLocator.Read(blob) ||
            !blob.ReadString(r.m_instrumentName) || !blob.ReadString(r.m_unit) || !ReadIdsAndNames(blob, r.m_initiator) ||
            !ReadIdsAndNames(blob, r.m_aggressor) || !Quintrel_Numeric::ReadFromBlob(blob, r.m_storedPrice) ||
            !Quintrel_Numeric::ReadFromBlob(blob, r.m_volume) || !blob.ReadInt32(side) ||
            !blob.ReadSystemTime(r.m_dealTime) || !blob.ReadUInt32(m_firstFlags) ||
            !blob.ReadSystemTime(r.m_lastUpdateTime) || !r.m_attributeValues.Deserialise(blob) ||
            !unusedLocator.Read(blob) || !blob.ReadInt32(formatId) || !blob.ReadInt32(changeKind))
            return false;
        r.m_attributeValues.SetPrimaryFormatIdIfUnknown(formatId);

        if (version >= 8)
        {
            uint32_t relationshipId = 0;
            if (!blob.ReadUInt32(relationshipId))
                return false;
            r.m_relationshipId.Set(relationshipId);
        }
        if (version >= 9)
        {
            uint32_t clearingId = 0;
            int32_t status = 0;
            if (!blob.ReadUInt32(clearingId))
                return false;
            r.m_clearingId.Set(clearingId);
            if (!blob.ReadInt32(status) || !IsKnownClearingStatus(status))
                return false;
            r.m_clearingStatus = status;
        }
        if ((side != InitiatorBought && side != InitiatorSold) || changeKind < DealChangeNone ||
            changeKind > DealChangeInsert)
            return false;
        r.m_side = side;
        r.m_changeKind = changeKind;
        if (version >= 10)
        {
            uint32_t confirmState = 0;
            if (!blob.ReadUInt32(confirmState))
                return false;
            r.m_confirmState = confirmState & CDealRecordLegacySerializer::kConfirmStateMask;
        }
        if (version >= 11 && (!ReadAccount(blob, r.m_initiator) || !ReadAccount(blob, r.m_aggressor)))
            return false;
        if (version >= 12 && !Quintrel_Numeric::ReadFromBlob(blob, r.m_settlementPrice))
            return false;
        if (version >= 14)
        {
            uint32_t foreignRelationshipId = 0;
            if (!blob.ReadString(r.m_clearingHouse) || !blob.ReadUInt32(foreignRelationshipId))
                return false;
            r.m_foreignRelationshipId.Set(foreignRelationshipId);
        }
        // Versions above 15 are read as 15; the section skips what they appended.
        return version < 15 || blob.ReadUInt32(m_secondFlags);
    }

    CDealRecord& m_record;
    CBlobField& m_blob;
    uint32_t m_firstFlags = 0;
    uint32_t m_secondFlags = 0;
};

bool CDealRecordLegacySerializer::Read(CDealRecord& record, CBlobField& blob) const
{
    return CDealRecordLegacyReader(record, blob).Read();
}

bool CDealRecordLegacySerializer::Write(const CDealRecord& record, CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid())
        return false;
    const CDealFlags flags = record.GetFlags();
    return blob.WriteUInt8(kVersion) && record.GetDealKey().Write(blob) && blob.WriteInt32(kUnusedWord) &&
           record.GetInstLocator().Write(blob) && blob.WriteString(record.GetInstrumentName()) &&
           blob.WriteString(record.GetUnit()) && WriteIdsAndNames(blob, record.GetInitiator()) &&
           WriteIdsAndNames(blob, record.GetAggressor()) &&
           Quintrel_Numeric::WriteToBlob(blob, record.GetStoredPrice()) &&
           Quintrel_Numeric::WriteToBlob(blob, record.GetVolume()) && blob.WriteInt32(record.GetSide()) &&
           blob.WriteSystemTime(record.GetDealTime()) && blob.WriteUInt32(flags.GetFirst()) &&
           blob.WriteSystemTime(record.GetLastUpdateTime()) && record.GetAttributeValues().Serialise(blob) &&
           CPriceLocator().Write(blob) && blob.WriteInt32(record.GetAttributeValues().GetPrimaryFormatId()) &&
           blob.WriteInt32(record.GetChangeKind()) && blob.WriteUInt32(record.GetRelationshipId().Get()) &&
           blob.WriteUInt32(record.GetClearingId().Get()) && blob.WriteInt32(record.GetClearingStatus()) &&
           blob.WriteUInt32(record.GetConfirmState()) && WriteAccount(blob, record.GetInitiator()) &&
           WriteAccount(blob, record.GetAggressor()) &&
           Quintrel_Numeric::WriteToBlob(blob, record.GetSettlementPrice()) &&
           blob.WriteString(record.GetClearingHouse()) &&
           blob.WriteUInt32(record.GetForeignRelationshipId().Get()) && blob.WriteUInt32(flags.GetSecond());
}

uint32_t CDealRecordLegacySerializer::GetSize(CBlobField& blob, const CDealRecord& record) const
{
    // Section length and version (5), field 4, side, both date-times, the
    // first flag word, format id, change kind, relationship id, clearing id
    // and status, confirmation state, foreign relationship id and the second
    // flag word.
    constexpr uint32_t kFixedWords = 81;
    constexpr uint32_t kPrecisionDoubles = 3 * 9;
    return kFixedWords + CDealLocator::kSerializedSize + CInstLocator::kSerializedSize +
           CPriceLocator::kSerializedSize + kPrecisionDoubles + blob.GetStringSize(record.GetInstrumentName()) +
           blob.GetStringSize(record.GetUnit()) + blob.GetStringSize(record.GetClearingHouse()) +
           PartySize(blob, record.GetInitiator()) + PartySize(blob, record.GetAggressor()) +
           record.GetAttributeValues().GetSerialisedSize();
}
}
