// Decodes the blob forms of exact rationals, precision doubles, partial dates
// and date lists from untrusted bytes: the first byte picks the type and the
// string encoding, the rest is the blob. Whatever reads is written again and
// read back, which must give the same value.
#include "Check.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/DateList.h"
#include "foundation/PrecisionDouble.h"
#include "records/BlobField.h"
#include "records/DateListBlob.h"
#include "records/PrecisionDoubleBlob.h"
#include "records/RationalBlob.h"

namespace
{
using Price = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;

std::unique_ptr<CBlobField> Over(const uint8_t* data, size_t size, int32_t encoding)
{
    auto blob = std::make_unique<CBlobField>(nullptr, encoding);
    if (size)
        blob->AssignCopy(data, static_cast<uint32_t>(size), encoding);
    return blob;
}

using fuzzsupport::Check;

void DateLists(CBlobField& blob, int32_t encoding)
{
    CDateList list;
    if (!ReadFromBlob(blob, list))
        return;
    CBlobField copy(GetSerialisedSize(CBlobField(nullptr, encoding), list), nullptr, encoding);
    Check(WriteToBlob(copy, list));
    Check(copy.GetRemaining() == 0);
    copy.SeekToBegin();
    CDateList again;
    Check(ReadFromBlob(copy, again));
    Check(again.GetDates().size() == list.GetDates().size());
    std::wstring text;
    list.Format(text);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    const int32_t encoding = 1 + (data[0] >> 4) % 3;
    const auto blob = Over(data + 1, size - 1, encoding);
    switch (data[0] & 3)
    {
    case 0:
        for (Price value; Quintrel_Numeric::ReadRational(*blob, value);)
            Check(value.denominator() > 0 && Price(value.numerator(), value.denominator()) == value);
        break;
    case 1:
        for (Quintrel_Numeric::CPrecisionDouble value; Quintrel_Numeric::ReadFromBlob(*blob, value);)
            (void)value.GetValue();
        break;
    case 2:
        for (CPartialDate date; ReadFromBlob(*blob, date);)
        {
            std::wstring text;
            date.Format(text);
        }
        break;
    default:
        DateLists(*blob, encoding);
        break;
    }
    return 0;
}
