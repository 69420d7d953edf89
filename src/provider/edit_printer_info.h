#pragma once

#include "cloud/vendor_printer.h"
#include "shell/j_state.h"

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace orv {

class PictureBox;

/// Edits one printer entry of a vendor's App configuration in place: names, manual, name prefixes,
/// parameters and picture. Storing the configuration is left to the page that opened it.
class EditPrinterInfo : public JState
{
    Q_OBJECT
public:
    explicit EditPrinterInfo(QWidget* parent = nullptr);

protected:
    void onFirstInit() override;
    /// A tap on a free area takes the keyboard focus from the fields.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawPicture();
    void change();
    void save();
    void uploadLogo();

    bool m_allowed;
    std::shared_ptr<VendorPrinter> m_printer;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_nameEn = nullptr;
    QLineEdit* m_instruction = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_extra = nullptr;
    PictureBox* m_picture = nullptr;
    QToolButton* m_remove = nullptr;
    QPushButton* m_save = nullptr;
    std::optional<QString> m_picked;
    bool m_removed = false;
};

} // namespace orv
