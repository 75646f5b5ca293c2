// Installs the build into a temporary prefix and validates what a desktop
// finds there. Skipped when the validators are not on the machine.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RunResult {
    int exitCode;
    QString output;
};

RunResult RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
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
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QDir root(prefix.path());
    for (const char* path : {"bin/glidepane", "bin/glidepane-timing-sim",
                             "share/icons/hicolor/scalable/apps/glidepane.svg",
                             "share/icons/hicolor/48x48/apps/glidepane.png",
                             "share/icons/hicolor/256x256/apps/glidepane.png"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(QFileInfo(root.filePath(QString::fromLatin1(path))).isFile());
    }
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("bin/glidepane"))).isExecutable());

    const RunResult desktop = RunTool(desktopValidate,
        {root.filePath(QStringLiteral("share/applications/glidepane.desktop"))});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.toStdString();
    EXPECT_TRUE(desktop.output.trimmed().isEmpty()) << desktop.output.toStdString();

    const RunResult metainfo = RunTool(appstream,
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
         root.filePath(QStringLiteral("share/metainfo/com.skarvin.Glidepane.metainfo.xml"))});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output.toStdString();
}
