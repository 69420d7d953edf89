#pragma once

#include "model/el_data.h"

#include <QObject>

#include <functional>
#include <vector>

class QToolButton;
class QWidget;

namespace orv {

class CustomFontSizeButton;
class DropDownButton;
class EditorHost;
class EditorSession;
class ElStyle;
class ElTableStyle;
class ElTextStyle;

/// The four context toolbars of the editing page: font (family and size), font type (bold, italic,
/// underline, strike-through, reverse), code type (linear or 2D symbology) and line type. Each acts on the
/// one selected element of a kind it serves and is dimmed and inert otherwise. Every change is made on the
/// live element, its box follows, and it is recorded as one undo step.
class ContextToolbars : public QObject
{
    Q_OBJECT

public:
    /// How long the caption-size hint stays quiet after it showed.
    static constexpr int kHintPauseMs = 1000;

    /// The five buttons of the font type toolbar, left to right.
    enum class FontType
    {
        Bold,
        Italic,
        Underline,
        LineThrough,
        Reverse,
    };

    /// The toolbars are made as children of `bar`; the page places them in its row.
    ContextToolbars(EditorSession& session, EditorHost& host, QWidget* bar);

    /// Fills `bar` with a row that scrolls sideways (also with the mouse wheel) when the window is too narrow
    /// for it, and returns the row, which takes the toolbars and the alignment groups.
    [[nodiscard]] static QWidget* scrollingRow(QWidget* bar);

    /// The thin line that stands between neighbouring toolbars.
    [[nodiscard]] static QWidget* separator(QWidget* parent);

    [[nodiscard]] QWidget* fontMenu() const { return m_font; }

    [[nodiscard]] QWidget* fontTypeMenu() const { return m_fontType; }

    [[nodiscard]] QWidget* codeTypeMenu() const { return m_codeType; }

    [[nodiscard]] QWidget* lineTypeMenu() const { return m_lineType; }

    /// Shows the live style of the selected element; called at every refresh of the page.
    void refresh();

    // What the controls run; each does nothing while its toolbar is inert.

    /// A font of the font list by its family; an empty family clears the font.
    void chooseFont(const QString& family);
    /// A size in dots, typed or chosen from the presets.
    void changeFontSize(int size);
    void toggleFontType(FontType type);
    void chooseCodeType(int code);
    void chooseLineType(int lineType);

    /// True while the caption-size hint is in its quiet second.
    [[nodiscard]] bool sizeHintShown() const { return m_sizeHintShown; }

private:
    /// The element a toolbar edits and the text style it shows.
    struct TextTarget
    {
        ElDataPtr element;
        /// The style shown: the element's own, or a table's first cell's.
        ElTextStyle* shown = nullptr;
        ElDataPtr shownElement;
    };

    [[nodiscard]] ElDataPtr selected() const;
    [[nodiscard]] ElDataPtr captionBarcode() const;
    [[nodiscard]] TextTarget textTarget() const;
    /// Records a text-family change of a text, date, cell or inline editor (not a whole table).
    void editText(const TextTarget& target, const std::function<void(ElTextStyle&)>& change, bool measure);
    /// Writes a change into every cell of a table as one step that undo takes back for every cell.
    void editCells(const ElDataPtr& table, const std::function<void(ElTextStyle&)>& change);
    void changeCaptionSize(const ElDataPtr& barcode, int size);
    void showSizeHint();
    void buildFont();
    void buildFontType();
    void buildCodeType();
    void buildLineType();
    void refreshFont();
    void refreshFontType();
    void refreshCodeType();
    void refreshLineType();
    void fillFonts();

    EditorSession& m_session;
    EditorHost& m_host;
    QWidget* m_font = nullptr;
    QWidget* m_fontType = nullptr;
    QWidget* m_codeType = nullptr;
    QWidget* m_lineType = nullptr;
    DropDownButton* m_fontFace = nullptr;
    CustomFontSizeButton* m_fontSize = nullptr;
    QWidget* m_fontVeil = nullptr;
    std::vector<QToolButton*> m_fontTypeButtons;
    DropDownButton* m_barcodeTypes = nullptr;
    DropDownButton* m_qrTypes = nullptr;
    QWidget* m_codeVeil = nullptr;
    DropDownButton* m_lineTypes = nullptr;
    QWidget* m_lineVeil = nullptr;
    int m_fontEntries = -1;
    /// The element whose size the size control shows.
    const ElData* m_sizeOwner = nullptr;
    bool m_sizeHintShown = false;
};

} // namespace orv
