// The settings store when its file is not what it should be: a FIFO or a
// device never blocks the start (it counts as a store that cannot be
// opened), and a file with lines the store does not understand is written
// all the same, with no error shown. Windows keeps the settings in the
// registry, where there is no such file: nothing here applies there.

#include <gtest/gtest.h>

#include <QtGlobal>
#ifndef Q_OS_WIN

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Settings.h"
#include "race/RaceDatabase.h"
#include "support/TestSettings.h"

namespace {

QString StorePath()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Skarvin"),
                     QStringLiteral("Glidepane"))
        .fileName();
}

// The text of the StoreUnavailableError what raises, or "" for none.
QString StoreError(const std::function<void()>& what)
{
    try {
        what();
    } catch (const StoreUnavailableError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

class SettingsStore : public ::testing::Test {
protected:
    SettingsStore() { ClearTestSettings(); }
    ~SettingsStore() override
    {
        QFile::remove(storePath);
        QFile::remove(organizationPath);
        ClearTestSettings();
    }

    // Known before any FIFO is made: finding them opens the store.
    const QString storePath = StorePath();
    const QString organizationPath = QFileInfo(storePath).absolutePath() + QStringLiteral(".conf");
    Settings settings;
};

TEST_F(SettingsStore, FifoInPlaceOfAFileNeverBlocks)
{
    const QString fifos[] = {storePath, organizationPath};
    for (const QString& fifo : fifos) {
        SCOPED_TRACE(fifo.toStdString());
        QFile::remove(storePath);
        QFile::remove(organizationPath);
        QDir().mkpath(QFileInfo(storePath).absolutePath());
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        // Run apart, so a store that blocks fails the test instead of hanging it.
        auto reads = std::async(std::launch::async, [this] {
            QStringList seen;
            seen << StoreError([this] { settings.loadConnect([](const QString&) {}, [](const QString&) {}); });
            seen << StoreError([this] { settings.saveConnect(QStringLiteral("10.0.0.1"), QStringLiteral("7511")); });
            seen << QString::fromStdU16String(settings.auditKey());
            seen << settings.updateServerAddress();
            return seen;
        });
        if (reads.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let each blocked open go: a writer comes and leaves at once.
            for (int i = 0; i < 100 && reads.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;
                 ++i) {
                const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            }
            FAIL() << "opening the store blocked";
        }
        EXPECT_EQ(reads.get(), QStringList({QStringLiteral("Error reading from registry"),
                                            QStringLiteral("Error writing to registry"),
                                            QString::fromStdU16String(Text(DefaultAuditKey)),
                                            QStringLiteral("https://updates.skarvin.com")}));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}

TEST_F(SettingsStore, WritingIsAnErrorOnlyWhenNothingWasWritten)
{
    struct Case {
        const char* name;
        QByteArray before; // the store file's old content
        bool written;
    };
    const Case cases[] = {
        {"a line that is no value, before any section", "IP\n", true},
        {"a section left open", "[General\nIP=1.2.3.4\n", true},
        {"values without their section", "IP=1.2.3.4\nPort=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(QFileInfo(storePath).absolutePath());
        QFile file(storePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.before);
        file.close();

        EXPECT_EQ(StoreError([this] { settings.saveConnect(QStringLiteral("10.0.0.9"), QStringLiteral(" 7600 ")); }),
                  QString());
        QString ip;
        QString port;
        settings.loadConnect([&](const QString& text) { ip = text; }, [&](const QString& text) { port = text; });
        EXPECT_EQ(ip, QStringLiteral("10.0.0.9"));
        EXPECT_EQ(port, QStringLiteral(" 7600 "));
    }

    // Where the store's folder should be there is a file: nothing can be written.
    const QString folder = QFileInfo(storePath).absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(StoreError([this] { settings.saveConnect(QStringLiteral("10.0.0.9"), QStringLiteral("7600")); }),
              QStringLiteral("Error writing to registry"));
    QFile::remove(folder);
}

} // namespace

#endif
