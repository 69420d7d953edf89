#pragma once

#include "model/template_set.h"
#include "shell/j_state.h"

class QLabel;

namespace orv {

/// A template tab's page until the editing page replaces it through `MainPage::setTemplatePageFactory`:
/// the set's name and size.
class TemplatePagePlaceholder : public JState
{
    Q_OBJECT
public:
    explicit TemplatePagePlaceholder(TemplateSet set, QWidget* parent = nullptr);

    [[nodiscard]] const TemplateSet& templateSet() const { return m_set; }

protected:
    void retranslate() override;

private:
    TemplateSet m_set;
    QLabel* m_label;
};

} // namespace orv
