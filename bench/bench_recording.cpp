// Open Recording and Exit with a backlog, as the program meets them.
//
// Recording: writes a race day of MEGABYTES (2048 by default) under /tmp,
// with one line of 100 MB in the middle, and plays it at full speed in the
// whole program (as main() puts it together, its update check sent to a
// closed loopback port), the main window shown and its tab switched every
// 2 s. Prints the process's peak memory (VmHWM), what it holds at the end
// (VmRSS), the longest event-loop turn and the longest tab switch while it
// plays, and the lines played; the file is removed afterwards.
//
// Exit: a day file that already ends in 64 MiB without a line end, 150,008
// lines handed to the recorder as a catch-up hands them, then the recorder
// closed as Exit closes it. Prints the time the close took and the lines in
// the day file against the lines received.
//
// Usage: bench_recording [MEGABYTES]     (not run by ctest)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "EventLoopWatch.h"
#include "app/GlidepaneApplication.h"
#include "app/RaceDayFiles.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "session/RaceDayRecorder.h"
#include "session/RecordingPlayer.h"
#include "stream/MessageWriter.h"

namespace {

double StatusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == field) {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return 0;
}

QWidget* TopLevel(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

// A race of 500 men replayed over and over, each reply newer than the last.
qint64 WriteRecording(const QString& path, qint64 bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << "connected\n" << TextToBytes(StampedLine(1, SoftwareMessage(u"QB"))) << '\n'
        << TextToBytes(StampedLine(2, CurrentSexMessage(1))) << '\n';
    qint64 written = 0;
    qint64 lines = 3;
    bool longLine = false;
    for (int64_t sequence = 3; written < bytes; ++sequence) {
        if (!longLine && written > bytes / 2) {
            out << std::string(100 << 20, 'x') << '\n';
            written += (100 << 20) + 1;
            longLine = true;
            ++lines;
            // The live poll stopped at such a line: a new connection follows.
            out << "connected\n" << TextToBytes(StampedLine(1, SoftwareMessage(u"QB"))) << '\n';
            lines += 2;
            sequence = 2;
            continue;
        }
        QBCompetitorType competitor;
        competitor.CompID = static_cast<int32_t>(sequence % 500 + 1);
        competitor.Bib = DecimalText(competitor.CompID);
        competitor.Name = u"RACER, Number " + competitor.Bib;
        competitor.Team = u"Team " + DecimalText(competitor.CompID % 20);
        competitor.Time[1].Status = 1;
        competitor.Time[1].MicroStart = 36000000000 + sequence * 1000;
        competitor.Time[1].MicroFinish = competitor.Time[1].MicroStart + 50000000 + sequence % 9000 * 1000;
        const std::string line = TextToBytes(StampedLine(sequence, CompetitorMessage(1, competitor, u"abcdefghijklmnopqrst")));
        out << line << '\n';
        written += static_cast<qint64>(line.size()) + 1;
        ++lines;
    }
    return lines;
}

int PlayRecording(int argc, char** argv, qint64 megabytes)
{
    QTemporaryDir home(QStringLiteral("/tmp/bench_recording-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    const QString path = home.filePath(QStringLiteral("raceday.log"));
    QElapsedTimer clock;
    clock.start();
    const qint64 lines = WriteRecording(path, megabytes << 20);
    std::printf("recording: %lld MiB, %lld lines, one of 100 MB, written in %.1f s\n",
                static_cast<long long>(QFileInfo(path).size() >> 20), static_cast<long long>(lines),
                clock.elapsed() / 1000.0);
    std::fflush(stdout);

    QApplication app(argc, argv);
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Skarvin"), QStringLiteral("Glidepane"))
        .setValue(QStringLiteral("UpdateServerAddress"), QStringLiteral("http://127.0.0.1:9/"));
    RecordingMessageBoxes boxes;
    RecordingBrowser browser;
    int result = 0;
    {
        GlidepaneApplication program(boxes, browser);
        program.start();
        RunEventsUntil([] { return false; }, 4500); // the splash and the update check
        QWidget* mainWindow = TopLevel("mainWindow");
        auto* files = mainWindow ? mainWindow->findChild<RaceDayFiles*>(QStringLiteral("raceDayFiles")) : nullptr;
        auto* tabs = mainWindow ? mainWindow->findChild<QTabWidget*>(QStringLiteral("pageTabs")) : nullptr;
        if (!files || !tabs) {
            std::fprintf(stderr, "no main window to play into\n");
            return 1;
        }
        mainWindow->show();
        const double before = StatusMiB("VmRSS:");
        TurnWatch turns;
        double longestSwitchMs = 0;
        QTimer switcher;
        switcher.setInterval(2000);
        QObject::connect(&switcher, &QTimer::timeout, [&] {
            QElapsedTimer switching;
            switching.start();
            tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count());
            tabs->repaint();
            longestSwitchMs = std::max(longestSwitchMs, switching.nsecsElapsed() / 1e6);
        });
        switcher.start();
        clock.restart();
        files->showRecording(path);
        if (!RunEventsUntil([&] { return !files->player().isPlaying(); }, 3600 * 1000)) {
            std::fprintf(stderr, "the recording did not play to its end\n");
            result = 1;
        }
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("played: %lld lines in %.1f s (the over-long one left out)\n",
                    static_cast<long long>(files->player().linesPlayed()), seconds);
        std::printf("memory: rss before %.1f MiB, peak (VmHWM) %.1f MiB, rss at the end %.1f MiB\n", before,
                    StatusMiB("VmHWM:"), StatusMiB("VmRSS:"));
        std::printf("longest event-loop turn while playing: %.1f ms; longest tab switch: %.1f ms\n",
                    turns.longestMs(), longestSwitchMs);
        std::fflush(stdout);
    }
    QFile::remove(path);
    return result;
}

int ExitWithBacklog()
{
    QTemporaryDir folder(QStringLiteral("/tmp/bench_recording-XXXXXX"));
    constexpr int Lines = 150008;
    qint64 closeMs = 0;
    QString day;
    {
        RaceDayRecorder recorder(folder.path());
        day = recorder.logPath(QDate::currentDate());
        {
            QFile cut(day);
            if (!cut.open(QIODevice::WriteOnly))
                return 1;
            cut.write("connected\n");
            cut.write(QByteArray(64 << 20, 'c'));
        }
        recorder.setEnabled(true);
        for (int i = 1; i <= Lines; ++i)
            recorder.appendLine(QStringLiteral("%1|<Comp>|<CompID>%2</CompID>|<Sex>M</Sex>|<Bib>%2</Bib>")
                                    .arg(i)
                                    .arg(i % 500 + 1));
        QElapsedTimer closing;
        closing.start();
        if (!recorder.close(QDeadlineTimer(30000)))
            std::printf("exit: the writer was not done within 30 s\n");
        closeMs = closing.elapsed();
    }
    QFile written(day);
    qint64 lines = 0;
    if (written.open(QIODevice::ReadOnly))
        while (!written.atEnd())
            lines += written.read(1 << 20).count('\n');
    std::printf("exit: %d lines received, %lld in the day file after the line kept before them, exit took %lld ms\n",
                Lines, static_cast<long long>(lines - 1), static_cast<long long>(closeMs));
    return lines - 1 == Lines ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const qint64 megabytes = argc > 1 ? std::stoll(argv[1]) : 2048;
    int result = 0;
    {
        QCoreApplication core(argc, argv);
        result |= ExitWithBacklog();
    }
    result |= PlayRecording(1, argv, megabytes);
    return result;
}
