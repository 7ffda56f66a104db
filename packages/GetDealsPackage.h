#pragma once
// The deals query (3/114): the deal cache asks the server for the deals that
// pass its query record. Only sent; the server answers with 3/115.

#include "packages/DealsQueryRecord.h"
#include "packages/TypedPackage.h"

#include <cstdint>

class CGetDealsPackage : public CorePackageTypes::CTypedPackage<3, 114, CorePackageTypes::CPackage>
{
public:
    explicit CGetDealsPackage(const CDealsQueryRecord& query = CDealsQueryRecord());
    // Reads a body; XBadPackageData when it does not read or a selector is
    // outside 0 to 3.
    CGetDealsPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                     const int32_t& encoding);
    CGetDealsPackage(const CGetDealsPackage& other);
    ~CGetDealsPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
    uint32_t GetSerialisedSize() const noexcept { return m_query.GetSerialisedSize(); }

    const CDealsQueryRecord& GetQuery() const noexcept { return m_query; }

private:
    CDealsQueryRecord m_query;
};
