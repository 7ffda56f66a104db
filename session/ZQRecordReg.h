#pragma once
// A session's live price records as the server-action processing reads
// them; the price registry implements it. Window thread only.

#include <memory>

class CPriceLocator;
class CZQRecord;

namespace Zentry::ServerConnection
{
class IZQRecordReg
{
public:
    virtual ~IZQRecordReg() = default;
    // The live record of the price, or null.
    virtual const CZQRecord* Find(const CPriceLocator& price) const = 0;
    // A copy of the live record, the caller's, or null.
    virtual std::unique_ptr<CZQRecord> FindCopy(const CPriceLocator& price) const = 0;
    // Forgets every record.
    virtual void Clear() = 0;
};
}
