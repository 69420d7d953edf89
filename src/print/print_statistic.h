#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

namespace orv {

struct PrintTask;

/// The print statistic sent after a successful print.
struct LabelPrintStatisticEntity
{
    int width = 0;
    int height = 0;
    int shape = 0;
    bool bg = false;
    qint64 count = 0;
    int colNum = 1;
    QString region;
    QString platform;
    int dpi = 203;

    /// The statistic of a finished job: the labels of its range, every copy.
    [[nodiscard]] static LabelPrintStatisticEntity fromTask(const PrintTask& task);

    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

/// Where print statistics go; the cloud client installs its request, until then they are dropped.
namespace PrintStatistics {
using Sender = std::function<void(const LabelPrintStatisticEntity&)>;
void setSender(Sender sender);
void send(const LabelPrintStatisticEntity& statistic);
} // namespace PrintStatistics

} // namespace orv
