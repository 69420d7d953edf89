/*
 * Lets an administrator of a public template change its name, category and purchase link and send
 * the result to the service. The fields start from `m_template`, which stays as it was until the
 * service accepts an edited copy. A category choice is held as indexes into the group cache of the
 * public template page and turned into ids only on saving, so each use checks the indexes against
 * the cache again. On success the caller's callback gets the edited template and the dialog
 * closes; on refusal the page stays open with its fields intact.
 */
#include "library/edit_public_template.h"

#include "cloud/template_request.h"
#include "library/net_template_list_v1_page.h"
#include "library/public_template_page.h"
#include "library/public_template_type_dialog.h"
#include "platform/url_launcher.h"
#include "shell/cache_web_image.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {
namespace {

// The pointer leads into `groups`, so it is valid only while that vector is alive and unchanged.
// Null means that no group has the id.
const ListGroupEntity* groupById(const std::vector<ListGroupEntity>& groups, int id)
{
    for (const ListGroupEntity& group : groups) {
        if (group.id == id)
            return &group;
    }
    return nullptr;
}

QLabel* heading(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color: #333; font-size: 14px;"));
    return label;
}

QPlainTextEdit* linesField(const QString& objectName, int lines)
{
    auto* field = new QPlainTextEdit;
    field->setObjectName(objectName);
    // Tab moves to the next field instead of typing a tab into the text.
    field->setTabChangesFocus(true);
    const QFontMetrics metrics(field->font());
    // The height is the text lines plus frame and document margin on both sides, and 4 px to
    // spare. Three lines with a spacing of 17, a frame of 1 and a margin of 4 give 51 + 2 + 8 + 4
    // = 65.
    field->setFixedHeight(lines * metrics.lineSpacing() + 2 * field->frameWidth()
                          + 2 * int(field->document()->documentMargin()) + 4);
    return field;
}

} // namespace

// Fills the fields from the template first, then looks up its category names, and sets the
// translated texts last because the category button's text is made from those names.
EditPublicTemplate::EditPublicTemplate(NetTemplate netTemplate,
                                       std::function<void(const NetTemplate&)> saved,
                                       QWidget* parent)
    : JState(parent)
    , m_template(std::move(netTemplate))
    , m_saved(std::move(saved))
    , m_sizeText(new QLabel)
    , m_nameLabel(heading(QStringLiteral("editPublicNameLabel")))
    , m_name(new QLineEdit)
    , m_count(new QLabel)
    , m_categoryLabel(heading(QStringLiteral("editPublicCategoryLabel")))
    , m_category(new QPushButton)
    , m_linkLabel(heading(QStringLiteral("editPublicLinkLabel")))
    , m_link(linesField(QStringLiteral("editPublicLink"), 3))
    , m_test(new QPushButton)
    , m_save(new QPushButton)
{
    setObjectName(QStringLiteral("editPublicTemplate"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#editPublicTemplate { background: #F5F6F8; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(40, 40, 40, 40);
    row->setSpacing(40);

    auto* left = new QVBoxLayout;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("editPublicPictureBox"));
    box->setFixedHeight(400);
    box->setStyleSheet(
            QStringLiteral("#editPublicPictureBox { border: 1px solid #DDDDDD; background: white; }"));
    auto* boxLayout = new QVBoxLayout(box);
    auto* picture = new CacheWebImage(m_template.thumbnail);
    picture->setObjectName(QStringLiteral("editPublicPicture"));
    boxLayout->addWidget(picture);
    left->addWidget(box);
    m_sizeText->setObjectName(QStringLiteral("editPublicSize"));
    left->addWidget(m_sizeText);
    left->addStretch(1);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(m_nameLabel);
    m_name->setObjectName(QStringLiteral("editPublicName"));
    // The limit is for what the user types: a longer stored name stays whole until the user shortens it,
    // and never grows.
    m_name->setMaxLength(std::max(kNameLength, int(m_template.name.size())));
    // Set after the limit, because QLineEdit cuts a text to the limit in force.
    m_name->setText(m_template.name);
    // The limit follows the text down as the user shortens it. If kNameLength were 20, a stored
    // name of 30 cut to 25 could not grow past 25 again, and once below 20 the limit would stay at
    // 20. Setting the text from code doesn't emit textEdited, so only typing moves the limit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_name->setMaxLength(std::max(kNameLength, int(text.size())));
    });
    // Unlike textEdited, textChanged also reports changes made by code, so the counter follows
    // both. It is connected after the first text is set, hence the explicit update at the end of
    // the constructor.
    connect(m_name, &QLineEdit::textChanged, this, &EditPublicTemplate::updateCount);
    right->addWidget(m_name);
    m_count->setObjectName(QStringLiteral("editPublicNameCount"));
    m_count->setAlignment(Qt::AlignRight);
    m_count->setStyleSheet(QStringLiteral("color: #999;"));
    right->addWidget(m_count);
    right->addWidget(m_categoryLabel);
    m_category->setObjectName(QStringLiteral("editPublicCategory"));
    m_category->setCursor(Qt::PointingHandCursor);
    m_category->setStyleSheet(QStringLiteral("text-align: left; padding: 8px; background: white; "
                                             "border: 1px solid #DDDDDD; color: #333;"));
    connect(m_category, &QPushButton::clicked, this, &EditPublicTemplate::chooseCategory);
    right->addWidget(m_category);
    right->addWidget(m_linkLabel);
    auto* linkRow = new QHBoxLayout;
    // A template without a link shows an empty field.
    m_link->setPlainText(m_template.purchaseLink.value_or(QString()));
    linkRow->addWidget(m_link, 1);
    m_test->setObjectName(QStringLiteral("editPublicLinkTest"));
    m_test->setCursor(Qt::PointingHandCursor);
    connect(m_test, &QPushButton::clicked, this, &EditPublicTemplate::testLink);
    linkRow->addWidget(m_test, 0, Qt::AlignTop);
    right->addLayout(linkRow);
    right->addStretch(1);
    m_save->setObjectName(QStringLiteral("editPublicSave"));
    m_save->setFixedHeight(45);
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: #397CE8; border: none; "
                           "border-radius: 4px; } QPushButton:disabled { background: #A9C4F2; }"));
    connect(m_save, &QPushButton::clicked, this, &EditPublicTemplate::save);
    right->addWidget(m_save);
    row->addLayout(right, 1);

    // The names are only for display. `m_groupIndex` stays unset here, which later tells `save`
    // that the user chose no category.
    if (const auto& groups = PublicTemplatePage::groupCache()) {
        if (const ListGroupEntity* group = groupById(*groups, m_template.group)) {
            m_groupName = group->name;
            // Types are searched only inside the template's own group. A group without a type list
            // counts as having none, and the type name then stays empty.
            for (const SubList& type : group->subList.value_or(std::vector<SubList>{})) {
                if (type.id == m_template.type)
                    m_typeName = type.name;
            }
        }
    }
    // Without the groups there is nothing to choose from.
    m_category->setEnabled(PublicTemplatePage::groupCache() && !PublicTemplatePage::groupCache()->empty());
    retranslate();
    // Needed once here because the name was set before its signal was connected.
    updateCount();
}

// Sets only labels, hints and button texts, so what the user has typed survives a change of
// language. The category is put together again from the stored names.
void EditPublicTemplate::retranslate()
{
    m_sizeText->setText(orv::tr("templateSize") + QString::fromUtf8("：")
                        + QString::number(m_template.widthInMM()) + QStringLiteral("mm x ")
                        + QString::number(m_template.heightInMM()) + QStringLiteral("mm"));
    m_nameLabel->setText(orv::tr("templateName"));
    m_name->setPlaceholderText(orv::tr("enterLabelName"));
    m_categoryLabel->setText(orv::tr("category"));
    m_linkLabel->setText(orv::tr("purchaseLink"));
    m_link->setPlaceholderText(orv::tr("purchaseLinkHint"));
    m_test->setText(orv::tr("buttonTest"));
    m_save->setText(orv::tr("save"));
    showCategory();
}

void EditPublicTemplate::updateCount()
{
    // The second number is the fixed limit, not the field's current one, so a longer stored name
    // can show as 30/20 if the limit is 20.
    m_count->setText(QStringLiteral("%1/%2").arg(m_name->text().size()).arg(kNameLength));
}

void EditPublicTemplate::showCategory()
{
    // With neither name known, just the separator and the arrow remain.
    m_category->setText(m_groupName + QStringLiteral(" / ") + m_typeName + QString::fromUtf8("  ›"));
}

// Opens the chooser over this page. A choice changes only the remembered indexes and names;
// nothing reaches the template before `save`.
void EditPublicTemplate::chooseCategory()
{
    const auto& groups = PublicTemplatePage::groupCache();
    if (!groups || groups->empty())
        return;
    auto* layer = new ModalLayer(this, QColor(0, 0, 0, 60), true);
    // The chooser's callback can run after the layer or the page is gone, so both are held as
    // guarded pointers and tested separately.
    const QPointer<ModalLayer> guard(layer);
    const QPointer<EditPublicTemplate> self(this);
    // The first choice is taken: the chooser closes with it.
    auto* chooser = new PublicTemplateTypeDialog(*groups, [guard, self](int groupIndex, int typeIndex) {
        if (guard)
            guard->close();
        if (!self)
            return;
        // The cache is read again rather than captured, since it may have been replaced while the
        // chooser was open and the index might no longer fit.
        const auto& cached = PublicTemplatePage::groupCache();
        if (!cached || groupIndex < 0 || std::size_t(groupIndex) >= cached->size())
            return;
        const ListGroupEntity& group = cached->at(std::size_t(groupIndex));
        const std::vector<SubList> types = group.subList.value_or(std::vector<SubList>{});
        self->m_groupIndex = groupIndex;
        self->m_groupName = group.name;
        // A type index outside the group's list means that the group was chosen without a type.
        if (typeIndex >= 0 && std::size_t(typeIndex) < types.size()) {
            self->m_typeIndex = typeIndex;
            self->m_typeName = types.at(std::size_t(typeIndex)).name;
        } else {
            // Clearing both drops a type chosen earlier in another group, whose index would
            // otherwise be applied to this one.
            self->m_typeIndex.reset();
            self->m_typeName.clear();
        }
        self->showCategory();
    });
    chooser->setAutoFillBackground(true);
    chooser->setStyleSheet(QStringLiteral("#publicTemplateTypeDialog { background: white; }"));
    layer->setPanel(chooser, QSize(PublicTemplateTypeDialog::kWidth, PublicTemplateTypeDialog::kHeight));
}

void EditPublicTemplate::testLink()
{
    // Surrounding spaces and line breaks are dropped, so a field holding only those counts as
    // empty and gets the hint instead of an error.
    const QString link = m_link->toPlainText().trimmed();
    if (link.isEmpty()) {
        toast(this, orv::tr("vendor.hintLink"), kToastInfo);
        return;
    }
    // Launching is tried only for a link that passes the first check, and a failure of either step
    // gives the same toast.
    if (!UrlLauncher::canLaunch(QUrl(link)) || !UrlLauncher::launch(link))
        toast(this, orv::tr("vendor.linkCannotOpen"), kToastError);
}

// Checks the rights, applies the fields to a copy, then sends it. The copy replaces `m_template`
// only in the success callback.
void EditPublicTemplate::save()
{
    // One request at a time: the flag stays set from sending until one of the two callbacks clears
    // it.
    if (m_saving)
        return;
    // The service decides too; the page refuses first.
    if (!NetTemplateListV1Page::isAdmin(m_template)) {
        toast(this, orv::tr("toastAuthorityMsg"), kToastError);
        return;
    }
    // The copy is made by a round trip through JSON, so a refused edit leaves `m_template` as it
    // was and the user can try again.
    std::optional<NetTemplate> copy = NetTemplate::fromJson(m_template.toJson());
    if (!copy)
        return;
    copy->name = m_name->text();
    copy->purchaseLink = m_link->toPlainText();
    // Without a new choice the copy keeps the template's group and type ids.
    if (m_groupIndex) {
        const auto& groups = PublicTemplatePage::groupCache();
        // An index that no longer fits the cache is ignored, and the old category is sent.
        if (groups && std::size_t(*m_groupIndex) < groups->size()) {
            const ListGroupEntity& group = groups->at(std::size_t(*m_groupIndex));
            copy->group = group.id;
            const std::vector<SubList> types = group.subList.value_or(std::vector<SubList>{});
            // A group without types holds its templates under type 0, as the library lists them.
            copy->type = m_typeIndex && std::size_t(*m_typeIndex) < types.size()
                                 ? types.at(std::size_t(*m_typeIndex)).id
                                 : 0;
        }
    }
    // Set before the request goes out, so a callback that came at once would still have the last
    // word on the flag and the button.
    m_saving = true;
    m_save->setEnabled(false);
    // The callback captures its own copy, because the local one is gone by the time the service
    // answers.
    const NetTemplate edited = *copy;
    TemplateRequest::editPublicTemplate(edited,
                                        guarded<>([this, edited] {
                                            m_saving = false;
                                            m_save->setEnabled(true);
                                            toast(this, orv::tr("editSuccess"), kToastSuccess);
                                            // The page takes over the accepted values before the
                                            // caller is told, so both hold the same template when
                                            // `m_saved` runs.
                                            m_template = edited;
                                            if (m_saved)
                                                m_saved(edited);
                                            // Closing comes last, after the caller has received
                                            // the template.
                                            closeDialog(this);
                                        }),
                                        guarded<int, QString>([this](int, const QString& message) {
                                            // The button comes back and the dialog stays open with
                                            // the typed values, so the user can correct them and
                                            // save again.
                                            m_saving = false;
                                            m_save->setEnabled(true);
                                            toast(this, message, kToastError);
                                        }));
}

} // namespace orv
