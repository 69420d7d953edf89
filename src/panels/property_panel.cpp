/*
 * Builds the pieces panels are made of: a body widget inside fixed margins, a title row, grey
 * labels and labelled controls, with captions passing through one translator common to all panels.
 * Captions are translated once, while the widget is built, so the translator has to be installed
 * before the panels are constructed.
 */
#include "panels/property_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orv {

namespace {
std::function<QString(const QString&)>& translator()
{
    // A function-local static is created on first use, so the translator can be installed whatever
    // the order in which other statics are set up.
    static std::function<QString(const QString&)> current;
    return current;
}
} // namespace

PropertyPanel::PropertyPanel(QWidget* parent)
    : QWidget(parent)
    , m_body(new QWidget(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 15, 5, 0);
    outer->addWidget(m_body);
}

QVBoxLayout* PropertyPanel::buildColumn(const QString& titleKey)
{
    // A widget holds one layout at a time, so a panel calls this once and adds its rows to the
    // column returned.
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildTitle(titleKey, m_body));
    return column;
}

QString PropertyPanel::text(const QString& key)
{
    // Calling an empty `std::function` throws, hence the test before the call.
    return translator() ? translator()(key) : key;
}

void PropertyPanel::setTranslator(std::function<QString(const QString&)> translate)
{
    translator() = std::move(translate);
}

QWidget* PropertyPanel::buildTitle(const QString& key, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("panelTitle"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* title = new QLabel(text(key), row);
    title->setObjectName(QStringLiteral("panelTitleText"));
    title->setStyleSheet(QStringLiteral("color:#1a1a1a;font-size:14px;"));
    auto* mark = new QLabel(row);
    mark->setFixedSize(8, 8);
    mark->setStyleSheet(QStringLiteral("background:#1a1a1a;border-radius:4px;"));
    layout->addWidget(title, 0, Qt::AlignBottom);
    layout->addWidget(mark, 0, Qt::AlignBottom);
    layout->addStretch();
    return row;
}

QLabel* PropertyPanel::buildLabel(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(text(key), parent);
    label->setStyleSheet(QStringLiteral("color:#808080;font-size:14px;"));
    return label;
}

QWidget* PropertyPanel::buildRow(const QString& key, QWidget* control, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildLabel(key, holder));
    // The holder now owns the control, and hiding the holder hides label and control together.
    control->setParent(holder);
    layout->addWidget(control);
    return holder;
}

void PropertyPanel::showValue(QComboBox* box, int value)
{
    const QSignalBlocker blocker(box);
    // `findData` gives -1 for a value no entry holds; the first entry is shown then, while the
    // model keeps its value.
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace orv
