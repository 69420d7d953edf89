#pragma once

#include <QString>

#include <stdexcept>

namespace orv {

/// The one failure of the symbology encoders: data that cannot be drawn.
class BarcodeException : public std::runtime_error
{
public:
    explicit BarcodeException(const QString& message);

    [[nodiscard]] const QString& message() const { return m_message; }

    /// "BarcodeException: " followed by the message.
    [[nodiscard]] QString toString() const;

private:
    QString m_message;
};

} // namespace orv
