#pragma once

#include "panels/panel_context.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace orv {

/// One panel of the property column. The column calls `refresh` with its current data whenever the panel
/// must show the model again; a panel keeps no value of its own between refreshes, only the controls it
/// built once. To add a panel: derive from this class, give it a stable object name, read the model in
/// `refresh`, apply changes through `PanelEdit`, and list it in `EditMenuPage::makePanels`.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyPanel(QWidget* parent = nullptr);

    /// Shows the model again. Called with signals of the controls blocked by the panel itself.
    virtual void refresh(const PanelContext& context) = 0;

    [[nodiscard]] const PanelContext& context() const { return m_context; }

    /// The translated text of a key, through the translator the shell installs (the key itself until then).
    [[nodiscard]] static QString text(const QString& key);
    static void setTranslator(std::function<QString(const QString&)> translator);
    /// The title row that opens a panel: its text and the small mark beside it.
    [[nodiscard]] static QWidget* buildTitle(const QString& key, QWidget* parent);
    /// A grey label of a panel's control.
    [[nodiscard]] static QLabel* buildLabel(const QString& key, QWidget* parent);
    /// A labelled control: the grey label above `control`, both in one holder.
    [[nodiscard]] static QWidget* buildRow(const QString& key, QWidget* control, QWidget* parent);
    /// Shows the entry holding `value` (the first when none does) without reporting a change.
    static void showValue(QComboBox* box, int value);

protected:
    /// Keeps the data of the latest refresh for the handlers.
    void keep(const PanelContext& context) { m_context = context; }

    /// What the panel shows; hidden while there is nothing to show.
    [[nodiscard]] QWidget* body() const { return m_body; }

    /// The body's column, opened by the title row of `titleKey`.
    QVBoxLayout* buildColumn(const QString& titleKey);

private:
    PanelContext m_context;
    QWidget* m_body;
};

} // namespace orv
