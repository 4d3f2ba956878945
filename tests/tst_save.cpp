// Saving the BODY rule: the bytes of the file, the save dialog (default extension, no
// question before replacing, the remembered path), the checks before it opens, and the
// failures: a file that cannot be created, a write that fails after creation (which must
// leave an existing file as it was), and no settings file left behind.
//
// Each test drives the real form and the real file dialog. The write failure and the
// settings check need a process of their own (a file-size limit; a fresh HOME before the
// application object exists): the test runs this binary again for just that test
// function, with TST_SAVE_CHILD set, and the function then plays the child's part.

#include "FormTest.h"
#include "SaveTest.h"
#include "Unit1.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

class TestSave : public FormTestCase {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupFile();
    void fileNameTyped_data();
    void fileNameTyped();
    void replacesExistingFile();
    void dialogPresetWithLastPath_data();
    void dialogPresetWithLastPath();
    void editedOutput_data();
    void editedOutput();
    void emptyOutput();
    void shortOutputWritesNothing_data();
    void shortOutputWritesNothing();
    void cannotCreateFile_data();
    void cannotCreateFile();
    void writeFailureKeepsFile_data();
    void writeFailureKeepsFile();
    void storesNoSettings_data();
    void storesNoSettings();
    void nameNotUtf8_data();
    void nameNotUtf8();

private:
    // Clicks one of the form's buttons while the given steps deal with the windows it opens.
    void Click(const char* button, Modals& modals);
    // Generate, then Save with the given steps.
    void GenerateAndSave(Modals& modals);
    TMemo* Memo() const { return form_->findChild<TMemo*>(QStringLiteral("Memo1")); }
    QString Path(const QString& name) const { return dir_->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSave::initTestCase() {
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Ondravik"));
}

void TestSave::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    OpenForm();
}

void TestSave::cleanup() {
    CloseForm();
    dir_.reset();
}

void TestSave::Click(const char* button, Modals& modals) {
    auto* target = form_->findChild<TButton*>(QLatin1String(button));
    QVERIFY(target);
    modals.Start();
    QTest::mouseClick(target, Qt::LeftButton);
    modals.Stop();
    QVERIFY2(modals.problems.isEmpty(), qPrintable(ModalsReport(modals)));
}

void TestSave::GenerateAndSave(Modals& modals) {
    Modals none({});
    Click("Button1", none);
    QVERIFY2(none.seen.isEmpty(), qPrintable(ModalsReport(none)));
    Click("Button6", modals);
}

void TestSave::startupFile() {
    const QString path = Path(QStringLiteral("start.css"));
    Modals modals({TypeFileName(path)});
    GenerateAndSave(modals);

    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen[0].kind, QStringLiteral("file dialog"));
    QCOMPARE(modals.seen[0].filters, QStringList{QStringLiteral(".css File (*.css)")});
    const QByteArray saved = ReadFile(path);
    QCOMPARE(saved.size(), 246);
    QCOMPARE(saved, kStartupFile);
    QCOMPARE(Tree(dir_->path()), QStringList{QStringLiteral("start.css")});
}

void TestSave::fileNameTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    QTest::newRow("no extension gets .css") << "style"
                                            << "style.css";
    QTest::newRow(".css kept") << "style.css"
                               << "style.css";
    QTest::newRow("other extension kept") << "style.txt"
                                          << "style.txt";
    QTest::newRow("dot in a folder name only") << "a.b/style"
                                               << "a.b/style.css";
}

void TestSave::fileNameTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("a.b")));

    Modals modals({TypeFileName(Path(typed))});
    GenerateAndSave(modals);

    QCOMPARE(ReadFile(Path(saved)), kStartupFile);
    QVERIFY(!QFileInfo::exists(Path(typed)) || typed == saved);
}

void TestSave::replacesExistingFile() {
    const QString path = Path(QStringLiteral("old.css"));
    WriteFile(path, QByteArray(4000, 'x'));

    Modals modals({TypeFileName(path)}); // a question would show as a second window
    GenerateAndSave(modals);

    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(ReadFile(path), kStartupFile);
    QCOMPARE(Tree(dir_->path()), QStringList{QStringLiteral("old.css")});
}

void TestSave::dialogPresetWithLastPath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<int>("boxes"); // message boxes the first save shows

    QTest::newRow("file written") << "first.css" << kBlock << 0;
    QTest::newRow("nothing written, two lines")
        << "first.css" << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 0;
    QTest::newRow("file could not be created") << "plain/first.css" << kBlock << 1;
}

// The dialog opens empty the first time, then with the full path last confirmed in it,
// whatever became of that save; cancelling it keeps the path and writes nothing.
void TestSave::dialogPresetWithLastPath() {
    QFETCH(QString, name);
    QFETCH(QStringList, output);
    QFETCH(int, boxes);
    WriteFile(Path(QStringLiteral("plain")), "a regular file, not a folder\n");
    Memo()->setPlainText(output.join(QLatin1Char('\n')));
    const QString path = Path(name);

    QList<Modals::Step> steps = {TypeFileName(path)};
    for (int i = 0; i < boxes; ++i)
        steps << PressOk();
    Modals first(steps);
    Click("Button6", first);
    QCOMPARE(first.seen.size(), 1 + boxes);
    QCOMPARE(first.seen[0].nameField, QString());

    const QStringList before = Tree(dir_->path());
    for (int round = 0; round < 2; ++round) {
        Modals again({PressEscape()});
        Click("Button6", again);
        QCOMPARE(again.seen.size(), 1);
        QCOMPARE(again.seen[0].preset, path);
        QCOMPARE(again.seen[0].nameField, QFileInfo(path).fileName());
    }
    QCOMPARE(Tree(dir_->path()), before);

    // Enter in the preset dialog takes that path again.
    QList<Modals::Step> enter = {PressEnter()};
    if (boxes > 0)
        enter << PressOk();
    Memo()->setPlainText(kBlock.join(QLatin1Char('\n')));
    Modals last(enter);
    Click("Button6", last);
    QCOMPARE(last.seen.size(), 1 + boxes);
    if (boxes > 0)
        QCOMPARE(last.seen[1].text,
                 QStringLiteral("Cannot create file %1: %2.").arg(path, SystemText(ENOTDIR)));
    else
        QCOMPARE(ReadFile(path), kStartupFile);
}

void TestSave::editedOutput_data() {
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QByteArray>("file");

    QStringList deleted = kBlock;
    deleted.removeAt(4);
    deleted.removeAt(0);
    QTest::newRow("lines deleted: what stands at 2 to 10")
        << deleted
        << QByteArray("scrollbar-face-color:#C0C0C0;\r\n"
                      "scrollbar-3dlight-color:#C0C0C0;\r\n"
                      "scrollbar-darkshadow-color:#000000;\r\n"
                      "scrollbar-shadow-color:#808080;\r\n"
                      "scrollbar-arrow-color:#000000;\r\n"
                      "scrollbar-track-color:#E0E0E0;\r\n"
                      "}\r\n"
                      "-->\r\n"
                      "</STYLE>\r\n");

    QStringList added = kBlock;
    added.insert(11, QStringLiteral("p { color: red; }"));
    added << QStringLiteral("more") << QStringLiteral("and more");
    QTest::newRow("lines after 10 not saved") << added << kStartupFile;

    QStringList five = kBlock.mid(0, 5);
    QTest::newRow("five lines: 2 to 4") << five
                                        << QByteArray("BODY {\r\n"
                                                      "scrollbar-face-color:#C0C0C0;\r\n"
                                                      "scrollbar-highlight-color:#FFFFFF;\r\n");

    QStringList blank = kBlock;
    blank[5].clear();
    QByteArray blankFile = kStartupFile;
    blankFile.replace("scrollbar-3dlight-color:#C0C0C0;", "");
    QTest::newRow("emptied line kept") << blank << blankFile;

    const QString comment =
        QStringLiteral("/*") + QString(180, QLatin1Char('w')) + QStringLiteral("*/");
    QStringList wide = kBlock;
    wide[3] += comment;
    QByteArray wideFile = kStartupFile;
    wideFile.replace("#C0C0C0;\r\nscrollbar-h",
                     "#C0C0C0;" + comment.toLatin1() + "\r\nscrollbar-h");
    QTest::newRow("line wider than the area saved whole") << wide << wideFile;

    // The output's last line counts unless a closing line break left it empty.
    QTest::newRow("closing line break after an empty line 2")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QString()}
        << QByteArray("\r\n");
    QTest::newRow("one-character last line counted")
        << QStringList{kBlock[0], kBlock[1], QStringLiteral("}")} << QByteArray("}\r\n");

    QStringList chinese = kBlock;
    chinese[2] = QStringLiteral("BODY { /* 中文 */");
    chinese[10] = QStringLiteral("} /* €😀 */");
    QByteArray chineseFile = kStartupFile;
    chineseFile.replace("BODY {", "BODY { /* \xD6\xD0\xCE\xC4 */");
    chineseFile.replace("}\r\n", "} /* \xA2\xE3\x94\x39\xFC\x36 */\r\n");
    QTest::newRow("text beyond ASCII in GB18030") << chinese << chineseFile;
}

void TestSave::editedOutput() {
    QFETCH(QStringList, output);
    QFETCH(QByteArray, file);
    const QString path = Path(QStringLiteral("edited.css"));

    Modals none({});
    Click("Button1", none);
    Memo()->setPlainText(output.join(QLatin1Char('\n')));
    QCoreApplication::processEvents();
    if (QByteArray(QTest::currentDataTag()).contains("wider")) {
        // The fixture must really wrap on screen, or the row proves nothing.
        const QTextBlock block = Memo()->document()->findBlockByNumber(3);
        QVERIFY(block.layout()->lineCount() > 1);
    }

    Modals modals({TypeFileName(path)});
    Click("Button6", modals);
    QCOMPARE(ReadFile(path), file);
}

void TestSave::emptyOutput() {
    Modals modals({PressOk()});
    Click("Button6", modals);

    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen[0].kind, QStringLiteral("message box"));
    QCOMPARE(modals.seen[0].text, QStringLiteral("请先生成CSS代码再保存。"));
    QCOMPARE(modals.seen[0].title, QStringLiteral("错误"));
    QCOMPARE(modals.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(Tree(dir_->path()), QStringList());
}

void TestSave::shortOutputWritesNothing_data() {
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<bool>("existing");

    QTest::newRow("one line") << QStringList{kBlock[0]} << false;
    QTest::newRow("two lines") << kBlock.mid(0, 2) << false;
    QTest::newRow("two lines, existing file kept") << kBlock.mid(0, 2) << true;
    QTest::newRow("two lines and a closing line break")
        << QStringList{kBlock[0], kBlock[1], QString()} << false;
}

void TestSave::shortOutputWritesNothing() {
    QFETCH(QStringList, output);
    QFETCH(bool, existing);
    const QString path = Path(QStringLiteral("short.css"));
    if (existing)
        WriteFile(path, "kept\r\n");
    const QStringList before = Tree(dir_->path());
    Memo()->setPlainText(output.join(QLatin1Char('\n')));

    Modals modals({TypeFileName(path)});
    Click("Button6", modals);

    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen[0].kind, QStringLiteral("file dialog"));
    QCOMPARE(Tree(dir_->path()), before);
    if (existing)
        QCOMPARE(ReadFile(path), QByteArray("kept\r\n"));
}

void TestSave::cannotCreateFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error"); // the cause the message names

    QTest::newRow("parent is a regular file") << "plain/style.css" << ENOTDIR;
    QTest::newRow("parent folder missing") << "missing/style.css" << ENOENT;
}

void TestSave::cannotCreateFile() {
    QFETCH(QString, name);
    QFETCH(int, error);
    WriteFile(Path(QStringLiteral("plain")), "a regular file, not a folder\n");
    const QStringList before = Tree(dir_->path());
    // Counted once Generate has run: its first run adds the window's one notification
    // for screen readers, which stays.
    Modals generated({});
    Click("Button1", generated);
    const int controls = form_->findChildren<QWidget*>().size();
    const QString path = Path(name);

    Modals modals({TypeFileName(path), PressOk()});
    GenerateAndSave(modals);

    QCOMPARE(modals.seen.size(), 2);
    QCOMPARE(modals.seen[1].kind, QStringLiteral("message box"));
    QCOMPARE(modals.seen[1].text,
             QStringLiteral("Cannot create file %1: %2.").arg(path, SystemText(error)));
    QCOMPARE(modals.seen[1].title, QStringLiteral("Ondravik"));
    QCOMPARE(modals.seen[1].icon, QMessageBox::Critical);
    QCOMPARE(Tree(dir_->path()), before);
    QCOMPARE(form_->findChildren<QWidget*>().size(), controls); // nothing left behind

    // The window goes on working: the next save succeeds.
    const QString good = Path(QStringLiteral("good.css"));
    Modals next({TypeFileName(good)});
    Click("Button6", next);
    QCOMPARE(ReadFile(good), kStartupFile);
}

void TestSave::writeFailureKeepsFile_data() {
    QTest::addColumn<QByteArray>("existing"); // empty: no file before the save
    QTest::addColumn<bool>("linked");         // a second hard link: written in place
    QTest::addColumn<int>("limit");           // the file-size limit, in bytes

    const QByteArray old = QByteArray("old rule\r\n").repeated(30);
    const QByteArray shorter = QByteArray("old rule\r\n").repeated(3);
    QTest::newRow("existing file intact") << old << false << 100;
    QTest::newRow("no file before") << QByteArray() << false << 100;
    QTest::newRow("shorter file, limit at its length") << shorter << false << int(shorter.size());
    QTest::newRow("file with a second link, limit inside the new content") << old << true << 100;
    QTest::newRow("shorter file with a second link, limit at its length")
        << shorter << true << int(shorter.size());
    QTest::newRow("shorter file with a second link, limit inside the new content")
        << shorter << true << 100;
}

// The write fails after the file was created: a file-size limit below the 246 bytes of the
// file. The program itself must survive the limit's signal (SIGXFSZ, which ends a process
// that does not ignore it): the child leaves it as a program starts, and only checks that
// the save restores it afterwards. The limit cuts either inside the new content or exactly
// at the old file's length. A file with a second link is written in place, behind a copy
// of its old content that goes again once the old bytes are back.
void TestSave::writeFailureKeepsFile() {
    QFETCH(QByteArray, existing);
    QFETCH(bool, linked);
    QFETCH(int, limit);

    if (InChild()) {
        const QString path = qEnvironmentVariable("TST_SAVE_TARGET");
        Modals none({});
        Click("Button1", none);
        struct sigaction before {};
        QCOMPARE(sigaction(SIGXFSZ, nullptr, &before), 0);
        QVERIFY2(before.sa_handler == SIG_DFL, "the child must start with SIGXFSZ's default");
        rlimit fileSize{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &fileSize), 0);
        fileSize.rlim_cur = rlim_t(limit);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &fileSize), 0);

        Modals modals({TypeFileName(path), PressOk()});
        Click("Button6", modals);
        QCOMPARE(modals.seen.size(), 2);
        QCOMPARE(modals.seen[1].text,
                 QStringLiteral("Stream write error: %1.").arg(SystemText(EFBIG)));
        QCOMPARE(modals.seen[1].title, QStringLiteral("Ondravik"));
        QCOMPARE(modals.seen[1].icon, QMessageBox::Critical);
        struct sigaction after {};
        QCOMPARE(sigaction(SIGXFSZ, nullptr, &after), 0);
        QVERIFY2(after.sa_handler == SIG_DFL, "the save left SIGXFSZ ignored");
        return;
    }

    const QString path = Path(QStringLiteral("limited.css"));
    const QString link = Path(QStringLiteral("second-link.css"));
    if (!existing.isEmpty())
        WriteFile(path, existing);
    if (linked)
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()),
                 0);
    const QStringList before = Tree(dir_->path());
    struct stat old {};
    if (!existing.isEmpty())
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &old), 0);

    // The child's temporary folder is watched too: an in-place save may put its copy there.
    const QString temp = Path(QStringLiteral("tmp"));
    const QString runtime = Path(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(temp));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("TST_SAVE_TARGET"), path);
    env.insert(QStringLiteral("TMPDIR"), temp);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), temp);
    const ChildRun run = RunChild(
        QStringLiteral("writeFailureKeepsFile:%1").arg(QLatin1String(QTest::currentDataTag())),
        env);
    // No cut-off file, no temporary file, no copy of the old content left anywhere.
    QStringList after = before;
    after << QStringLiteral("tmp") << QStringLiteral("runtime");
    after.sort();
    QCOMPARE(Tree(dir_->path()).join(QLatin1Char(' ')), after.join(QLatin1Char(' ')));
    if (!existing.isEmpty()) {
        QCOMPARE(ReadFile(path), existing);
        struct stat now {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &now), 0);
        QCOMPARE(now.st_nlink, nlink_t(linked ? 2 : 1));
        if (linked) {
            QCOMPARE(now.st_ino, old.st_ino);
            QCOMPARE(ReadFile(link), existing);
        }
    }
    // The program survived the limit and showed the error.
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("PASS   : TestSave::writeFailureKeepsFile(")),
             qPrintable(run.output));
}

void TestSave::storesNoSettings_data() {
    QTest::addColumn<bool>("insideHome");

    QTest::newRow("saved outside HOME") << false;
    QTest::newRow("saved inside HOME") << true;
}

// With HOME and XDG_CONFIG_HOME fresh before the application starts, saving (and
// cancelling the dialog once) leaves nothing under HOME but the saved file.
void TestSave::storesNoSettings() {
    QFETCH(bool, insideHome);

    if (InChild()) {
        const QString path = qEnvironmentVariable("TST_SAVE_TARGET");
        Modals modals({TypeFileName(path)});
        GenerateAndSave(modals);
        Modals cancel({PressEscape()});
        Click("Button6", cancel);
        QCOMPARE(ReadFile(path), kStartupFile);
        return;
    }

    const QString home = Path(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    const QString path =
        insideHome ? home + QStringLiteral("/style.css") : Path(QStringLiteral("style.css"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("TST_SAVE_TARGET"), path);
    const ChildRun run = RunChild(
        QStringLiteral("storesNoSettings:%1").arg(QLatin1String(QTest::currentDataTag())), env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("PASS   : TestSave::storesNoSettings(")),
             qPrintable(run.output));

    QCOMPARE(Tree(home), insideHome ? QStringList{QStringLiteral("style.css")} : QStringList());
    QCOMPARE(ReadFile(path), kStartupFile);
}

namespace {

// The names in a folder, as bytes.
QList<QByteArray> RawNames(const QString& folder) {
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray ReadRaw(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

} // namespace

void TestSave::nameNotUtf8_data() {
    QTest::addColumn<QList<QByteArray>>("names"); // files in the folder before the save
    QTest::addColumn<bool>("refused");

    QTest::newRow("Latin-1 name") << QList<QByteArray>{"caf\xE9.css"} << true;
    QTest::newRow("Latin-1 name beside the UTF-8 name that reads the same")
        << QList<QByteArray>{"caf\xE9.css", "caf\xEF\xBF\xBD.css"} << true;
    QTest::newRow("UTF-8 name holding U+FFFD, existing")
        << QList<QByteArray>{"caf\xEF\xBF\xBD.css"} << false;
    QTest::newRow("UTF-8 name holding U+FFFD, new") << QList<QByteArray>{} << false;
}

// The program carries file names as text: a name that is not valid UTF-8 reads as text
// with U+FFFD in place of each byte that is not, the way a terminal or a file manager shows
// it, and that text leads back to other bytes. The dialog does not list such a file; a
// user who types its name as shown ("caf\uFFFD.css") must not get another file written:
// the save is refused with a message that names the file, and nothing is created. Where
// no other name reads the same, the typed name is the one written.
void TestSave::nameNotUtf8() {
    QFETCH(QList<QByteArray>, names);
    QFETCH(bool, refused);
    const QByteArray folder = QFile::encodeName(dir_->path());
    // QTemporaryDir cannot remove names it cannot read back.
    struct RemoveRaw {
        QByteArray folder;
        ~RemoveRaw() {
            for (const QByteArray& name : RawNames(QFile::decodeName(folder)))
                ::unlink((folder + '/' + name).constData());
        }
    } removeRaw{folder};
    const QByteArray old = "old rule\r\n";
    for (const QByteArray& name : names)
        QVERIFY(WriteRaw(folder + '/' + name, old));
    const QString path = dir_->filePath(QStringLiteral("caf\uFFFD.css"));

    QList<Modals::Step> steps = {TypeFileName(path)};
    if (refused)
        steps << PressOk();
    Modals modals(steps);
    GenerateAndSave(modals);

    QCOMPARE(modals.seen.size(), refused ? 2 : 1);
    QList<QByteArray> after = names;
    if (!refused && !after.contains("caf\xEF\xBF\xBD.css"))
        after << "caf\xEF\xBF\xBD.css";
    std::sort(after.begin(), after.end());
    QCOMPARE(RawNames(dir_->path()), after);
    if (refused) {
        QCOMPARE(modals.seen[1].text,
                 QStringLiteral("Cannot create file %1: its name is not valid UTF-8.").arg(path));
        QCOMPARE(modals.seen[1].icon, QMessageBox::Critical);
        for (const QByteArray& name : names)
            QCOMPARE(ReadRaw(folder + '/' + name), old);
    } else {
        QCOMPARE(ReadRaw(folder + "/caf\xEF\xBF\xBD.css"), kStartupFile);
    }
}

QTEST_MAIN(TestSave)
#include "tst_save.moc"
