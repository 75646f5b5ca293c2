// The main of every test program: Qt's offscreen platform unless another is
// set, one application object, and a private settings folder so no test ever
// touches the user's own settings.

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <utility>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where whole-program tests find the programs and folders, unless given.
    const std::pair<const char*, const char*> locations[] = {
        {"GLIDEPANE_SIM", GLIDEPANE_SIM},
        {"GLIDEPANE_BIN", GLIDEPANE_BIN},
        {"GLIDEPANE_SOURCE_DIR", GLIDEPANE_SOURCE_DIR},
        {"GLIDEPANE_BUILD_DIR", GLIDEPANE_BUILD_DIR},
    };
    for (const auto& [name, value] : locations)
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    QTemporaryDir settingsFolder;
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8());
    // Without a runtime folder (no login session, as in CI) Qt warns on every run.
    QTemporaryDir runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toUtf8());
    // Recordings of whole-program runs (child processes) stay private too.
    QTemporaryDir dataFolder;
    qputenv("XDG_DATA_HOME", dataFolder.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glidepane"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
