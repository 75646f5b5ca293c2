// Installs the build into a temporary prefix and validates what a desktop
// finds there. Skipped when the validators are not on the machine.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the install step and outside checkers as child processes, and judges them by exit code and
// by what they print. Both tests go through RunTool, whose RunResult carries the two together. The
// first test installs into a temporary folder, looks for files there by path, then hands the
// desktop entry and the metainfo to their validators, with Findings filtering the second report.
// The other test reads the manual pages straight from the build folder, so it depends on no
// install. Both need GLIDEPANE_BUILD_DIR, which the test main fills in when it is empty.
struct RunResult {
    int exitCode;
    QString output;
};

RunResult RunTool(const QString& program, const QStringList& arguments,
                  QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
{
    QProcess process;
    process.setProcessChannelMode(channels);
    process.start(program, arguments);
    // False after two minutes, but also when the program could not be started, so -1 covers both.
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("did not finish")};
    // Reads standard output, which includes standard error only when the channels are merged.
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The lines of a validator's report that are findings (error, warning,
// info or pedantic), not its summary.
QStringList Findings(const QString& report)
{
    QStringList findings;
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        // Anchored to the line start: "W: text" counts, an indented "  W: text" does not.
        static const QRegularExpression finding(QStringLiteral("^[EWIP]: "));
        if (finding.match(line).hasMatch())
            findings << line;
    }
    return findings;
}

} // namespace

TEST(Install, PrefixHoldsProgramsDesktopEntryIconsAndValidMetainfo)
{
    const QString buildDir = qEnvironmentVariable("GLIDEPANE_BUILD_DIR");
    ASSERT_FALSE(buildDir.isEmpty());
    const QString desktopValidate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (desktopValidate.isEmpty() || appstream.isEmpty())
        GTEST_SKIP() << "desktop-file-validate or appstreamcli missing";

    QTemporaryDir prefix;
    const RunResult install = RunTool(QStringLiteral("cmake"),
        {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"), prefix.path()});
    // Everything below reads the installed tree, so a failed install ends the test here.
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QDir root(prefix.path());
    for (const char* path : {"bin/glidepane", "bin/glidepane-timing-sim",
                             "share/icons/hicolor/scalable/apps/glidepane.svg",
                             "share/icons/hicolor/48x48/apps/glidepane.png",
                             "share/icons/hicolor/256x256/apps/glidepane.png",
                             "share/doc/glidepane/copyright", "share/doc/glidepane/changelog.gz",
                             "share/man/man1/glidepane.1.gz", "share/man/man1/glidepane-timing-sim.1.gz"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(QFileInfo(root.filePath(QString::fromLatin1(path))).isFile());
    }
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("bin/glidepane"))).isExecutable());
    // Each size folder holds a picture of its own size (the 16 px one is drawn, not scaled).
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        // %1 is replaced in both places, so 48 gives 48x48. A missing or unreadable file loads as
        // a null image of size 0x0 and fails the comparison too.
        const QImage icon(root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/glidepane.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }

    const RunResult desktop = RunTool(desktopValidate,
        {root.filePath(QStringLiteral("share/applications/glidepane.desktop"))});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.toStdString();
    // The validator can print warnings and still exit with 0, so its output must be empty as well.
    EXPECT_TRUE(desktop.output.trimmed().isEmpty()) << desktop.output.toStdString();

    // Without network access the result doesn't depend on remote links; pedantic adds the "P: "
    // lines that Findings also collects.
    const RunResult metainfo = RunTool(appstream,
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
         root.filePath(QStringLiteral("share/metainfo/com.skarvin.glidepane.metainfo.xml"))});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output.toStdString();
    EXPECT_EQ(Findings(metainfo.output), QStringList()) << metainfo.output.toStdString();
}

// The manual pages format without a warning from man or groff (what lintian
// checks) and name their program.
TEST(Install, ManualPagesFormatCleanly)
{
    const QString buildDir = qEnvironmentVariable("GLIDEPANE_BUILD_DIR");
    ASSERT_FALSE(buildDir.isEmpty());
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    if (man.isEmpty())
        GTEST_SKIP() << "man missing";
    for (const char* name : {"glidepane", "glidepane-timing-sim"}) {
        SCOPED_TRACE(name);
        const QString page = QStringLiteral("%1/packaging/%2.1.gz").arg(buildDir, QLatin1String(name));
        ASSERT_TRUE(QFileInfo(page).isFile());
        // Only the warnings: the formatted page goes nowhere.
        const RunResult warnings = RunTool(QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("LC_ALL=C.UTF-8 MANWIDTH=80 \"$0\" --warnings -E UTF-8 -l \"$1\" >/dev/null"),
             man, page});
        // The page itself went to /dev/null, so the merged output holds just what was written to
        // standard error.
        EXPECT_EQ(warnings.exitCode, 0);
        EXPECT_TRUE(warnings.output.trimmed().isEmpty()) << warnings.output.toStdString();
        // Separate channels keep messages out of the page text. The " - " after the name stops
        // "glidepane" from matching "glidepane-timing-sim - ".
        const RunResult text = RunTool(man, {QStringLiteral("-l"), page}, QProcess::SeparateChannels);
        EXPECT_TRUE(text.output.contains(QStringLiteral("%1 - ").arg(QLatin1String(name)))) << text.output.toStdString();
    }
}
