#pragma once
// The annotations of a deal: member 1 of the deal record, which travels on
// sessions whose server lists the deal-record tag 1.

#include "records/DealNotes.h"
#include "records/DynamicMember.h"

class CBlobArchive;

namespace DealRecordAnnotations
{
class CDealRecordAnnotationsMetadata : public DynamicStructures::CMember
{
public:
    CDealNotes Value;
};

// Blob form: a signed 32-bit entry count, then each key and its text (two
// strings) in ascending key order. Reading merges into the member's map and
// fails on a key already there; a count of zero or below reads nothing.
// Failures throw CBlobArchive::XBadBlob; the unchangeable form throws
// CBlobArchive::XConstError in the reading pass.
class CSerializer
{
public:
    void Serialize(CDealRecordAnnotationsMetadata& member, CBlobArchive& archive) const;
    void Serialize(const CDealRecordAnnotationsMetadata& member, CBlobArchive& archive) const;
};

// The same form for any notes (deal legs carry theirs this way too).
void SerializeNotes(CDealNotes& notes, CBlobArchive& archive);
void SerializeNotes(const CDealNotes& notes, CBlobArchive& archive);
}

// Start-up: member 1 of the deal record, mandatory.
void RegisterDealRecordAnnotations();
