#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace orv {

/// The title bar of the list pages: the title centred, the actions at the right and at the left the
/// given leading view or the common back button.
class CommonAppBar : public QWidget
{
    Q_OBJECT
public:
    CommonAppBar(const QString& title,
                 const QList<QWidget*>& actions = {},
                 QWidget* leading = nullptr,
                 QWidget* parent = nullptr);

    void setTitle(const QString& title);

private:
    QLabel* m_title;
};

/// A back arrow that closes the pushed page or page dialog it stands in; on the main content it does nothing.
[[nodiscard]] QToolButton* createCommonBackButton();

} // namespace orv
