#pragma once

#include <QWidget>

class QLabel;

namespace orv {

struct TemplateSet;

/// The card shown while the pointer rests on the bottom bar's hint icon: the label size, the template's
/// name and its column count. It lets the pointer through, so showing it never takes the hover away.
class TemplateInfoCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    explicit TemplateInfoCard(QWidget* parent = nullptr);

    void showSet(const TemplateSet& set, const QString& sizeText);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_columns = nullptr;
};

} // namespace orv
