#pragma once
// The server's instrument attributes record as a test writes it by hand.

#include "actions/InstAttributesDataAction.h"
#include "records/AttribValueList.h"
#include "records/BlobField.h"
#include "records/InstLocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sessiontest
{
// An instrument attributes action whose section holds the locator and the
// values after its base part; a locator of instrument 0 is left out.
inline std::unique_ptr<CInstAttributesDataAction> AttributesFor(uint32_t instrument,
                                                                const std::vector<uint8_t>& values)
{
    std::vector<uint8_t> section = {1, 1, 0, 0, 0, 0};
    if (instrument != 0)
    {
        CBlobField locator(CInstLocator::GetSerializedSize(), nullptr, 0);
        EXPECT_TRUE(CInstLocator(instrument, 0, 0, 0, 0).Write(locator));
        const uint8_t* bytes = nullptr;
        uint32_t size = 0;
        EXPECT_TRUE(locator.GetBuffer(bytes, size));
        section.insert(section.end(), bytes, bytes + locator.GetPosition());
    }
    section.insert(section.end(), values.begin(), values.end());
    std::vector<uint8_t> blobBytes(4);
    for (size_t i = 0; i < 4; ++i)
        blobBytes[i] = static_cast<uint8_t>(section.size() >> (8 * i));
    blobBytes.insert(blobBytes.end(), section.begin(), section.end());
    CBlobField blob(nullptr, 0);
    EXPECT_TRUE(blob.AssignCopy(blobBytes.data(), static_cast<uint32_t>(blobBytes.size()), 0));
    auto action = std::make_unique<CInstAttributesDataAction>();
    EXPECT_TRUE(action->Deserialise(blob));
    return action;
}

// The record of an instrument's attribute values as the server writes them.
inline std::unique_ptr<CInstAttributesDataAction> AttributeValuesFor(uint32_t instrument,
                                                                     const PrcFmt::CAttribValueList& values)
{
    CBlobField written(values.GetSerialisedSize() + 64, nullptr, 0);
    EXPECT_TRUE(values.Serialise(written));
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(written.GetBuffer(bytes, size));
    return AttributesFor(instrument, std::vector<uint8_t>(bytes, bytes + written.GetPosition()));
}
}
