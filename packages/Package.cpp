#include "packages/Package.h"

namespace CorePackageTypes
{
void CPackage::CopyAttributes(const CPackage& other) noexcept
{
    m_flags = other.m_flags;
    m_headerWord = other.m_headerWord;
    m_ownerWord = other.m_ownerWord;
}
}
