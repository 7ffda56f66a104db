#include "packages/PackageBody.h"

#include "packages/YouLaterAllocator.h"

namespace CorePackageTypes
{
CLentBuffer::CLentBuffer(CBlobField& blob, const uint8_t* data, uint32_t size) noexcept
    : m_blob(blob), m_ownSize(blob.GetSize())
{
    m_own = blob.Detach();
    // Reading never writes through the buffer; the blob gives it back below.
    blob.Attach(const_cast<uint8_t*>(data), data ? size : 0);
}

CLentBuffer::~CLentBuffer()
{
    m_blob.Detach();
    m_blob.Attach(m_own, m_ownSize);
}

bool SerialiseIntoAllocation(CBlobField& blob, CYouLaterAllocator& allocator, uint32_t size, uint32_t& length,
                             bool (*write)(void* context, CBlobField& blob), void* context)
{
    length = 0;
    uint8_t* memory = allocator.Allocate(size, true);
    if (!memory)
        return false;
    bool written = false;
    uint32_t used = 0;
    {
        CLentBuffer lent(blob, memory, size);
        try
        {
            written = write(context, blob);
        }
        catch (...)
        {
            std::memset(memory, 0, size);
            throw;
        }
        used = written ? blob.GetPosition() : 0;
    }
    std::memset(memory + used, 0, size - used);
    length = used;
    return written;
}
}
