#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace orv {

/// Why an operation failed: a code the caller can branch on and a message a user can read.
struct Error
{
    int code = -1;
    QString message;
};

/// A value or the reason there is none.
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_data(std::move(value))
    {}

    Result(Error error)
        : m_data(std::move(error))
    {}

    [[nodiscard]] bool ok() const { return m_data.index() == 0; }

    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T& value() const& { return std::get<0>(m_data); }

    [[nodiscard]] T&& value() && { return std::get<0>(std::move(m_data)); }

    [[nodiscard]] const Error& error() const { return std::get<1>(m_data); }

    [[nodiscard]] const T* operator->() const { return &value(); }

    [[nodiscard]] const T& operator*() const& { return value(); }

private:
    std::variant<T, Error> m_data;
};

/// The outcome of an operation that yields no value.
class [[nodiscard]] Status
{
public:
    Status() = default;

    Status(Error error)
        : m_ok(false)
        , m_error(std::move(error))
    {}

    [[nodiscard]] bool ok() const { return m_ok; }

    explicit operator bool() const { return m_ok; }

    [[nodiscard]] const Error& error() const { return m_error; }

private:
    bool m_ok = true;
    Error m_error;
};

} // namespace orv
