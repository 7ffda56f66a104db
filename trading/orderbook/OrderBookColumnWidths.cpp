#include "trading/orderbook/OrderBookColumnWidths.h"

#include "foundation/BitBucket.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "settings/PersistableDetails.h"

namespace
{
const wchar_t* const kColumnWidthsValue = L"ColumnWidths";
}

std::wstring COrderBookColumnWidths::MakeColumnKey(const IOrderBookFieldCaptions& book, const CColumn& column,
                                                   const CDataTypeDefContainer* priceFormat,
                                                   int32_t attributeBase)
{
    std::wstring fieldPart;
    if (book.HasFieldCaption(column.field))
    {
        fieldPart = std::to_wstring(column.field);
    }
    else if (priceFormat != nullptr && column.field >= attributeBase)
    {
        const CDataTypeDef* definition =
            priceFormat->GetDefinition(static_cast<size_t>(column.field) - static_cast<size_t>(attributeBase));
        if (definition != nullptr)
            fieldPart = definition->Label;
    }
    return fieldPart + L"." + std::to_wstring(column.side);
}

void COrderBookColumnWidths::BuildColumnKeys(const IOrderBookFieldCaptions& book, const std::vector<CColumn>& columns,
                                             const CDataTypeDefContainer* priceFormat,
                                             int32_t attributeBase)
{
    m_keys.clear();
    m_keys.reserve(columns.size());
    for (const CColumn& column : columns)
        m_keys.push_back(MakeColumnKey(book, column, priceFormat, attributeBase));
}

bool COrderBookColumnWidths::GetWidth(size_t index, int32_t& width) const
{
    if (index >= m_keys.size())
        return false;
    const auto found = m_widths.find(m_keys[index]);
    if (found == m_widths.end())
        return false;
    width = found->second;
    return true;
}

void COrderBookColumnWidths::SetWidth(size_t index, int32_t width)
{
    if (index < m_keys.size())
        m_widths[m_keys[index]] = width;
}

void COrderBookColumnWidths::RemoveHiddenWidths()
{
    std::erase_if(m_widths, [](const auto& entry) { return entry.second <= 1; });
}

std::wstring COrderBookColumnWidths::GetPersistName() const
{
    return L"COrderBooKColumnWidths";
}

void COrderBookColumnWidths::Load(const CPersistableDetails& details)
{
    m_widths.clear();
    kx::CBitBucket bytes;
    if (!details.GetBytes(kColumnWidthsValue, bytes))
        return;
    uint32_t count = 0;
    if (!bytes.ReadUInt32(count))
        return;
    // Each entry needs at least its two 4-byte numbers, so the count can
    // never drive more reads than the bytes allow; a read that fails stops.
    for (uint32_t i = 0; i < count; ++i)
    {
        std::wstring key;
        int32_t width = 0;
        if (!bytes.ReadString(key) || !bytes.ReadInt32(width))
            return;
        m_widths.emplace(std::move(key), width);
    }
}

void COrderBookColumnWidths::Save(CPersistableDetails& details)
{
    kx::CBitBucket bytes;
    bytes.WriteUInt32(static_cast<uint32_t>(m_widths.size()));
    for (const auto& [key, width] : m_widths)
    {
        bytes.WriteString(key);
        bytes.WriteInt32(width);
    }
    details.SetBytes(kColumnWidthsValue, bytes);
}
