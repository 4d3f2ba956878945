// Saving over a file that carries more than bytes: a name as long as the file system
// allows, extended attributes (a user attribute, an access list) and inode flags (chattr).
// Such a file is still replaced by a complete new file renamed over it (a new inode), and
// that file carries everything: the attributes and the access list, the flags that carry
// over (nodump, noatime, synchronous updates), the name. With a second hard link it is
// written in place and keeps all of it as the same inode. A file marked immutable or
// append-only refuses the save with a cause that says so and stays as it was. File
// capabilities (setcap) come through as well. Saved by the file's owner without root, the
// file keeps the trusted attributes that owner cannot see (it is written in place), and a
// file that owner cannot keep whole is refused with the cause: one that may be written but
// not read (no copy of the old content can be made), one with capabilities. In every case
// nothing is left beside the file.
//
// Flags need a file system that keeps them: the test builds a small ext4 image and mounts
// it through a loop device, and so needs root (skipped, with the reason, without root or
// where the machine has no loop devices). It calls the writer itself, as Save does.

#include "AsUser.h"
#include "Files.h"
#include "vcl/Exceptions.h"
#include "vcl/FileWrite.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const QByteArray kOld = QByteArray("old rule\r\n").repeated(50);
const QByteArray kNew = QByteArray("new rule;\r\n").repeated(30);

// Runs a tool; empty when it succeeded, else what it said.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return program + QStringLiteral(" did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 %2: %3")
            .arg(program, arguments.join(QLatin1Char(' ')),
                 QString::fromLocal8Bit(process.readAll()).trimmed());
    return {};
}

QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

unsigned Flags(const QString& path) {
    const int fd = ::open(Name(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = -1;
    if (fd >= 0) {
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
            flags = -1;
        ::close(fd);
    }
    return unsigned(flags);
}

// Every extended attribute of the file with its value, as the test compares them.
QStringList Attributes(const QString& path) {
    QStringList list;
    char names[4096];
    const ssize_t size = ::llistxattr(Name(path).constData(), names, sizeof names);
    for (const QByteArray& name : QByteArray(names, std::max<ssize_t>(size, 0)).split('\0')) {
        if (name.isEmpty())
            continue;
        char value[4096];
        const ssize_t length =
            ::lgetxattr(Name(path).constData(), name.constData(), value, sizeof value);
        list << QString::fromLatin1(name) + QLatin1Char('=') +
                    QString::fromLatin1(QByteArray(value, std::max<ssize_t>(length, 0)).toHex());
    }
    list.sort();
    return list;
}

// A small ext4 file system, mounted through a loop device for the life of the object.
class Ext4Disk {
public:
    Ext4Disk() {
        const QString image = dir_.filePath(QStringLiteral("disk.img"));
        path_ = dir_.filePath(QStringLiteral("mnt"));
        QDir().mkpath(path_);
        // Reachable by the user of the rows that save as the file's owner.
        ::chmod(Name(dir_.path()).constData(), 0755);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 << 20)) {
            error_ = QStringLiteral("cannot make the image");
            return;
        }
        file.close();
        error_ = Run(QStringLiteral("mkfs.ext4"),
                     {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-O"),
                      QStringLiteral("^has_journal"), image});
        if (error_.isEmpty())
            error_ = Run(QStringLiteral("mount"),
                         {QStringLiteral("-o"), QStringLiteral("loop"), image, path_});
        mounted_ = error_.isEmpty();
    }
    ~Ext4Disk() {
        if (mounted_)
            Run(QStringLiteral("umount"), {path_});
    }
    QString Path() const { return path_; }
    QString Error() const { return error_; }

private:
    QTemporaryDir dir_;
    QString path_;
    QString error_;
    bool mounted_ = false;
};

} // namespace

class TestSaveAttributes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void carried_data();
    void carried();
    void refused_data();
    void refused();
    void savedByOwner_data();
    void savedByOwner();

private:
    std::unique_ptr<Ext4Disk> disk_;
    QString folder_;
};

void TestSaveAttributes::initTestCase() {
    if (::geteuid() != 0)
        QSKIP("needs root: it mounts a file system image and sets inode flags");
    if (!QFileInfo::exists(QStringLiteral("/dev/loop-control")))
        QSKIP("this machine has no loop devices (/dev/loop-control): no ext4 image can be "
              "mounted for the inode flags");
}

void TestSaveAttributes::init() {
    disk_ = std::make_unique<Ext4Disk>();
    QVERIFY2(disk_->Error().isEmpty(), qPrintable(disk_->Error()));
    folder_ = disk_->Path() + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(folder_));
}

void TestSaveAttributes::cleanup() {
    disk_.reset();
}

void TestSaveAttributes::carried_data() {
    QTest::addColumn<int>("nameLength"); // bytes of the file's name
    QTest::addColumn<QString>("chattr"); // flags set with chattr, e.g. "+dA"
    QTest::addColumn<bool>("attribute"); // a user attribute
    QTest::addColumn<bool>("acl");       // an access list entry for another user
    QTest::addColumn<bool>("linked");    // a second hard link: in place
    QTest::addColumn<bool>("setcap");    // file capabilities (setcap cap_net_raw+ep)

    QTest::newRow("250-byte name") << 250 << QString() << false << false << false << false;
    QTest::newRow("255-byte name") << 255 << QString() << false << false << false << false;
    QTest::newRow("255-byte name, second link")
        << 255 << QString() << false << false << true << false;
    QTest::newRow("user attribute") << 9 << QString() << true << false << false << false;
    QTest::newRow("access list") << 9 << QString() << false << true << false << false;
    QTest::newRow("attribute, access list, 250-byte name")
        << 250 << QString() << true << true << false << false;
    QTest::newRow("nodump") << 9 << QStringLiteral("+d") << false << false << false << false;
    QTest::newRow("nodump, noatime, synchronous")
        << 9 << QStringLiteral("+dAS") << false << false << false << false;
    QTest::newRow("noatime and everything")
        << 250 << QStringLiteral("+A") << true << true << false << false;
    QTest::newRow("nodump, attribute, access list, second link")
        << 9 << QStringLiteral("+d") << true << true << true << false;
    QTest::newRow("file capabilities") << 9 << QString() << false << false << false << true;
    QTest::newRow("file capabilities, second link")
        << 9 << QString() << false << false << true << true;
    QTest::newRow("file capabilities, user attribute, nodump")
        << 9 << QStringLiteral("+d") << true << false << false << true;
}

void TestSaveAttributes::carried() {
    QFETCH(int, nameLength);
    QFETCH(QString, chattr);
    QFETCH(bool, attribute);
    QFETCH(bool, acl);
    QFETCH(bool, linked);
    QFETCH(bool, setcap);

    const QString name = QString(nameLength - 4, QLatin1Char('s')) + QStringLiteral(".css");
    const QString path = folder_ + QLatin1Char('/') + name;
    {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        QCOMPARE(file.write(kOld), kOld.size());
    }
    QCOMPARE(::chmod(Name(path).constData(), setcap ? 0750 : 0640), 0);
    if (setcap) {
        const QString error =
            Run(QStringLiteral("setcap"), {QStringLiteral("cap_net_raw+ep"), path});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    if (attribute)
        QCOMPARE(::setxattr(Name(path).constData(), "user.origin", "made by hand", 12, 0), 0);
    if (acl) {
        const QString error = Run(QStringLiteral("setfacl"),
                                  {QStringLiteral("-m"), QStringLiteral("u:4101:rw"), path});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    if (linked)
        QCOMPARE(
            ::link(Name(path).constData(), Name(folder_ + QStringLiteral("/other")).constData()),
            0);
    if (!chattr.isEmpty()) {
        const QString error = Run(QStringLiteral("chattr"), {chattr, path});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    struct stat old {};
    QCOMPARE(::stat(Name(path).constData(), &old), 0);
    const unsigned flags = Flags(path);
    const QStringList attributes = Attributes(path);
    const QString facl = Output(QStringLiteral("getfacl"), {QStringLiteral("-c"), path});
    const QString lsattr = Output(QStringLiteral("lsattr"), {QStringLiteral("-d"), path});
    const QStringList before = Tree(folder_);

    WriteFileContent(path, kNew);

    QCOMPARE(Read(path), kNew);
    QCOMPARE(Tree(folder_), before);
    struct stat now {};
    QCOMPARE(::stat(Name(path).constData(), &now), 0);
    QCOMPARE(now.st_mode, old.st_mode);
    QCOMPARE(now.st_uid, old.st_uid);
    QCOMPARE(now.st_gid, old.st_gid);
    QCOMPARE(now.st_nlink, old.st_nlink);
    QCOMPARE(Attributes(path), attributes);
    QCOMPARE(Output(QStringLiteral("getfacl"), {QStringLiteral("-c"), path}), facl);
    QCOMPARE(Output(QStringLiteral("lsattr"), {QStringLiteral("-d"), path}), lsattr);
    QCOMPARE(Flags(path), flags);
    if (setcap)
        QCOMPARE(Output(QStringLiteral("getcap"), {path}).trimmed(),
                 path + QStringLiteral(" cap_net_raw=ep"));
    // A complete new file renamed over the old one, unless another link holds the inode.
    if (linked) {
        QCOMPARE(now.st_ino, old.st_ino);
        QCOMPARE(Read(folder_ + QStringLiteral("/other")), kNew);
    } else {
        QVERIFY2(now.st_ino != old.st_ino, "written in place, not replaced");
    }
}

void TestSaveAttributes::refused_data() {
    QTest::addColumn<QString>("chattr");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("linked");

    QTest::newRow("immutable") << "+i"
                               << "it is marked immutable" << false;
    QTest::newRow("append-only") << "+a"
                                 << "it is marked append-only" << false;
    QTest::newRow("append-only, second link") << "+a"
                                              << "it is marked append-only" << true;
    QTest::newRow("immutable and nodump") << "+id"
                                          << "it is marked immutable" << false;
}

void TestSaveAttributes::refused() {
    QFETCH(QString, chattr);
    QFETCH(QString, cause);
    QFETCH(bool, linked);

    const QString path = folder_ + QStringLiteral("/style.css");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kOld), kOld.size());
    }
    if (linked)
        QCOMPARE(
            ::link(Name(path).constData(), Name(folder_ + QStringLiteral("/other")).constData()),
            0);
    QString error = Run(QStringLiteral("chattr"), {chattr, path});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    struct stat old {};
    QCOMPARE(::stat(Name(path).constData(), &old), 0);
    const unsigned flags = Flags(path);
    const QStringList before = Tree(folder_);

    error.clear();
    try {
        WriteFileContent(path, kNew);
    } catch (const EFCreateError& e) {
        error = e.Message();
    } catch (const Exception& e) {
        error = QStringLiteral("<wrong kind> ") + e.Message();
    }
    QCOMPARE(error, QStringLiteral("Cannot create file %1: %2").arg(path, cause));
    QCOMPARE(Read(path), kOld);
    QCOMPARE(Tree(folder_), before);
    QCOMPARE(Flags(path), flags);
    struct stat now {};
    QCOMPARE(::stat(Name(path).constData(), &now), 0);
    QCOMPARE(now.st_ino, old.st_ino);
    // The flags go again, so that the image can be unmounted and removed.
    QVERIFY(Run(QStringLiteral("chattr"), {QStringLiteral("-ia"), path}).isEmpty());
}

void TestSaveAttributes::savedByOwner_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("chattr");
    QTest::addColumn<bool>("trusted"); // root's trusted.origin beside the owner's user.note
    QTest::addColumn<bool>("setcap");
    QTest::addColumn<QString>("cause"); // empty: saved

    const QString writeOnly =
        QStringLiteral("it can be written but not read, so no copy of its old content can be kept");
    QTest::newRow("trusted and user attributes") << 0644 << QString() << true << false << QString();
    QTest::newRow("write-only") << 0200 << QString() << false << false << writeOnly;
    QTest::newRow("write-only, nodump")
        << 0200 << QStringLiteral("+d") << false << false << writeOnly;
    QTest::newRow("write-only, immutable") << 0200 << QStringLiteral("+i") << false << false
                                           << QStringLiteral("it is marked immutable");
    QTest::newRow("write-only, append-only") << 0200 << QStringLiteral("+a") << false << false
                                             << QStringLiteral("it is marked append-only");
    QTest::newRow("file capabilities") << 0755 << QString() << false << true
                                       << QStringLiteral("its file capabilities would be lost");
}

// The file's owner saves it, without root's privileges, after root gave the file what only
// root may give or see: trusted attributes, inode flags, file capabilities. Either the file
// takes the new content and keeps all of it, or the save is refused with its cause and the
// file stays as it was.
void TestSaveAttributes::savedByOwner() {
    QFETCH(int, mode);
    QFETCH(QString, chattr);
    QFETCH(bool, trusted);
    QFETCH(bool, setcap);
    QFETCH(QString, cause);
    constexpr uid_t kOwner = 4101;

    QCOMPARE(::chown(Name(folder_).constData(), kOwner, kOwner), 0);
    const QString path = folder_ + QStringLiteral("/style.css");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kOld), kOld.size());
    }
    QCOMPARE(::chown(Name(path).constData(), kOwner, kOwner), 0);
    QCOMPARE(::chmod(Name(path).constData(), mode_t(mode)), 0);
    if (trusted) {
        QCOMPARE(::setxattr(Name(path).constData(), "user.note", "the owner's", 11, 0), 0);
        QCOMPARE(::setxattr(Name(path).constData(), "trusted.origin", "set by root", 11, 0), 0);
    }
    if (setcap) {
        const QString error =
            Run(QStringLiteral("setcap"), {QStringLiteral("cap_net_raw+ep"), path});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    if (!chattr.isEmpty()) {
        const QString error = Run(QStringLiteral("chattr"), {chattr, path});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    struct stat old {};
    QCOMPARE(::stat(Name(path).constData(), &old), 0);
    const unsigned flags = Flags(path);
    const QStringList attributes = Attributes(path);
    const QStringList before = Tree(folder_);

    const QString result = AsUser(kOwner, kOwner, kOwner, [&] {
        try {
            WriteFileContent(path, kNew);
            return QString();
        } catch (const EFCreateError& e) {
            return e.Message();
        } catch (const Exception& e) {
            return QStringLiteral("<wrong kind> ") + e.Message();
        }
    });
    if (!chattr.isEmpty())
        QVERIFY(Run(QStringLiteral("chattr"), {QStringLiteral("-ia"), path}).isEmpty());
    QCOMPARE(result, cause.isEmpty()
                         ? QString()
                         : QStringLiteral("Cannot create file %1: %2").arg(path, cause));
    QCOMPARE(Read(path), cause.isEmpty() ? kNew : kOld);
    QCOMPARE(Tree(folder_), before);
    QCOMPARE(Attributes(path), attributes);
    QCOMPARE(Flags(path) & ~unsigned(FS_IMMUTABLE_FL | FS_APPEND_FL),
             flags & ~unsigned(FS_IMMUTABLE_FL | FS_APPEND_FL));
    struct stat now {};
    QCOMPARE(::stat(Name(path).constData(), &now), 0);
    QCOMPARE(now.st_mode, old.st_mode);
    QCOMPARE(now.st_uid, old.st_uid);
    if (!cause.isEmpty())
        QCOMPARE(now.st_ino, old.st_ino);
}

QTEST_GUILESS_MAIN(TestSaveAttributes)
#include "tst_save_attributes.moc"
