// The save writer stopped at every step that changes something on disk: killed there (as
// by a crash or kill -9), or that step failing. The writer has a seam before each such
// step (FileWriteSeam); a first save records the steps, then each is taken in turn on a
// fresh copy of the same files.
//
// Killed at any step, the file holds its old content, its new content, or its old content
// is whole in a copy beside it; every other name left is a complete copy of the old or new
// content. (A new file that must take its name before its content, through a dangling link
// or without unnamed files, may be left part-written: there was no content to lose.) A step that
// fails either leaves the save complete (a step whose failure only changes the path taken) or
// raises the writer's error with the file byte for byte as it was and nothing beside it; when
// putting the old bytes back fails too, the error names the copy that keeps them. A failed save of
// a new file never removes a name that is not its own: another user's file put there meanwhile
// stays, also when it is put there at either moment of the removal (before the writer moves
// its file aside, or right after), or where a dangling link points before the file is made.
//
// Each kind of target runs twice: on a file system with unnamed files (O_TMPFILE), and
// with the seam refusing them, as a file system without them does.

#include "Files.h"
#include "vcl/Exceptions.h"
#include "vcl/FileWrite.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

namespace {

enum Kind {
    NewFile,
    PlainLonger,
    PlainShorter,
    LinkedLonger,
    LinkedShorter,
    LinkedClosedFolder, // a folder that takes no new file: the copy goes to the temporary one
    DanglingLink
};

const QByteArray kNew = QByteArray("new rule;\r\n").repeated(45);    // 495 bytes
const QByteArray kLonger = QByteArray("old rule\r\n").repeated(70);  // 700 bytes
const QByteArray kShorter = QByteArray("old rule\r\n").repeated(20); // 200 bytes

// What the seam does: count the steps, record them, and stop or fail one.
struct Seam {
    QStringList steps;
    int crashAt = -1;
    int failAt = -1;
    QString failAlso; // a second step, by name, that fails once the first one did
    bool failed = false;
    bool noUnnamed = false;
    bool folderRefuses = false;                 // the file's folder takes no new file (EACCES)
    int failWrites = 0;                         // every write step fails with this error
    std::function<void(const QString&)> before; // runs before each step
};
Seam seam;

// The temporary folder the test started with; each target points the writer's temporary
// folder (XDG_CACHE_HOME) into its own.
QString baseFolder;

int BeforeStep(const char* step) {
    const QString name = QString::fromLatin1(step);
    const int index = int(seam.steps.size());
    seam.steps << name;
    if (seam.before)
        seam.before(name);
    if (index == seam.crashAt)
        ::raise(SIGKILL);
    if (seam.folderRefuses &&
        name == (seam.noUnnamed ? QLatin1String("in place: backup create")
                                : QLatin1String("in place: backup create unnamed"))) {
        seam.folderRefuses = false;
        return EACCES;
    }
    if (seam.noUnnamed && name.endsWith(QLatin1String("create unnamed")))
        return EOPNOTSUPP;
    if (seam.failWrites && name.endsWith(QLatin1String(": write")))
        return seam.failWrites;
    if (index == seam.failAt) {
        seam.failed = true;
        return EIO;
    }
    if (seam.failed && name == seam.failAlso) {
        seam.failAlso.clear();
        return EIO;
    }
    return 0;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One target of a save, freshly made: the folder, the name saved to, the old content.
struct Target {
    QTemporaryDir dir{baseFolder + QStringLiteral("/tst_save_steps-XXXXXX")};
    QString folder;
    QString saved;   // the name the save is given
    QString file;    // the file that takes the bytes (a link's target)
    QStringList own; // the names that belong there before and after
    QByteArray old;  // empty: no file before
    ino_t inode = 0;

    explicit Target(Kind kind) {
        if (!dir.isValid())
            qFatal("no temporary folder under %s", qPrintable(baseFolder));
        folder = dir.path();
        saved = folder + QStringLiteral("/style.css");
        file = saved;
        own << QStringLiteral("style.css") << QStringLiteral("tmp");
        // The temporary folder, where a copy goes when the file's folder takes none.
        QDir().mkpath(folder + QStringLiteral("/tmp"));
        qputenv("XDG_CACHE_HOME", Name(folder + QStringLiteral("/tmp")));
        switch (kind) {
        case NewFile:
            break;
        case PlainLonger:
        case LinkedLonger:
        case LinkedClosedFolder:
            old = kLonger;
            break;
        case PlainShorter:
        case LinkedShorter:
            old = kShorter;
            break;
        case DanglingLink:
            QDir().mkpath(folder + QStringLiteral("/targets"));
            file = folder + QStringLiteral("/targets/new.css");
            if (::symlink("targets/new.css", Name(saved).constData()) != 0)
                qWarning("cannot make the link: %s", std::strerror(errno));
            own << QStringLiteral("targets") << QStringLiteral("targets/new.css");
            break;
        }
        if (!old.isEmpty())
            Write(file, old);
        if (kind == LinkedLonger || kind == LinkedShorter || kind == LinkedClosedFolder) {
            if (::link(Name(file).constData(),
                       Name(folder + QStringLiteral("/other.css")).constData()) != 0)
                qWarning("cannot make the second link: %s", std::strerror(errno));
            own << QStringLiteral("other.css");
        }
        struct stat st {};
        if (::stat(Name(file).constData(), &st) == 0)
            inode = st.st_ino;
    }

    // Every name under the folder that is not the target's own.
    QStringList Others() const {
        QStringList names;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QDir(folder).relativeFilePath(it.next());
            if (!own.contains(name))
                names << name;
        }
        names.sort();
        return names;
    }
};

void AddKinds() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("noUnnamed");
    const struct {
        const char* tag;
        Kind kind;
    } kinds[] = {
        {"new file", NewFile},
        {"plain file, longer than the new content", PlainLonger},
        {"plain file, shorter than the new content", PlainShorter},
        {"hard-linked file, longer than the new content", LinkedLonger},
        {"hard-linked file, shorter than the new content", LinkedShorter},
        {"hard-linked file in a folder that takes no new file", LinkedClosedFolder},
        {"dangling symbolic link", DanglingLink},
    };
    for (const auto& kind : kinds)
        for (const bool noUnnamed : {false, true})
            QTest::newRow(
                qPrintable(QString::fromLatin1(kind.tag) +
                           (noUnnamed ? QStringLiteral(", no unnamed files") : QString())))
                << int(kind.kind) << noUnnamed;
}

// The steps of a whole save of kind, which must succeed.
QStringList RecordSteps(Kind kind, bool noUnnamed) {
    Target target(kind);
    seam = Seam();
    seam.noUnnamed = noUnnamed;
    seam.folderRefuses = kind == LinkedClosedFolder;
    WriteFileContent(target.saved, kNew);
    if (Read(target.file) != kNew)
        return {QStringLiteral("<the save did not write the new content>")};
    return seam.steps;
}

} // namespace

class TestSaveSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void killedAtEachStep_data() { AddKinds(); }
    void killedAtEachStep();
    void failureAtEachStep_data() { AddKinds(); }
    void failureAtEachStep();
    void restoreFails_data();
    void restoreFails();
    void failedNewFileKeepsAnotherName_data();
    void failedNewFileKeepsAnotherName();
    void newFileThroughLinkKeepsAnotherFile_data();
    void newFileThroughLinkKeepsAnotherFile();
    void removesOnlyItsOwn_data();
    void removesOnlyItsOwn();
};

void TestSaveSteps::initTestCase() {
    baseFolder = QDir::tempPath();
    FileWriteSeam::beforeStep = BeforeStep;
    // Pieces small enough that a kill can fall between two writes of the same content.
    FileWriteSeam::writePiece = 128;
}

void TestSaveSteps::cleanup() {
    seam = Seam();
}

void TestSaveSteps::killedAtEachStep() {
    QFETCH(int, kind);
    QFETCH(bool, noUnnamed);
    const QStringList steps = RecordSteps(Kind(kind), noUnnamed);
    QVERIFY2(steps.size() > 3, qPrintable(steps.join(QLatin1String(", "))));

    for (int k = 0; k <= steps.size(); ++k) {
        const QString at = k < steps.size() ? steps[k] : QStringLiteral("the end");
        Target target{Kind(kind)};
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            seam = Seam();
            seam.noUnnamed = noUnnamed;
            seam.folderRefuses = kind == LinkedClosedFolder;
            seam.folderRefuses = kind == LinkedClosedFolder;
            seam.crashAt = k;
            try {
                WriteFileContent(target.saved, kNew);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(k < steps.size() ? 4 : 0); // a step was missed: the kill never came
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        const QString where = QStringLiteral("killed before step %1 (%2)").arg(k).arg(at);
        if (k < steps.size())
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(where));
        else
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(where));

        const QByteArray now = Read(target.file);
        const QByteArray before = target.old.isEmpty() ? QByteArray("<missing>") : target.old;
        bool copyOfOld = false;
        for (const QString& other : target.Others()) {
            const QByteArray content = Read(target.folder + QLatin1Char('/') + other);
            copyOfOld = copyOfOld || (!target.old.isEmpty() && content == target.old);
            // With unnamed files nothing has a name before it is complete.
            if (!noUnnamed)
                QVERIFY2(
                    content == target.old || content == kNew,
                    qPrintable(QStringLiteral("%1: %2 is a part-written file").arg(where, other)));
        }
        // A new file that takes its name before its content (no unnamed files, or created
        // through a dangling link) may be left part-written: no content was there to lose.
        const bool namedFirst = target.old.isEmpty() && (noUnnamed || kind == DanglingLink);
        if (namedFirst && now != before)
            QVERIFY2(kNew.startsWith(now), qPrintable(where));
        else
            QVERIFY2(
                now == before || now == kNew || copyOfOld,
                qPrintable(QStringLiteral("%1: the file is a mix (%2 bytes) and no copy of the "
                                          "old content is beside it: %3")
                               .arg(where)
                               .arg(now.size())
                               .arg(target.Others().join(QLatin1String(", ")))));
        if (k == steps.size())
            QCOMPARE(target.Others(), QStringList());
    }
}

void TestSaveSteps::failureAtEachStep() {
    QFETCH(int, kind);
    QFETCH(bool, noUnnamed);
    const QStringList steps = RecordSteps(Kind(kind), noUnnamed);
    const QString cause = QString::fromLocal8Bit(std::strerror(EIO));

    for (int k = 0; k < steps.size(); ++k) {
        const QString where = QStringLiteral("step %1 (%2) failing").arg(k).arg(steps[k]);
        Target target{Kind(kind)};
        seam = Seam();
        seam.noUnnamed = noUnnamed;
        seam.folderRefuses = kind == LinkedClosedFolder;
        seam.failAt = k;
        QString error;
        try {
            WriteFileContent(target.saved, kNew);
        } catch (const Exception& e) {
            error = e.Message();
        }
        if (error.isEmpty()) {
            // Only a step whose failure changes the path, or costs no content, may fail
            // without failing the save.
            QVERIFY2(Read(target.file) == kNew, qPrintable(where));
            const bool copyStays = steps[k].startsWith(QLatin1String("in place: remove backup"));
            if (!copyStays)
                QVERIFY2(target.Others().isEmpty(),
                         qPrintable(where + QStringLiteral(": left ") +
                                    target.Others().join(QLatin1String(", "))));
            continue;
        }
        // A copy that the temporary folder did not take is named with that folder.
        const QString noCopy = QStringLiteral("Cannot create file %1: no copy of its old content "
                                              "can be kept in the temporary folder %2/tmp: %3")
                                   .arg(target.saved, target.folder, cause);
        QVERIFY2(error == QStringLiteral("Stream write error: %1").arg(cause) ||
                     error ==
                         QStringLiteral("Cannot create file %1: %2").arg(target.saved, cause) ||
                     (kind == LinkedClosedFolder && error == noCopy),
                 qPrintable(where + QStringLiteral(": ") + error));
        QVERIFY2(Read(target.file) == (target.old.isEmpty() ? QByteArray("<missing>") : target.old),
                 qPrintable(where + QStringLiteral(": the old content is not back")));
        QVERIFY2(target.Others().isEmpty(), qPrintable(where + QStringLiteral(": left ") +
                                                       target.Others().join(QLatin1String(", "))));
        if (target.inode && target.own.contains(QStringLiteral("other.css"))) {
            struct stat st {};
            QCOMPARE(::stat(Name(target.file).constData(), &st), 0);
            QCOMPARE(st.st_ino, target.inode);
            QCOMPARE(Read(target.folder + QStringLiteral("/other.css")), target.old);
        }
    }
}

void TestSaveSteps::restoreFails_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("step");    // fails first
    QTest::addColumn<QString>("restore"); // then fails too
    QTest::addColumn<int>("occurrence");  // which occurrence of step fails

    const char* restores[] = {"in place: restore write", "in place: restore truncate",
                              "in place: restore sync"};
    const struct {
        const char* step;
        int occurrence;
        Kind kind;
    } late[] = {
        {"in place: write", 2, LinkedLonger},    {"in place: sync", 1, LinkedLonger},
        {"in place: truncate", 1, LinkedLonger}, {"in place: sync cut", 1, LinkedLonger},
        {"in place: close", 1, LinkedLonger},    {"in place: close", 1, LinkedShorter},
    };
    for (const auto& failure : late)
        for (const char* restore : restores)
            QTest::newRow(qPrintable(
                QStringLiteral("%1 (%2), then %3, %4")
                    .arg(QLatin1String(failure.step))
                    .arg(failure.occurrence)
                    .arg(QLatin1String(restore), failure.kind == LinkedLonger
                                                     ? QStringLiteral("shorter new content")
                                                     : QStringLiteral("longer new content"))))
                << int(failure.kind) << QString::fromLatin1(failure.step)
                << QString::fromLatin1(restore) << failure.occurrence;
}

// A failure once the old bytes were overwritten or cut (a late sync, cut or close), and
// then putting them back fails too: the error names the copy, which holds them whole.
void TestSaveSteps::restoreFails() {
    QFETCH(int, kind);
    QFETCH(QString, step);
    QFETCH(QString, restore);
    QFETCH(int, occurrence);
    const QStringList steps = RecordSteps(Kind(kind), false);
    int index = -1;
    for (int i = 0, seen = 0; i < steps.size() && index < 0; ++i)
        if (steps[i] == step && ++seen == occurrence)
            index = i;
    QVERIFY2(index >= 0, qPrintable(steps.join(QLatin1String(", "))));

    Target target{Kind(kind)};
    seam = Seam();
    seam.folderRefuses = kind == LinkedClosedFolder;
    seam.failAt = index;
    seam.failAlso = restore;
    QString error;
    try {
        WriteFileContent(target.saved, kNew);
    } catch (const EWriteError& e) {
        error = e.Message();
    }
    const QString cause = QString::fromLocal8Bit(std::strerror(EIO));
    const QStringList others = target.Others();
    QCOMPARE(others.size(), 1);
    const QString copy = target.folder + QLatin1Char('/') + others[0];
    QCOMPARE(error, QStringLiteral("Stream write error: %1; the old content could not be put "
                                   "back (%1) and is kept in %2")
                        .arg(cause, copy));
    QCOMPARE(others[0], kind == LinkedClosedFolder ? QStringLiteral("tmp/style.css~")
                                                   : QStringLiteral("style.css~"));
    QCOMPARE(Read(copy), target.old);
}

void TestSaveSteps::failedNewFileKeepsAnotherName_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("noUnnamed");
    QTest::newRow("new file") << int(NewFile) << false;
    QTest::newRow("new file, no unnamed files") << int(NewFile) << true;
    QTest::newRow("new file through a dangling link") << int(DanglingLink) << false;
}

// While the new file is written, another user puts a file of theirs under the name (after
// moving aside whatever stood there, as the folder's owner may): the write then fails, and
// their file must stay.
void TestSaveSteps::failedNewFileKeepsAnotherName() {
    QFETCH(int, kind);
    QFETCH(bool, noUnnamed);
    Target target{Kind(kind)};
    const QByteArray theirs = "another user's file\n";
    seam = Seam();
    seam.noUnnamed = noUnnamed;
    seam.folderRefuses = kind == LinkedClosedFolder;
    bool swapped = false;
    seam.before = [&](const QString& step) {
        if (swapped || step != QLatin1String("new: write"))
            return;
        swapped = true;
        // Whatever stands under the name now goes aside; theirs takes the name.
        ::rename(Name(target.file).constData(),
                 Name(target.folder + QStringLiteral("/aside")).constData());
        Write(target.file, theirs);
        seam.failAt = int(seam.steps.size()) - 1;
    };
    QString error;
    try {
        WriteFileContent(target.saved, kNew);
    } catch (const EWriteError& e) {
        error = e.Message();
    }
    QVERIFY(swapped);
    QCOMPARE(
        error,
        QStringLiteral("Stream write error: %1").arg(QString::fromLocal8Bit(std::strerror(EIO))));
    QCOMPARE(Read(target.file), theirs);
}

void TestSaveSteps::newFileThroughLinkKeepsAnotherFile_data() {
    QTest::addColumn<bool>("noUnnamed");
    QTest::newRow("unnamed files") << false;
    QTest::newRow("no unnamed files") << true;
}

// A dangling link in a shared folder, and a saver under a file-size limit: between the
// writer's look at the name and its creating the file, another user creates an empty file
// where the link points. The save fails, and their file stays, empty as they made it.
void TestSaveSteps::newFileThroughLinkKeepsAnotherFile() {
    QFETCH(bool, noUnnamed);
    Target target{DanglingLink};
    seam = Seam();
    seam.noUnnamed = noUnnamed;
    struct stat theirs {};
    seam.before = [&](const QString& step) {
        if (seam.failWrites || !step.startsWith(QLatin1String("new: create")))
            return;
        Write(target.file, {});
        ::stat(Name(target.file).constData(), &theirs);
        seam.failWrites = EFBIG;
    };
    QString error;
    try {
        WriteFileContent(target.saved, kNew);
    } catch (const Exception& e) {
        error = e.Message();
    }
    QVERIFY(seam.failWrites);
    QCOMPARE(
        error,
        QStringLiteral("Stream write error: %1").arg(QString::fromLocal8Bit(std::strerror(EFBIG))));
    struct stat now {};
    QCOMPARE(::stat(Name(target.file).constData(), &now), 0);
    QCOMPARE(now.st_ino, theirs.st_ino);
    QCOMPARE(Read(target.file), QByteArray());
    QCOMPARE(target.Others(), QStringList());
}

void TestSaveSteps::removesOnlyItsOwn_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("noUnnamed");
    QTest::addColumn<QString>("failing"); // a step that fails, so that a removal follows
    QTest::addColumn<QString>("arrives"); // the step before which their file takes the name
    QTest::addColumn<QString>("name");    // the name they put their file under

    QTest::newRow("the copy of the old content, before its removal")
        << int(LinkedLonger) << false << QString() << "in place: remove backup"
        << "style.css~";
    QTest::newRow("the copy of the old content, once moved aside")
        << int(LinkedLonger) << false << QString() << "in place: remove backup, moved aside"
        << "style.css~";
    QTest::newRow("a failed new file, before its removal") << int(NewFile) << true << "new: write"
                                                           << "new: remove"
                                                           << "style.css";
    QTest::newRow("a failed new file, once moved aside") << int(NewFile) << true << "new: write"
                                                         << "new: remove, moved aside"
                                                         << "style.css";
}

// A name the writer made goes again, and meanwhile someone else renames a file of theirs
// over it (an editor's "mv mine.tmp style.css~"), at either moment of the removal: before
// the writer looks whether the name is still its file, or once it moved its file aside to
// remove it. Their file stays under the name.
void TestSaveSteps::removesOnlyItsOwn() {
    QFETCH(int, kind);
    QFETCH(bool, noUnnamed);
    QFETCH(QString, failing);
    QFETCH(QString, arrives);
    QFETCH(QString, name);
    Target target{Kind(kind)};
    const QByteArray theirs = "their own text\n";
    const QString at = target.folder + QLatin1Char('/') + name;
    seam = Seam();
    seam.noUnnamed = noUnnamed;
    bool arrived = false;
    seam.before = [&](const QString& step) {
        if (!failing.isEmpty() && step == failing && seam.failAt < 0)
            seam.failAt = int(seam.steps.size()) - 1;
        if (arrived || step != arrives)
            return;
        arrived = true;
        const QString mine = target.folder + QStringLiteral("/mine.tmp");
        Write(mine, theirs);
        ::rename(Name(mine).constData(), Name(at).constData());
    };
    QString error;
    try {
        WriteFileContent(target.saved, kNew);
    } catch (const Exception& e) {
        error = e.Message();
    }
    QVERIFY2(arrived, "the writer never reached that step");
    QCOMPARE(Read(at), theirs);
    if (failing.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(Read(target.file), kNew);
    } else {
        QCOMPARE(error, QStringLiteral("Stream write error: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(EIO))));
    }
    // Nothing of the writer's is left: a name beside is theirs or none.
    QStringList others = target.Others();
    others.removeAll(name);
    QCOMPARE(others, QStringList());
}

QTEST_GUILESS_MAIN(TestSaveSteps)
#include "tst_save_steps.moc"
