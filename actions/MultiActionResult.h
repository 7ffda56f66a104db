#pragma once
// The result the server returns for one action of a multi-action package,
// and the family of result data it may carry. Result data kinds are named by
// a GUID; the process-wide registry (CActionResultFactory) makes the kind
// that a received GUID names.

#include "foundation/Exception.h"

#include <cstdint>
#include <exception>
#include <memory>

struct GUID;
class CBlobField;

class CMultiActionResult
{
public:
    class CResultData;
    using CResultDataCreator = std::unique_ptr<CResultData> (*)();

    // A result kind GUID registered twice.
    class XRegistered : public kx::_std_exception<std::exception>
    {
    };

    // Adds a kind to the process-wide registry; XRegistered for a known GUID.
    static void RegisterResultType(const GUID& typeId, CResultDataCreator creator);
};

// What the server says about one action.
class CMultiActionResult::CResultData
{
public:
    virtual ~CResultData() = default;
    // The GUID that names the kind.
    virtual GUID GetTypeId() const = 0;
    virtual std::unique_ptr<CResultData> Clone() const = 0;
    // Whether a reader that does not know the kind must fail.
    virtual bool MustBeUnderstood() const { return false; }
    virtual uint32_t GetSerialisedSize(CBlobField& blob) const = 0;
    virtual bool Serialise(CBlobField& blob) const = 0;
    virtual bool Deserialise(CBlobField& blob) = 0;
};
