#pragma once

#include "panels/image_attribute_menu.h"

namespace orv {

/// The attribute panel of one logo: as the picture panel, but the new picture comes from the material
/// library, and a logo still showing a material's web address is measured from its cached download.
class LogoAttributeMenu : public ImageAttributeMenu
{
    Q_OBJECT

public:
    explicit LogoAttributeMenu(QWidget* parent = nullptr);

protected:
    void pickPicture(std::function<void(std::optional<QString>)> done) override;
    [[nodiscard]] std::optional<QString> copyIntoSet(qint64 setId, const QString& path) override;
    [[nodiscard]] QString measuredPath(const QString& path) const override;
};

} // namespace orv
