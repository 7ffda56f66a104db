#include "records/InstrumentPropertiesCommandContent.h"

namespace InstrumentProperties
{
CCommandContent::CCommandContent(const CCommandContent& other)
    : Name(other.Name), DataFields(other.DataFields), VersionGuid(other.VersionGuid)
{
    Records.reserve(other.Records.size());
    for (const auto& record : other.Records)
        Records.push_back(record ? record->Clone() : nullptr);
}

CCommandContent& CCommandContent::operator=(const CCommandContent& other)
{
    if (this != &other)
        *this = CCommandContent(other);
    return *this;
}

void CCommandContent::Clear()
{
    Records.clear();
    Name.clear();
    DataFields.clear();
}
}
