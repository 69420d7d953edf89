/*
 * Keeps three remembered numbers beside the shared set and compares, restores or renews them. The
 * constructor takes them from the set, so what discardChanges brings back is the state at that
 * moment or at the last successful save. The set itself is edited elsewhere through the shared
 * pointer. A set without pages counts as spacing 0.
 */
#include "print/print_advanced_setting_monitor.h"

#include "base/async.h"
#include "base/event_bus.h"
#include "print/print_events.h"
#include "store/template_db_helper.h"

#include <QPointer>

namespace orv {

PrintAdvancedSettingMonitor::PrintAdvancedSettingMonitor(std::shared_ptr<TemplateSet> set)
    : m_set(std::move(set))
{
    templateWidth = m_set->width;
    templateHeight = m_set->height;
    colMargin = m_set->templates.empty() ? 0 : m_set->templates.front().colMargin;
}

bool PrintAdvancedSettingMonitor::checkSettingsChanges() const
{
    const int margin = m_set->templates.empty() ? 0 : m_set->templates.front().colMargin;
    return m_set->width != templateWidth || m_set->height != templateHeight || margin != colMargin;
}

void PrintAdvancedSettingMonitor::discardChanges()
{
    m_set->width = templateWidth;
    m_set->height = templateHeight;
    if (m_set->templates.empty())
        return;
    Template& page = m_set->templates.front();
    page.width = templateWidth;
    page.height = templateHeight;
    page.colMargin = colMargin;
}

void PrintAdvancedSettingMonitor::saveChanges(TemplateDbHelper& db,
                                              QObject* context,
                                              std::function<void(Status)> done)
{
    // Written and later remembered from one copy, since the set may change while the write runs.
    // If width 320 is being saved and the user moves on to 400, 320 is remembered and
    // checkSettingsChanges still reports a difference.
    const TemplateSet saved = *m_set;
    const int margin = saved.templates.empty() ? 0 : saved.templates.front().colMargin;
    db.save(saved).then(
            context,
            Async::reported([this, saved, margin, done = std::move(done)](const Result<TemplateSet>& result) {
                if (!result.ok()) {
                    if (done)
                        done(result.error());
                    return;
                }
                templateWidth = saved.width;
                templateHeight = saved.height;
                colMargin = margin;
                EventBusExt::getDefault().fire(LocalTemplateUpdateEvent{{}, saved.id});
                EventBusExt::getDefault().fire(TemplateSaveOrChangeEvent{{}, saved.id, true});
                if (done)
                    done({});
            }));
}

} // namespace orv
