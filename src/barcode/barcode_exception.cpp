/*
 * Keeps the failure message twice, as UTF-8 for what() and as the original QString.
 */
#include "barcode/barcode_exception.h"

namespace orv {

BarcodeException::BarcodeException(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

QString BarcodeException::toString() const
{
    return QStringLiteral("BarcodeException: ") + m_message;
}

} // namespace orv
