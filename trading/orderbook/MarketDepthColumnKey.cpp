#include "trading/orderbook/MarketDepthColumnKey.h"

#include <locale>
#include <sstream>

#include "platform/text/Text.h"

bool CMarketDepthColumnKey::operator<(const CMarketDepthColumnKey& other) const noexcept
{
    if (interest != other.interest)
        return interest < other.interest;
    if (field != other.field)
        return field < other.field;
    if (side != other.side)
        return side < other.side;
    if (!stringId || !other.stringId)
        return !stringId && other.stringId;
    return platform::CompareUtf16(*stringId, *other.stringId) < 0;
}

std::wstring CMarketDepthColumnKey::GetKeyText() const
{
    std::wostringstream text;
    text.imbue(std::locale::classic());
    if (interest)
        text << L"Interest-" << *interest;
    text << L":Field-" << field;
    if (side)
        text << L":Side-" << *side;
    if (stringId)
        text << L":StringID-" << *stringId;
    return text.str();
}
