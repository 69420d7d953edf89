#pragma once

#include "base/json_read.h"
#include "base/result.h"
#include "model/t_element.h"

#include <optional>
#include <vector>

namespace orv {

/// The code of the platform this program runs on: 0 Windows, 1 macOS, 2 Linux, -1 any other.
[[nodiscard]] int currentPlatformCode();

/// One page of a template set, in printer dots.
struct Template
{
    qint64 id = 0;
    int width = 0;
    int height = 0;
    std::optional<qint64> createTime;
    std::optional<qint64> updateTime;
    std::vector<TElement> elements;
    /// Written back as read.
    int paperTypes = 0;
    /// Outline shape of the label.
    int shapeType = 0;
    /// Labels side by side in one printed row, and the gap between them in dots.
    int colNum = 1;
    int colMargin = 1;
    /// The platform that wrote the page.
    int platform = currentPlatformCode();

    [[nodiscard]] static Template create(qint64 id,
                                         int width,
                                         int height,
                                         std::optional<qint64> createTime,
                                         std::optional<qint64> updateTime);

    /// A page of a template file or catalogue row; a missing `platform` means this platform.
    [[nodiscard]] static Result<Template> fromJson(const JsonRead::Json& json);
    /// A page of a cloud template file; a missing `platform` means -1.
    [[nodiscard]] static Result<Template> fromNet(const JsonRead::Json& json);
    /// Writes this platform's code as `platform`, whatever the page's field holds.
    [[nodiscard]] JsonRead::Json toJson() const;

    /// Refreshes serial numbers, fixed texts and then quotes for the next printed label. True when some
    /// element had contents to refresh; fails when a serial part cannot be computed.
    [[nodiscard]] Result<bool> updateIfNecessary();

    /// Restarts every serial number at its first label, as reading the page does.
    void restartCounters();

    /// Every stored field equal, recursively, `platform` included.
    [[nodiscard]] bool sameStoredFields(const Template& other) const;

private:
    static Result<Template> read(const JsonRead::Json& json, int missingPlatform);
};

} // namespace orv
