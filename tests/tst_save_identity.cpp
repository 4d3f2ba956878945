// Saving over a file keeps what the file is and never loses what it held. The cases: a file
// of another user with modes 0600, 0640 and 0660, saved by root and by a member of the
// file's group in a shared (set-group-id) folder; a file with two hard links; symbolic
// links (absolute, relative, dangling); a named pipe and a device node; a writable file in
// a read-only folder and in a sticky folder, saved by an unprivileged user; set-id files
// saved by their owner (the bits the write clears come back) and by a group member who
// could not give them back (refused).
//
// Each case runs twice. With room on the disk the file takes the new text and keeps its
// owner, group, mode, inode links and, for a link, the link itself; a file the user may
// not write, and anything that is not a regular file, is refused with the system's cause.
// On a full disk (a small tmpfs this test mounts and fills) the save fails with "No space
// left on device" and the file keeps its old bytes and all of the above. Either way no
// other name appears in the folder, nor in the temporary folder (where a file in a
// read-only folder has the copy of its old content while it is written in place).
//
// The save is the real window's Save through the real file dialog, run in a child process
// started as the saving user (setpriv), from a copy of this binary that user can reach.
// The test needs root, to make other users' files and to switch users; without it, or
// where mounting a tmpfs is not permitted, it skips with the reason.

#include "FormTest.h"
#include "SaveTest.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Exceptions.h"
#include "vcl/Memo.h"
#include "vcl/Strings.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The users of the cases; they need no entry in the user database.
constexpr uid_t kOwner = 4101;  // owns the other user's files
constexpr uid_t kMember = 4102; // saves: an unprivileged user in the shared group
constexpr gid_t kShared = 4100; // the group the owner and the member share

enum Kind { PlainFile, HardLinks, AbsoluteLink, RelativeLink, DanglingLink, NamedPipe, Device };

const QByteArray kOld = QByteArray("old rule\r\n").repeated(3);

// What the child saves: the start-up output with a comment on line 3 long enough that the
// file needs three pages of the disk, while the old file fills one.
QString LongComment() {
    return QStringLiteral("/*") + QString(9000, QLatin1Char('w')) + QStringLiteral("*/");
}

QByteArray NewFile() {
    QByteArray file = kStartupFile;
    file.replace("#C0C0C0;\r\nscrollbar-h",
                 "#C0C0C0;" + LongComment().toLatin1() + "\r\nscrollbar-h");
    return file;
}

bool Stat(const QString& path, struct stat* st) {
    return ::stat(Name(path).constData(), st) == 0;
}

// Owner, group, mode and link count, as the test compares them.
QString Identity(const QString& path) {
    struct stat st {};
    if (!Stat(path, &st))
        return QStringLiteral("missing");
    return QStringLiteral("uid %1 gid %2 mode %3 links %4")
        .arg(st.st_uid)
        .arg(st.st_gid)
        .arg(st.st_mode, 0, 8)
        .arg(st.st_nlink);
}

QString LinkText(const QString& path) {
    struct stat st {};
    if (::lstat(Name(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return QStringLiteral("<not a link>");
    char target[4096];
    const ssize_t n = ::readlink(Name(path).constData(), target, sizeof target);
    return n < 0 ? QStringLiteral("<unreadable>") : QString::fromLocal8Bit(target, n);
}

// Creates a file with the old content, owner, group and mode (fchmod: the umask plays no
// part).
bool MakeFile(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
    WriteFile(path, kOld);
    return ::chown(Name(path).constData(), uid, gid) == 0 &&
           ::chmod(Name(path).constData(), mode) == 0;
}

bool MakeFolder(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
    return QDir().mkpath(path) && ::chown(Name(path).constData(), uid, gid) == 0 &&
           ::chmod(Name(path).constData(), mode) == 0;
}

// Fills the file system that holds folder until not one more page fits.
bool FillDisk(const QString& folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray chunk(4096, 'f');
    while (filler.write(chunk) == chunk.size()) {
    }
    return true;
}

// A tmpfs mounted on a fresh folder for the life of the object.
class SmallDisk {
public:
    SmallDisk() {
        if (!dir_.isValid()) {
            error_ = QStringLiteral("no temporary folder");
            return;
        }
        if (::mount("tmpfs", Name(dir_.path()).constData(), "tmpfs", 0, "size=1m,mode=0755") != 0)
            error_ = QString::fromLocal8Bit(std::strerror(errno));
        else
            mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(Name(dir_.path()).constData(), MNT_DETACH);
    }
    QString Path() const { return dir_.path(); }
    // Empty when mounted, else why not.
    QString Error() const { return error_; }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString error_;
};

} // namespace

class TestSaveIdentity : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();

    void saveOver_data();
    void saveOver();
    void refusesFolder();

private:
    void ChildPart();

    // A copy of this binary that every user may run, and a home for the member.
    std::unique_ptr<QTemporaryDir> reachable_;
    QString binary_;
    QProcessEnvironment childEnvironment_;
};

void TestSaveIdentity::initTestCase() {
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));
    if (InChild() || ::geteuid() != 0)
        return;

    reachable_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tst_save-XXXXXX"));
    QVERIFY(reachable_->isValid());
    QVERIFY(MakeFolder(reachable_->path(), 0, 0, 0755));
    binary_ = reachable_->filePath(QStringLiteral("tst_save_identity"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), binary_));
    QVERIFY(::chmod(Name(binary_).constData(), 0755) == 0);
    const QString home = reachable_->filePath(QStringLiteral("home"));
    QVERIFY(MakeFolder(home, kMember, kMember, 0700));

    childEnvironment_ = QProcessEnvironment::systemEnvironment();
    childEnvironment_.insert(QStringLiteral("HOME"), home);
    childEnvironment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    childEnvironment_.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // The sanitizer build reads its leak suppressions in the child too: give the member a
    // copy it can read.
    QString leakOptions = childEnvironment_.value(QStringLiteral("LSAN_OPTIONS"));
    const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]+)"));
    const QRegularExpressionMatch match = suppressions.match(leakOptions);
    if (match.hasMatch()) {
        const QString copy = reachable_->filePath(QStringLiteral("lsan.supp"));
        QVERIFY(QFile::copy(match.captured(1), copy));
        QVERIFY(::chmod(Name(copy).constData(), 0644) == 0);
        leakOptions.replace(match.capturedStart(1), match.capturedLength(1), copy);
        childEnvironment_.insert(QStringLiteral("LSAN_OPTIONS"), leakOptions);
    }
}

void TestSaveIdentity::saveOver_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("folderMode"); // the folder that holds the name saved to
    QTest::addColumn<uint>("folderOwner");
    QTest::addColumn<uint>("folderGroup");
    QTest::addColumn<int>("fileMode"); // the file finally written (a link's target)
    QTest::addColumn<uint>("fileOwner");
    QTest::addColumn<uint>("fileGroup");
    QTest::addColumn<uint>("saver");
    QTest::addColumn<QString>("refusal"); // the cause when the save is refused, else empty
    QTest::addColumn<bool>("fullDisk");

    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    struct Row {
        const char* tag;
        Kind kind;
        int folderMode;
        uid_t folderOwner;
        gid_t folderGroup;
        int fileMode;
        uid_t fileOwner;
        gid_t fileGroup;
        uid_t saver;
        QString refusal;
    };
    const Row rows[] = {
        {"other user's 0600 file, root", PlainFile, 0755, 0, 0, 0600, kOwner, kShared, 0, {}},
        {"other user's 0640 file, root", PlainFile, 0755, 0, 0, 0640, kOwner, kShared, 0, {}},
        {"other user's 0660 file, root", PlainFile, 0755, 0, 0, 0660, kOwner, kShared, 0, {}},
        {"other user's 0600 file, group member in a shared folder", PlainFile, 02775, kOwner,
         kShared, 0600, kOwner, kShared, kMember, denied},
        {"other user's 0640 file, group member in a shared folder", PlainFile, 02775, kOwner,
         kShared, 0640, kOwner, kShared, kMember, denied},
        {"other user's 0660 file, group member in a shared folder",
         PlainFile,
         02775,
         kOwner,
         kShared,
         0660,
         kOwner,
         kShared,
         kMember,
         {}},
        {"file with two hard links", HardLinks, 0755, 0, 0, 0644, kOwner, kShared, 0, {}},
        {"absolute symbolic link", AbsoluteLink, 0755, 0, 0, 0640, kOwner, kShared, 0, {}},
        {"relative symbolic link",
         RelativeLink,
         0775,
         0,
         kShared,
         0664,
         kOwner,
         kShared,
         kMember,
         {}},
        {"dangling symbolic link", DanglingLink, 0755, 0, 0, 0, 0, 0, 0, {}},
        {"named pipe", NamedPipe, 0755, 0, 0, 0666, 0, 0, 0,
         QStringLiteral("it is a named pipe, not a regular file")},
        {"device node", Device, 0755, 0, 0, 0666, 0, 0, 0,
         QStringLiteral("it is a device, not a regular file")},
        {"writable file in a read-only folder",
         PlainFile,
         0555,
         0,
         0,
         0644,
         kMember,
         kMember,
         kMember,
         {}},
        // A write by the user clears set-id bits the kernel's way; the save gives them back
        // where the user may, and refuses where the user could not.
        {"own set-user-id file (4755)",
         PlainFile,
         0755,
         kMember,
         kMember,
         04755,
         kMember,
         kMember,
         kMember,
         {}},
        {"own set-group-id file (2775)",
         PlainFile,
         0755,
         kMember,
         kMember,
         02775,
         kMember,
         kMember,
         kMember,
         {}},
        {"own set-user-id file with two hard links",
         HardLinks,
         0755,
         kMember,
         kMember,
         04755,
         kMember,
         kMember,
         kMember,
         {}},
        {"other user's set-user-id file (4775), group member in a shared folder", PlainFile, 02775,
         kOwner, kShared, 04775, kOwner, kShared, kMember,
         QStringLiteral("its set-user-id or set-group-id bit would be lost")},
        {"writable file in a sticky folder",
         PlainFile,
         01777,
         0,
         0,
         0660,
         kOwner,
         kShared,
         kMember,
         {}},
    };
    for (const Row& row : rows)
        for (const bool full : {false, true})
            QTest::newRow(qPrintable(QString::fromLatin1(row.tag) +
                                     (full ? QStringLiteral(", full disk") : QString())))
                << int(row.kind) << row.folderMode << uint(row.folderOwner) << uint(row.folderGroup)
                << row.fileMode << uint(row.fileOwner) << uint(row.fileGroup) << uint(row.saver)
                << row.refusal << full;
}

// The child's part: Generate, the long comment on line 3, Save to the given path, and the
// error box the parent expects (or none).
void TestSaveIdentity::ChildPart() {
    OpenForm();
    const QString path = qEnvironmentVariable("TST_SAVE_TARGET");
    const QString expected = qEnvironmentVariable("TST_SAVE_EXPECT");

    auto* generate = form_->findChild<TButton*>(QStringLiteral("Button1"));
    auto* save = form_->findChild<TButton*>(QStringLiteral("Button6"));
    QVERIFY(generate && save);
    QTest::mouseClick(generate, Qt::LeftButton);
    auto* memo = form_->findChild<TMemo*>(QStringLiteral("Memo1"));
    QStringList output = kBlock;
    output[3] += LongComment();
    memo->setPlainText(output.join(QLatin1Char('\n')));

    QList<Modals::Step> steps = {TypeFileName(path)};
    if (!expected.isEmpty())
        steps << PressOk();
    Modals modals(steps);
    modals.Start();
    QTest::mouseClick(save, Qt::LeftButton);
    modals.Stop();
    QVERIFY2(modals.problems.isEmpty(), qPrintable(ModalsReport(modals)));
    QCOMPARE(modals.seen.size(), expected.isEmpty() ? 1 : 2);
    if (!expected.isEmpty()) {
        QCOMPARE(modals.seen[1].text, expected);
        QCOMPARE(modals.seen[1].icon, QMessageBox::Critical);
    }
    CloseForm();
}

void TestSaveIdentity::saveOver() {
    if (InChild()) {
        ChildPart();
        return;
    }
    QFETCH(int, kind);
    QFETCH(int, folderMode);
    QFETCH(uint, folderOwner);
    QFETCH(uint, folderGroup);
    QFETCH(int, fileMode);
    QFETCH(uint, fileOwner);
    QFETCH(uint, fileGroup);
    QFETCH(uint, saver);
    QFETCH(QString, refusal);
    QFETCH(bool, fullDisk);
    if (::geteuid() != 0)
        QSKIP("needs root: it makes files of other users and saves as another user");

    // The disk: a small tmpfs when it is to be full, else a folder on the usual one.
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<QTemporaryDir> plain;
    QString root;
    if (fullDisk) {
        disk = std::make_unique<SmallDisk>();
        if (!disk->Error().isEmpty())
            QSKIP(qPrintable(QStringLiteral("mounting a tmpfs is not permitted here (%1): the "
                                            "full-disk case cannot be built")
                                 .arg(disk->Error())));
        root = disk->Path();
    } else {
        plain = std::make_unique<QTemporaryDir>();
        QVERIFY(plain->isValid());
        root = plain->path();
        QVERIFY(::chmod(Name(root).constData(), 0755) == 0);
    }

    // The folder saved into, and the file behind the name saved to.
    const QString folder = root + QStringLiteral("/work");
    QVERIFY(MakeFolder(folder, folderOwner, folderGroup, mode_t(folderMode)));
    const QString saved = folder + QStringLiteral("/style.css");
    QString file = saved;
    QString otherName; // the second hard link
    QString link;      // what a symbolic link holds
    switch (Kind(kind)) {
    case PlainFile:
        QVERIFY(MakeFile(file, fileOwner, fileGroup, mode_t(fileMode)));
        break;
    case HardLinks:
        QVERIFY(MakeFile(file, fileOwner, fileGroup, mode_t(fileMode)));
        otherName = folder + QStringLiteral("/other-name.css");
        QCOMPARE(::link(Name(file).constData(), Name(otherName).constData()), 0);
        break;
    case AbsoluteLink:
    case RelativeLink:
    case DanglingLink: {
        const QString targets = root + QStringLiteral("/targets");
        QVERIFY(MakeFolder(targets, folderOwner, folderGroup, mode_t(folderMode)));
        file = targets +
               (kind == DanglingLink ? QStringLiteral("/new.css") : QStringLiteral("/target.css"));
        if (kind != DanglingLink)
            QVERIFY(MakeFile(file, fileOwner, fileGroup, mode_t(fileMode)));
        link = kind == AbsoluteLink ? file
                                    : QStringLiteral("../targets/") + QFileInfo(file).fileName();
        QCOMPARE(::symlink(Name(link).constData(), Name(saved).constData()), 0);
        break;
    }
    case NamedPipe:
        QCOMPARE(::mkfifo(Name(file).constData(), mode_t(fileMode)), 0);
        break;
    case Device:
        // The same device as /dev/null; a container may forbid making one.
        if (::mknod(Name(file).constData(), S_IFCHR | mode_t(fileMode), makedev(1, 3)) != 0)
            QSKIP(qPrintable(QStringLiteral("cannot make a device node here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        break;
    }

    const QString identity = Identity(file);
    struct stat old {};
    const bool existed = Stat(file, &old);
    if (fullDisk)
        QVERIFY(FillDisk(root));
    const QStringList filled = Tree(root);

    const bool saves = refusal.isEmpty() && !fullDisk;
    QString expected;
    if (!refusal.isEmpty())
        expected = QStringLiteral("Cannot create file %1: %2.").arg(saved, refusal);
    else if (fullDisk)
        expected = QStringLiteral("Stream write error: %1.")
                       .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)));

    // The child's temporary folder, where an in-place save keeps its copy of the old content
    // when the file's own folder takes no new file: it must be gone again afterwards.
    QTemporaryDir temp(reachable_->path() + QStringLiteral("/tmp-XXXXXX"));
    QVERIFY(temp.isValid());
    QVERIFY(::chmod(Name(temp.path()).constData(), 01777) == 0);

    QProcessEnvironment env = childEnvironment_;
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.path());
    env.insert(QStringLiteral("TST_SAVE_TARGET"), saved);
    env.insert(QStringLiteral("TST_SAVE_EXPECT"), expected);
    QStringList wrapper;
    if (saver != 0)
        wrapper << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(saver)
                << QStringLiteral("--regid=%1").arg(saver)
                << QStringLiteral("--groups=%1").arg(kShared) << QStringLiteral("--inh-caps=-all")
                << QStringLiteral("--");
    const ChildRun run =
        RunChild(QStringLiteral("saveOver:%1").arg(QLatin1String(QTest::currentDataTag())), env,
                 wrapper, binary_);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("PASS   : TestSaveIdentity::saveOver(")),
             qPrintable(run.output));

    // Nothing beside the file: the same names as before, and a dangling link's target
    // only when the save succeeded.
    QStringList after = filled;
    if (kind == DanglingLink && saves) {
        after << QStringLiteral("targets/new.css");
        after.sort();
    }
    QCOMPARE(Tree(root), after);
    // Qt's own runtime folder aside (the child has no XDG_RUNTIME_DIR), nothing stays there.
    const QStringList leftInTemp =
        Tree(temp.path()).filter(QRegularExpression(QStringLiteral("^(?!runtime-)")));
    QCOMPARE(leftInTemp, QStringList());
    if (!link.isEmpty())
        QCOMPARE(LinkText(saved), link);

    if (kind == DanglingLink) {
        if (saves) {
            QCOMPARE(ReadFile(file), NewFile());
        } else {
            QVERIFY(!QFileInfo::exists(file));
        }
        return;
    }
    QCOMPARE(Identity(file), identity);
    if (kind == NamedPipe || kind == Device) {
        QCOMPARE(old.st_mode & S_IFMT, kind == NamedPipe ? mode_t(S_IFIFO) : mode_t(S_IFCHR));
        return;
    }
    QVERIFY(existed);
    QCOMPARE(ReadFile(file), saves ? NewFile() : kOld);
    if (!otherName.isEmpty())
        QCOMPARE(ReadFile(otherName), saves ? NewFile() : kOld);
    if (!saves) {
        struct stat now {};
        QVERIFY(Stat(file, &now));
        QCOMPARE(now.st_ino, old.st_ino); // the very same file, untouched
    }
}

// The file dialog never hands over a folder (it opens it instead), but the layer refuses
// one all the same rather than replacing it.
void TestSaveIdentity::refusesFolder() {
    if (InChild())
        return;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("style.css"));
    QVERIFY(QDir().mkdir(folder));
    WriteFile(folder + QStringLiteral("/inside"), kOld);
    TStringList rule;
    rule.Add(QStringLiteral("BODY {"));
    try {
        rule.SaveToFile(folder);
        QFAIL("a folder was written to");
    } catch (const EFCreateError& error) {
        QCOMPARE(error.Message(),
                 QStringLiteral("Cannot create file %1: it is a folder, not a regular file")
                     .arg(folder));
    }
    QCOMPARE(Tree(dir.path()),
             (QStringList{QStringLiteral("style.css"), QStringLiteral("style.css/inside")}));
}

QTEST_MAIN(TestSaveIdentity)
#include "tst_save_identity.moc"
