/*
 * Writes the set being edited out in three ways: saved in place, saved as a copy under a new id,
 * or rendered to an image file. Each one drops the selection, sets m_saving and does its work in a
 * timer callback; a call made while m_saving is set returns at once. Both saves turn the live
 * elements into stored ones through storeElements(), hand a TemplateFile to the catalogue and end
 * in finishSave(), which clears m_saving and reports the result. The image export works on a
 * throwaway copy of the set and clears m_saving itself. The catalogue answers later, so its
 * callbacks check whether the session still exists.
 */
#include "base/async.h"
#include "base/log.h"
#include "base/time_utils.h"
#include "editor/editor_session.h"
#include "editor/editor_session_utils.h"
#include "model/el_line_segment_style.h"
#include "model/el_qr_code_style.h"
#include "model/template_file.h"
#include "render/palette.h"
#include "render/template_utils_save.h"
#include "sheet/excel_binding.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace orv {
namespace {

using SessionUtils::post;

// Gives the event loop a turn before the work blocks it, so a loading display or a cleared
// selection can be painted first.
constexpr int kSaveDelayMs = 20;

// The library reloads its lists, and the tab of the set (if any) shows it saved.
void postSaved(qint64 id)
{
    post(LocalTemplateUpdateEvent{{}, id});
    post(TemplateSaveOrChangeEvent{{}, id, false});
}

// Points the template QR codes that link the set being edited at `id` and `name`.
void relinkTemplateCodes(Template& page, qint64 id, const QString& name)
{
    // Works on the stored style strings, not on the live elements, so it has to run after
    // storeElements() has written them.
    for (TElement& stored : page.elements) {
        if (stored.type != elementTypeCode(ElementType::QR))
            continue;
        ElQRCodeStyle style;
        style.parseStyle(stored.style);
        // A code that links some other template keeps its own id and name; only those marked
        // templateCurrent follow the set.
        if (style.qrType != ElQRCodeStyle::kTemplateQR || !style.templateCurrent)
            continue;
        style.relevanceId = QString::number(id);
        style.relevanceName = name;
        stored.style = style.toStyle();
    }
}

/// A bound element bound in this run goes with the title of its column, so a template read back still
/// names it; one bound before keeps the title it was read with.
void keepColumnTitle(TElement& stored)
{
    if (stored.sourceType != 1)
        return;
    // Only the first content with a non-empty list is asked for its column. If that gives no
    // title, the one already stored stays and later contents are not tried.
    for (const Content& content : stored.contents) {
        if (!content.list || content.list->empty())
            continue;
        if (QString title = ExcelBinding::columnOf(content.list->front()); !title.isEmpty())
            stored.columnTitle = std::move(title);
        return;
    }
}

} // namespace

// Saving.

void EditorSession::storeElements(TemplateSet& set) const
{
    activate();
    // The conversion writes page 1; without one the frames would come back shifted twice.
    if (set.templates.empty())
        set.templates.push_back(
                Template::create(set.id, set.width, set.height, set.tm_create, set.tm_update));
    // End points of segments are canvas positions like the frames, so they move to the label with them.
    for (const auto& element : *m_elements) {
        // With the origin at x = 100, an end point at x = 130 on the canvas is stored as 30.
        if (auto* segment = element->styleAs<ElLineSegmentStyle>()) {
            segment->x1 -= m_origin.x();
            segment->y1 -= m_origin.y();
            segment->x2 -= m_origin.x();
            segment->y2 -= m_origin.y();
        }
    }
    TemplateUtils::convertElements(set, *m_elements, m_origin);
    // The shift above was made in the elements the canvas still shows. Without moving them back by
    // the origin, each save would push them further off their place.
    for (const auto& element : *m_elements)
        moveElement(*element, m_origin);
    for (TElement& stored : set.templates.front().elements)
        keepColumnTitle(stored);
}

// Saves the set in place. `kind` decides what finishSave() does on success and is passed on in
// saveFinished(); without a folderPath the set stays in its present folder. The order is
// thumbnail, elements, page files, then the catalogue row in writeSet(), so the row is written
// only once the files it names exist.
void EditorSession::save(int kind, const std::optional<QString>& folderPath)
{
    if (m_saving)
        return;
    // The page shown stands in for pages still in a file that could not be found: saved, it would
    // replace them.
    if (m_set->missingTemplateFile) {
        if (m_host)
            m_host->toast(-1, QStringLiteral("templateFileMissing"));
        emit saveFinished(kind, false);
        return;
    }
    selectNone();
    m_saving = true;
    if (m_host)
        m_host->showLoading(QStringLiteral("Loading..."));
    // With `this` as context the callback is dropped if the session is destroyed before the timer
    // fires.
    QTimer::singleShot(kSaveDelayMs, this, [this, kind, folderPath] {
        activate();
        // The file names of the last save, taken before the steps below replace them.
        // discardNewFiles() needs them on a failure to tell the new files from those still in use.
        const TemplateUtils::SavedFiles before{m_set->thumbnail, m_set->templateFilePath};
        const Palette surface = canvasPalette();
        const auto thumbnail = TemplateUtils::createThumbnail(*m_set,
                                                              surface,
                                                              static_cast<int>(m_labelSize.height()),
                                                              static_cast<int>(m_labelSize.width()),
                                                              m_origin.x(),
                                                              m_origin.y());
        // A failed capture only costs the thumbnail and the save goes on. Any other error ends it
        // here, before the set has been changed, so there is nothing to discard.
        if (!thumbnail.ok() && thumbnail.error().code != TemplateUtils::kCaptureFailed) {
            jLog(QStringLiteral("save failed: ") + thumbnail.error().message);
            finishSave(kind, false, TemplateUtils::saveFailureKey(thumbnail.error()));
            return;
        }
        // Cleared when the capture failed, so the set does not go on naming a picture of its
        // earlier content.
        m_set->thumbnail = thumbnail.ok() ? std::optional<QString>(thumbnail.value()) : std::nullopt;
        const qint64 now = TimeUtils::currentTimeMillis();
        m_set->tm_update = now;
        m_set->tm_open = now;
        storeElements(*m_set);
        // Between the conversion, which writes the style strings anew, and storePages(), which
        // takes the pages as they are then.
        relinkTemplateCodes(m_set->templates.front(), m_set->id, m_set->name);
        if (const Status stored = TemplateUtils::storePages(*m_set); !stored.ok()) {
            jLog(QStringLiteral("save failed: ") + stored.error().message);
            TemplateUtils::discardNewFiles(*m_set, before);
            finishSave(kind, false, TemplateUtils::saveFailureKey(stored.error()));
            return;
        }
        // Set only after the pages are stored, so a failure there leaves the set in its old
        // folder.
        if (folderPath)
            m_set->path = *folderPath;
        writeSet(kind, before);
    });
}

// Last step of a save in place: sends the row to the catalogue and deals with the answer. `before`
// holds the file names to fall back on if the row is refused.
void EditorSession::writeSet(int kind, const TemplateUtils::SavedFiles& before)
{
    m_set->page_size = m_pageCount;
    if (m_catalogue == nullptr)
        m_catalogue = &TemplateDbHelper::getInstance();
    // The callback holds both: `set` to finish the bookkeeping even when the tab is gone, `self`
    // to reach the session only if it still exists.
    QPointer<EditorSession> self(this);
    const auto set = m_set;
    // The application as context: a tab closed while the row is written still tells the library.
    m_catalogue->saveEdited(TemplateFile::fromTemplateSet(*set))
            .then(QCoreApplication::instance(),
                  Async::reported([self, set, kind, before](const Result<TemplateFile>& saved) {
                      QString failure;
                      if (saved.ok()) {
                          // The count and folder are taken from the row as saved, so the set in
                          // memory agrees with the catalogue.
                          set->tm_count = saved->tm_count;
                          set->path = saved->path;
                          postSaved(set->id);
                      } else {
                          jLog(QStringLiteral("save failed: ") + saved.error().message);
                          // The row still names the files of the last save; the new ones were never used.
                          TemplateUtils::discardNewFiles(*set, before);
                          failure = TemplateUtils::saveFailureKey(saved.error());
                      }
                      if (self)
                          self->finishSave(kind, saved.ok(), failure);
                  }));
}

// Common end of both saves. An empty failureKey gives the general failure message, and
// saveFinished() is emitted on either outcome, whereas changed() follows a success only.
void EditorSession::finishSave(int kind, bool ok, const QString& failureKey)
{
    // Cleared before anything is emitted, because a slot on saveFinished() may start the next save
    // and would be turned away otherwise.
    m_saving = false;
    if (m_host)
        m_host->hideLoading();
    if (!ok) {
        if (m_host)
            m_host->toast(-1, failureKey.isEmpty() ? QStringLiteral("templateSaveFail") : failureKey);
        emit saveFinished(kind, false);
        return;
    }
    if (kind == 1) {
        if (m_host)
            m_host->toast(1, QStringLiteral("saveAsToast"));
    } else if (kind == 2 && m_host) {
        // The rulers stay off while the print page is open. Its callback turns them on again and
        // reloads the session, provided the tab has not been closed meanwhile.
        m_rulersVisible = false;
        QPointer<EditorSession> self(this);
        m_host->openPrintPage(m_set, [self] {
            if (!self)
                return;
            self->m_rulersVisible = true;
            self->load();
        });
    } else if (m_host) {
        m_host->toast(1, QStringLiteral("templateSaveSucceed"));
    }
    emit changed();
    emit saveFinished(kind, true);
}

// Asks for a name, then for a folder, and calls saveAs() with both. An empty answer to either
// question ends the chain with nothing saved. The session is checked again in each callback, since
// it may be closed while a question is open.
void EditorSession::showSaveAsDialog()
{
    if (!m_host)
        return;
    QPointer<EditorSession> self(this);
    m_host->askSaveAsName(m_set->name, [self](std::optional<QString> name) {
        if (!self || !name || !self->m_host)
            return;
        self->m_host->chooseTemplateLocation([self, name = *name](std::optional<QString> folder) {
            if (self && folder)
                self->saveAs(name, *folder);
        });
    });
}

void EditorSession::saveAs(const QString& name, const QString& folderPath)
{
    if (m_saving)
        return;
    selectNone();
    m_saving = true;
    QTimer::singleShot(kSaveDelayMs, this, [this, name, folderPath] {
        // One clock reading in milliseconds serves as the id of the copy, as both of its times and
        // as the key of the folder its pictures go to.
        const qint64 id = TimeUtils::currentTimeMillis();
        // The copy takes the pages; the set being edited stays as it was, in memory and on disk.
        auto copy = std::make_shared<TemplateSet>(*m_set);
        storeElements(*copy);
        copy->id = id;
        copy->name = name;
        // These names belong to the files of the original. Kept, they would make two rows share
        // one file.
        copy->thumbnail.reset();
        copy->templateFilePath.reset();
        copy->missingTemplateFile.reset();
        copy->tm_update = id;
        copy->tm_open = id;
        Template& page = copy->templates.front();
        relinkTemplateCodes(page, id, name);
        const auto thumbnail = TemplateUtils::createThumbnail(*copy,
                                                              canvasPalette(),
                                                              static_cast<int>(m_labelSize.height()),
                                                              static_cast<int>(m_labelSize.width()),
                                                              m_origin.x(),
                                                              m_origin.y());
        if (thumbnail.ok())
            copy->thumbnail = thumbnail.value();
        // Gives the copy its own picture files. Empty paths and those starting with "http" are
        // left alone, and a picture that is not found or cannot be copied keeps the path it had.
        for (TElement& stored : page.elements) {
            const bool picture = stored.type == elementTypeCode(ElementType::Image)
                                 || stored.type == elementTypeCode(ElementType::Logo)
                                 || stored.type == elementTypeCode(ElementType::Background);
            if (!picture || stored.contents.empty() || !stored.contents.front().content)
                continue;
            const QString path = *stored.contents.front().content;
            if (path.isEmpty() || path.startsWith(QStringLiteral("http")))
                continue;
            const auto source = FileUtils::getFile(path);
            if (!source)
                continue;
            if (const auto copied = FileUtils::copyImage2TemplateFolder(id, *source))
                stored.contents.front().content = *copied;
        }
        copy->path = folderPath;
        if (m_catalogue == nullptr)
            m_catalogue = &TemplateDbHelper::getInstance();
        QPointer<EditorSession> self(this);
        // The callback owns `copy`, so the library still hears of the new id if the tab closes
        // before the row is written.
        m_catalogue->save(TemplateFile::fromTemplateSet(*copy))
                .then(QCoreApplication::instance(),
                      Async::reported([self, copy](const Result<TemplateFile>& saved) {
                          if (saved.ok())
                              postSaved(copy->id);
                          else
                              jLog(QStringLiteral("save as failed: ") + saved.error().message);
                          if (self)
                              self->finishSave(1, saved.ok());
                      }));
    });
}

// Renders the page shown and moves the result to a file the user picks. kind 3 gives .png and
// other kinds give .jpg. m_saving stays set while the file question is open, so no save can start
// in between.
void EditorSession::exportImage(int kind)
{
    if (m_saving)
        return;
    selectNone();
    m_saving = true;
    QTimer::singleShot(kSaveDelayMs, this, [this, kind] {
        // A copy, because storeElements() overwrites the stored page and an export must not alter
        // the set.
        TemplateSet copy = *m_set;
        storeElements(copy);
        // m_pageIndex counts from 1 and the renderer from 0, so page 1 is passed as 0.
        const auto rendered =
                TemplateUtils::getBitmapFromTemplate(copy.templates.front(), m_pageIndex - 1, kind);
        activate();
        if (!rendered.ok() || !m_host) {
            m_saving = false;
            emit saveFinished(kind, false);
            return;
        }
        const QString extension = kind == 3 ? QStringLiteral(".png") : QStringLiteral(".jpg");
        QPointer<EditorSession> self(this);
        m_host->pickSaveFile(
                QStringLiteral("saveImageTitle"),
                m_set->name + extension,
                [self, kind, extension, source = rendered.value()](std::optional<QString> path) {
                    if (!self)
                        return;
                    self->m_saving = false;
                    bool ok = false;
                    if (path && !path->isEmpty()) {
                        // The extension is added, not swapped: for kind 3 "label.jpg" becomes
                        // "label.jpg.png". For kind 4 "label.jpeg" stays, and "label" becomes
                        // "label.jpg".
                        QString destination = *path;
                        // The file must open as what it holds.
                        if (!destination.endsWith(extension, Qt::CaseInsensitive)
                            && !(kind == 4
                                 && destination.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive)))
                            destination += extension;
                        const auto moved = TemplateUtils::saveTemplateImage(source, destination);
                        ok = moved.ok() && moved.value();
                        if (ok && self->m_host)
                            self->m_host->toast(1, QStringLiteral("saveImageDone"));
                    }
                    // Reached after a cancelled question too, with `ok` still false, so a listener
                    // waiting for the export gets its answer.
                    emit self->changed();
                    emit self->saveFinished(kind, ok);
                });
    });
}

} // namespace orv
