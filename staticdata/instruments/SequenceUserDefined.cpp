#include "staticdata/instruments/SequenceUserDefined.h"

#include "records/BlobField.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/SequenceUserDefinedDelta.h"

std::unique_ptr<CSequence> CSequenceUserDefined::Clone() const
{
    return std::make_unique<CSequenceUserDefined>(*this);
}

std::wstring CSequenceUserDefined::GetItemName(uint32_t itemId) const
{
    const CSequenceItem* item = GetItems().FindItem(itemId);
    return item ? item->GetName() : std::wstring();
}

uint32_t CSequenceUserDefined::GetSerializedSize(const CBlobField& blob) const
{
    return 5 + CSequence::GetSerializedSize(blob);
}

bool CSequenceUserDefined::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CSequence::Write(blob);
}

bool CSequenceUserDefined::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && CSequence::Read(blob);
}

std::unique_ptr<CSequenceDelta> CSequenceUserDefined::Diff(const CSequence& other) const
{
    const auto* old = dynamic_cast<const CSequenceUserDefined*>(&other);
    if (!old)
        throw XDeltaDataTypeMismatch(L"CSequenceUserDefined::Diff", L"SequenceType", GetTypeName(),
                                     L"Unknown Sequence");
    auto delta = std::make_unique<CSequenceUserDefinedDelta>();
    delta->SetVersion(CSequenceDelta::kVersion);
    delta->SetSequenceId(GetSequenceId());
    if (GetName() != old->GetName())
        delta->SetName(GetName());
    delta->SetTenors(GetTenors().Diff(old->GetTenors()));
    delta->SetItems(GetItems().Diff(old->GetItems()));
    return delta;
}

void CSequenceUserDefined::Patch(const CSequenceDelta& delta)
{
    const auto* userDefined = dynamic_cast<const CSequenceUserDefinedDelta*>(&delta);
    if (delta.GetKind() != CSequenceDelta::KindUserDefined || !userDefined)
        throw XDeltaDataTypeMismatch(L"CSequenceUserDefined::Patch", L"SequenceType", GetTypeName(),
                                     L"Unknown Sequence");
    if (userDefined->GetUserDefinedVersion() < 1)
        throw XDeltaDataVersionMismatch(L"CSequenceUserDefined::Patch", L"SequenceUserDefinedVersion", 1,
                                        userDefined->GetUserDefinedVersion());
    if (delta.GetVersion() < 1)
        throw XDeltaDataVersionMismatch(L"CSequence::PatchInternal", L"SequenceVersion", 1, delta.GetVersion());
    if (delta.GetChanges() & CSequenceDelta::ChangedName)
        SetName(delta.GetName());
    if (delta.GetVersion() > 1)
        GetTenors().Patch(delta.GetTenors());
    GetItems().Patch(delta.GetItems());
}
