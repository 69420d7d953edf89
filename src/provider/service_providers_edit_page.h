#pragma once

#include "cloud/country.h"
#include "cloud/vendor_model.h"
#include "shell/j_state.h"

#include <QColor>
#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace orv {

class PictureBox;

/// A vendor tag: its translation key, colour, the preset of a new vendor and its id.
struct VendorTag
{
    const char* key;
    QColor color;
    bool selected;
    qint64 id;

    [[nodiscard]] QString name() const;
};

/// The four vendor tags, in the order they are shown.
[[nodiscard]] const QList<VendorTag>& vendorTagList();

/// A tag chip: the name in the tag's colour in a border of that colour, with a check mark when
/// `showSelected` and the tag is selected.
[[nodiscard]] QWidget* tagChip(const VendorTag& tag, bool showSelected);

/// Creates a service provider, or edits the one of the route arguments; closes with true once the
/// service accepted it. A locked vendor is shown read-only.
class ServiceProvidersEditPage : public JState
{
    Q_OBJECT
public:
    explicit ServiceProvidersEditPage(QWidget* parent = nullptr);

protected:
    void onFirstInit() override;
    /// A tap on a free area takes the keyboard focus from the fields.
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Field
    {
        QString name;
        QLineEdit* edit;
    };

    void setDefaultData();
    void drawTags();
    void drawArea();
    void change();
    void save();
    void uploadLogo();
    void commitVendorInfo();
    [[nodiscard]] QString text(const char* field) const;
    [[nodiscard]] QLineEdit* field(const char* name) const;
    void setBusy(bool busy);

    bool m_allowed;
    bool m_editMode = false;
    VendorModel m_vendor;
    QList<VendorTag> m_tags;
    std::optional<Country> m_country;
    std::optional<QString> m_pickedLogo;
    QList<Field> m_fields;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_invitation = nullptr;
    PictureBox* m_logo = nullptr;
    QWidget* m_tagStrip = nullptr;
    QLabel* m_area = nullptr;
    QLabel* m_areaArrow = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace orv
