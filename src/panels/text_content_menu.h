#pragma once

#include "base/event_bus.h"
#include "panels/property_panel.h"

#include <QTimer>

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace orv {

class ElCustomListButton;
class SerialCode;
struct CustomData;

/// The contents of a text, barcode, 2D-code or table element (a table's first selected cell): its parts
/// (fixed texts, serial numbers, quotes), adding, choosing, editing, moving and deleting them, and binding
/// the element to spreadsheet columns. Every change of the parts list is one undo step; typing is not.
class TextContentMenu : public PropertyPanel
{
    Q_OBJECT

public:
    /// A content holds at most this many parts.
    static constexpr int kMaxParts = 8;
    /// A 2D code is measured again this long after the last keystroke.
    static constexpr int kCodeDebounceMs = 150;

    explicit TextContentMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    void addText();
    void addSerial();
    void addQuote();
    void importExcel();
    void chooseIndex(int index);
    void deletePart(int index);
    void moveUp(int index);
    void moveDown(int index);
    void editQuote(int index);

    [[nodiscard]] int currentIndex() const { return m_index; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The element and the one whose contents the panel shows (the first selected cell of a table).
    [[nodiscard]] ElDataPtr element() const;
    [[nodiscard]] ElDataPtr target() const;
    [[nodiscard]] std::vector<CustomData> parts() const;
    /// Refuses a spreadsheet-bound element with its toast.
    [[nodiscard]] bool refusesParts(const ElData& element) const;
    void appendPart(int kind);
    /// Records a change of the target's parts list and shows the result.
    bool changeParts(const std::function<void(std::vector<CustomData>&)>& change, int newIndex);
    void onFixedTextEdited();
    void onSerialStartEdited(const QString& text);
    void refreshPage();
    void rebuildRows(const std::vector<CustomData>& parts);

    int m_index = 0;
    QToolButton* m_addText;
    QToolButton* m_addSerial;
    QToolButton* m_addQuote;
    QToolButton* m_importExcel;
    QPlainTextEdit* m_fixedText;
    QLineEdit* m_serialStart;
    QPlainTextEdit* m_quoteText;
    QScrollArea* m_list;
    QWidget* m_rowsHolder;
    QVBoxLayout* m_rows;
    std::vector<ElCustomListButton*> m_rowWidgets;
    /// The current part index the rows were made for.
    int m_rowsIndex = -1;
    SerialCode* m_serialCode;
    QTimer m_debounce;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
