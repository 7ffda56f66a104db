#include "actions/OldPriceElement.h"

#include "records/PriceLocator.h"

std::unique_ptr<CXmlElement> CreateOldPriceElement(const CPriceLocator& price)
{
    auto element = std::make_unique<CXmlElement>(L"OLDPRICE", 0);
    element->SetUIntAttribute(L"EngineId", price.GetEngineId().Get());
    element->SetIntAttribute(L"PriceId", price.GetOrderId().Get());
    return element;
}
