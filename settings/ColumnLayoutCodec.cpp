#include "settings/ColumnLayoutCodec.h"

#include <limits>

#include "foundation/BitBucket.h"

bool CColumnLayoutCodec::Write(const Layout& layout, std::vector<uint8_t>& bytes) const
{
    if (layout.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    kx::CBitBucket bucket;
    const int32_t count = static_cast<int32_t>(layout.size());
    if (!bucket.Write(&count, sizeof count))
        return false;
    for (const auto& [heading, width] : layout)
    {
        const int32_t stored = width;
        if (!bucket.WriteString(heading) || !bucket.Write(&stored, sizeof stored))
            return false;
    }
    bytes = bucket.GetBytes();
    return true;
}

CColumnLayoutCodec::Layout CColumnLayoutCodec::Read(const std::vector<uint8_t>& bytes) const
{
    Layout layout;
    kx::CBitBucket bucket(bytes.data(), bytes.data() + bytes.size());
    int32_t count = 0;
    if (!bucket.Read(&count, sizeof count))
        return layout;
    // Every pair takes at least eight bytes, and reading stops at the first
    // pair that does not read, so the count never drives the loop further
    // than the bytes go.
    for (int32_t i = 0; i < count; ++i)
    {
        std::wstring heading;
        int32_t width = 0;
        if (!bucket.ReadString(heading) || !bucket.Read(&width, sizeof width))
            break;
        layout.emplace_back(std::move(heading), width);
    }
    return layout;
}
