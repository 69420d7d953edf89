#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

/// Continuations of futures (`QFuture::then`). Qt keeps an exception a continuation throws inside the
/// future that continuation gives, which nobody reads: the failure would vanish and the program go on in an
/// unknown state. Wrap each continuation with `reported`, so it leaves a report first:
///     catalogue.save(set).then(this, Async::reported([this](const Status& saved) { ... }));
namespace orv::Async {

/// Where an exception thrown by a continuation is reported (with what it said), besides the log; the
/// program installs its crash reports. Called on the thread the continuation ran on.
void setFailureReporter(std::function<void(const QString& detail)> reporter);

/// Logs and reports the exception `error`.
void reportFailure(std::exception_ptr error);

namespace detail {

template <typename Signature>
struct Call;

template <typename Class, typename R, typename... Args>
struct Call<R (Class::*)(Args...) const>
{
    using Type = std::type_identity<R(Args...)>;
};

template <typename Class, typename R, typename... Args>
struct Call<R (Class::*)(Args...)>
{
    using Type = std::type_identity<R(Args...)>;
};

template <typename F, typename R, typename... Args>
auto wrap(F continuation, std::type_identity<R(Args...)>)
{
    // The same parameters as the wrapped one: QFuture::then reads them to know what the continuation takes.
    return [continuation = std::move(continuation)](Args... args) mutable -> R {
        try {
            return continuation(std::forward<Args>(args)...);
        } catch (...) {
            reportFailure(std::current_exception());
            // The future still ends with the exception, as it would without the report.
            throw;
        }
    };
}

} // namespace detail

/// `continuation` (a lambda or other callable object with one call operator) as a continuation that
/// reports an exception it throws before the future takes it.
template <typename F>
auto reported(F continuation)
{
    using Signature = typename detail::Call<decltype(&F::operator())>::Type;
    return detail::wrap(std::move(continuation), Signature{});
}

} // namespace orv::Async
