#pragma once
// Actions in tests: blobs over hand-built bytes, the bytes an action writes,
// and the text of a log element.

#include "actions/BaseAction.h"
#include "actions/LoggingAction.h"
#include "records/BlobField.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace actionstest
{
using Bytes = std::vector<uint8_t>;

// A UTF-16 blob over a copy of the bytes, bound to the serializers.
inline void Load(CBlobField& blob, const Bytes& bytes)
{
    blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 3);
}

// The action's blob, written into exactly the room it measures; empty when
// the write fails.
inline Bytes Write(const CoreActionTypes::CBaseAction& action, CSerializerContainer* serializers = nullptr)
{
    CBlobField blob(serializers, 3);
    const uint32_t size = action.GetSerialisedSize(blob);
    if (!blob.Allocate(size) || !action.Serialise(blob) || blob.GetPosition() != size)
        return {};
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    blob.GetBuffer(data, length);
    return Bytes(data, data + length);
}

inline std::wstring Render(const CXmlElement& element)
{
    std::wstring text;
    element.Render(text);
    return text;
}
}
