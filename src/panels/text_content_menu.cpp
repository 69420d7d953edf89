#include "panels/text_content_menu.h"

#include "base/style_utils.h"
#include "editor/edit_events.h"
#include "editor/editor_session.h"
#include "editor/el_custom_list_button.h"
#include "editor/style_actions.h"
#include "editor/template_utils_edit.h"
#include "model/el_table_style.h"
#include "model/typed_text_codec.h"
#include "panels/serial_code.h"
#include "panels/shortcut_switch.h"
#include "sheet/excel_binding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRectF>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

void fire(auto record)
{
    EventBusExt::getDefault().fire(std::move(record));
}

QToolButton* makeTool(QWidget* parent, const QString& key, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(icon)));
    button->setToolTip(PropertyPanel::text(key));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPlainTextEdit* makeEditor(QWidget* parent, const QString& name)
{
    auto* editor = new QPlainTextEdit(parent);
    editor->setObjectName(name);
    editor->setFixedHeight(150);
    QFont font(QStringLiteral("siyuan"));
    font.setPixelSize(14);
    editor->setFont(font);
    return editor;
}

bool isDefaultText(const ElData& element, const QString& text)
{
    if (StyleUtils::isInputPlaceholder(text))
        return true;
    return (element.type == ElementType::Barcode || element.type == ElementType::QR)
           && text == QStringLiteral("0000");
}

std::vector<CustomData>& partsList(ElData& target)
{
    auto& current = target.content->current;
    if (!current)
        current = std::make_shared<Content>();
    if (!current->list || current->list->empty()) {
        // Contents stored without parts are one fixed text.
        CustomData fixed;
        fixed.from = CustomData::kFixedText;
        fixed.content = current->content.value_or(QString());
        current->list = std::vector<CustomData>{fixed};
    }
    return *current->list;
}

} // namespace

TextContentMenu::TextContentMenu(QWidget* parent)
    : PropertyPanel(parent)
    , m_addText(nullptr)
{
    setObjectName(QStringLiteral("textContentMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("content"));

    auto* tools = new QHBoxLayout;
    tools->setSpacing(30);
    m_addText = makeTool(body(), QStringLiteral("addText"), QStringLiteral("ico_operation_insert_text"));
    m_addSerial = makeTool(
            body(), QStringLiteral("addSerialNumber"), QStringLiteral("ico_operation_insert_serial"));
    m_addQuote =
            makeTool(body(), QStringLiteral("addCitation"), QStringLiteral("ico_operation_insert_union"));
    m_importExcel =
            makeTool(body(), QStringLiteral("importExcel"), QStringLiteral("ico_operation_insert_excel"));
    for (QToolButton* tool : {m_addText, m_addSerial, m_addQuote, m_importExcel})
        tools->addWidget(tool);
    tools->addStretch();
    column->addLayout(tools);
    connect(m_addText, &QToolButton::clicked, this, &TextContentMenu::addText);
    connect(m_addSerial, &QToolButton::clicked, this, &TextContentMenu::addSerial);
    connect(m_addQuote, &QToolButton::clicked, this, &TextContentMenu::addQuote);
    connect(m_importExcel, &QToolButton::clicked, this, &TextContentMenu::importExcel);

    m_fixedText = makeEditor(body(), QStringLiteral("fixedText"));
    m_quoteText = makeEditor(body(), QStringLiteral("quoteText"));
    m_quoteText->setReadOnly(true);
    m_quoteText->setStyleSheet(QStringLiteral("color:#999999;"));
    m_serialStart = new QLineEdit(body());
    m_serialStart->setObjectName(QStringLiteral("serialStart"));
    m_serialStart->setMaxLength(19);
    m_serialStart->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_serialStart));
    for (QWidget* editor : std::initializer_list<QWidget*>{m_fixedText, m_serialStart, m_quoteText})
        column->addWidget(editor);
    ShortcutSwitch::guard(m_fixedText);
    ShortcutSwitch::guard(m_serialStart);
    m_fixedText->installEventFilter(this);
    m_serialStart->installEventFilter(this);
    connect(m_fixedText, &QPlainTextEdit::textChanged, this, &TextContentMenu::onFixedTextEdited);
    connect(m_serialStart, &QLineEdit::textEdited, this, &TextContentMenu::onSerialStartEdited);

    m_list = new QScrollArea(body());
    m_list->setObjectName(QStringLiteral("partsList"));
    m_list->setMaximumHeight(150);
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_rowsHolder = new QWidget(m_list);
    m_rows = new QVBoxLayout(m_rowsHolder);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch();
    m_list->setWidget(m_rowsHolder);
    column->addWidget(m_list);

    m_serialCode = new SerialCode(body());
    column->addWidget(m_serialCode);

    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kCodeDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &TextContentMenu::refreshPage);

    EventBus& bus = EventBusExt::getDefault();
    m_subscriptions.push_back(bus.on<SetSnContentLengthEvent>([this](const SetSnContentLengthEvent&) {
        if (context().session)
            refresh(context());
    }));
    // Any edit may change a quoted text: the page's texts follow.
    m_subscriptions.push_back(bus.on<EditEvent>([this](const EditEvent&) {
        if (isVisible() && context().session && element())
            TemplateUtils::updateTextAndSerialAll(context().session->elements(), false);
    }));
}

ElDataPtr TextContentMenu::element() const
{
    return context().single();
}

ElDataPtr TextContentMenu::target() const
{
    ElDataPtr found = element();
    if (!found)
        return nullptr;
    if (const auto* table = found->styleAs<ElTableStyle>())
        return table->selectedCells.empty() ? nullptr : table->selectedCells.front();
    return found->content ? found : nullptr;
}

std::vector<CustomData> TextContentMenu::parts() const
{
    const ElDataPtr shown = target();
    if (!shown || !shown->content->current)
        return {};
    const Content& current = *shown->content->current;
    if (current.list && !current.list->empty())
        return *current.list;
    CustomData fixed;
    fixed.from = CustomData::kFixedText;
    fixed.content = current.content.value_or(QString());
    return {fixed};
}

void TextContentMenu::refresh(const PanelContext& data)
{
    keep(data);
    const ElDataPtr shown = target();
    body()->setVisible(shown != nullptr);
    if (!shown)
        return;
    const std::vector<CustomData> list = parts();
    if (list.empty()) {
        body()->setVisible(false);
        return;
    }
    if (m_index >= static_cast<int>(list.size()))
        m_index = static_cast<int>(list.size()) - 1;
    if (m_index < 0)
        m_index = 0;
    const CustomData& part = list[static_cast<std::size_t>(m_index)];
    const int kind = part.from.value_or(CustomData::kFixedText);

    const auto& pages = data.session->templateSet()->templates;
    m_addQuote->setVisible(pages.empty() || pages.front().colNum <= 1);

    m_fixedText->setVisible(kind != CustomData::kSerial && kind != CustomData::kQuote);
    m_serialStart->setVisible(kind == CustomData::kSerial);
    m_quoteText->setVisible(kind == CustomData::kQuote);
    // A field being typed into keeps its text; the model follows it.
    if (!m_fixedText->hasFocus() && m_fixedText->toPlainText() != part.content) {
        const QSignalBlocker blocker(m_fixedText);
        m_fixedText->setPlainText(part.content);
    }
    if (!m_serialStart->hasFocus())
        m_serialStart->setText(part.content);
    m_quoteText->setPlainText(part.changeContent);

    rebuildRows(list);
    m_serialCode->setVisible(kind == CustomData::kSerial);
    if (kind == CustomData::kSerial)
        m_serialCode->showPart(data, element(), shown, m_index);
}

void TextContentMenu::rebuildRows(const std::vector<CustomData>& list)
{
    // Rows that would look the same stay, so the one under the pointer keeps its tools.
    const bool same =
            m_rowWidgets.size() == list.size() && m_rowsIndex == m_index
            && std::ranges::equal(m_rowWidgets, list, [](const ElCustomListButton* row, const CustomData& p) {
                   return row->part().sameStoredFields(p) && row->part().changeContent == p.changeContent;
               });
    if (same)
        return;
    m_rowsIndex = m_index;
    for (ElCustomListButton* row : m_rowWidgets) {
        // A row may be the sender of the signal being handled: it goes once the event is over.
        row->hide();
        row->setObjectName({});
        row->deleteLater();
    }
    m_rowWidgets.clear();
    const ElDataPtr owner = element();
    const bool bound = owner && owner->state && owner->state->sourceType == 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int index = static_cast<int>(i);
        auto* row = new ElCustomListButton(list[i], index == m_index, index, nullptr, m_rowsHolder);
        if (bound) {
            // A part bound in this run knows its column; one read from a file has the element's stored title.
            QString column = ExcelBinding::columnOf(list[i]);
            if (column.isEmpty())
                column = owner->state->columnTitle.value_or(QString());
            row->setColumn(column.isEmpty() ? text(QStringLiteral("titleExcel")) : column);
        }
        row->setObjectName(QStringLiteral("part%1").arg(index));
        connect(row, &ElCustomListButton::chosen, this, &TextContentMenu::chooseIndex);
        connect(row, &ElCustomListButton::deleteRequested, this, &TextContentMenu::deletePart);
        connect(row, &ElCustomListButton::moveUpRequested, this, &TextContentMenu::moveUp);
        connect(row, &ElCustomListButton::moveDownRequested, this, &TextContentMenu::moveDown);
        connect(row, &ElCustomListButton::editRequested, this, &TextContentMenu::editQuote);
        m_rows->insertWidget(index, row);
        row->show();
        m_rowWidgets.push_back(row);
    }
}

bool TextContentMenu::refusesParts(const ElData& shown) const
{
    if (shown.state && shown.state->sourceType == 1) {
        context().toast(-1, QStringLiteral("toastTemplateIsExcelTypeError"));
        return true;
    }
    return false;
}

bool TextContentMenu::changeParts(const std::function<void(std::vector<CustomData>&)>& change, int newIndex)
{
    const ElDataPtr shown = target();
    if (!shown)
        return false;
    const bool recorded =
            PanelEdit::content(context(), shown, [&change](ElData& live) { change(partsList(live)); });
    if (!recorded)
        return false;
    if (newIndex >= 0)
        m_index = newIndex;
    if (const ElDataPtr owner = element())
        dropCachedLayout(*owner);
    context().changed();
    fire(RefreshElementContentEvent{});
    refresh(context());
    return true;
}

void TextContentMenu::appendPart(int kind)
{
    const ElDataPtr owner = element();
    const ElDataPtr shown = target();
    if (!owner || !shown || refusesParts(*owner))
        return;
    if (static_cast<int>(parts().size()) >= kMaxParts)
        return;
    CustomData part;
    part.from = kind;
    if (!changeParts([&part](std::vector<CustomData>& list) { list.push_back(part); }, -1))
        return;
    TemplateUtils::updateTextAndSerialAll(context().session->elements(), true, true);
    if (kind == CustomData::kQuote)
        fire(AddQuoteElementEvent{{}, owner, part, true, context().setId()});
}

void TextContentMenu::addText()
{
    appendPart(CustomData::kFixedText);
}

void TextContentMenu::addSerial()
{
    appendPart(CustomData::kSerial);
}

void TextContentMenu::addQuote()
{
    const ElDataPtr owner = element();
    if (!owner || refusesParts(*owner))
        return;
    if (TemplateUtils::isByQuote(context().session->elements(), *owner)) {
        context().toast(-1, QStringLiteral("notAllowToast"));
        return;
    }
    appendPart(CustomData::kQuote);
}

void TextContentMenu::importExcel()
{
    // A bound element may be bound again: the new column replaces the old one in one step.
    const ElDataPtr owner = element();
    if (!owner)
        return;
    fire(ImportExcelElementEvent{{}, owner, context().setId()});
}

void TextContentMenu::chooseIndex(int index)
{
    m_index = index;
    refresh(context());
}

void TextContentMenu::deletePart(int index)
{
    const int count = static_cast<int>(parts().size());
    if (index < 0 || index >= count || count <= 1)
        return;
    changeParts([index](std::vector<CustomData>& list) { list.erase(list.begin() + index); }, 0);
}

void TextContentMenu::moveUp(int index)
{
    if (index <= 0 || index >= static_cast<int>(parts().size()))
        return;
    changeParts([index](std::vector<CustomData>& list) { std::swap(list[index], list[index - 1]); }, index);
}

void TextContentMenu::moveDown(int index)
{
    if (index < 0 || index >= static_cast<int>(parts().size()) - 1)
        return;
    changeParts([index](std::vector<CustomData>& list) { std::swap(list[index], list[index + 1]); }, index);
}

void TextContentMenu::editQuote(int index)
{
    const ElDataPtr owner = element();
    const ElDataPtr shown = target();
    const std::vector<CustomData> list = parts();
    if (!owner || !shown || index < 0 || index >= static_cast<int>(list.size()))
        return;
    // The dialog records its change as one step; nothing is recorded before it.
    fire(AddQuoteElementEvent{{}, owner, list[static_cast<std::size_t>(index)], false, context().setId()});
}

void TextContentMenu::onFixedTextEdited()
{
    const ElDataPtr owner = element();
    const ElDataPtr shown = target();
    if (!owner || !shown)
        return;
    const QString typed = m_fixedText->toPlainText();
    const QString clean = TypedTextCodec::removeMarkers(typed);
    if (clean != typed) {
        const QSignalBlocker blocker(m_fixedText);
        const int caret =
                m_fixedText->textCursor().position() - static_cast<int>(typed.size() - clean.size());
        m_fixedText->setPlainText(clean);
        QTextCursor cursor = m_fixedText->textCursor();
        cursor.setPosition(std::clamp(caret, 0, static_cast<int>(clean.size())));
        m_fixedText->setTextCursor(cursor);
    }
    std::vector<CustomData>& list = partsList(*shown);
    if (m_index >= static_cast<int>(list.size()))
        return;
    dropCachedLayout(*owner);
    list[static_cast<std::size_t>(m_index)].content =
            clean.isEmpty() ? TypedTextCodec::emptyContent(shown->style.get()) : clean;
    if (owner->type == ElementType::QR)
        m_debounce.start();
    else
        refreshPage();
    fire(RefreshElementContentEvent{});
}

void TextContentMenu::refreshPage()
{
    const EditorSession* session = context().session;
    if (!session)
        return;
    // A 2D code grows with its content; one that now reaches past the label would print cut, so say so.
    const QRectF label = QRectF(session->origin(), session->labelSize()).adjusted(-0.5, -0.5, 0.5, 0.5);
    const ElDataPtr owner = element();
    const auto onLabel = [&label](const ElData& code) {
        return label.contains(
                QRectF(code.frame->x, code.frame->y, code.frame->width(), code.frame->height()));
    };
    const bool wasOnLabel = owner && owner->type == ElementType::QR && owner->frame && onLabel(*owner);
    TemplateUtils::updateTextAndSerialAll(session->elements(), true, true);
    if (wasOnLabel && !onLabel(*owner))
        context().toast(-1, QStringLiteral("toastCodePastLabel"));
    fire(RefreshPageEvent{});
}

void TextContentMenu::onSerialStartEdited(const QString& text)
{
    const ElDataPtr owner = element();
    const ElDataPtr shown = target();
    if (!owner || !shown)
        return;
    std::vector<CustomData>& list = partsList(*shown);
    if (m_index >= static_cast<int>(list.size())
        || list[static_cast<std::size_t>(m_index)].from != CustomData::kSerial)
        return;
    CustomData& part = list[static_cast<std::size_t>(m_index)];
    if (!applySerialStart(part, text)) {
        context().toast(-1, QStringLiteral("serialStartTooLarge"));
        m_serialStart->setText(part.content);
        return;
    }
    dropCachedLayout(*owner);
    TemplateUtils::updateTextAndSerialAll(context().session->elements(), true, true);
    fire(SetSnContentEvent{});
    fire(RefreshPageEvent{});
    fire(RefreshElementContentEvent{});
}

bool TextContentMenu::eventFilter(QObject* watched, QEvent* event)
{
    const ElDataPtr owner = element();
    if (owner && event->type() == QEvent::FocusIn) {
        if (watched == m_fixedText) {
            QTimer::singleShot(0, m_fixedText, [this, owner] {
                if (isDefaultText(*owner, m_fixedText->toPlainText())) {
                    m_fixedText->selectAll();
                } else {
                    m_fixedText->moveCursor(QTextCursor::End);
                }
            });
        } else if (watched == m_serialStart) {
            QTimer::singleShot(0, m_serialStart, [this] { m_serialStart->end(false); });
        }
    } else if (owner && event->type() == QEvent::FocusOut
               && (watched == m_fixedText || watched == m_serialStart)) {
        TemplateUtils::updateTextAndSerialAll(context().session->elements(), true, true);
        context().changed();
        fire(RefreshElementContentEvent{});
        if (watched == m_serialStart)
            fire(SetSnContentEvent{});
    }
    return PropertyPanel::eventFilter(watched, event);
}

} // namespace orv
