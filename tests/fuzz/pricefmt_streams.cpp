// Reads price formats and attribute values from arbitrary bytes: definition
// collections, price formats, value collections and value lists, and the
// field-vector forms of price formats. Every read must end in a success flag,
// never a crash or an overrun; whatever reads back must write again at its
// measured size and read back to the same bytes.
#include "Check.h"
#include "records/AttribValsCollection.h"
#include "records/AttribValueList.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/BlobField.h"
#include "records/DataField.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using fuzzsupport::Check;

void LoadFormatBlob(CBlobField& blob, const uint8_t* data, size_t size)
{
    blob.AssignCopy(data, static_cast<uint32_t>(size), 3);
}

// Writes at the measured size; false when the object cannot be written (a
// format with an empty position).
template <typename T> bool WriteMeasured(const T& object, std::vector<uint8_t>& bytes)
{
    const auto size = static_cast<uint32_t>(object.GetSerialisedSize());
    CBlobField out(size, nullptr, 3);
    if (!object.Serialise(out))
        return false;
    Check(out.GetPosition() == size);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    out.GetBuffer(data, length);
    bytes.assign(data, data + length);
    return true;
}

// What was read writes again, reads back and writes the same bytes.
template <typename T> void RoundTrip(const T& object)
{
    std::vector<uint8_t> first;
    if (!WriteMeasured(object, first))
        return;
    T back;
    CBlobField in;
    LoadFormatBlob(in, first.data(), first.size());
    Check(back.Deserialise(in));
    std::vector<uint8_t> second;
    Check(WriteMeasured(back, second));
    Check(first == second);
}

template <typename T> void ReadAndRoundTrip(const uint8_t* data, size_t size)
{
    CBlobField blob;
    LoadFormatBlob(blob, data, size);
    T object;
    if (object.Deserialise(blob))
        RoundTrip(object);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    ReadAndRoundTrip<PrcFmt::CDataTypeDefCollection>(data, size);
    ReadAndRoundTrip<CDataTypeDefContainer>(data, size);
    ReadAndRoundTrip<PrcFmt::CAttribValsCollection>(data, size);
    ReadAndRoundTrip<PrcFmt::CAttribValueList>(data, size);
    {
        // The same bytes as a field vector holding a price format.
        CBlobField blob;
        LoadFormatBlob(blob, data, size);
        CDataFieldVector fields;
        ReadDataFieldVector(fields, blob);
        PrcFmt::CDataTypeDefCollection collection;
        if (collection.ReadFromFields(fields))
            RoundTrip(collection);
    }
    return 0;
}
