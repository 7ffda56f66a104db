#pragma once
// The answer to "GET INSTRUMENTS" (family 3, type id 42): a list of owned
// instrument collections in the extended container form, each in the
// collection's own serialised form.

#include "packages/ContainerRecord.h"
#include "staticdata/instruments/InstCollection.h"

#include <list>
#include <memory>

namespace CorePackageTypes
{
class INetPackageFactory;

template <> struct CContainerElement<CInstCollection>
{
    // A collection's section length word and version byte.
    static constexpr uint32_t kMinimumSize = 5;
    static uint32_t GetSize(CBlobField& blob, const CInstCollection& value) { return value.GetSerializedSize(blob); }
    static bool Write(CBlobField& blob, const CInstCollection& value) { return value.Write(blob); }
    static bool Read(CBlobField& blob, CInstCollection& value) { return value.Read(blob); }
};
}

using CInstCollectionListPackage =
    CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<CInstCollection>>, 3, 42,
                                       CorePackageTypes::EContainerForm::Extended>;

// Registers the instrument collection kinds the server sends (3/42, and the
// collection delta list 3/82) with the package factory; part of the
// application's start-up.
void RegisterInstCollectionPackageKinds(CorePackageTypes::INetPackageFactory& factory);
