#pragma once
// The content of a property command: a command name, property records and
// the version GUID of the property set. The package that carries it is built
// on top of this content by the package layer.

#include "platform/text/Guid.h"
#include "records/DataField.h"
#include "records/InstrumentPropertiesRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace InstrumentProperties
{
class CCommandContent
{
public:
    CCommandContent() = default;
    CCommandContent(const CCommandContent& other);
    CCommandContent& operator=(const CCommandContent& other);
    CCommandContent(CCommandContent&&) noexcept = default;
    CCommandContent& operator=(CCommandContent&&) noexcept = default;
    ~CCommandContent() = default;

    // Deletes the records and empties the name and data fields.
    void Clear();

    std::wstring Name;
    std::vector<std::unique_ptr<CRecord>> Records;
    CDataFieldVector DataFields;
    GUID VersionGuid{}; // all zero until set
};
}
