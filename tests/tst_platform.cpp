// The platform the program asks Qt for: X11 through Xwayland in a GNOME Wayland session
// (with Wayland behind it), Qt's own choice everywhere else, and never over a platform the
// user named. The session's end-to-end tests show what each choice looks like on GNOME.

#include "vcl/Application.h"

#include <QProcessEnvironment>
#include <QTest>

// Checks PlatformFor against a table of desktop sessions. Qt Test runs choice_data() once to fill
// the table, then calls choice() for each row, which builds an environment from the row's first
// four columns and compares the answer with the fifth. The environment is an object passed in, so
// the variables of the session running the test don't affect the result. An empty expected value
// means that PlatformFor names no platform.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void PlatformTest::choice_data() {
    QTest::addColumn<QString>("qpa");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expected");

    // Qt tries the platforms in such a list from left to right, so wayland is used only if xcb
    // fails to load.
    const QString xwayland = QStringLiteral("xcb;wayland");
    QTest::newRow("GNOME on Wayland") << ""
                                      << "wayland"
                                      << "GNOME"
                                      << ":1" << xwayland;
    // XDG_CURRENT_DESKTOP may hold several names separated by colons; here GNOME is the second of
    // two.
    QTest::newRow("GNOME in a list") << ""
                                     << "wayland"
                                     << "ubuntu:GNOME"
                                     << ":0" << xwayland;
    QTest::newRow("GNOME Classic") << ""
                                   << "wayland"
                                   << "GNOME-Classic:GNOME"
                                   << ":0" << xwayland;
    QTest::newRow("lower case") << ""
                                << "wayland"
                                << "gnome"
                                << ":0" << xwayland;
    // Differs from the first row only in the platform already set, so that alone must turn the
    // answer from the list to empty.
    QTest::newRow("the user's platform") << "wayland"
                                         << "wayland"
                                         << "GNOME"
                                         << ":1"
                                         << "";
    QTest::newRow("the user's xcb") << "xcb"
                                    << "wayland"
                                    << "GNOME"
                                    << ":1"
                                    << "";
    // The empty display leaves DISPLAY unset; all else matches the first row.
    QTest::newRow("no Xwayland") << ""
                                 << "wayland"
                                 << "GNOME"
                                 << ""
                                 << "";
    QTest::newRow("GNOME on X11") << ""
                                  << "x11"
                                  << "GNOME"
                                  << ":0"
                                  << "";
    QTest::newRow("KDE Plasma") << ""
                                << "wayland"
                                << "KDE"
                                << ":1"
                                << "";
    QTest::newRow("sway") << ""
                          << "wayland"
                          << "sway"
                          << ":1"
                          << "";
    // A plain substring search would find GNOME in this name and wrongly give the list, so names
    // must be compared whole.
    QTest::newRow("a name that only contains it") << ""
                                                  << "wayland"
                                                  << "NOTGNOME"
                                                  << ":1"
                                                  << "";
    QTest::newRow("no session") << ""
                                << ""
                                << ""
                                << ""
                                << "";
}

void PlatformTest::choice() {
    QFETCH(QString, qpa);
    QFETCH(QString, session);
    QFETCH(QString, desktop);
    QFETCH(QString, display);
    QFETCH(QString, expected);

    // Starts with no variables at all, not with a copy of the process's own.
    QProcessEnvironment environment;
    const std::pair<const char*, QString> variables[] = {{"QT_QPA_PLATFORM", qpa},
                                                         {"XDG_SESSION_TYPE", session},
                                                         {"XDG_CURRENT_DESKTOP", desktop},
                                                         {"DISPLAY", display}};
    // An empty cell leaves its variable out instead of setting it to an empty string, so "no
    // session" passes an environment with nothing in it.
    for (const auto& [name, value] : variables)
        if (!value.isEmpty())
            environment.insert(QString::fromLatin1(name), value);
    // QString's comparison treats null and empty as equal, so either satisfies a row that expects
    // "".
    QCOMPARE(PlatformFor(environment), expected);
}

// The guiless main creates a QCoreApplication, which loads no platform plugin, so the test runs
// without a display.
QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
