#pragma once

#include "panels/property_panel.h"

#include <functional>
#include <optional>

class QPushButton;
class QRadioButton;

namespace orv {

/// The attribute panel of one picture: the scaling mode (keep the proportions or free), a new picture
/// from a file, and the size reset to 20 mm wide at the picture's proportions. A new picture is copied
/// into the set's folder first and the element refers to the copy. Each change is one undo step.
class ImageAttributeMenu : public PropertyPanel
{
    Q_OBJECT

public:
    /// Width of a reset picture.
    static constexpr double kResetWidthMm = 20;

    explicit ImageAttributeMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    /// 0 keeps the proportions when the box is resized, 1 resizes freely.
    void applyScale(int scale);
    /// Asks for a picture, copies it into the set's folder and records the new contents. A cancelled
    /// dialog or a failed copy changes nothing.
    void changeImage();
    /// Makes the box 20 mm wide at the proportions of the picture stored at `path` (20 × 20 mm when there
    /// is no such file), keeping its position. A file that cannot be decoded changes nothing.
    void initializeImage(const QString& path);

protected:
    ImageAttributeMenu(const QString& objectName, QWidget* parent);

    /// Asks the user for a picture; answers its path, or none when cancelled.
    virtual void pickPicture(std::function<void(std::optional<QString>)> done);
    /// Copies the chosen picture into the folder of set `setId`; answers the copy's stored path.
    [[nodiscard]] virtual std::optional<QString> copyIntoSet(qint64 setId, const QString& path);

    /// The stored path whose picture the size reset measures.
    [[nodiscard]] virtual QString measuredPath(const QString& path) const { return path; }

private:
    void replacePicture(const QString& storedPath);

    QRadioButton* m_equal;
    QRadioButton* m_free;
    QPushButton* m_change;
    QPushButton* m_reset;
};

} // namespace orv
