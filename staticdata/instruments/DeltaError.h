#pragma once
// The failures of static-data deltas. Every one is an XDeltaError, which the
// owner of the containers catches to restore its copies; the messages name
// the operation, the key or object, and the values on both sides.

#include "foundation/Exception.h"

#include <cstdint>
#include <stdexcept>
#include <string>

class XDeltaError : public kx::_std_exception<std::runtime_error>
{
public:
    explicit XDeltaError(const std::wstring& message) : kx::_std_exception<std::runtime_error>(message) {}
};

// The collection does not have the revision the delta was built on.
class XDeltaInvalidInstCollectionRevision : public XDeltaError
{
public:
    XDeltaInvalidInstCollectionRevision();
};

// The delta's version is below the lowest the operation applies.
class XDeltaDataVersionMismatch : public XDeltaError
{
public:
    XDeltaDataVersionMismatch(const wchar_t* operation, const wchar_t* key, int64_t lowestVersion,
                              int64_t foundVersion);
};

// The delta (or the other object) names another object than its target.
class XDeltaDataIDMismatch : public XDeltaError
{
public:
    XDeltaDataIDMismatch(const wchar_t* operation, const wchar_t* key, int64_t targetId, int64_t otherId);
};

// The delta (or the other object) is of another kind than its target.
class XDeltaDataTypeMismatch : public XDeltaError
{
public:
    XDeltaDataTypeMismatch(const wchar_t* operation, const wchar_t* key, const std::wstring& targetType,
                           const std::wstring& otherType);
};

// An entry of a container could not be removed, inserted or modified.
class XDeltaContainerManipulationError : public XDeltaError
{
public:
    XDeltaContainerManipulationError(const wchar_t* operation, const wchar_t* object, const wchar_t* verb,
                                     int64_t id);
    XDeltaContainerManipulationError(const wchar_t* operation, const wchar_t* object, const wchar_t* verb,
                                     int64_t firstKey, int64_t secondKey);
};

class XDeltaDataRemovalFailure : public XDeltaContainerManipulationError
{
public:
    XDeltaDataRemovalFailure(const wchar_t* operation, const wchar_t* object, int64_t id)
        : XDeltaContainerManipulationError(operation, object, L"remove", id)
    {
    }
    XDeltaDataRemovalFailure(const wchar_t* operation, const wchar_t* object, int64_t firstKey, int64_t secondKey)
        : XDeltaContainerManipulationError(operation, object, L"remove", firstKey, secondKey)
    {
    }
};

class XDeltaDataInsertionFailure : public XDeltaContainerManipulationError
{
public:
    XDeltaDataInsertionFailure(const wchar_t* operation, const wchar_t* object, int64_t id)
        : XDeltaContainerManipulationError(operation, object, L"insert", id)
    {
    }
    XDeltaDataInsertionFailure(const wchar_t* operation, const wchar_t* object, int64_t firstKey, int64_t secondKey)
        : XDeltaContainerManipulationError(operation, object, L"insert", firstKey, secondKey)
    {
    }
};

class XDeltaDataModificationFailure : public XDeltaContainerManipulationError
{
public:
    XDeltaDataModificationFailure(const wchar_t* operation, const wchar_t* object, int64_t id)
        : XDeltaContainerManipulationError(operation, object, L"modify", id)
    {
    }
    XDeltaDataModificationFailure(const wchar_t* operation, const wchar_t* object, int64_t firstKey,
                                  int64_t secondKey)
        : XDeltaContainerManipulationError(operation, object, L"modify", firstKey, secondKey)
    {
    }
};
