#pragma once

#include <QString>

#include <functional>

namespace orv::EventBusExt {

/// Where an exception thrown by a bus handler is reported (with what it said), besides the log; the program
/// installs its crash reports. The other handlers still hear the record.
void setFailureReporter(std::function<void(const QString& detail)> reporter);

} // namespace orv::EventBusExt
