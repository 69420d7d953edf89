#pragma once

#include "shell/j_state.h"

#include <QList>

class QPushButton;
class QStackedWidget;

namespace orv {

class LocalTemplateV1Page;

/// The template library: three tabs (local, private and public) whose pages are built once and keep their
/// state while another tab shows.
class TemplateListPage : public JState
{
    Q_OBJECT
public:
    explicit TemplateListPage(QWidget* parent = nullptr);

    void selectTab(int index);

    [[nodiscard]] int currentTab() const;

    [[nodiscard]] LocalTemplateV1Page* localPage() const { return m_local; }

protected:
    void retranslate() override;

private:
    QList<QPushButton*> m_titles;
    QStackedWidget* m_pages;
    LocalTemplateV1Page* m_local;
};

} // namespace orv
