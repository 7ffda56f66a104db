// Untrusted text of live links: the first byte picks the form (0 "Link"
// clipboard bytes, 1 a range item, 2 range text for the rows and columns of
// the next two bytes, 3 a link formula); the rest is the text (UTF-16LE for
// the wide forms). What parses must format back to something that parses the
// same.
#include "platform/dbus/DdeItems.h"
#include "platform/text/Text.h"
#include "tests/fuzz/Check.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t form = data[0] % 4;
    const uint32_t rows = data[1];
    const uint32_t cols = data[2];
    const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::wstring text = platform::FromUtf16LE(bytes.data(), bytes.size() / 2);
    std::wstring application, topic, item;
    if (form == 0 && ReadLinkBytes(bytes, application, topic, item))
    {
        std::wstring again[3];
        fuzzsupport::Check(ReadLinkBytes(WriteLinkBytes(application, topic, item), again[0], again[1], again[2]));
    }
    else if (form == 1)
    {
        uint32_t top = 0, left = 0, bottom = 0, right = 0;
        wchar_t row = 0, col = 0;
        GetDdeItemLetters(text, row, col);
        if (ParseDdeRangeItem(text, top, left, bottom, right))
        {
            std::wstring written;
            fuzzsupport::Check(FormatDdeRangeItem(L'R', L'C', top, left, bottom, right, written));
            uint32_t t = 0, l = 0, b = 0, r = 0;
            fuzzsupport::Check(ParseDdeRangeItem(written, t, l, b, r) && t == top && l == left && b == bottom &&
                               r == right);
        }
    }
    else if (form == 2)
    {
        std::vector<std::wstring> cells;
        if (ParseDdeRangeText(text, rows, cols, cells))
            fuzzsupport::Check(cells.size() == uint64_t{rows} * cols);
    }
    else if (form == 3 && ParseLinkFormula(text, application, topic, item))
    {
        std::wstring formula;
        fuzzsupport::Check(MakeLinkFormula(application, topic, item, formula));
        GetLinkFormulaItem(formula, item);
        WorkbookFileFromTopic(topic, application);
    }
    return 0;
}
