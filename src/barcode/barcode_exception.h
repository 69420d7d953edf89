#pragma once

#include <QString>

#include <stdexcept>

namespace orv {

class BarcodeException : public std::runtime_error
{
public:
    explicit BarcodeException(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}

    [[nodiscard]] const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace orv
