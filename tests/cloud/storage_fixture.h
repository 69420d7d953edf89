#pragma once

#include "cloud/upload_util.h"
#include "cloud_fixture.h"
#include "fake_storage.h"
#include "model/element_type.h"
#include "model/template_set.h"
#include "store/file_utils.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace orv {

/// A file of `size` bytes in a pattern that shows a part out of place.
inline QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 4096) % 251);
    return bytes;
}

/// The cloud fake of `CloudTest`, and object storage with its token service behind the upload client.
class StorageTest : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        UploadUtil::setSettings(storage.settings());
        UploadUtil::resetToken();
        StorageSettings settings = UploadUtil::storage().settings();
        settings.idleTimeoutMs = 5000;
        UploadUtil::storage().setSettings(settings);
    }

    void TearDown() override
    {
        UploadUtil::setSettings(UploadSettings{});
        UploadUtil::resetToken();
        CloudTest::TearDown();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    /// What one `UploadUtil::uploadFile` ended in.
    struct FileOutcome
    {
        bool done = false;
        int code = 1;
        QString key;
        std::optional<QString> error;
    };

    FileOutcome upload(const UploadFile& file, int timeoutMs = 20000)
    {
        FileOutcome outcome;
        UploadUtil::uploadFile(file,
                               [&outcome](int code, const QString& key, const std::optional<QString>& error) {
                                   outcome = {true, code, key, error};
                               });
        EXPECT_TRUE(waitUntil([&outcome] { return outcome.done; }, timeoutMs));
        return outcome;
    }

    FakeStorage storage;
    QTemporaryDir dir;
};

/// An element of `type` whose first content is `content`.
inline TElement picture(ElementType type, const QString& content)
{
    TElement element;
    element.type = elementTypeCode(type);
    element.contents.emplace_back(content);
    return element;
}

/// Every file under `root`, relative to it, sorted.
inline QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

/// `StorageTest` with the documents folder in its temporary folder.
class DocumentsStorageTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        FileUtils::setRoot(dir.filePath(QStringLiteral("Documents")));
        FileUtils::init();
    }
};

} // namespace orv
