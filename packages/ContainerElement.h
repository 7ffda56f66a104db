#pragma once
// How the elements of a container package are measured, written and read, and
// how the containers themselves (a list or vector of values, a list of owned
// records, a map to 32-bit values) are walked, filled and copied.
//
// An element type takes part in one of three ways:
// - 32-bit integers;
// - records with the operations GetSerialisedSize (blob), Serialise (blob)
//   and Deserialise (blob), and optionally the least bytes one takes,
//   kMinimumSerialisedSize, against which a count is checked before room is
//   reserved;
// - types with the free functions GetSerializedSize (blob, value),
//   Write (blob, value) and Read (blob, value), found by argument-dependent
//   lookup (the locators).
// A type may specialise CContainerElement instead.

#include "records/BlobField.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace CorePackageTypes
{
// The free writer and reader of a value, looked up beside its type.
template <typename T> bool WriteFree(CBlobField& blob, const T& value)
{
    return Write(blob, value);
}
template <typename T> bool ReadFree(CBlobField& blob, T& value)
{
    return Read(blob, value);
}

template <typename T>
concept MemberSerialisedRecord = requires(T& value, const T& constValue, CBlobField& blob) {
    { constValue.GetSerialisedSize(blob) } -> std::convertible_to<uint32_t>;
    { value.Serialise(blob) } -> std::convertible_to<bool>;
    { value.Deserialise(blob) } -> std::convertible_to<bool>;
};

template <typename T>
concept FreeSerialisedValue = requires(T& value, const T& constValue, CBlobField& blob) {
    { GetSerializedSize(blob, constValue) } -> std::convertible_to<uint32_t>;
    { Write(blob, constValue) } -> std::convertible_to<bool>;
    { Read(blob, value) } -> std::convertible_to<bool>;
};

template <typename T> struct CContainerElement;

template <> struct CContainerElement<int32_t>
{
    static constexpr uint32_t kMinimumSize = 4;
    static uint32_t GetSize(CBlobField&, const int32_t&) noexcept { return 4; }
    static bool Write(CBlobField& blob, const int32_t& value) { return blob.WriteInt32(value); }
    static bool Read(CBlobField& blob, int32_t& value) { return blob.ReadInt32(value); }
};

template <> struct CContainerElement<uint32_t>
{
    static constexpr uint32_t kMinimumSize = 4;
    static uint32_t GetSize(CBlobField&, const uint32_t&) noexcept { return 4; }
    static bool Write(CBlobField& blob, const uint32_t& value) { return blob.WriteUInt32(value); }
    static bool Read(CBlobField& blob, uint32_t& value) { return blob.ReadUInt32(value); }
};

// The least bytes a record takes: its kMinimumSerialisedSize where it names
// one, else one byte.
template <typename T> constexpr uint32_t MinimumSerialisedSize() noexcept
{
    if constexpr (requires { T::kMinimumSerialisedSize; })
        return T::kMinimumSerialisedSize;
    else
        return 1;
}

template <typename T>
    requires MemberSerialisedRecord<T>
struct CContainerElement<T>
{
    static constexpr uint32_t kMinimumSize = MinimumSerialisedSize<T>();
    static uint32_t GetSize(CBlobField& blob, const T& value) { return value.GetSerialisedSize(blob); }
    // Record writers are not always const; writing does not change a record.
    static bool Write(CBlobField& blob, const T& value) { return const_cast<T&>(value).Serialise(blob); }
    static bool Read(CBlobField& blob, T& value) { return value.Deserialise(blob); }
};

template <typename T>
    requires(FreeSerialisedValue<T> && !MemberSerialisedRecord<T>)
struct CContainerElement<T>
{
    static constexpr uint32_t kMinimumSize = 1;
    static uint32_t GetSize(CBlobField& blob, const T& value) { return GetSerializedSize(blob, value); }
    static bool Write(CBlobField& blob, const T& value) { return WriteFree(blob, value); }
    static bool Read(CBlobField& blob, T& value) { return ReadFree(blob, value); }
};

// The walk over one kind of container. Reads append elements one by one; an
// element that fails to read is removed again, so a failed read leaves only
// whole elements.
template <typename C> struct CContainerShape;

// A list or vector of values.
template <typename Sequence> struct CValueSequenceShape
{
    using Element = CContainerElement<typename Sequence::value_type>;
    static constexpr uint32_t kMinimumSize = Element::kMinimumSize;

    static uint32_t GetSize(CBlobField& blob, const Sequence& records)
    {
        uint32_t size = 0;
        for (const auto& record : records)
            size += Element::GetSize(blob, record);
        return size;
    }
    static bool Write(CBlobField& blob, const Sequence& records)
    {
        for (const auto& record : records)
            if (!Element::Write(blob, record))
                return false;
        return true;
    }
    static bool ReadOne(CBlobField& blob, Sequence& records)
    {
        records.emplace_back();
        if (Element::Read(blob, records.back()))
            return true;
        records.pop_back();
        return false;
    }
    static Sequence Copy(const Sequence& records) { return records; }
};

// A list of owned records: a null entry (one a consumer took out) is not
// written; the write fails on it.
template <typename T> struct COwnedListShape
{
    using Sequence = std::list<std::unique_ptr<T>>;
    using Element = CContainerElement<T>;
    static constexpr uint32_t kMinimumSize = Element::kMinimumSize;

    static uint32_t GetSize(CBlobField& blob, const Sequence& records)
    {
        uint32_t size = 0;
        for (const auto& record : records)
            if (record)
                size += Element::GetSize(blob, *record);
        return size;
    }
    static bool Write(CBlobField& blob, const Sequence& records)
    {
        for (const auto& record : records)
            if (!record || !Element::Write(blob, *record))
                return false;
        return true;
    }
    static bool ReadOne(CBlobField& blob, Sequence& records)
    {
        records.push_back(std::make_unique<T>());
        if (Element::Read(blob, *records.back()))
            return true;
        records.pop_back();
        return false;
    }
    static Sequence Copy(const Sequence& records)
    {
        Sequence copy;
        for (const auto& record : records)
            copy.push_back(record ? std::make_unique<T>(*record) : nullptr);
        return copy;
    }
};

// A map from a key to a 32-bit value: each key, then its value.
template <typename Key> struct CValueMapShape
{
    using Map = std::map<Key, int32_t>;
    using KeyElement = CContainerElement<Key>;
    static constexpr uint32_t kMinimumSize = KeyElement::kMinimumSize + 4;

    static uint32_t GetSize(CBlobField& blob, const Map& records)
    {
        uint32_t size = 0;
        for (const auto& [key, value] : records)
            size += KeyElement::GetSize(blob, key) + 4;
        return size;
    }
    static bool Write(CBlobField& blob, const Map& records)
    {
        for (const auto& [key, value] : records)
            if (!KeyElement::Write(blob, key) || !blob.WriteInt32(value))
                return false;
        return true;
    }
    static bool ReadOne(CBlobField& blob, Map& records)
    {
        Key key{};
        int32_t value = 0;
        if (!KeyElement::Read(blob, key) || !blob.ReadInt32(value))
            return false;
        records.insert_or_assign(std::move(key), value);
        return true;
    }
    static Map Copy(const Map& records) { return records; }
};

template <typename T, typename A> struct CContainerShape<std::list<T, A>> : CValueSequenceShape<std::list<T, A>>
{
};
template <typename T, typename A> struct CContainerShape<std::vector<T, A>> : CValueSequenceShape<std::vector<T, A>>
{
};
template <typename T> struct CContainerShape<std::list<std::unique_ptr<T>>> : COwnedListShape<T>
{
};
template <typename Key> struct CContainerShape<std::map<Key, int32_t>> : CValueMapShape<Key>
{
};
}
