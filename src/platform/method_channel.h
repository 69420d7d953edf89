#pragma once

#include <QFuture>
#include <QString>
#include <QVariant>

#include <functional>

namespace orv {

/// The answer to one method call: a value, an error with code and message, or "not implemented" when
/// nobody answers the channel or the method.
struct MethodResult
{
    enum class Kind
    {
        Success,
        Error,
        NotImplemented,
    };

    Kind kind = Kind::NotImplemented;
    QVariant value;
    QString code;
    QString message;

    [[nodiscard]] static MethodResult success(QVariant value)
    {
        return {Kind::Success, std::move(value), {}, {}};
    }

    [[nodiscard]] static MethodResult error(QString code, QString message)
    {
        return {Kind::Error, {}, std::move(code), std::move(message)};
    }

    [[nodiscard]] static MethodResult notImplemented() { return {}; }
};

/// A named channel between the application code and its host inside one process. The answering side
/// installs a handler; callers invoke methods with a map or list of arguments and get the answer later.
class MethodChannel
{
public:
    using Reply = std::function<void(MethodResult)>;
    /// Answers one call by calling `reply` exactly once, now or later.
    using Handler = std::function<void(const QString& method, const QVariant& arguments, const Reply& reply)>;

    explicit MethodChannel(QString name);

    [[nodiscard]] const QString& name() const { return m_name; }

    /// Installs the handler of this channel name for the whole process; an empty handler removes it.
    void setMethodCallHandler(Handler handler) const;

    /// Calls `method`; completes with the handler's answer, or not implemented when there is no handler.
    /// A handler that throws answers an error with code "-1".
    [[nodiscard]] QFuture<MethodResult> invokeMethod(const QString& method,
                                                     const QVariant& arguments = {}) const;

private:
    QString m_name;
};

} // namespace orv
