#pragma once
// The archive serializer of a record's fixed layout (its non-dynamic part);
// a compound serializer uses it directly as its base.

#include "records/ArchiveSerializer.h"

template <typename T> class CNonDynamicSerializer : public IArchiveSerializer<T>
{
};
