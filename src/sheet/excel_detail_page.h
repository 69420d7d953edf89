#pragma once

#include "base/event_bus.h"
#include "model/element_type.h"
#include "sheet/excel_data.h"
#include "sheet/excel_element.h"
#include "sheet/excel_grid.h"
#include "sheet/excel_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolButton;

namespace orv {

class ExcelGridTableModel;

/// The sheet grid of the spreadsheet import: the workbook's sheets as tabs, the current sheet as a grid with
/// column titles and row numbers, a kind per column (mode 1) or the shown column (mode 0), "first row as
/// title", "cancel" and "import". Key states arrive as `ExcelShortKeyEvent` on the application event bus.
class ExcelDetailPage : public QWidget
{
    Q_OBJECT
public:
    /// Called with nothing on "cancel", with the imported columns on "import".
    using ResultCallback = std::function<void(std::optional<std::vector<ExcelElement>>)>;

    ExcelDetailPage(int mode,
                    ElementType elementType,
                    int codeType,
                    std::shared_ptr<const ExcelData> data,
                    ResultCallback onResult,
                    QWidget* parent = nullptr);
    ~ExcelDetailPage() override;

    [[nodiscard]] const ExcelGrid& grid() const { return m_grid; }

    [[nodiscard]] ElementType elementType() const { return m_elementType; }

    [[nodiscard]] int codeType() const { return m_codeType; }

    /// Performs one key state.
    void handleExcelShortKeyEvent(ExcelState state);

signals:
    /// A message for the user: level 0 information, 1 error, 2 success.
    void toastRequested(int level, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadSheet(int index);
    void addExcelElement();
    /// After a change of the selection.
    void refreshSelection();
    /// After the grid was loaded again.
    void rebuild();
    /// Gives the view the grid's columns again, in their places and widths.
    void reloadColumns();
    void rebuildKindStrip();
    /// Places the drop-downs over the title strip: one per visible column (mode 1), made as columns come
    /// into view, so a sheet of any width costs a screenful of them.
    void placeKindStrip();
    [[nodiscard]] QComboBox* makeKindCombo();
    [[nodiscard]] QPointF gridPosition(const QPoint& viewportPos) const;

    ExcelGrid m_grid;
    ElementType m_elementType;
    int m_codeType;
    ResultCallback m_onResult;
    ExcelGridTableModel* m_model = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_body = nullptr;
    QToolButton* m_selectAll = nullptr;
    QWidget* m_kindStrip = nullptr;
    /// Mode 1: the drop-downs of the visible columns, reused as the view scrolls.
    std::vector<QComboBox*> m_kinds;
    /// Mode 0: the drop-down of the shown column.
    QComboBox* m_shown = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_empty = nullptr;
    QCheckBox* m_firstRowAsTitle = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_import = nullptr;
    Subscription m_keys;
    bool m_syncing = false;
};

} // namespace orv
