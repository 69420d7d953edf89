// Opening a catalogue file that another program (or a damaged disk) wrote, and listing it.
#include "fuzz_support.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;

// Plants the input bytes as the catalogue file in a fresh temporary folder, then opens a
// TemplateDbHelper on that folder and runs its listing queries. Each future is waited for, so
// opening is over before the first query starts and no two queries overlap.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared before the helper, so it is destroyed after it and the folder outlives its user.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    FileUtils::setRoot(dir.filePath(QStringLiteral("Documents")));
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + QLatin1String(TemplateDbHelper::kFileName));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    // Closing flushes the bytes before the helper opens the same path.
    file.close();
    TemplateDbHelper db(folder);
    auto opened = db.opened();
    opened.waitForFinished();
    for (const TemplateSource source : {TemplateSource::Create, TemplateSource::ShareToMe}) {
        auto sets = db.getAllSetsByOffset(source);
        sets.waitForFinished();
    }
    auto files = db.getTemplateFileListByPath(QStringLiteral("0"));
    files.waitForFinished();
    auto recent = db.getAllSetsByOpenTime();
    recent.waitForFinished();
    return 0;
}
