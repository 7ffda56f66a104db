#pragma once
// A table from a serializer type id to the serializer a session uses for that
// type. A container is filled once, before it is shared, and only read after.

#include "foundation/Exception.h"
#include "records/BlobField.h"
#include "records/Serializer.h"

#include <cstdint>
#include <map>
#include <memory>

class XSerializerException : public kx::_std_exception<std::exception>
{
public:
    XSerializerException() : kx::_std_exception<std::exception>(L"ISerializer not found") {}
};

class CSerializerContainer
{
public:
    CSerializerContainer() = default;
    CSerializerContainer(const CSerializerContainer&) = delete;
    CSerializerContainer& operator=(const CSerializerContainer&) = delete;

    // Sets the entry of the type id, replacing any previous one.
    void Insert(int32_t typeId, std::shared_ptr<ISerializer> serializer);
    // Throws XSerializerException when the type id has no entry.
    ISerializer& Get(int32_t typeId) const;
    bool Contains(int32_t typeId) const noexcept { return m_serializers.count(typeId) != 0; }
    size_t GetCount() const noexcept { return m_serializers.size(); }

    // The serializer of type id as the serializer of T; XSerializerException
    // when there is none or it serializes another type.
    template <typename T> const CSerializer<T>& GetTyped(int32_t typeId) const
    {
        const auto* typed = dynamic_cast<const CSerializer<T>*>(&Get(typeId));
        if (!typed)
            throw XSerializerException();
        return *typed;
    }

private:
    std::map<int32_t, std::shared_ptr<ISerializer>> m_serializers;
};

// The process-wide container of blobs bound to no session. Nothing inserts
// into it, so nested lookups through it fail; it is created on first use.
CSerializerContainer& GetGlobalSerializerContainer();

// The serializer of a nested object of type T through the blob's container;
// XSerializerException when the blob has no container or the container lacks it.
template <typename T> const CSerializer<T>& GetNestedSerializer(const CBlobField& blob, int32_t typeId)
{
    const CSerializerContainer* container = blob.GetSerializerContainer();
    if (!container)
        throw XSerializerException();
    return container->GetTyped<T>(typeId);
}
