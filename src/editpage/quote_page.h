#pragma once

#include "editor/editor_host.h"
#include "model/el_data.h"
#include "model/template_set.h"
#include "shell/alert_dialog.h"

#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace orv {

class QuoteCanvas;

/// The quote dialog's state: it belongs to one dialog, so two tabs never share a selection.
struct QuotePageState
{
    /// The element (or table cell) whose quote part is being edited.
    ElDataPtr quoteElement;
    /// The ids the part listed when the dialog opened, joined by ",".
    QString initialQuoteIds;
    /// The first page's elements, in printer dots.
    std::vector<ElDataPtr> scaleViews;
    /// The elements that may be chosen.
    std::vector<ElDataPtr> candidates;
    /// The choice, in the order it was made.
    std::vector<ElDataPtr> quoteChildren;
    QString quoteIds;
    QString quoteText;

    /// True when the element's shown content quotes other elements.
    [[nodiscard]] static bool isUnionView(const ElData& element);

    /// The elements of `views` that may be quoted by `quoteElement`: no pictures, shapes, lines, tables or
    /// backgrounds, nothing that quotes others, nothing filled from a spreadsheet, no untouched new text and
    /// not the element itself.
    [[nodiscard]] static std::vector<ElDataPtr> candidatesOf(const std::vector<ElDataPtr>& views,
                                                             const ElData* quoteElement);

    /// The first selection from a comma list of ids: every named candidate, in the order of the list.
    /// Only candidates can be named, so the first selection never makes a chain of quotes.
    [[nodiscard]] std::vector<ElDataPtr> orderElDate(const QString& ids) const;

    /// Rebuilds `quoteIds` and `quoteText` from the choice; answers the text.
    QString getQuoteListString();

    /// Adds the element to the choice, or takes it out when it is there.
    void toggle(const ElDataPtr& element);

    /// The position of the element in the choice, from 0; 0 when it is not chosen.
    [[nodiscard]] int getScaleViewsIndex(const ElData& element) const;
};

/// The page copy's size for a label of `widthDots` × `heightDots` in a dialog of `dialog`: fitted into
/// the dialog less 20 wide and less 250 high.
[[nodiscard]] QSizeF quoteCopySize(const QSizeF& dialog, int widthDots, int heightDots);

/// The quote dialog: a copy of the first page showing the elements that may be quoted; clicks choose
/// them in order, a band shows the joined text and "confirm" closes with the choice.
class QuotePage : public QWidget
{
    Q_OBJECT
public:
    QuotePage(const TemplateSet& set,
              ElDataPtr quoteElement,
              const QString& quotedIds,
              QWidget* parent = nullptr);

    [[nodiscard]] const QuotePageState& state() const { return m_state; }

    /// The widget position of an element's centre, for the tests and the badges.
    [[nodiscard]] QPoint elementCentre(const ElData& element) const;

    [[nodiscard]] QWidget* canvas() const;

    /// Closes with the choice, or without a result when nothing is chosen.
    void finish();

private:
    void refresh();

    QuotePageState m_state;
    int m_widthDots = 0;
    int m_heightDots = 0;
    QuoteCanvas* m_canvas = nullptr;
    QLabel* m_text = nullptr;
};

/// The quote dialog (title "unImport") over the first page of `set`; `done` gets the choice when the user
/// confirmed one, none otherwise.
DialogHandle showQuoteDialog(QWidget* context,
                             const TemplateSet& set,
                             ElDataPtr quoteElement,
                             const QString& quotedIds,
                             std::function<void(std::optional<QuoteChoice>)> done);

} // namespace orv
