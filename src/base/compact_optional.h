#pragma once

#include <limits>
#include <optional>
#include <type_traits>

namespace orv {

/// An optional integer in the size of the integer, used like a `std::optional<T>`: the type's lowest value
/// stands for "absent". That value cannot be held: readers of stored numbers must refuse it (see
/// `holdable`), and assigning it leaves the optional absent.
template <typename T>
class CompactOptional
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);

public:
    using value_type = T;
    static constexpr T kAbsent = std::numeric_limits<T>::min();

    constexpr CompactOptional() noexcept = default;

    constexpr CompactOptional(std::nullopt_t) noexcept // NOLINT(google-explicit-constructor): as optional
    {}

    constexpr CompactOptional(T value) noexcept // NOLINT(google-explicit-constructor)
        : m_value(value)
    {}

    constexpr CompactOptional(const std::optional<T>& value) noexcept // NOLINT(google-explicit-constructor)
        : m_value(value.value_or(kAbsent))
    {}

    /// True when `value` can be held; the lowest value of the type cannot.
    [[nodiscard]] static constexpr bool holdable(T value) noexcept { return value != kAbsent; }

    [[nodiscard]] constexpr bool has_value() const noexcept { return m_value != kAbsent; }

    constexpr explicit operator bool() const noexcept { return has_value(); }

    /// Reading an absent value gives the lowest value of the type (an optional would be undefined).
    constexpr T operator*() const noexcept { return m_value; }

    /// Throws std::bad_optional_access when absent.
    [[nodiscard]] constexpr T value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_value;
    }

    template <typename U>
    [[nodiscard]] constexpr T value_or(U fallback) const noexcept
    {
        return has_value() ? m_value : static_cast<T>(fallback);
    }

    constexpr void reset() noexcept { m_value = kAbsent; }

    constexpr operator std::optional<T>() const noexcept // NOLINT(google-explicit-constructor)
    {
        return has_value() ? std::optional<T>(m_value) : std::nullopt;
    }

    friend constexpr bool operator==(CompactOptional a, CompactOptional b) noexcept
    {
        return a.m_value == b.m_value;
    }

    /// As an optional compares with a value: never equal when absent.
    friend constexpr bool operator==(CompactOptional a, T b) noexcept
    {
        return a.has_value() && a.m_value == b;
    }

    friend constexpr bool operator==(CompactOptional a, const std::optional<T>& b) noexcept
    {
        return a == CompactOptional(b);
    }

private:
    T m_value = kAbsent;
};

} // namespace orv
