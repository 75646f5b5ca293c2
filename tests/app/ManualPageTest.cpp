// The manual page keeps up with the program: every key a window answers to
// and every setting the program reads is in it.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>

#include "app/MainWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"
#include "support/Child.h"
#include "support/TestSettings.h"
#include "ui/RaceDayWindows.h"

namespace {

// Compares the manual page with two sources of names: the key sequences of a live main window with
// three more windows opened from it, and the quoted names in the source of the settings. Both
// files are read from the folder named by GLIDEPANE_SOURCE_DIR, so that variable must be set. Each
// test gathers what the page lacks and expects an empty list, so one run covers every missing
// name.
QString SourceFile(const char* path)
{
    QFile file(qEnvironmentVariable("GLIDEPANE_SOURCE_DIR") + QLatin1Char('/') + QLatin1String(path));
    // A fatal assertion cannot stand in a function that returns a value, so a file that does not
    // open records a failure and yields an empty string.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll());
}

// The page's words with the roff escapes for "-" taken out.
QString ManualPage()
{
    return SourceFile("packaging/man/glidepane.1").replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

} // namespace

TEST(ManualPage, NamesEveryShortcutOfTheWindows)
{
    ClearTestSettings();
    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    RaceSession session{client, settings.auditKey()};
    RaceViews views{session, settings};
    MainWindow main{boxes, views};
    main.setTerminate([] {});
    for (const char* action : {"newBoardWindowAction", "announcerViewAction", "resultsBoardAction"})
        Child<QAction>(main, action).trigger();
    const QString page = ManualPage();
    QSet<QString> keys;
    for (const QAction* action : main.findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
    for (const QShortcut* shortcut : main.findChildren<QShortcut*>())
        keys << shortcut->key().toString(QKeySequence::PortableText);
    // The windows opened above are the main window's children, their keys among these.
    EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+W")));
    QStringList missing;
    // The key is escaped because its "+" is an operator in a pattern. The lookarounds want whole
    // words: "Ctrl+Shift+S" does not count as "Ctrl+S", nor "F11" as "F1".
    for (const QString& key : keys)
        if (!key.isEmpty() && !page.contains(QRegularExpression(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(key)))))
            missing << key;
    EXPECT_EQ(missing, QStringList());
    ClearTestSettings();
}

TEST(ManualPage, NamesEverySettingTheProgramReads)
{
    const QString page = ManualPage();
    // These names fit the pattern below without being settings, so they are left out of the count
    // too.
    static const QSet<QString> notSettings = {QStringLiteral("Skarvin"), QStringLiteral("Glidepane"),
                                              QStringLiteral("GlidepaneStoreProbe")};
    // Captures a quoted name of two or more letters that starts with a capital; names with digits,
    // slashes or a small first letter are passed over.
    static const QRegularExpression name(QStringLiteral("QStringLiteral\\(\"([A-Z][A-Za-z]+)\"\\)"));
    QStringList missing;
    int settings = 0;
    for (const QRegularExpressionMatch& match : name.globalMatch(SourceFile("src/platform/Settings.cpp"))) {
        const QString setting = match.captured(1);
        if (notSettings.contains(setting))
            continue;
        ++settings;
        if (!page.contains(QRegularExpression(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(setting))))
            missing << setting;
    }
    EXPECT_GT(settings, 20); // the settings file was read
    EXPECT_EQ(missing, QStringList());
}
