#include "panels/text_attribute_menu.h"

#include "base/font_util.h"
#include "fonts/app_fonts.h"
#include "fonts/font_util_fonts.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "panels/font_dropdown_items.h"
#include "panels/number_picker.h"
#include "panels/toggle_buttons.h"
#include "render/text_paragraph.h"
#include "shell/translations.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

// Resources of a static library are registered by hand, from the global namespace.
static void initPanelResources()
{
    Q_INIT_RESOURCE(panels);
}

namespace orv {

namespace {

constexpr int kFontIndexRole = Qt::UserRole + 1;

struct ToggleFace
{
    const char* name;
    bool ElTextStyle::*field;
};

constexpr ToggleFace kToggles[] = {
        {"bold", &ElTextStyle::bold},
        {"italic", &ElTextStyle::italic},
        {"underline", &ElTextStyle::underline},
        {"lineThrough", &ElTextStyle::isLineThrough},
        {"reverse", &ElTextStyle::isAntiWhite},
};

std::vector<ValuePair<int>> alignIcons(const char* colour)
{
    std::vector<ValuePair<int>> icons;
    const char* names[] = {"left", "center", "right"};
    for (int i = 0; i < 3; ++i)
        icons.push_back({QStringLiteral(":/images/ico_custom_align_%1_%2.svg").arg(names[i], colour), i});
    return icons;
}

} // namespace

TextAttributeMenu::TextAttributeMenu(QWidget* parent)
    : PropertyPanel(parent)
    , m_font(new QComboBox(body()))
    , m_align(new ImageSingleItemSelector(alignIcons("black"), alignIcons("white"), body()))
    , m_size(new CustomFontSizeButton(300, body()))
    , m_letterSpacing(new DesktopNumberPicker(0, 30, body()))
    , m_lineSpacing(new DesktopNumberPicker(0, 10, body()))
{
    initPanelResources();
    setObjectName(QStringLiteral("textAttributeMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("toastTemplateText"));

    column->addWidget(buildLabel(QStringLiteral("font"), body()));
    m_font->setObjectName(QStringLiteral("font"));
    m_font->setFixedHeight(34);
    m_font->setModel(new QStandardItemModel(m_font));
    column->addWidget(m_font);
    connect(m_font, &QComboBox::activated, this, [this](int row) {
        applyFont(m_font->itemData(row, kFontIndexRole).toInt());
    });
    connect(&AppFonts::instance(), &AppFonts::fontsChanged, this, [this] {
        fillFonts();
        if (context().session)
            refresh(context());
    });

    column->addWidget(buildLabel(QStringLiteral("templateEditFontType"), body()));
    auto* toggles = new QHBoxLayout;
    for (std::size_t i = 0; i < std::size(kToggles); ++i) {
        auto* button = new QToolButton(body());
        button->setObjectName(QString::fromLatin1(kToggles[i].name));
        button->setCheckable(true);
        button->setFixedSize(27, 27);
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(QString::fromLatin1(kToggles[i].name).left(1).toUpper());
        connect(button, &QToolButton::clicked, this, [this, i] { applyToggle(static_cast<Toggle>(i)); });
        toggles->addWidget(button);
        m_toggles.push_back(button);
    }
    column->addLayout(toggles);

    column->addWidget(buildLabel(QStringLiteral("templateEditFontAlign"), body()));
    m_align->setObjectName(QStringLiteral("textAlign"));
    connect(m_align, &ImageSingleItemSelector::changed, this, [this](int index, int) { applyAlign(index); });
    column->addWidget(m_align);

    column->addWidget(buildLabel(QStringLiteral("templateEditFontSize"), body()));
    m_size->setObjectName(QStringLiteral("fontSize"));
    connect(m_size, &CustomFontSizeButton::sizeTyped, this, &TextAttributeMenu::applySize);
    connect(m_size, &CustomFontSizeButton::presetChosen, this, &TextAttributeMenu::applySize);
    column->addWidget(m_size);

    column->addWidget(buildLabel(QStringLiteral("templateEditFontSpace"), body()));
    m_letterSpacing->setObjectName(QStringLiteral("letterSpacing"));
    m_letterSpacing->setMaximumWidth(300);
    m_letterSpacing->setFixedHeight(32);
    connect(m_letterSpacing,
            &DesktopNumberPicker::valueChanged,
            this,
            &TextAttributeMenu::applyLetterSpacing);
    column->addWidget(m_letterSpacing);

    column->addWidget(buildLabel(QStringLiteral("templateEditFontLine"), body()));
    m_lineSpacing->setObjectName(QStringLiteral("lineSpacing"));
    m_lineSpacing->setMaximumWidth(300);
    m_lineSpacing->setFixedHeight(32);
    connect(m_lineSpacing, &DesktopNumberPicker::valueChanged, this, &TextAttributeMenu::applyLineSpacing);
    column->addWidget(m_lineSpacing);
    fillFonts();
    // The program's own fonts are named in the interface language.
    connect(&Translations::instance(), &Translations::languageChanged, this, [this] {
        fillFonts();
        refresh(context());
    });
}

void TextAttributeMenu::fillFonts()
{
    const QSignalBlocker blocker(m_font);
    auto* model = static_cast<QStandardItemModel*>(m_font->model());
    model->clear();
    const QList<Font>& fonts = AppFonts::instance().fonts();
    const auto addHeader = [model](const QString& key) {
        auto* item = new QStandardItem(text(key));
        item->setFlags(Qt::NoItemFlags);
        item->setData(-1, kFontIndexRole);
        model->appendRow(item);
    };
    for (const bool app : {true, false}) {
        addHeader(app ? QStringLiteral("appFont") : QStringLiteral("localFont"));
        for (int i = 0; i < fonts.size(); ++i) {
            const Font& font = fonts[i];
            if (FontUtil::isAppFonts(font.fontFamily) != app)
                continue;
            auto* item = new QStandardItem(fontDisplayName(font.name));
            item->setData(i, kFontIndexRole);
            item->setData(QFont(resolveFontFamily(FontUtil::getFontFamily(font.id, font.fontFamily))),
                          Qt::FontRole);
            model->appendRow(item);
        }
    }
}

ElTextStyle* TextAttributeMenu::styleOf(const ElDataPtr& element)
{
    return element ? element->styleAs<ElTextStyle>() : nullptr;
}

TextAttributeMenu::Target TextAttributeMenu::target() const
{
    Target result;
    result.element = context().single();
    if (!result.element)
        return result;
    if (const auto* table = result.element->styleAs<ElTableStyle>()) {
        result.cells = table->selectedCells;
        if (!result.cells.empty())
            result.shown = result.cells.front();
    } else {
        result.shown = result.element;
        result.cells = {result.element};
    }
    if (!styleOf(result.shown))
        result.shown.reset();
    return result;
}

void TextAttributeMenu::refresh(const PanelContext& data)
{
    keep(data);
    const Target now = target();
    ElTextStyle* style = styleOf(now.shown);
    body()->setVisible(style != nullptr);
    if (!style)
        return;
    if (AppFonts::instance().fonts().size() <= 1 && !m_fontsAsked) {
        m_fontsAsked = true;
        AppFonts::instance().getFontsList();
    }
    {
        const QSignalBlocker blocker(m_font);
        const auto loaded =
                FontUtil::findLoadedFont(FontUtil::getFontFamily(style->fontId, style->fontFamily));
        int row = -1;
        if (loaded) {
            const QList<Font>& fonts = AppFonts::instance().fonts();
            for (int i = 0; i < m_font->count() && row < 0; ++i) {
                const int index = m_font->itemData(i, kFontIndexRole).toInt();
                if (index >= 0 && index < fonts.size() && fonts[index] == *loaded)
                    row = i;
            }
        }
        m_font->setPlaceholderText(fontDisplayName(FontUtil::defaultFont().name));
        m_font->setCurrentIndex(row);
    }
    for (std::size_t i = 0; i < m_toggles.size(); ++i) {
        const QSignalBlocker blocker(m_toggles[i]);
        m_toggles[i]->setChecked(style->*kToggles[i].field);
    }
    {
        const QSignalBlocker blocker(m_align);
        m_align->setIndex(style->textAlign >= 0 && style->textAlign <= 2 ? style->textAlign : -1);
    }
    m_size->setValue(static_cast<int>(style->fontSize));
    m_letterSpacing->setValue(static_cast<int>(style->letterSpacing));
    m_lineSpacing->setValue(static_cast<int>(style->lineSpacing));
}

void TextAttributeMenu::applyAll(const PanelEdit::StyleChange& change)
{
    const Target now = target();
    if (!now.shown)
        return;
    if (now.element->type == ElementType::Table)
        PanelEdit::cellStyles(context(), now.cells, change);
    else
        PanelEdit::style(context(), now.element, change);
    context().changed();
}

void TextAttributeMenu::applyFont(int fontIndex)
{
    const Target now = target();
    const QList<Font>& fonts = AppFonts::instance().fonts();
    if (!now.shown || fontIndex < 0 || fontIndex >= fonts.size())
        return;
    const Font font = fonts[fontIndex];
    // On a table the font goes to the first selected cell alone.
    PanelEdit::style(context(), now.shown, [&font](ElStyle& style) {
        auto& text = static_cast<ElTextStyle&>(style);
        text.fontId = font.id;
        text.fontFamily = font.fontFamily;
    });
    context().changed();
}

void TextAttributeMenu::applyToggle(Toggle toggle)
{
    const Target now = target();
    ElTextStyle* shown = styleOf(now.shown);
    if (!shown)
        return;
    const auto field = kToggles[static_cast<int>(toggle)].field;
    const bool value = !(shown->*field);
    applyAll([field, value](ElStyle& style) { static_cast<ElTextStyle&>(style).*field = value; });
}

void TextAttributeMenu::applyAlign(int align)
{
    applyAll([align](ElStyle& style) { static_cast<ElTextStyle&>(style).textAlign = align; });
}

void TextAttributeMenu::applySize(int size)
{
    const ElTextStyle* shown = styleOf(target().shown);
    if (!shown || shown->fontSize == size)
        return;
    applyAll([size](ElStyle& style) { static_cast<ElTextStyle&>(style).fontSize = size; });
}

void TextAttributeMenu::applyLetterSpacing(int spacing)
{
    applyAll([spacing](ElStyle& style) { static_cast<ElTextStyle&>(style).letterSpacing = spacing; });
}

void TextAttributeMenu::applyLineSpacing(int spacing)
{
    applyAll([spacing](ElStyle& style) { static_cast<ElTextStyle&>(style).lineSpacing = spacing; });
}

} // namespace orv
