#include "records/SerializerContainer.h"

void CSerializerContainer::Insert(int32_t typeId, std::shared_ptr<ISerializer> serializer)
{
    m_serializers[typeId] = std::move(serializer);
}

ISerializer& CSerializerContainer::Get(int32_t typeId) const
{
    const auto found = m_serializers.find(typeId);
    if (found == m_serializers.end() || !found->second)
        throw XSerializerException();
    return *found->second;
}

CSerializerContainer& GetGlobalSerializerContainer()
{
    static CSerializerContainer container;
    return container;
}
