#pragma once

#include <QDebug>
#include <QString>

#include <functional>

namespace orv {

/// Whether this is a product build, in which the debug log stays silent. Defaults to the build option.
[[nodiscard]] bool isProductBuild();
void setProductBuild(bool product);

/// Where debug lines go; empty restores standard output. Tests capture lines with it.
using LogSink = std::function<void(const QString& line)>;
void setLogSink(LogSink sink);

/// Writes "<local date and time>--<message>" to standard output, except in a product build.
void jLog(const QString& message);

/// Any value QDebug can print.
template <typename T>
void jLog(const T& message)
{
    if (isProductBuild())
        return;
    QString text;
    QDebug(&text).noquote().nospace() << message;
    jLog(text);
}

inline void jLog(const char* message)
{
    jLog(QString::fromUtf8(message));
}

} // namespace orv
