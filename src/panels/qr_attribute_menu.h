#pragma once

#include "panels/property_panel.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace orv {

class DesktopDoubleNumberPicker;
class DesktopNumberPicker;
class ElQRCodeStyle;

/// The attribute panel of one 2D code: type, module size, QR version and error level, PDF417 row height,
/// ratio and security level, and the linked template of a template QR. A version or error level the
/// contents do not fit is tried first and taken back.
class QrAttributeMenu : public PropertyPanel
{
    Q_OBJECT

public:
    explicit QrAttributeMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    void applyType(int code);
    void applyModuleSize(int size);
    void applyRowHeight(int height);
    void applyRatio(double ratio);
    void applySecurityLevel(int level);
    void applyVersion(int version);
    void applyErrorLevel(int level);

private:
    [[nodiscard]] ElQRCodeStyle* style() const;
    /// One recorded step; the encoder is built again and the box measured.
    void record(const std::function<void(ElQRCodeStyle&)>& change);
    /// Sets a QR field after a trial encode of the contents; refused with a toast when they do not fit.
    void tryField(int ElQRCodeStyle::*field, int value);

    QComboBox* m_type;
    DesktopNumberPicker* m_moduleSize;
    QWidget* m_versionRow;
    QComboBox* m_version;
    QWidget* m_errorRow;
    QComboBox* m_errorLevel;
    QWidget* m_rowHeightRow;
    DesktopNumberPicker* m_rowHeight;
    QWidget* m_ratioRow;
    DesktopDoubleNumberPicker* m_ratio;
    QWidget* m_securityRow;
    QComboBox* m_security;
    QWidget* m_templateRow;
    QToolButton* m_template;
};

} // namespace orv
