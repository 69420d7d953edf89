#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace orv::fuzz {

/// Starts a headless application once (fonts and images need one) and installs the real text measures.
void initApplication();

/// The input as bytes, without copying.
[[nodiscard]] inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

/// The input as UTF-8 text.
[[nodiscard]] inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace orv::fuzz
