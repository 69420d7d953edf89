#pragma once

#include "base/result.h"
#include "model/template_set.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orv {

class TemplateDbHelper;

/// Remembers the label size and column spacing the print page may change in the opened set, so the
/// changes can be saved or undone.
class PrintAdvancedSettingMonitor
{
public:
    explicit PrintAdvancedSettingMonitor(std::shared_ptr<TemplateSet> set);

    /// True when the set's size or its first page's column spacing differs from what is remembered.
    [[nodiscard]] bool checkSettingsChanges() const;

    /// Puts the remembered size into the set and its first page, and the spacing into the first page.
    void discardChanges();

    /// Replaces the set's catalogue row in one transaction; only once that succeeded are the current
    /// values remembered and the change announced. A failed write keeps the old remembered values.
    void saveChanges(TemplateDbHelper& db, QObject* context, std::function<void(Status)> done);

    int templateWidth = 0;
    int templateHeight = 0;
    int colMargin = 0;

private:
    std::shared_ptr<TemplateSet> m_set;
};

} // namespace orv
