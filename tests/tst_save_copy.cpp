// Where the copy of the old content stands while a file is written in place, and what it
// costs. The copy stands beside the file where that folder takes a new file and can be
// synced; else in the temporary folder ($XDG_CACHE_HOME, else ~/.cache, else /var/tmp),
// and there only when that folder is on a file system that keeps its files across a
// restart; else the save is refused before a byte changes, and the message names the
// folder. The copy is readable by its owner alone, wherever it stands. The old content is
// copied in pieces, never read whole: a file larger than the memory the program may take
// is saved all the same.
//
// The writer is called directly, as Save does; a file with a second hard link is written
// in place. Its test seam shows where the copy is at the moment the new bytes start going
// in. Rows that save as another user need root, and skip with the reason without it.

#include "AsUser.h"
#include "Files.h"
#include "vcl/Exceptions.h"
#include "vcl/FileWrite.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr uid_t kUser = 4102; // saves in the rows that need another user than root

const QByteArray kOld = QByteArray("old rule\r\n").repeated(40);
const QByteArray kNew = QByteArray("new rule;\r\n").repeated(30);

// What the seam does and sees.
struct Seam {
    bool refuseBeside = false; // the file's own folder takes no new file (EACCES)
    QString folder;            // the file's folder
    QString temp;              // the temporary folder
    QString copy;              // where the copy was when the new bytes started going in
};
Seam seam;

// "beside 600", "temp 600", or "none": where style.css~ stands, and its mode.
QString CopyNow() {
    QStringList found;
    for (const auto& [place, folder] : {std::pair{QStringLiteral("beside"), seam.folder},
                                        std::pair{QStringLiteral("temp"), seam.temp}}) {
        struct stat st {};
        if (!folder.isEmpty() &&
            ::lstat(Name(folder + QStringLiteral("/style.css~")).constData(), &st) == 0)
            found << QStringLiteral("%1 %2").arg(place).arg(st.st_mode & 07777, 0, 8);
    }
    return found.isEmpty() ? QStringLiteral("none") : found.join(QLatin1String(", "));
}

int BeforeStep(const char* step) {
    const QLatin1String name(step);
    if (seam.refuseBeside && name == QLatin1String("in place: backup create unnamed")) {
        seam.refuseBeside = false;
        return EACCES;
    }
    if (name == QLatin1String("in place: write") && seam.copy.isEmpty())
        seam.copy = CopyNow();
    return 0;
}

// Saves kNew over path: "saved", or "error: " and the message.
QString Save(const QString& path) {
    try {
        WriteFileContent(path, kNew);
        return QStringLiteral("saved");
    } catch (const Exception& e) {
        return QStringLiteral("error: ") + e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("error: out of memory");
    }
}

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool Owned(const QString& path, uid_t uid, mode_t mode) {
    return ::chown(Name(path).constData(), uid, uid) == 0 &&
           ::chmod(Name(path).constData(), mode) == 0;
}

// The temporary folder the writer is to take: through $XDG_CACHE_HOME, or through $HOME
// (its .cache) with $XDG_CACHE_HOME unset. TMPDIR names the same folder, so that a writer
// that went by TMPDIR would take it too; homeCache: TMPDIR names another one.
void PointTemporaryFolder(const QString& folder, bool homeCache, const QString& elsewhere) {
    if (homeCache) {
        qunsetenv("XDG_CACHE_HOME");
        qputenv("HOME", Name(QFileInfo(folder).path()));
        qputenv("TMPDIR", Name(elsewhere));
    } else {
        qputenv("XDG_CACHE_HOME", Name(folder));
        qputenv("TMPDIR", Name(folder));
    }
}

} // namespace

class TestSaveCopy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copyPlace_data();
    void copyPlace();
    void temporaryFolderRefused_data();
    void temporaryFolderRefused();
    void boundedMemory();

private:
    QByteArray home_, cache_, tmpdir_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSaveCopy::initTestCase() {
    home_ = qgetenv("HOME");
    cache_ = qgetenv("XDG_CACHE_HOME");
    tmpdir_ = qgetenv("TMPDIR");
}

void TestSaveCopy::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Reachable by the user of the rows that save as another user.
    QCOMPARE(::chmod(Name(dir_->path()).constData(), 0755), 0);
    seam = Seam();
    FileWriteSeam::beforeStep = BeforeStep;
}

void TestSaveCopy::cleanup() {
    FileWriteSeam::beforeStep = nullptr;
    qputenv("HOME", home_);
    if (cache_.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", cache_);
    if (tmpdir_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir_);
    dir_.reset();
}

void TestSaveCopy::copyPlace_data() {
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("tempMode");
    QTest::addColumn<bool>("asUser");       // saved by an unprivileged owner, else by root
    QTest::addColumn<bool>("refuseBeside"); // the folder takes no new file
    QTest::addColumn<bool>("homeCache");    // the temporary folder is ~/.cache
    QTest::addColumn<QString>("copy");      // where the copy stood, and its mode

    QTest::newRow("folder that takes a new file")
        << 0755 << 0700 << false << false << false << QStringLiteral("beside 600");
    QTest::newRow("folder that takes no new file, shared temporary folder")
        << 0700 << 01777 << false << true << false << QStringLiteral("temp 600");
    QTest::newRow("folder that takes no new file, temporary folder ~/.cache")
        << 0755 << 0700 << false << true << true << QStringLiteral("temp 600");
    QTest::newRow("folder the user may write but not list (0733)")
        << 0733 << 0700 << true << false << false << QStringLiteral("temp 600");
}

// The file is the user's, 0644 in its folder; it has a second hard link, so it is written
// in place.
void TestSaveCopy::copyPlace() {
    QFETCH(int, folderMode);
    QFETCH(int, tempMode);
    QFETCH(bool, asUser);
    QFETCH(bool, refuseBeside);
    QFETCH(bool, homeCache);
    QFETCH(QString, copy);
    if (asUser && ::geteuid() != 0)
        QSKIP("needs root: the save runs as another user");

    const uid_t owner = asUser ? kUser : ::geteuid();
    seam.folder = dir_->filePath(QStringLiteral("work"));
    seam.temp = dir_->filePath(QStringLiteral("home/.cache"));
    const QString elsewhere = dir_->filePath(QStringLiteral("elsewhere"));
    const QString path = seam.folder + QStringLiteral("/style.css");
    QVERIFY(QDir().mkpath(seam.folder) && QDir().mkpath(seam.temp) && QDir().mkpath(elsewhere));
    QVERIFY(WriteFile(path, kOld));
    QCOMPARE(::link(Name(path).constData(),
                    Name(seam.folder + QStringLiteral("/other.css")).constData()),
             0);
    QVERIFY(Owned(path, owner, 0644));
    QVERIFY(Owned(seam.temp, owner, mode_t(tempMode)));
    QCOMPARE(::chmod(Name(seam.folder).constData(), mode_t(folderMode)), 0);
    PointTemporaryFolder(seam.temp, homeCache, elsewhere);
    seam.refuseBeside = refuseBeside;

    QString result;
    if (asUser) {
        result = AsUser(kUser, kUser, kUser, [&] {
            const QString saved = Save(path);
            return seam.copy + QLatin1Char('|') + saved;
        });
    } else {
        result = Save(path);
        result = seam.copy + QLatin1Char('|') + result;
    }
    QCOMPARE(::chmod(Name(seam.folder).constData(), 0755), 0);
    QCOMPARE(result, copy + QStringLiteral("|saved"));
    QCOMPARE(Read(path), kNew);
    QCOMPARE(Tree(seam.folder),
             (QStringList{QStringLiteral("other.css"), QStringLiteral("style.css")}));
    QCOMPARE(Tree(seam.temp), QStringList());
    QCOMPARE(Tree(elsewhere), QStringList());
}

void TestSaveCopy::temporaryFolderRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");

    QTest::newRow("missing") << "missing" << SystemText(ENOENT);
    QTest::newRow("in memory (tmpfs)")
        << "tmpfs"
        << QStringLiteral("it is a file system in memory (tmpfs), which a restart empties");
    QTest::newRow("read-only for the user") << "read-only" << SystemText(EACCES);
}

// The file's folder takes no new file, and the temporary folder takes no copy that would
// survive: the save is refused before a byte changes, and the message names the folder.
void TestSaveCopy::temporaryFolderRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    const bool asUser = kind == QLatin1String("read-only");
    if (asUser && ::geteuid() != 0)
        QSKIP("needs root: a read-only folder binds only a user without root's override");

    std::unique_ptr<QTemporaryDir> memory;
    QString temp = dir_->filePath(QStringLiteral("temp"));
    if (kind == QLatin1String("missing")) {
        temp = dir_->filePath(QStringLiteral("missing/cache"));
    } else if (kind == QLatin1String("tmpfs")) {
        struct statfs fs {};
        if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != 0x01021994)
            QSKIP("/dev/shm is no tmpfs here: no file system in memory to point the temporary "
                  "folder at");
        memory = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tst_save_copy-XXXXXX"));
        QVERIFY(memory->isValid());
        temp = memory->path();
    } else {
        QVERIFY(QDir().mkpath(temp));
        QCOMPARE(::chmod(Name(temp).constData(), 0555), 0);
    }
    seam.folder = dir_->filePath(QStringLiteral("work"));
    const QString path = seam.folder + QStringLiteral("/style.css");
    QVERIFY(QDir().mkpath(seam.folder));
    QVERIFY(WriteFile(path, kOld));
    QCOMPARE(::link(Name(path).constData(),
                    Name(seam.folder + QStringLiteral("/other.css")).constData()),
             0);
    if (asUser)
        QVERIFY(Owned(path, kUser, 0644));
    struct stat old {};
    QCOMPARE(::stat(Name(path).constData(), &old), 0);
    PointTemporaryFolder(temp, false, {});
    seam.refuseBeside = true;

    const QString result =
        asUser ? AsUser(kUser, kUser, kUser, [&] { return Save(path); }) : Save(path);
    QCOMPARE(result,
             QStringLiteral("error: Cannot create file %1: no copy of its old content can be kept "
                            "in the temporary folder %2: %3")
                 .arg(path, temp, cause));
    QCOMPARE(Read(path), kOld);
    struct stat now {};
    QCOMPARE(::stat(Name(path).constData(), &now), 0);
    QCOMPARE(now.st_ino, old.st_ino);
    QCOMPARE(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
    QCOMPARE(now.st_mtim.tv_nsec, old.st_mtim.tv_nsec);
    QCOMPARE(Tree(seam.folder),
             (QStringList{QStringLiteral("other.css"), QStringLiteral("style.css")}));
    if (QFileInfo(temp).isDir())
        QCOMPARE(Tree(temp), QStringList());
}

// A hard-linked file of 96 MB, saved by a process that may take 48 MB more memory than it
// holds when the save starts: the copy of the old content must go in pieces. The limit is
// set in a child process of its own (this binary again): an address-space limit, or, under
// AddressSanitizer, which reserves terabytes of address space at start, its cap on one
// allocation.
void TestSaveCopy::boundedMemory() {
    constexpr qint64 kSize = qint64(96) << 20;
    constexpr qint64 kRoom = qint64(48) << 20;
    if (qEnvironmentVariableIsSet("TST_SAVE_CHILD")) {
        FileWriteSeam::beforeStep = nullptr;
#ifndef __SANITIZE_ADDRESS__
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        QVERIFY(pages > 0);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + kRoom);
        QCOMPARE(::setrlimit(RLIMIT_AS, &limit), 0);
#endif
        QCOMPARE(Save(qEnvironmentVariable("TST_SAVE_TARGET")), QStringLiteral("saved"));
        return;
    }
    const QString path = dir_->filePath(QStringLiteral("style.css"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray piece = QByteArray("old rule\r\n").repeated(1 << 16);
        for (qint64 done = 0; done < kSize; done += piece.size())
            QCOMPARE(file.write(piece), piece.size());
    }
    QCOMPARE(::link(Name(path).constData(),
                    Name(dir_->filePath(QStringLiteral("other.css"))).constData()),
             0);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TST_SAVE_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("TST_SAVE_TARGET"), path);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_->path());
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) +
                   QStringLiteral(":max_allocation_size_mb=%1:allocator_may_return_null=1")
                       .arg(kRoom >> 20));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("boundedMemory")});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("PASS   : TestSaveCopy::boundedMemory()")),
             qPrintable(output));
    QCOMPARE(Read(path), kNew);
    QCOMPARE(Tree(dir_->path()),
             (QStringList{QStringLiteral("other.css"), QStringLiteral("style.css")}));
}

QTEST_GUILESS_MAIN(TestSaveCopy)
#include "tst_save_copy.moc"
