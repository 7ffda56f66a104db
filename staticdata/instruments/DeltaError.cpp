#include "staticdata/instruments/DeltaError.h"

#include <boost/format.hpp>

namespace
{
std::wstring Mismatch(const wchar_t* form, const wchar_t* operation, const wchar_t* key, const std::wstring& target,
                      const std::wstring& other)
{
    return (boost::wformat(form) % operation % key % target % other).str();
}

constexpr const wchar_t* kInvalidTarget =
    L"Invalid target %2% found while executing %1%.Found target %2% %3% while expecting %2% %4%";
}

XDeltaInvalidInstCollectionRevision::XDeltaInvalidInstCollectionRevision()
    : XDeltaError(L"An unexpected ICOL revision was found. The ICOL may need to be refreshed.")
{
}

XDeltaDataVersionMismatch::XDeltaDataVersionMismatch(const wchar_t* operation, const wchar_t* key,
                                                     int64_t lowestVersion, int64_t foundVersion)
    : XDeltaError(Mismatch(kInvalidTarget, operation, key, std::to_wstring(lowestVersion),
                           std::to_wstring(foundVersion)))
{
}

XDeltaDataIDMismatch::XDeltaDataIDMismatch(const wchar_t* operation, const wchar_t* key, int64_t targetId,
                                           int64_t otherId)
    : XDeltaError(Mismatch(kInvalidTarget, operation, key, std::to_wstring(targetId), std::to_wstring(otherId)))
{
}

XDeltaDataTypeMismatch::XDeltaDataTypeMismatch(const wchar_t* operation, const wchar_t* key,
                                               const std::wstring& targetType, const std::wstring& otherType)
    : XDeltaError(Mismatch(L"Incompatible %2% found while executing %1%.Found target %2% %3% while expecting %2% %4%",
                           operation, key, targetType, otherType))
{
}

XDeltaContainerManipulationError::XDeltaContainerManipulationError(const wchar_t* operation, const wchar_t* object,
                                                                   const wchar_t* verb, int64_t id)
    : XDeltaError((boost::wformat(L"Failed to %3% %2% with ID %4% while executing %1%.") % operation % object % verb %
                   std::to_wstring(id))
                      .str())
{
}

XDeltaContainerManipulationError::XDeltaContainerManipulationError(const wchar_t* operation, const wchar_t* object,
                                                                   const wchar_t* verb, int64_t firstKey,
                                                                   int64_t secondKey)
    : XDeltaError((boost::wformat(L"Failed to %3% %2% with ID (%4%, %5%) while executing %1%.") % operation % object %
                   verb % std::to_wstring(firstKey) % std::to_wstring(secondKey))
                      .str())
{
}
