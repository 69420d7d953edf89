/*
 * Runs a private cupsd for the tests and steers this process's CUPS client to it through
 * CUPS_SERVER. The constructor writes a configuration into a temporary folder, starts the daemon,
 * waits for its socket, switches the environment and only then creates the queues, since lpadmin
 * finds the daemon through that environment. The query methods ask the daemon over IPP or read its
 * spool folder directly. The silent server takes the same place in the environment but only
 * accepts connections. Both kinds save the former server at construction, so nested objects must
 * end in the reverse order of their creation.
 */
#include "cups_daemon.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <cups/cups.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace orv::test {
namespace {

// The text starts right after the opening delimiter so that *PPD-Adobe is the file's first line.
// Sizes are in points: 144 x 85 is 144 / 72 * 25.4 = 50.8 mm by 29.99 mm. The option tests repeat
// the names, choices and defaults given here, so change them together.
constexpr auto kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ORVLABEL.PPD"
*Manufacturer: "Orvelle Test"
*Product: "(Label Test)"
*ModelName: "Label Test"
*ShortNickName: "Label Test"
*NickName: "Label Test"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: w144h85
*PageSize w144h85/50 x 30 mm: "<</PageSize[144 85]>>setpagedevice"
*PageSize w170h113/60 x 40 mm: "<</PageSize[170 113]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: w144h85
*PageRegion w144h85/50 x 30 mm: "<</PageSize[144 85]>>setpagedevice"
*PageRegion w170h113/60 x 40 mm: "<</PageSize[170 113]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: w144h85
*ImageableArea w144h85/50 x 30 mm: "0 0 144 85"
*ImageableArea w170h113/60 x 40 mm: "0 0 170 113"
*DefaultPaperDimension: w144h85
*PaperDimension w144h85/50 x 30 mm: "144 85"
*PaperDimension w170h113/60 x 40 mm: "170 113"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 203dpi
*Resolution 203dpi/203 DPI: "<</HWResolution[203 203]>>setpagedevice"
*Resolution 300dpi/300 DPI: "<</HWResolution[300 300]>>setpagedevice"
*CloseUI: *Resolution
*OpenUI *Darkness/Darkness: PickOne
*OrderDependency: 20 AnySetup *Darkness
*DefaultDarkness: Normal
*Darkness Light/Light: ""
*Darkness Normal/Normal: ""
*Darkness Dark/Dark: ""
*CloseUI: *Darkness
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd";

// libcups reads HOME once, at its first call, and keeps the user's printer defaults under it: every test
// of this program gets a home of its own before anything runs, so no test writes the real user's files.
QTemporaryDir& testHome()
{
    // A function-local static is built at the first call, so the folder exists when the
    // initializer below asks for its path.
    static QTemporaryDir home;
    return home;
}

// The value itself does not matter; the initializer is there for its side effect, ahead of main().
const bool g_homeSet = [] {
    qputenv("HOME", testHome().path().toUtf8());
    return true;
}();

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// The former values are read in the initializer list, before start() overwrites them. A start that
// fails late, for example when lpadmin reports an error, leaves cupsd running, so it is killed
// here.
CupsDaemon::CupsDaemon(const QByteArray& directives)
    : m_oldServer(qgetenv("CUPS_SERVER"))
    , m_oldServerRoot(qgetenv("CUPS_SERVERROOT"))
{
    if (!start(directives) && m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

CupsDaemon::~CupsDaemon()
{
    // SIGTERM comes first so that cupsd can shut down in order, SIGKILL after 5 s. The process has
    // to end before m_dir is destroyed, because its spool, state files and socket lie in that
    // folder.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    qputenv("CUPS_SERVER", m_oldServer);
    qputenv("CUPS_SERVERROOT", m_oldServerRoot);
    cupsSetServer(nullptr);
}

bool CupsDaemon::start(const QByteArray& directives)
{
    if (geteuid() != 0) {
        m_failure = QStringLiteral("the test daemon runs its jobs as user lp, which needs root");
        return false;
    }
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))) {
        m_failure = QStringLiteral("cupsd is not installed");
        return false;
    }
    const QString root = m_dir.path();
    for (const char* sub : {"spool", "tmp", "state", "cache"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    const QString socket = root + QStringLiteral("/cups.sock");
    const QByteArray files =
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nStateDir %1/state\n"
                           "CacheDir %1/cache\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n"
                           "AccessLog %1/access_log\nErrorLog %1/error_log\nPageLog %1/page_log\n"
                           "FileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n")
                    .arg(root)
                    .toUtf8();
    // The two Preserve lines keep documents and job records after a job has ended, which is when
    // the tests read them. The caller's directives follow the closed Policy block and so stand at
    // the top level of the file.
    const QByteArray daemon =
            QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                           "PreserveJobFiles Yes\nPreserveJobHistory Yes\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                           "</Policy>\n")
                    .arg(socket)
                    .toUtf8()
            + directives;
    if (!writeFile(root + QStringLiteral("/cups-files.conf"), files)
        || !writeFile(root + QStringLiteral("/cupsd.conf"), daemon)
        || !writeFile(root + QStringLiteral("/labels.ppd"), kPpd)) {
        m_failure = QStringLiteral("cannot write the daemon's configuration");
        return false;
    }
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test program that crashes takes its daemon with it, instead of leaving it holding the test's output.
    m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f cupsd stays in the foreground. Otherwise the started process would fork and exit,
    // and state(), terminate() and processId() would no longer refer to the daemon.
    m_daemon.start(QStringLiteral("/usr/sbin/cupsd"),
                   {QStringLiteral("-f"),
                    QStringLiteral("-c"),
                    root + QStringLiteral("/cupsd.conf"),
                    QStringLiteral("-s"),
                    root + QStringLiteral("/cups-files.conf")});
    if (!m_daemon.waitForStarted(5000)) {
        m_failure = QStringLiteral("cupsd did not start: ") + m_daemon.errorString();
        return false;
    }
    // Ready once the socket takes connections.
    QDeadlineTimer deadline(10000);
    bool listening = false;
    while (!listening && !deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(socket);
        listening = probe.waitForConnected(100);
        // Before cupsd has created the socket a connection fails at once; the pause keeps the loop
        // from spinning.
        if (!listening)
            QThread::msleep(10);
    }
    if (!listening) {
        m_failure = QStringLiteral("cupsd does not listen on %1").arg(socket);
        return false;
    }
    // lpadmin and cupsreject below inherit these variables; without them they would talk to the
    // machine's own print service.
    qputenv("CUPS_SERVER", socket.toUtf8());
    qputenv("CUPS_SERVERROOT", root.toUtf8());
    // libcups tracks the server per thread. The null name makes this thread look at CUPS_SERVER
    // again; the variable alone would not move a client that has already settled on a server.
    cupsSetServer(nullptr);
    const QString raw = QStringLiteral("file:///dev/null");
    // After -p, the option -E enables the queue and makes it accept jobs; ahead of -p it would ask
    // for encryption. Raw and Refuse get no driver, Labels gets the PPD written above.
    for (const QStringList& command : {QStringList{QStringLiteral("-p"),
                                                   QStringLiteral("Raw"),
                                                   QStringLiteral("-v"),
                                                   raw,
                                                   QStringLiteral("-E")},
                                       QStringList{QStringLiteral("-p"),
                                                   QStringLiteral("Refuse"),
                                                   QStringLiteral("-v"),
                                                   raw,
                                                   QStringLiteral("-E")},
                                       QStringList{QStringLiteral("-p"),
                                                   QStringLiteral("Labels"),
                                                   QStringLiteral("-v"),
                                                   raw,
                                                   QStringLiteral("-P"),
                                                   root + QStringLiteral("/labels.ppd"),
                                                   QStringLiteral("-D"),
                                                   QStringLiteral("Label printer"),
                                                   QStringLiteral("-E")}}) {
        if (auto error = run(QStringLiteral("/usr/sbin/lpadmin"), command)) {
            m_failure = QStringLiteral("lpadmin failed: ") + *error;
            return false;
        }
    }
    if (auto error = run(QStringLiteral("/usr/sbin/cupsreject"), {QStringLiteral("Refuse")})) {
        m_failure = QStringLiteral("cupsreject failed: ") + *error;
        return false;
    }
    return true;
}

// The tool inherits the environment set in start(). A program that cannot be started also makes
// waitForFinished() return false and is reported as not finished. A crash or a non-zero exit code
// yields the error output, which may be empty, so test the optional and not its text.
std::optional<QString> CupsDaemon::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return program + QStringLiteral(" did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError());
    return std::nullopt;
}

QList<SpooledJob> CupsDaemon::jobs(const QString& queue) const
{
    cups_job_t* list = nullptr;
    const QByteArray name = queue.toUtf8();
    // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes the ended ones. A
    // negative count from a failed query leaves the result empty.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, name.constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<SpooledJob> result;
    for (int i = 0; i < count; ++i)
        result.push_back({list[i].id, QString::fromUtf8(list[i].title), static_cast<int>(list[i].state)});
    cupsFreeJobs(count, list);
    // Job ids rise as jobs are created. Tests that cut off earlier jobs with mid() depend on this
    // order.
    std::sort(result.begin(), result.end(), [](const SpooledJob& a, const SpooledJob& b) {
        return a.id < b.id;
    });
    return result;
}

bool CupsDaemon::waitForJobsToEnd(const QString& queue) const
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QList<SpooledJob> list = jobs(queue);
        // IPP numbers the states in order: 3 pending, 4 held, 5 processing, 6 stopped, then 7 to
        // 9. An empty list passes at once, so call this after the jobs have been sent.
        if (std::all_of(list.begin(), list.end(), [](const SpooledJob& job) {
                return job.state >= IPP_JSTATE_STOPPED;
            }))
            return true;
        QThread::msleep(20);
    }
    return false;
}

QMap<QString, QString> CupsDaemon::jobAttributes(int jobId) const
{
    QMap<QString, QString> result;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    // The host in the URI does not choose the connection; the request goes to the current CUPS
    // server, and the path names the job.
    const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    // cupsDoRequest() frees the request, so only the response is left to delete.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response == nullptr)
        return result;
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
         attribute = ippNextAttribute(response)) {
        // The response also holds operation attributes and nameless separators between groups.
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB || ippGetName(attribute) == nullptr)
            continue;
        char value[1024];
        // A text longer than the buffer is cut off at 1023 bytes.
        ippAttributeString(attribute, value, sizeof(value));
        result.insert(QString::fromUtf8(ippGetName(attribute)), QString::fromUtf8(value));
    }
    ippDelete(response);
    return result;
}

QByteArray CupsDaemon::spooledDocument(int jobId) const
{
    // The id is padded to five digits: the first document of job 12 is d00012-001.
    QFile file(QStringLiteral("%1/spool/d%2-001").arg(m_dir.path()).arg(jobId, 5, 10, QLatin1Char('0')));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString CupsDaemon::lpoptionsPath() const
{
    return QString::fromUtf8(qgetenv("HOME")) + QStringLiteral("/.cups/lpoptions");
}

SilentCupsServer::SilentCupsServer()
    : m_server(std::make_unique<QLocalServer>())
    , m_oldServer(qgetenv("CUPS_SERVER"))
{
    const QString socket = m_dir.path() + QStringLiteral("/silent.sock");
    if (!m_server->listen(socket)) {
        m_failure = QStringLiteral("cannot listen on %1: %2").arg(socket, m_server->errorString());
        return;
    }
    // The connections are taken (the kernel accepts them at once) and kept open, never read nor answered.
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [server = m_server.get()] {
        // One signal may stand for several connections, so the queue is emptied each time. As
        // children of the server the sockets are counted by connections() and freed with it.
        while (QLocalSocket* connection = server->nextPendingConnection())
            connection->setParent(server);
    });
    qputenv("CUPS_SERVER", socket.toUtf8());
    cupsSetServer(nullptr);
}

SilentCupsServer::~SilentCupsServer()
{
    // Deleting the server closes the connections it holds, so a client still waiting sees the end
    // of its connection.
    m_server.reset();
    // qgetenv() gives a null array for a variable that was not set, which has to be removed again
    // rather than set to nothing.
    if (m_oldServer.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_oldServer);
    cupsSetServer(nullptr);
}

// Sockets stay children of the server after a client hangs up, so ended connections still count. A
// new one is counted once this thread's event loop has run.
int SilentCupsServer::connections() const
{
    return static_cast<int>(m_server->findChildren<QLocalSocket*>().size());
}

} // namespace orv::test
