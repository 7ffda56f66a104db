#include "pricefmt/DataTypeDefFactory.h"

#include "pricefmt/DataTypeDefBool.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefDouble.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefMultiDateTime.h"
#include "pricefmt/DataTypeDefMultiDouble.h"
#include "pricefmt/DataTypeDefString.h"
#include "pricefmt/FieldReads.h"
#include "records/BlobField.h"

std::unique_ptr<CDataTypeDef> CreateDataTypeDef(uint32_t type)
{
    switch (type)
    {
    case DataTypeInteger: return std::make_unique<CDataTypeDefInteger>();
    case DataTypeDouble: return std::make_unique<CDataTypeDefDouble>();
    case DataTypeString: return std::make_unique<CDataTypeDefString>();
    case DataTypeBool: return std::make_unique<CDataTypeDefBool>();
    case DataTypeDateTime: return std::make_unique<CDataTypeDefDateTime>();
    case DataTypeMultiDouble: return std::make_unique<CDataTypeDefMultiDouble>();
    case DataTypeMultiDateTime: return std::make_unique<CDataTypeDefMultiDateTime>();
    default: return nullptr; // the lookup-string tag 6 included
    }
}

bool WriteDataTypeDef(CBlobField& blob, const CDataTypeDef& definition)
{
    return blob.WriteUInt32(definition.GetType()) && definition.Serialise(blob);
}

int32_t GetDataTypeDefSize(const CDataTypeDef& definition)
{
    return 4 + definition.GetSerialisedSize();
}

std::unique_ptr<CDataTypeDef> ReadDataTypeDef(CBlobField& blob)
{
    uint32_t type;
    if (!blob.ReadUInt32(type))
        return nullptr;
    std::unique_ptr<CDataTypeDef> definition = CreateDataTypeDef(type);
    if (!definition || !definition->Deserialise(blob))
        return nullptr;
    return definition;
}

std::unique_ptr<CDataTypeDef> ReadDataTypeDefFromFields(const CDataFieldVector& fields, size_t& index)
{
    uint32_t type;
    if (!PrcFmt::TakeUInt32Field(fields, index, type))
        return nullptr;
    std::unique_ptr<CDataTypeDef> definition = CreateDataTypeDef(type);
    if (!definition || !definition->ReadFromFields(fields, index))
        return nullptr;
    return definition;
}
