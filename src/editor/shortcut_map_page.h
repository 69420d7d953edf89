#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace orv {

/// The help page that lists every keyboard shortcut: the key combination drawn as key caps, and the
/// translated description of each row.
class ShortcutMapPage : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        /// The translation key of the row's description.
        const char* key;
        const char* macText;
        const char* otherText;
    };

    /// The 32 rows in their order.
    [[nodiscard]] static const std::vector<Row>& rows();

    /// The key combination shown on this platform, one key cap per piece.
    [[nodiscard]] static QStringList caps(const Row& row);

    /// `translate` gives the description of a row key; without it the key itself is shown.
    explicit ShortcutMapPage(std::function<QString(const QString&)> translate = {},
                             QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
};

} // namespace orv
