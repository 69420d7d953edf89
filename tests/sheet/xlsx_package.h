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
    };

    std::vector<Sheet> m_sheets;
    QByteArray m_sharedStrings;
    bool m_hasSharedStrings = false;
    QByteArray m_styles;
    bool m_hasStyles = false;
};

} // namespace orv
