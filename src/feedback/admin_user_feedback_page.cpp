/*
 * Lets administrators read all users' feedback, answer it, retract answers and delete entries, on
 * top of the list and thread handling of `FeedbackBoard`. Requests answer later, so their
 * callbacks hold a `QPointer` and check it before they touch the page, which may be gone by then.
 * A send starts in `onSend`, passes through an upload if there are pictures, and ends in one
 * `sendMsg` for the text and one per stored picture. Each accepted answer removes its part from
 * the input, raises the entry's reply count and reloads the thread.
 */
#include "feedback/admin_user_feedback_page.h"

#include "base/time_utils.h"
#include "cloud/admin_feedback_request.h"
#include "cloud/login_manager.h"
#include "cloud/role.h"
#include "cloud/upload_util.h"
#include "feedback/feedback_rules.h"
#include "feedback/feedback_text_input.h"
#include "platform/file_dialogs.h"
#include "shell/alert_dialog.h"
#include "shell/overlay_service.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

namespace {

// False as well when nobody is signed in or the user has no role, since both are optional and
// tested first.
bool isAdministrator()
{
    const std::optional<UserModel>& user = LoginManager::instance().userInfo();
    return user && user->role && user->role->roleId == QLatin1String(kAdminRoleId);
}

} // namespace

// The role is read once, here; a change of user does not alter a page that is already open.
AdminUserFeedbackListPage::AdminUserFeedbackListPage(QWidget* parent)
    : FeedbackBoard(parent)
    , m_admitted(isAdministrator())
{
    setObjectName(QStringLiteral("adminFeedbackPage"));
    setStyleSheet(QStringLiteral("#adminFeedbackPage { background: #F5F5F5; }"));
    if (!m_admitted) {
        // The route can be reached by name: the page itself keeps other roles out.
        auto* column = new QVBoxLayout(this);
        auto* refused = new QLabel(QStringLiteral("无权访问"));
        refused->setObjectName(QStringLiteral("adminFeedbackRefused"));
        refused->setAlignment(Qt::AlignCenter);
        column->addWidget(refused);
        // Leaves before `buildBoard`, so a refused page has no board to fill; `onFirstInit`
        // therefore tests `m_admitted` before it loads anything.
        return;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("用户反馈中心"));
    title->setObjectName(QStringLiteral("adminFeedbackTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; padding: 8px;"));
    column->addWidget(title);
    auto* board = new QWidget;
    buildBoard(board, nullptr);
    column->addWidget(board, 1);
    m_input->setPlaceholderText(QStringLiteral("请输入消息"));
}

void AdminUserFeedbackListPage::onFirstInit()
{
    if (m_admitted)
        getAllFeedbacks();
}

void AdminUserFeedbackListPage::requestPage(int pageIndex, OnPage onPage, HttpManager::OnError onError)
{
    (void)AdminFeedbackRequest::listAllHistory(std::move(onPage), std::move(onError), pageIndex);
}

void AdminUserFeedbackListPage::markRead(FeedbackEntity& entity)
{
    const QPointer<AdminUserFeedbackListPage> self(this);
    (void)AdminFeedbackRequest::setMessageRead(
            entity.feedbackId.value_or(0),
            1,
            [](const nlohmann::ordered_json&) {},
            [self](int, const QString& message) {
                if (self)
                    toast(self, message, kToastError);
            });
    // Cleared without waiting for the service, so the entry's count drops at once; the success
    // handler above has nothing left to do.
    entity.askCount = 0;
}

void AdminUserFeedbackListPage::fillTitle(QVBoxLayout* column, const FeedbackEntity& entity)
{
    auto* info = new QLabel;
    // The label would otherwise guess the format, and a contact that contains tags would be drawn
    // as rich text.
    info->setTextFormat(Qt::PlainText);
    info->setText(QStringLiteral("平台：") + entity.platform.value_or(QString())
                  + QStringLiteral("    用户：") + entity.contact.value_or(QString())
                  + QStringLiteral("    时间：") + FeedbackEntity::getTimeString(entity.createTime));
    info->setObjectName(QStringLiteral("adminFeedbackInfo"));
    column->addWidget(info);
    auto* remove = new QPushButton(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("adminFeedbackDelete"));
    remove->setFlat(true);
    remove->setStyleSheet(QStringLiteral("color: red;"));
    // Copied because the click comes later, when the referenced entity may have been replaced or
    // removed.
    const qint64 id = entity.feedbackId.value_or(0);
    connect(remove, &QPushButton::clicked, this, [this, id] { deleteFeedback(id); });
    column->addWidget(remove, 0, Qt::AlignLeft);
}

QWidget* AdminUserFeedbackListPage::messageView(std::size_t index)
{
    // The read states are computed for the whole thread when its first message is drawn, then
    // reused. Messages must therefore be asked for from index 0 whenever the list or the reply
    // count has changed.
    if (index == 0) {
        const FeedbackEntity* open = currentFeedback();
        m_readStates = FeedbackRules::readStates(m_messageList, open != nullptr ? open->replyCount : 0);
    }
    const FeedbackReplyEntity& reply = m_messageList.at(index);
    FeedbackMessageView::Options options;
    options.centreSide = true;
    // A missing role type counts as 0, and such a message gets neither a read mark nor a retract
    // handler.
    if (reply.roleType.value_or(0) != 0) {
        // An index beyond the computed states counts as unread instead of reading past the end.
        const bool read = index < m_readStates.size() && m_readStates[index];
        options.isRead = read;
        // One handler per message, so one press opens one menu; only an administrator's own unread recent
        // answer offers it.
        if (FeedbackRules::canRetract(reply, read, TimeUtils::currentTimeMillis()) && m_currentId) {
            // The handler keeps ids, not the index or the reference, because `m_messageList` may
            // have been reloaded by the time it is pressed.
            const qint64 feedbackId = *m_currentId;
            const qint64 messageId = reply.id;
            options.onRetract = [this, feedbackId, messageId](QPoint position) {
                retract(feedbackId, messageId, position);
            };
        }
    }
    return new FeedbackMessageView(reply, std::move(options));
}

void AdminUserFeedbackListPage::retract(qint64 feedbackId, qint64 messageId, QPoint globalPosition)
{
    // The time may have run out since the thread was drawn.
    for (const FeedbackReplyEntity& reply : m_messageList) {
        // An answer exactly `kRetractWindowMs` old is already too late. The test covers the age
        // only; `messageView` has checked the other conditions.
        if (reply.id == messageId
            && TimeUtils::currentTimeMillis() - reply.createTime >= FeedbackRules::kRetractWindowMs)
            return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("adminFeedbackRetractMenu"));
    // `popup` returns at once, so the menu cannot be a local object; it deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* action = menu->addAction(QStringLiteral("撤回"));
    action->setObjectName(QStringLiteral("adminFeedbackRetract"));
    const QPointer<AdminUserFeedbackListPage> self(this);
    connect(action, &QAction::triggered, this, [self, feedbackId, messageId] {
        (void)AdminFeedbackRequest::retractMessage(
                messageId,
                [self, feedbackId](const nlohmann::ordered_json&) {
                    if (!self)
                        return;
                    toast(self, QStringLiteral("撤回成功"), kToastSuccess);
                    // Looked up again by id, as the list may have changed during the request; null
                    // means that the entry has left it. The count is lowered before the reload
                    // because `messageView` derives read marks from the open entry's count, and it
                    // stops at 0.
                    if (FeedbackEntity* entry = self->findFeedback(feedbackId))
                        entry->replyCount = qMax(0, entry->replyCount - 1);
                    self->reloadThread(feedbackId);
                },
                [self](int, const QString& message) {
                    if (self)
                        toast(self, QStringLiteral("撤回失败，") + message, kToastError);
                });
    });
    menu->popup(globalPosition);
}

void AdminUserFeedbackListPage::onPicture()
{
    const std::optional<QString> path =
            FileDialogs::getOpenFileName(this,
                                         QStringLiteral("选择要发送的图片"),
                                         QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    // A cancelled dialog and an empty path are treated alike.
    if (!path || path->isEmpty())
        return;
    // The picture must enter through `addPicture`: `onSend` uploads only the paths that the input
    // reports as picked.
    m_input->addPicture(*path);
    m_input->setFocus();
}

void AdminUserFeedbackListPage::onSend()
{
    // Without an open thread there is nowhere to send to, and the input keeps its text.
    if (!m_currentId)
        return;
    const QString t = m_input->text();
    if (t.isEmpty()) {
        toast(this, QStringLiteral("没有可发送内容"), kToastInfo);
        return;
    }
    // Fixed at the press, so that text and pictures go to this thread even if another is opened
    // during the upload.
    const qint64 feedbackId = *m_currentId;
    const FeedbackRules::SplitMessage split = FeedbackRules::splitPictureTags(t);
    // What of this send the input still holds: each answer taken removes its part, so a refused text or
    // a picture not stored stays to be sent again.
    const auto unsent = std::make_shared<Unsent>();
    unsent->text = split.text;
    QList<UploadFile> files;
    for (const QString& path : split.paths) {
        // Only a picture chosen with the picture button is uploaded; a typed or pasted tag never reads a
        // file.
        if (m_input->picked(path)) {
            files.append(UploadFile{path, FeedbackRules::pictureKey(QStringLiteral("fbReplay"))});
            unsent->pictures << path;
        }
    }
    const QPointer<AdminUserFeedbackListPage> self(this);
    // Makes the callback for one accepted part: `drop` takes the part out of the shared record,
    // then the input is rewritten from what is left. With text "Hi" and pictures a and b,
    // acceptance of b leaves "Hi" and the tag of a. Because the record is shared, the answers may
    // come in any order.
    const auto taken = [self, unsent](std::function<void(Unsent&)> drop) {
        return [self, unsent, drop = std::move(drop)] {
            drop(*unsent);
            if (self)
                self->m_input->setText(unsent->remaining());
        };
    };
    if (!files.isEmpty()) {
        const std::shared_ptr<SendHold> hold = holdSend(QStringLiteral("上传图片中..."));
        UploadUtil::uploadFiles(files,
                                [self, feedbackId, hold, files, taken](const std::optional<QStringList>& keys,
                                                                       const std::optional<QString>& error) {
                                    // Released before any return, so neither a failed upload nor a
                                    // closed page leaves the hold in place.
                                    hold->release();
                                    if (!self)
                                        return;
                                    // An empty key marks a picture that was not stored. Keys of
                                    // "k1" and "" still send the first picture, and the error
                                    // toast appears only if none was stored.
                                    const bool anyStored =
                                            keys
                                            && std::any_of(keys->cbegin(),
                                                           keys->cend(),
                                                           [](const QString& key) { return !key.isEmpty(); });
                                    if (!anyStored) {
                                        toast(self,
                                              QStringLiteral("上传文件失败！") + error.value_or(QString()),
                                              kToastError);
                                        return;
                                    }
                                    // Keys and files are paired by index, so the loop stops at the
                                    // shorter of the two lists.
                                    for (qsizetype i = 0; i < keys->size() && i < files.size(); ++i) {
                                        // The skipped picture stays in `unsent`, so its tag is
                                        // still in the input for another try.
                                        if (keys->at(i).isEmpty())
                                            continue;
                                        // Type 1 is an answer whose content is a picture's URL;
                                        // the text below goes out as type 0.
                                        self->sendMsg(feedbackId,
                                                      UploadUtil::getRemoteFileUrl(keys->at(i)),
                                                      1,
                                                      taken([path = files.at(i).path](Unsent& left) {
                                                          // Removes a single entry, so a picture listed twice
                                                          // keeps its second tag until that copy is accepted
                                                          // too.
                                                          left.pictures.removeOne(path);
                                                      }));
                                    }
                                });
    }
    // Does not wait for the upload started above, so the text can be accepted before the pictures.
    // An input of pictures alone has an empty text and sends nothing here.
    if (!split.text.isEmpty())
        sendMsg(feedbackId, split.text, 0, taken([](Unsent& left) { left.text.clear(); }));
}

QString AdminUserFeedbackListPage::Unsent::remaining() const
{
    // The tags follow the text, wherever they stood in it before. With nothing left the result is
    // empty, which clears the input.
    QString all = text;
    for (const QString& path : pictures)
        all += QLatin1String(FeedbackRules::kTagStart) + path + QLatin1String(FeedbackRules::kTagEnd);
    return all;
}

void AdminUserFeedbackListPage::sendMsg(qint64 feedbackId,
                                        const QString& content,
                                        int type,
                                        std::function<void()> sent)
{
    // Each answer takes a hold of its own, so a text and two pictures sent together have three,
    // and each is released by its own success or failure.
    const std::shared_ptr<SendHold> hold = holdSend(QStringLiteral("发送中..."));
    const QPointer<AdminUserFeedbackListPage> self(this);
    (void)AdminFeedbackRequest::replyMessage(
            feedbackId,
            1,
            content,
            type,
            [self, feedbackId, hold, sent = std::move(sent)](const nlohmann::ordered_json&) {
                hold->release();
                // Runs before the page is checked, which is possible because the callback from
                // `onSend` tests the page itself before it writes to the input.
                sent();
                if (!self)
                    return;
                // Raised before the reload, for the same read marks as in `retract`.
                if (FeedbackEntity* entry = self->findFeedback(feedbackId))
                    ++entry->replyCount;
                self->reloadThread(feedbackId);
            },
            [self, hold](int, const QString& message) {
                // `sent` is not called on failure, and so the refused part stays in the input.
                hold->release();
                if (self)
                    toast(self, message, kToastError);
            });
}

void AdminUserFeedbackListPage::deleteFeedback(qint64 feedbackId)
{
    AlertOptions options;
    options.leftButtonText = QStringLiteral("确定");
    options.rightButtonText = QStringLiteral("取消");
    // Both the dialog's button and the service's answer may come after the page has gone, so the
    // pointer is carried through both callbacks.
    const QPointer<AdminUserFeedbackListPage> self(this);
    options.leftButtonCallBack = [self, feedbackId] {
        (void)AdminFeedbackRequest::deleteFeedback(
                feedbackId,
                [self, feedbackId](const nlohmann::ordered_json&) {
                    if (!self)
                        return;
                    toast(self, QStringLiteral("删除成功"), kToastSuccess);
                    // Takes the entry out of the local list and draws again, with no new request
                    // for the pages already loaded.
                    self->removeFeedback(feedbackId);
                    self->redraw();
                },
                [self](int, const QString& message) {
                    if (self)
                        toast(self, QStringLiteral("删除失败，") + message, kToastError);
                });
    };
    showAlertDialog(this,
                    QStringLiteral("警告"),
                    QStringLiteral("此条反馈是否为测试数据，一旦删除其相关的信息无法找回，是否确定删除？"),
                    options);
}

} // namespace orv
