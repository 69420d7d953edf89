#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace orv {

/// A minimal xlsx writer for tests and benchmarks: the package parts around hand-written sheet XML.
class XlsxPackage
{
public:
    /// `body` goes inside <worksheet>; `prolog` before it, after the XML declaration unless it brings its
    /// own.
    void addSheet(const QString& name, const QByteArray& body, const QByteArray& prolog = {});
    /// A sheet whose relationship names the part of the sheet added `index`-th (from 0), as a hostile
    /// package may do.
    void addSheetSharingPart(const QString& name, int index);
    /// The <si> items of the shared strings part; without a call there is no such part.
    void setSharedStrings(const QByteArray& items);
    /// The children of <styleSheet>; without a call there is no styles part.
    void setStyles(const QByteArray& inner);

    [[nodiscard]] bool write(const QString& path) const;
    [[nodiscard]] QByteArray bytes() const;

private:
    struct Sheet
    {
        QString name;
        QByteArray body;
        QByteArray prolog;
        /// The sheet whose part this one names; −1 for its own part.
        int partOf = -1;
    };

    std::vector<Sheet> m_sheets;
    QByteArray m_sharedStrings;
    bool m_hasSharedStrings = false;
    QByteArray m_styles;
    bool m_hasStyles = false;
};

} // namespace orv
