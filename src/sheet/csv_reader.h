#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

/// Comma-separated values as RFC 4180 writes them, read leniently about line ends.
namespace orv::CsvReader {

/// Decodes UTF-8 bytes (a leading byte-order mark is dropped) into records of fields. Fields may be quoted,
/// a doubled quote inside quotes stands for one, and records end at CR LF, LF or a lone CR; a line end
/// after the last record adds no record. The empty text is one record with one empty field. Fails on
/// invalid UTF-8 and on a quoted field that never ends.
[[nodiscard]] Result<std::vector<QStringList>> parse(const QByteArray& bytes);

} // namespace orv::CsvReader
