#pragma once

#include "editpage/template_info.h"
#include "model/template_set.h"

#include <QList>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QHBoxLayout;
class QToolButton;

namespace orv {

class CustomHiddenWidget;
class SizePicker;
class CreatePreview;

/// Sizes of the sheet preview: each label's cell width `c` and height `d` in pixels, and the size of its
/// texts.
struct CreatePreviewGeometry
{
    double c = 0;
    double d = 0;
    int fontSize = 14;
};

/// The preview of `columns` labels of height/width `ratio`, `spacing` pixels apart, in a dialog of
/// `dialog`: half the dialog wide, at most 0.6 of its height, at least 32 high.
[[nodiscard]] CreatePreviewGeometry
createPreviewGeometry(const QSizeF& dialog, int columns, double spacing, double ratio);

/// The template size dialog: a new template's size, or an open set's size, outline and columns. It works
/// on a copy; the given set changes only when the user confirms.
class CreatePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinMm = 1;
    static constexpr int kMaxMm = 300;

    /// Without a set the dialog makes a new one and posts `CreateTemplatePageEvent` on confirmation.
    explicit CreatePage(std::shared_ptr<TemplateSet> set = nullptr, QWidget* parent = nullptr);
    /// Stores the recent sizes, confirmed or not, so chip deletions are kept.
    ~CreatePage() override;

    /// Runs after a confirmed new set was posted, with that set.
    void setOnCreated(std::function<void(const TemplateSet&)> onCreated)
    {
        m_onCreated = std::move(onCreated);
    }

    /// The set being edited (a copy of the given one, or the new one).
    [[nodiscard]] const TemplateSet& workingSet() const { return *m_work; }

    [[nodiscard]] const QList<TemplateInfo>& shownRecent() const { return m_shownRecent; }

    /// Checks the typed values and writes them into the working set; false (with an error toast) when
    /// they are refused.
    bool commitToWorkingSet();

    /// Runs when the confirm button is pressed.
    void confirm();

private:
    void build();
    void refresh();
    void rebuildChips();
    void chooseRecent(const TemplateInfo& info);
    void deleteRecent(const TemplateInfo& info);
    void openBackground();
    void readBackgroundPath();
    void setWidth(int value);
    void setHeight(int value);

    std::shared_ptr<TemplateSet> m_given;
    std::shared_ptr<TemplateSet> m_work;
    bool m_isNew;
    QString m_hint;
    QString m_name;
    int m_width = 72;
    int m_height = 50;
    int m_shownWidth = 72;
    int m_shownHeight = 50;
    int m_columns = 1;
    int m_shownColumns = 1;
    int m_spacing = 2;
    int m_shape = 0;
    // A stored size that is not a whole number of millimetres stays exact while its millimetres are
    // untouched.
    int m_openedWidthDots = 0;
    int m_openedHeightDots = 0;
    QList<TemplateInfo> m_allRecent;
    QList<TemplateInfo> m_shownRecent;
    std::optional<QString> m_backgroundPath;
    std::function<void(const TemplateSet&)> m_onCreated;

    QLineEdit* m_nameField = nullptr;
    SizePicker* m_widthPicker = nullptr;
    SizePicker* m_heightPicker = nullptr;
    SizePicker* m_columnPicker = nullptr;
    SizePicker* m_spacingPicker = nullptr;
    QWidget* m_spacingRow = nullptr;
    QWidget* m_chips = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QList<QToolButton*> m_shapeTiles;
    QToolButton* m_backgroundTile = nullptr;
    CreatePreview* m_preview = nullptr;
};

/// The sheet preview at the right of the size dialog.
class CreatePreview : public QWidget
{
    Q_OBJECT
public:
    explicit CreatePreview(QWidget* parent = nullptr);

    void setValues(int widthMm, int heightMm, int columns, double spacing, int shape);

    /// The label cells as drawn, in widget coordinates.
    [[nodiscard]] QList<QRectF> labelRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRectF sheetRect(const CreatePreviewGeometry& geometry) const;

    int m_widthMm = 72;
    int m_heightMm = 50;
    int m_columns = 1;
    double m_spacing = 2;
    int m_shape = 0;
};

} // namespace orv
