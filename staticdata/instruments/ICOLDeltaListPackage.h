#pragma once
// The collection delta records the server pushes (family 3, type id 82): a
// list of owned records in the extended container form.

#include "packages/ContainerRecord.h"
#include "staticdata/instruments/ICOLDeltaRecord.h"

#include <list>
#include <memory>

namespace CorePackageTypes
{
template <> struct CContainerElement<CICOLDeltaRecord>
{
    // A record's section length word, version byte and flags.
    static constexpr uint32_t kMinimumSize = 7;
    static uint32_t GetSize(CBlobField& blob, const CICOLDeltaRecord& value) { return value.GetSerializedSize(blob); }
    static bool Write(CBlobField& blob, const CICOLDeltaRecord& value) { return value.Write(blob); }
    static bool Read(CBlobField& blob, CICOLDeltaRecord& value) { return value.Read(blob); }
};
}

using CICOLDeltaListPackage = CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<CICOLDeltaRecord>>, 3, 82,
                                                                 CorePackageTypes::EContainerForm::Extended>;
