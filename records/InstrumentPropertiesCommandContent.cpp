#include "records/InstrumentPropertiesCommand.h"

namespace InstrumentProperties
{
CCommand::CCommand(const CCommand& other)
    : Name(other.Name), DataFields(other.DataFields), VersionGuid(other.VersionGuid)
{
    Records.reserve(other.Records.size());
    for (const auto& record : other.Records)
        Records.push_back(record ? record->Clone() : nullptr);
}

CCommand& CCommand::operator=(const CCommand& other)
{
    if (this != &other)
        *this = CCommand(other);
    return *this;
}

void CCommand::Clear()
{
    Records.clear();
    Name.clear();
    DataFields.clear();
}
}
