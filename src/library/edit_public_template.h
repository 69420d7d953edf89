#pragma once

#include "cloud/net_template.h"
#include "shell/j_state.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orv {

/// An administrator's edit of a public template: its name, category and purchase link, sent whole to the
/// service. The picture and size are shown, not edited. Lives in a page dialog, which closes after a save.
class EditPublicTemplate : public JState
{
    Q_OBJECT
public:
    static constexpr int kNameLength = 20;

    /// `saved` hears the record as the service took it.
    explicit EditPublicTemplate(NetTemplate netTemplate,
                                std::function<void(const NetTemplate&)> saved = {},
                                QWidget* parent = nullptr);

    [[nodiscard]] const NetTemplate& netTemplate() const { return m_template; }

    /// Opens the category chooser over the window.
    void chooseCategory();

protected:
    void retranslate() override;

private:
    void showCategory();
    void testLink();
    void save();
    void updateCount();

    NetTemplate m_template;
    std::function<void(const NetTemplate&)> m_saved;
    QString m_groupName;
    QString m_typeName;
    std::optional<int> m_groupIndex;
    std::optional<int> m_typeIndex;
    bool m_saving = false;
    QLabel* m_sizeText;
    QLabel* m_nameLabel;
    QLineEdit* m_name;
    QLabel* m_count;
    QLabel* m_categoryLabel;
    QPushButton* m_category;
    QLabel* m_linkLabel;
    QPlainTextEdit* m_link;
    QPushButton* m_test;
    QPushButton* m_save;
};

} // namespace orv
