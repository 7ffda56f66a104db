// Stored display settings over arbitrary bytes. The first byte chooses the
// form: the deal filter's instrument selections (bytes), or the text of a
// price colour entry (the rest read as UTF-16 units under the first-byte's
// key). Reading never crashes; a filter that reads writes and reads back the
// same, and a colour table that loads saves and loads again unchanged.
#include "settings/DealConfirmSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PriceColourSettings.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] % 2 == 0)
    {
        CDealConfirmSettings::CInstrumentFilter filter, again;
        if (CDealConfirmSettings::ReadInstrumentFilter(bytes, filter) &&
            (!CDealConfirmSettings::ReadInstrumentFilter(CDealConfirmSettings::WriteInstrumentFilter(filter), again) ||
             again != filter))
            std::abort();
        return 0;
    }
    std::wstring text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8));
    CPersistableDetails details(L"PriceColourSettings");
    details.SetString(data[0] % 4 == 1 ? L"Flash.Firm:Delete" : L"PriceAge.Countdown:NonTradable", text);
    details.SetString(L"MyPrice", text);
    details.SetString(L"PriceAgeingFlags", text);
    CPriceColourSettings settings;
    settings.Load(details);
    CPersistableDetails saved(L"PriceColourSettings");
    settings.Save(saved);
    CPriceColourSettings again;
    again.Load(saved);
    if (!(again == settings))
        std::abort();
    return 0;
}
