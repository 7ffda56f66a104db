#pragma once
// Every definition in a stream is preceded by its 32-bit type tag, from which
// the factory makes the right kind before the kind reads itself.

#include "records/DataField.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CBlobField;
class CDataTypeDef;

// A new definition of the tag's kind with its defaults: tags 1 to 5, 7 and 8;
// none for the lookup-string tag 6 and any other tag.
std::unique_ptr<CDataTypeDef> CreateDataTypeDef(uint32_t type);
// The uint32 type tag, then the definition's section.
bool WriteDataTypeDef(CBlobField& blob, const CDataTypeDef& definition);
int32_t GetDataTypeDefSize(const CDataTypeDef& definition);
// None when the tag cannot be read, names no kind, or the section fails.
std::unique_ptr<CDataTypeDef> ReadDataTypeDef(CBlobField& blob);
// The tag from an unsigned field, then the row form; failures as above.
std::unique_ptr<CDataTypeDef> ReadDataTypeDefFromFields(const CDataFieldVector& fields, size_t& index);
