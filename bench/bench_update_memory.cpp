// The memory the start-up update check takes when the update server's answer
// is huge or never ends. A loopback server streams the answer as fast as the
// check reads it; the check runs as at start-up, with its own time-out. The
// figures are the process's own: the peak (VmHWM) and what is still held
// afterwards (VmRSS), against the same before the check.
//
// Usage: bench_update_memory [MEGABYTES]   (no size: an answer that never ends)

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "about/AboutDialog.h"
#include "about/UpdateCheck.h"
#include "about/UpdateOfferDialog.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "support/FakeUpdateServer.h"

namespace {

// A "VmHWM:" or "VmRSS:" line of /proc/self/status, in MiB.
double StatusMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsFolder;
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QApplication app(argc, argv);

    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 0;
    const qint64 total = megabytes > 0 ? megabytes * 1024 * 1024 : FakeUpdateServer::Endless;

    FakeUpdateServer server;
    QSettings(QStringLiteral("Skarvin"), QStringLiteral("Glidepane"))
        .setValue(QStringLiteral("UpdateServerAddress"), server.Address());
    server.Stream("<MessageText>big</MessageText><br></Message><br>", total, true);

    RecordingMessageBoxes boxes;
    RecordingBrowser browser;
    Settings settings;
    AboutDialog about(browser, settings);
    UpdateOfferDialog offer(about);
    UpdateCheck check(offer, boxes, browser, settings);
    check.setOfferShower([](UpdateOfferDialog&) { return 0; });

    const double peakBefore = StatusMiB("VmHWM:");
    const double heldBefore = StatusMiB("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    check.checkForUpdates();
    const qint64 took = clock.elapsed();
    // What the check left for the event loop to delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (total == FakeUpdateServer::Endless)
        std::printf("answer: never ending, in chunks\n");
    else
        std::printf("answer: %lld MiB in chunks\n", static_cast<long long>(megabytes));
    std::printf("check took: %lld ms\n", static_cast<long long>(took));
    std::printf("served: %.1f MiB\n", static_cast<double>(server.streamedBytes) / (1024.0 * 1024.0));
    std::printf("boxes shown: %zu\n", boxes.shown.size());
    std::printf("peak (VmHWM): %.1f MiB before, %.1f MiB after the check\n", peakBefore, StatusMiB("VmHWM:"));
    std::printf("held (VmRSS): %.1f MiB before, %.1f MiB after the check\n", heldBefore, StatusMiB("VmRSS:"));
    return 0;
}
