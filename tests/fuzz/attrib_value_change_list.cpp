// Decodes attribute value change lists from untrusted bytes. A list that
// reads is written again at its measured size and read back, which must
// write the same bytes again.
#include "Check.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pricefmt/AttribValueChangeList.h"
#include "records/BlobField.h"

namespace
{
using fuzzsupport::Check;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    CBlobField blob(nullptr, 3);
    blob.AssignCopy(data, static_cast<uint32_t>(size), 3);
    CAttribValueChangeList list;
    if (!list.Read(blob))
        return 0;
    CBlobField copy(list.GetSerialisedSize(), nullptr, 3);
    Check(list.Write(copy));
    Check(copy.GetRemaining() == 0);
    copy.SeekToBegin();
    CAttribValueChangeList again;
    Check(again.Read(copy));
    CBlobField second(again.GetSerialisedSize(), nullptr, 3);
    Check(again.Write(second));
    const uint8_t* first = nullptr;
    const uint8_t* repeat = nullptr;
    uint32_t firstSize = 0;
    uint32_t repeatSize = 0;
    Check(copy.GetBuffer(first, firstSize) && second.GetBuffer(repeat, repeatSize));
    Check(firstSize == repeatSize && std::memcmp(first, repeat, firstSize) == 0);
    return 0;
}
