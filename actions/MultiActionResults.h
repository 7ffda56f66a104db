#pragma once
// The server's answer to a multi-action package (family 3, type id 57): one
// result per action, in the order of the actions.

#include "actions/MultiActionResult.h"
#include "packages/ContainerRecord.h"

#include <vector>

namespace CorePackageTypes
{
// A result's section is never shorter than this: a count beyond what the body
// can hold fails before room is made for it.
template <> struct CContainerElement<CMultiActionResult>
{
    static constexpr uint32_t kMinimumSize = CMultiActionResult::kSizeWithoutText;
    static uint32_t GetSize(CBlobField& blob, const CMultiActionResult& value) { return value.GetSerialisedSize(blob); }
    static bool Write(CBlobField& blob, const CMultiActionResult& value) { return value.Serialise(blob); }
    static bool Read(CBlobField& blob, CMultiActionResult& value) { return value.Deserialise(blob); }
};
}

using CMultiActionResults = CorePackageTypes::CContainerRecord<std::vector<CMultiActionResult>, 3, 57>;
