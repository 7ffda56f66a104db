#include "records/SpreadBreakLeg.h"

#include "records/BlobArchive.h"
#include "records/BlobField.h"
#include "records/DealRecordAnnotations.h"
#include "records/RationalBlob.h"

namespace
{
using Quintrel_Numeric::kBlobRationalSize;

// A present member: its presence flag and then its value.
template <typename T, typename Write>
bool WriteOptional(CBlobField& blob, const std::optional<T>& member, Write writeValue)
{
    return blob.WriteInt32(member ? 1 : 0) && (!member || writeValue(*member));
}

// Reads the presence flag and, when set, the value into member.
template <typename T, typename Read> bool ReadOptional(CBlobField& blob, std::optional<T>& member, Read readValue)
{
    bool present = false;
    if (!blob.ReadBool(present))
        return false;
    if (!present)
        return true;
    T value{};
    if (!readValue(value))
        return false;
    member = std::move(value);
    return true;
}

bool WriteParty(CBlobField& blob, const CDealParty& party)
{
    return DealRecord::WriteIdsAndNames(blob, party) && DealRecord::WriteAccount(blob, party);
}

bool ReadParty(CBlobField& blob, CDealParty& party)
{
    return DealRecord::ReadIdsAndNames(blob, party) && DealRecord::ReadAccount(blob, party);
}

bool WriteNotes(CBlobField& blob, const CDealNotes& notes)
{
    try
    {
        CBlobArchive archive(&blob, BlobArchiveWrite);
        DealRecordAnnotations::SerializeNotes(notes, archive);
        return true;
    }
    catch (const CBlobArchive::XBadBlob&)
    {
        return false;
    }
}

bool ReadNotes(CBlobField& blob, CDealNotes& notes)
{
    try
    {
        CBlobArchive archive(&blob, BlobArchiveRead);
        DealRecordAnnotations::SerializeNotes(notes, archive);
        return true;
    }
    catch (const CBlobArchive::XBadBlob&)
    {
        return false;
    }
}

uint32_t NotesSize(const CBlobField& blob, const CDealNotes& notes)
{
    uint32_t size = 4;
    for (const auto& [key, text] : notes)
        size += blob.GetStringSize(key) + blob.GetStringSize(text);
    return size;
}
}

bool CSpreadBreakLeg::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && m_instrument.Write(blob) &&
           Quintrel_Numeric::WriteRational(blob, m_price) && blob.WriteInt32(m_legFlags) &&
           WriteOptional(blob, m_dealFlags,
                         [&](const CDealFlags& flags) {
                             return blob.WriteUInt32(flags.first) && blob.WriteUInt32(flags.second);
                         }) &&
           WriteOptional(blob, m_dealDate, [&](const CSystemTime& date) { return blob.WriteSystemTime(date); }) &&
           WriteOptional(blob, m_initiator, [&](const CDealParty& party) { return WriteParty(blob, party); }) &&
           WriteOptional(blob, m_aggressor, [&](const CDealParty& party) { return WriteParty(blob, party); }) &&
           WriteOptional(blob, m_quantity,
                         [&](const CQuantity& quantity) { return Quintrel_Numeric::WriteRational(blob, quantity); }) &&
           WriteOptional(blob, m_initiatorAction, [&](int32_t action) { return blob.WriteInt32(action); }) &&
           WriteOptional(blob, m_attributeValues,
                         [&](const PrcFmt::CAttribValsCollection& values) { return values.Serialise(blob); }) &&
           WriteOptional(blob, m_notes, [&](const CDealNotes& notes) { return WriteNotes(blob, notes); });
}

bool CSpreadBreakLeg::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !m_instrument.Read(blob) ||
        !Quintrel_Numeric::ReadRational(blob, m_price) || !blob.ReadInt32(m_legFlags) ||
        !ReadOptional(blob, m_dealFlags,
                      [&](CDealFlags& flags) { return blob.ReadUInt32(flags.first) && blob.ReadUInt32(flags.second); }) ||
        !ReadOptional(blob, m_dealDate, [&](CSystemTime& date) { return blob.ReadSystemTime(date); }))
        return false;
    if (version >= 2 && (!ReadOptional(blob, m_initiator, [&](CDealParty& party) { return ReadParty(blob, party); }) ||
                         !ReadOptional(blob, m_aggressor, [&](CDealParty& party) { return ReadParty(blob, party); })))
        return false;
    if (version >= 3 &&
        (!ReadOptional(blob, m_quantity,
                       [&](CQuantity& quantity) { return Quintrel_Numeric::ReadRational(blob, quantity); }) ||
         !ReadOptional(blob, m_initiatorAction, [&](int32_t& action) { return blob.ReadInt32(action); })))
        return false;
    if (version >= 4 && !ReadOptional(blob, m_attributeValues,
                                      [&](PrcFmt::CAttribValsCollection& values) { return values.Deserialise(blob); }))
        return false;
    if (version >= 5 && !ReadOptional(blob, m_notes, [&](CDealNotes& notes) { return ReadNotes(blob, notes); }))
        return false;
    return true;
}

uint32_t CSpreadBreakLeg::GetSerialisedSize(const CBlobField& blob) const
{
    // Length word, version, price, leg flags, and the presence flags of the
    // eight optional members.
    uint32_t size = 4 + 1 + CInstLocator::kSerializedSize + kBlobRationalSize + 4 + 8 * 4;
    if (m_dealFlags)
        size += 8;
    if (m_dealDate)
        size += kBlobSystemTimeSize;
    if (m_initiator)
        size += DealRecord::PartySize(blob, *m_initiator);
    if (m_aggressor)
        size += DealRecord::PartySize(blob, *m_aggressor);
    if (m_quantity)
        size += kBlobRationalSize;
    if (m_initiatorAction)
        size += 4;
    if (m_attributeValues)
        size += m_attributeValues->GetSerialisedSize();
    if (m_notes)
        size += NotesSize(blob, *m_notes);
    return size;
}

bool CSpreadBreakLeg::DeserialiseBare(CBlobField& blob)
{
    *this = CSpreadBreakLeg();
    return m_instrument.Read(blob) && Quintrel_Numeric::ReadRational(blob, m_price) && blob.ReadInt32(m_legFlags);
}
