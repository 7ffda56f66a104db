#include "records/SerializationContext.h"

CSerializationContext::CSerializationContext(uint32_t oldest, uint32_t newest, uint32_t version, bool storing)
    : m_storing(storing), m_version(version)
{
    if (version < oldest || version > newest)
        throw XIncompatibleVersion();
}
