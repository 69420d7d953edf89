#pragma once

#include "model/custom_data.h"
#include "model/el_content.h"
#include "model/el_data.h"

#include <QTextCharFormat>
#include <QWidget>

#include <optional>
#include <vector>

class QToolButton;

namespace orv {

class CustomContentHost;
class EntryTextField;

/// The inline editor laid over a text, code or table-cell element while the user types its content. Fixed
/// texts are plain characters; each serial number or quote is one chip that carries its part. Every edit
/// is parsed back into the parts of the element's shown content at once, so the element follows the
/// typing; closing writes the final parts and reports whether the text changed.
///
/// The editor is a widget of its own size (not scaled by the canvas): the canvas places it at the
/// element's frame times the zoom and gives it at least its minimum height.
class ElCustomContent : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFocusDelayMs = 300;
    static constexpr int kQuoteDelayMs = 50;
    static constexpr int kToolIconSize = 20;
    static constexpr int kToolGap = 5;
    static constexpr int kInset = 2;
    /// A typed part wider than the frame less this many pixels is cut with "...".
    static constexpr double kCutMargin = 20;
    static constexpr QRgb kTextColor = 0xFF333333;
    static constexpr QRgb kOutlineColor = 0xFF1890FF;
    static constexpr double kMenuItemHeight = 48;
    static constexpr int kMenuTextSize = 16;

    /// `element` is the text-entry element that shares the edited element's contents; `severalColumns`
    /// hides the quote tool (the set's first page has more than one column).
    ElCustomContent(ElDataPtr element,
                    double zoom,
                    qint64 templateId,
                    bool severalColumns,
                    CustomContentHost& host,
                    QWidget* parent = nullptr);
    /// Finishes when that has not happened yet.
    ~ElCustomContent() override;

    /// Registers the editor's pictures; every widget of the editor that shows one calls it first.
    static void initResources();

    [[nodiscard]] const ElDataPtr& element() const { return m_element; }

    [[nodiscard]] qint64 templateId() const { return m_templateId; }

    [[nodiscard]] EntryTextField* field() const { return m_field; }

    /// The parts the text holds now.
    [[nodiscard]] std::vector<CustomData> parts() const;
    /// The stored form of the text, with the marker characters of its serial numbers and quotes; without
    /// markers when a kind has more parts than there are markers.
    [[nodiscard]] QString markerText() const;

    /// The pixel font size of the element's style at zoom 1.
    [[nodiscard]] double fontSize() const { return m_fontSize; }

    /// Redraws the text from the element's parts, after someone else changed them.
    void refreshContent();
    /// Redraws after the element's frame changed (cuts depend on its width).
    void refreshSize();
    void setZoom(double zoom);

    /// The tools: add a serial number or a quote at the caret, bind to spreadsheet columns.
    void addSerial();
    void addQuote();
    void importExcel();
    /// Removes the part with this id from the text.
    void deletePart(qint64 partId);

    /// Writes the final parts (an emptied text keeps its kind's placeholder) and reports `finished`.
    /// Later edits are ignored; safe to call more than once.
    void finish();

    [[nodiscard]] bool isFinished() const { return m_finished; }

signals:
    /// The edit panel should show a part's settings, or its plain state for none (a click into the text).
    void partEditRequested(const std::optional<orv::CustomData>& part);
    /// A new quote part stands in the text; the quote dialog should fill it.
    void addQuoteRequested(const orv::CustomData& part);
    /// The element should be bound to spreadsheet columns.
    void importExcelRequested();
    /// The element's parts changed by typing or the tools; serial and quote texts of the page follow.
    void contentEdited();
    /// The element's frame height changed; the canvas lays it out again.
    void pageRefreshRequested();
    /// Closing: `before` is a copy of the contents when the editor opened; `changed` tells whether the
    /// final text differs from it.
    void finished(const orv::ElContent& before, bool changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void adoptPlainContent();
    void changeStyle();
    void changeSize();
    void rebuild();
    void onTextChanged();
    void removeStrayCharacters();
    void writeParts(const std::vector<CustomData>& parts);
    /// The chips give the order; a typed part's settings are the element's, which the panels change.
    [[nodiscard]] std::vector<CustomData> withStoredSettings(std::vector<CustomData> read) const;
    void insertChip(const CustomData& part, const QString& text);
    void showChipMenu(int position, const QPoint& viewportPos);
    [[nodiscard]] QString fitted(const QString& text) const;
    [[nodiscard]] QTextCharFormat baseFormat() const;
    [[nodiscard]] bool refusedForSpreadsheet();
    [[nodiscard]] bool refusedForLimit(int from);
    void setShortcutsOff(bool off);

    ElDataPtr m_element;
    double m_zoom;
    qint64 m_templateId;
    bool m_severalColumns;
    CustomContentHost& m_host;
    ElContent m_before;
    /// Whether the contents came from a spreadsheet when the editor opened.
    std::optional<int> m_openedSourceType;
    std::vector<CustomData> m_originalParts;

    QToolButton* m_addSerial = nullptr;
    QToolButton* m_addQuote = nullptr;
    QToolButton* m_importExcel = nullptr;
    EntryTextField* m_field = nullptr;

    double m_fontSize = 0;
    double m_lineHeight = 1.2;
    QFont m_font;
    bool m_rebuilding = false;
    bool m_edited = false;
    bool m_finished = false;
    bool m_shortcutsOff = false;
};

} // namespace orv
