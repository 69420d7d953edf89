/*
 * Maps stored relative paths to absolute ones under the documents root, and creates, names,
 * copies, measures and deletes files there. The root must be set through init or setRoot first,
 * since getFile refuses every path while it is empty. Template folders, the materials cache and
 * imported files are all located through getFile, which checks both the path's text and where its
 * links lead. writeFile and getFilePath are different: they use the absolute path they are given
 * without that check. Besides the root, the resource base address and the last cache size text are
 * kept for the whole run.
 */
#include "store/file_utils.h"

#include "base/log.h"
#include "base/time_utils.h"
#include "model/template_set.h"
#include "store/save_steps.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace orv::FileUtils {
namespace {

// The value lives inside a function so that it is constructed on first use, whatever order other
// static objects start in. The two slots below work the same way.
QString& rootSlot()
{
    static QString root;
    return root;
}

QString& resourceBaseSlot()
{
    static QString base;
    return base;
}

QString& cacheSizeSlot()
{
    static QString text;
    return text;
}

QString brandPath()
{
    return QDir::cleanPath(root() + QLatin1Char('/') + QLatin1String(kBrandDir));
}

// Compares text only, so both paths must already be cleaned. The added slash keeps
// "/docs/Velmora2/a" from counting as inside "/docs/Velmora"; the folder itself does not count as
// inside either.
bool isInside(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// A symbolic link below the brand folder could still lead elsewhere: the nearest existing ancestor of the
// path must resolve inside the brand folder too.
bool resolvesInsideBrand(const QString& path)
{
    const QString brand = brandPath();
    QString probe = path;
    // Climbs one folder at a time and relies on getFile having checked that the path's text lies
    // below the brand folder.
    while (probe.size() > brand.size()) {
        const QFileInfo info(probe);
        // A link whose target is gone does not "exist", so it is tested for separately. Its
        // canonical path is empty, and the path is refused below.
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            // Both sides are resolved, so a documents folder that is itself reached through a link
            // still matches.
            const QString canonicalBrand = QFileInfo(brand).canonicalFilePath();
            return !canonical.isEmpty() && !canonicalBrand.isEmpty()
                   && (canonical == canonicalBrand || isInside(canonical, canonicalBrand));
        }
        probe = QFileInfo(probe).path();
    }
    // Nothing below the brand folder exists yet on this path, so there is no link that could lead
    // away.
    return true;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Deletes files and folders below `path` without following symbolic links, which go as links.
void deleteTree(const QString& path)
{
    const QFileInfo top(path);
    if (!top.isDir() || top.isSymLink())
        return;
    // Hidden entries and, through System, broken links must be listed too; any left over would
    // keep the folder from being removed.
    const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // The link test comes first because isDir follows links, and a linked folder would
        // otherwise be emptied at its target.
        if (entry.isSymLink() || entry.isFile())
            QFile::remove(entry.absoluteFilePath());
        else if (entry.isDir())
            deleteTree(entry.absoluteFilePath());
    }
    // Removes only an empty folder, so one file that could not be deleted keeps its folder and all
    // the folders above it up to the starting one.
    QDir().rmdir(path);
}

// Qt names a full disk only as a resource error and has no word for a folder it may not write in; both
// are told apart here so the user reads the reason rather than "Unknown error".
Error writeFailure(const QString& path, const QString& qtReason, bool resourceError, qint64 size)
{
    const QString folder = QFileInfo(path).absolutePath();
    QString existing = folder;
    // The target folder may not have been created, so climb to the nearest one that exists before
    // asking about space and rights. The walk stops where a path is its own parent, as at "/".
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    // At least one byte is required, so an empty file on a volume with no space left is also
    // reported as a full disk.
    const bool full =
            resourceError || (storage.isValid() && storage.bytesAvailable() < std::max<qint64>(size, 1));
    if (full)
        return Error{kDiskFull, QStringLiteral("Cannot write %1: the disk is full").arg(path)};
    if (!QFileInfo(existing).isWritable() || storage.isReadOnly())
        return Error{kNoPermission,
                     QStringLiteral("Cannot write %1: no permission to write in %2").arg(path, existing)};
    const QString reason = qtReason.isEmpty() || qtReason == QLatin1String("Unknown error")
                                   ? QStringLiteral("the file system refused it")
                                   : qtReason;
    return Error{-1, QStringLiteral("Cannot write %1: %2").arg(path, reason)};
}

Error writeFailure(const QString& path, const QFileDevice& file, qint64 size)
{
    return writeFailure(path, file.errorString(), file.error() == QFileDevice::ResourceError, size);
}

std::optional<QString> copyInto(qint64 id, const QString& source)
{
    const auto folder = createTemplateSetDir(id);
    if (!folder)
        return std::nullopt;
    // Two copies within one millisecond would get one name, and the second copy would fail.
    QString target;
    std::optional<QString> file;
    // The test on the empty optional forces a first round; after that the index grows until the
    // name is free. If "image5000.png" is taken and the clock has not moved, the next try is
    // "image5001.png".
    for (int index = 0; !file || QFileInfo::exists(*file); ++index) {
        target = *folder + QLatin1Char('/') + createNewImageName(index);
        file = getFile(target);
        if (!file)
            return std::nullopt;
    }
    QFile input(source);
    // QFile::copy does not overwrite, so an existing target makes it fail.
    if (!input.copy(*file)) {
        jLog(QStringLiteral("copy %1 failed: %2").arg(source, input.errorString()));
        return std::nullopt;
    }
    // The relative form is returned because that is what gets stored; the absolute one served only
    // for the copy.
    return target;
}

// Recompresses as JPEG; a picture with transparency is laid on white, as it prints on a white label.
std::optional<QString> compressed(const QString& source, int quality, QTemporaryFile& out)
{
    QImageReader reader(source);
    // Applies the orientation noted in the picture's metadata to the pixels, since the new file is
    // written from the pixels alone.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        jLog(QStringLiteral("compress %1 failed: %2").arg(source, reader.errorString()));
        return std::nullopt;
    }
    // JPEG has no transparency, so the blending has to happen before writing.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    // The file belongs to the caller's QTemporaryFile, which deletes it when destroyed, so the
    // returned name is good only as long as that object lives.
    out.setFileTemplate(QDir::tempPath() + QStringLiteral("/orv_compress_XXXXXX.jpg"));
    if (!out.open()) {
        jLog(QStringLiteral("compress %1 failed: %2").arg(source, out.errorString()));
        return std::nullopt;
    }
    QImageWriter writer(&out, "jpg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        jLog(QStringLiteral("compress %1 failed: %2").arg(source, writer.errorString()));
        return std::nullopt;
    }
    // The caller measures and copies the file by name while it is still open here, so buffered
    // bytes must reach it first.
    out.flush();
    return out.fileName();
}

} // namespace

QString init()
{
    // A root set earlier through setRoot is kept.
    if (rootSlot().isEmpty())
        setRoot(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QDir().mkpath(root() + QLatin1Char('/') + QLatin1String(kTemplatesDir));
    return root();
}

void setRoot(const QString& root)
{
    // Cleaning drops a trailing slash, which isInside relies on when it adds its own.
    rootSlot() = QDir::cleanPath(root);
}

QString root()
{
    return rootSlot();
}

std::optional<QString> getFile(const QString& path)
{
    const QString base = root();
    if (base.isEmpty())
        return std::nullopt;
    // With root "/docs", "Velmora/file/a.png" becomes "/docs/Velmora/file/a.png". "Velmora/../x"
    // becomes "/docs/x" and is refused, and so is "/etc/x", which turns into "/docs/etc/x".
    const QString full = QDir::cleanPath(isInside(path, base) ? path : base + QLatin1Char('/') + path);
    // The text check must come first, as the link check only climbs from a path below the brand
    // folder. The brand folder itself is refused as well.
    if (!isInside(full, brandPath()) || !resolvesInsideBrand(full)) {
        jLog(QStringLiteral("refused path outside the program's folders: ") + path);
        return std::nullopt;
    }
    return full;
}

std::optional<QString> getDir(const QString& path)
{
    auto dir = getFile(path);
    // The path is checked before anything is created, so a refused one leaves no folders behind.
    if (dir && !QDir().mkpath(*dir)) {
        jLog(QStringLiteral("cannot create ") + *dir);
        return std::nullopt;
    }
    return dir;
}

QString getTemplateSetDirPath(qint64 id)
{
    return QLatin1String(kTemplatesDir) + QStringLiteral("/t") + QString::number(id);
}

Status writeFile(const QString& absolutePath, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(absolutePath).absolutePath()))
        return writeFailure(absolutePath, QStringLiteral("its folder cannot be made"), false, bytes.size());
    // Until commit the bytes go to a temporary file. Each early return below destroys this object
    // without a commit, which drops that file and leaves an old target as it was.
    QSaveFile file(absolutePath);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(absolutePath, file, bytes.size());
    // A short write leaves its reason to the next one, so write until done or refused.
    qint64 done = 0;
    while (done < bytes.size()) {
        // Each pass offers only the part not yet taken, so a partial write continues where it
        // stopped.
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return writeFailure(absolutePath, file, bytes.size());
        done += written;
    }
    // Qt's commit reports success even when the buffered tail could not be written: flush first.
    if (!file.flush())
        return writeFailure(absolutePath, file, bytes.size());
    // At this step the new bytes are in the temporary file and the target still has its old
    // content; commit then renames one over the other.
    SaveSteps::reached("file pending");
    if (!file.commit())
        return writeFailure(absolutePath, file, bytes.size());
    SaveSteps::reached("file written");
    return {};
}

QString freeFileName(const QString& folder, const QString& base, const QString& extension)
{
    QString name = folder + QLatin1Char('/') + base + extension;
    for (int index = 1;; ++index) {
        const auto file = getFile(name);
        // A refused path ends the search as well, since adding numbers would not make it
        // acceptable and the loop would never end. The caller then meets the refusal when it
        // resolves the name.
        if (!file || !QFileInfo::exists(*file))
            return name;
        name = folder + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(index) + extension;
    }
}

std::optional<QString> createTemplateSetDir(qint64 id)
{
    const QString relative = getTemplateSetDirPath(id);
    if (!getDir(relative))
        return std::nullopt;
    return relative;
}

QString safeFileName(const QString& name)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    // Replaces one character by one, so "a/b:c" becomes "a_b_c". Different names can end up equal:
    // "a/b" and "a:b" both give "a_b".
    for (const QChar c : name)
        safe.append(isControl(c) || reserved.contains(c) ? QLatin1Char('_') : c);
    // Leading dots would make "." and ".." or hidden files.
    for (qsizetype i = 0; i < safe.size() && safe[i] == QLatin1Char('.'); ++i)
        safe[i] = QLatin1Char('_');
    // File names are limited to 255 bytes; keep well below, without splitting a surrogate pair.
    constexpr qsizetype kMaxChars = 100;
    if (safe.size() > kMaxChars) {
        qsizetype cut = kMaxChars;
        // If the character at index 99 is the first half of a pair, its second half at index 100
        // would be cut off, so the name ends at 99 characters instead.
        if (safe[cut - 1].isHighSurrogate())
            --cut;
        safe.truncate(cut);
    }
    return safe;
}

QString createTemplateFileName(qint64 id, const QString& name, bool local)
{
    const QString safe = safeFileName(name);
    if (local)
        return QStringLiteral("v_") + QString::number(id) + safe + QStringLiteral(".vtemplate");
    return QString::number(id) + QLatin1Char('_') + safe + QStringLiteral(".vtemplate");
}

QString createNewImageName(int index)
{
    // The index is added to the clock, so calls within one millisecond differ if their indexes do:
    // at time 5000, index 2 gives "image5002.png".
    return QStringLiteral("image") + QString::number(TimeUtils::currentTimeMillis() + index)
           + QStringLiteral(".png");
}

QString createThumbnailRemoteFileName(const TemplateSet& set, int index)
{
    return QStringLiteral("thumbnail_") + safeFileName(set.name)
           + QString::number(TimeUtils::currentTimeMillis() + index) + QStringLiteral(".png");
}

QString createPicFileName(const QString& x)
{
    return QStringLiteral("velmora_") + x + QStringLiteral(".png");
}

void setResourceBaseAddress(const QString& address)
{
    resourceBaseSlot() = address;
}

std::optional<QString> createMaterialFileName(const QString& address)
{
    // An empty address is a valid answer, not a refusal, so it must stay distinct from the absent
    // result.
    if (address.isEmpty())
        return address;
    QString name = address;
    const QString& base = resourceBaseSlot();
    // An empty base would match at position 0 and put "material" in front of every address.
    if (!base.isEmpty()) {
        const qsizetype at = name.indexOf(base);
        if (at >= 0)
            name.replace(at, base.size(), QStringLiteral("material"));
    }
    const bool hasControl = std::any_of(name.cbegin(), name.cend(), isControl);
    // Compares whole path segments, so "a/../b.png" is refused while "a..b.png" passes.
    const bool climbs = name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
    if (hasControl || climbs || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        jLog(QStringLiteral("refused material address: ") + address);
        return std::nullopt;
    }
    return name;
}

std::optional<QString> copyImage2TemplateFolder(qint64 id, const QString& source)
{
    // The source is used as given and may lie anywhere on disk, unlike in copyLogoTemplateFolder,
    // where it must be a stored path.
    if (!QFileInfo::exists(source))
        return std::nullopt;
    return copyInto(id, source);
}

std::optional<QString> copyLogoTemplateFolder(qint64 id, const QString& source)
{
    const auto file = getFile(source);
    if (!file)
        return std::nullopt;
    return copyInto(id, *file);
}

int compressQuality(qint64 sizeBytes, qint64 maxBytes)
{
    // Avoids dividing by zero. With a limit of 1038336 bytes, a picture twice that size gets
    // quality 50; one twenty times that size would get 5 and is raised to 10.
    if (sizeBytes <= 0)
        return 100;
    // A very large picture would reach quality 0, which leaves nothing recognisable to print.
    return static_cast<int>(std::clamp<qint64>(maxBytes * 100 / sizeBytes, kMinCompressQuality, 100));
}

Result<QString> copyImageTemplateFolder(qint64 id, const QString& source, bool isCompress, qint64 maxFileSize)
{
    const QFileInfo info(source);
    if (!info.isFile() || !info.isReadable())
        return Error{-1, QStringLiteral("Cannot read %1").arg(source)};
    QString from = source;
    // Declared out here because the compressed file must still exist when copyInto reads it;
    // leaving the function deletes it.
    QTemporaryFile temp;
    if (isCompress && info.size() > maxFileSize) {
        // A picture that compresses well already could come out larger; then the original is better.
        const auto small = compressed(source, compressQuality(info.size(), maxFileSize), temp);
        // When compression fails, the original is copied instead, so that failure alone does not
        // fail the call.
        if (small && QFileInfo(*small).size() < info.size())
            from = *small;
    }
    if (auto target = copyInto(id, from))
        return *target;
    return Error{-1, QStringLiteral("Cannot copy %1 into the template folder").arg(source)};
}

std::optional<QString> copyScanFile(const QString& source, const QString& name)
{
    const QString safe = safeFileName(name);
    const auto folder = getDir(QLatin1String(kFileDir));
    // An empty name would point at the folder itself, so it is refused.
    if (!folder || safe.isEmpty())
        return std::nullopt;
    // QFile::copy fails on an existing target, so a free name is chosen first and a second import
    // of "a.pdf" becomes "a-1.pdf".
    const QString target = getFilePath(*folder + QLatin1Char('/') + safe);
    QFile input(source);
    if (!input.copy(target)) {
        jLog(QStringLiteral("copy %1 failed: %2").arg(source, input.errorString()));
        return std::nullopt;
    }
    return target;
}

QString getFilePath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the first character of the file name. ".profile" and "/a.b/file"
    // therefore have no extension, while "/f/a.b.txt" splits into "/f/a.b" and ".txt".
    const bool hasExtension = dot > slash + 1;
    const QString base = hasExtension ? path.left(dot) : path;
    const QString extension = hasExtension ? path.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void deleteTemplateDirectory(qint64 id)
{
    // If the path is refused, nothing is deleted.
    if (const auto dir = getFile(getTemplateSetDirPath(id)))
        deleteTree(*dir);
}

QString formatCacheSize(qint64 bytes)
{
    static const char* const units[] = {"B", "K", "M", "G"};
    double value = static_cast<double>(bytes) / 1024 / 1024;
    int unit = 2;
    // The value starts in megabytes and moves up only when above 1024: 5368709120 bytes are 5120
    // megabytes and give "5.00G", while exactly 1024 megabytes stay "1024.00M".
    while (value > 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 2) + QLatin1String(units[unit]);
}

QString getCacheSize()
{
    const auto dir = getFile(QLatin1String(kMaterialsDir));
    if (!dir || !QFileInfo(*dir).isDir()) {
        cacheSizeSlot() = QStringLiteral("0.00 M");
        return cacheSizeSlot();
    }
    qint64 total = 0;
    QDirIterator it(*dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Links are left out, and the iterator does not enter linked folders, so the total covers
        // only what the cache folder itself holds.
        if (entry.isFile() && !entry.isSymLink())
            total += entry.size();
    }
    cacheSizeSlot() = formatCacheSize(total);
    return cacheSizeSlot();
}

QString cacheSize()
{
    // Empty until getCacheSize has run once. cleanCache does not touch this text, so call
    // getCacheSize after it to refresh the display.
    return cacheSizeSlot();
}

bool cleanCache()
{
    const auto dir = getFile(QLatin1String(kMaterialsDir));
    if (!dir)
        return false;
    deleteTree(*dir);
    // deleteTree reports nothing, so success is judged by whether the folder is gone.
    return !QFileInfo::exists(*dir);
}

} // namespace orv::FileUtils
