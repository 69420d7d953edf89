#pragma once

#include "panels/property_panel.h"

#include <QDateTime>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QToolButton;

namespace orv {

class ElDateStyle;

/// Which moment a date element shows and how: following the clock or fixed, the date format and the
/// time pattern (either may be off, never both), and the fixed moment itself.
class DateContentMenu : public PropertyPanel
{
    Q_OBJECT

public:
    /// The part that is switched off.
    static inline const QString kNone = QStringLiteral("无");

    explicit DateContentMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    void setFollowClock();
    void setFixed();
    void toggleDate();
    void toggleTime();
    void chooseDateFormat(const QString& format);
    void chooseTimePattern(const QString& pattern);
    void pickMoment(const QDateTime& moment);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] ElDateStyle* style() const;
    /// Shows the calendar below the set-time field.
    void openPicker();
    /// Applies a change unless `refused`, which shows "toastDateType" instead.
    void apply(bool refused, const std::function<void(ElDateStyle&)>& change);

    QToolButton* m_now;
    QToolButton* m_fixed;
    QCheckBox* m_dateOn;
    QComboBox* m_dateFormat;
    QLabel* m_dateOff;
    QCheckBox* m_timeOn;
    QComboBox* m_timePattern;
    QLabel* m_timeOff;
    QWidget* m_setTimeRow;
    QDateTimeEdit* m_setTime;
    QLabel* m_setTimeText;
    QDateTime m_shown;
};

} // namespace orv
