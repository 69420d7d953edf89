#pragma once

#include "shell/j_state.h"

class QLabel;
class QPushButton;

namespace orv {

/// The home tab's page until the home page with the template libraries replaces it through
/// `MainPage::setHomePageFactory`: the program's name and the new-template button.
class HomePagePlaceholder : public JState
{
    Q_OBJECT
public:
    explicit HomePagePlaceholder(QWidget* parent = nullptr);

protected:
    void retranslate() override;

private:
    QLabel* m_title;
    QPushButton* m_newTemplate;
};

} // namespace orv
