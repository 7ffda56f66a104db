#pragma once
// Serializers of nested objects: ISerializer is what a container holds,
// CSerializer<T> reads, writes and measures one object type in a blob.
// Serializers are stateless once built, so one container's serializers are
// shared by every package of a session.

#include <cstdint>

class CBlobField;

class ISerializer
{
public:
    virtual ~ISerializer() = default;
};

template <typename T> class CSerializer : public ISerializer
{
public:
    using ObjectType = T;

    virtual bool Read(T& object, CBlobField& blob) const = 0;
    virtual bool Write(const T& object, CBlobField& blob) const = 0;
    // The bytes Write will need; the blob is consulted only for its string
    // encoding and container, never written.
    virtual uint32_t GetSize(CBlobField& blob, const T& object) const = 0;
};
