#pragma once
// A type-safe id: a value of type T tagged so that ids of different kinds
// cannot be mixed up. Compared and copied as T; 0 by default.

#include <compare>

template <typename Tag, typename T> class CStrongId
{
public:
    using value_type = T;

    constexpr CStrongId() noexcept = default;
    constexpr explicit CStrongId(T value) noexcept : m_value(value) {}

    constexpr T Get() const noexcept { return m_value; }
    constexpr void Set(T value) noexcept { m_value = value; }

    constexpr auto operator<=>(const CStrongId&) const noexcept = default;
    constexpr bool operator==(const CStrongId&) const noexcept = default;

private:
    T m_value{};
};
