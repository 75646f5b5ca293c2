// What the raw data log costs: the process's resident size with the log
// window made and empty, after 20,000 and after 200,000 reply lines, and the
// time one paint of the log view takes at 200,000 lines (as it is, and after
// a page up, when every line in sight is new to it). The lines are the
// simulator's replies (a preloaded race, played again and again), fed
// through the window's public slot in batches of 700 with a flush after
// each, as a catch-up hands them over.
//
// Then the whole program (as main() puts it together, its update check sent
// to a closed loopback port) in a process of its own: its resident size at
// the connect window, and after a first poll that catches up 20,000 replies
// from the plain preloaded server, with the log on.
//
// Usage: bench_log_memory   (prints "rss ..." lines in MiB, "paint ..." in ms
// and the "ratio:" of the program after the catch-up to the connect window)

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>

#include "EventLoopWatch.h"
#include "Journal.h"
#include "SimRace.h"
#include "app/GlidepaneApplication.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "ui/log/RawDataWindow.h"
#if __has_include("ui/log/LogView.h")
#include "ui/log/LogView.h"
#endif

namespace {

constexpr size_t DistinctLines = 20000;
constexpr int Batch = 700;
constexpr int Paints = 40;
constexpr int WaitMs = 180000;

double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return 0;
}

std::vector<std::string> SimulatorLines()
{
    Journal journal(Journal::Mode::EveryMessage);
    PreloadJournal(journal, DistinctLines, SimRaceOptions{}); // as bench_catch_up serves them
    std::vector<std::string> lines;
    lines.reserve(DistinctLines);
    for (int64_t after = 0; const std::string* line = journal.LineAfter(after);) {
        lines.push_back(*line);
        after = line->empty() ? after + 1 : std::stoll(*line);
    }
    return lines;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QWidget* TopLevel(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

template <typename T>
T* ChildOf(QWidget* window, const char* name)
{
    return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Runs the event loop until done or WaitMs have passed.
bool WaitFor(const std::function<bool()>& done, int ms = WaitMs)
{
    return RunEventsUntil(done, ms);
}

void Wait(int ms)
{
    WaitFor([] { return false; }, ms);
}

// The whole program in this process: the connect window, then a catch-up.
int ProgramMemory(int argc, char** argv, const QString& replyFile, int replies)
{
    QTemporaryDir home; // settings, recordings: never the user's
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Skarvin"), QStringLiteral("Glidepane"))
        .setValue(QStringLiteral("UpdateServerAddress"), QStringLiteral("http://127.0.0.1:9/"));

    QProcess server;
    server.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/fast_timing_server"));
    server.setArguments({replyFile});
    server.start();
    if (!server.waitForStarted() || !WaitFor([&] { return server.canReadLine(); })) {
        std::fprintf(stderr, "the plain server did not start\n");
        return 1;
    }
    const QString listening = QString::fromLatin1(server.readLine()).trimmed();
    const QString port = listening.section(QLatin1Char(':'), -1);

    RecordingMessageBoxes boxes;
    RecordingBrowser browser;
    GlidepaneApplication program(boxes, browser);
    program.start();
    QWidget* connectWindow = nullptr;
    // The splash is over and the update check answered.
    Wait(4500);
    connectWindow = TopLevel("connectWindow");
    auto* address = ChildOf<QLineEdit>(connectWindow, "addressEdit");
    auto* portEdit = ChildOf<QLineEdit>(connectWindow, "portEdit");
    auto* connectButton = ChildOf<QPushButton>(connectWindow, "connectButton");
    if (!connectWindow || !connectWindow->isVisible() || !address || !portEdit || !connectButton) {
        std::fprintf(stderr, "no connect window to connect from\n");
        return 1;
    }
    const double atConnect = ResidentMiB();
    std::printf("program: rss at the connect window: %.1f MiB\n", atConnect);

    address->setText(QStringLiteral("127.0.0.1"));
    portEdit->setText(port);
    connectButton->click();
    QWidget* mainWindow = TopLevel("mainWindow");
    if (!mainWindow || !WaitFor([&] { return mainWindow->isVisible() && !connectWindow->isVisible(); })) {
        std::fprintf(stderr, "the first poll did not end\n");
        return 1;
    }
    Wait(1500); // the log's last flush, a few polls of nothing new
    const double after = ResidentMiB();
    const auto* log = qobject_cast<RawDataWindow*>(TopLevel("rawDataWindow"));
    const qsizetype logged = log ? log->rawData().count('\n') : 0;
    if (logged < replies + 1) {
        std::fprintf(stderr, "the log holds %lld lines, not %d\n", static_cast<long long>(logged), replies + 1);
        return 1;
    }
    std::printf("program: rss after %d replies: %.1f MiB (%.1f MiB more)\n", replies, after, after - atConnect);
    std::printf("ratio: %.2f (after %d replies to the connect window; goal <= 1.25)\n", after / atConnect, replies);
    server.kill();
    server.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::string(argv[1]) == "--program")
        return ProgramMemory(1, argv, QString::fromLocal8Bit(argv[2]), std::stoi(argv[3]));

    QApplication app(argc, argv);
    std::vector<QString> lines;
    QTemporaryDir folder;
    const QString replyFile = folder.filePath(QStringLiteral("replies.txt"));
    int replies = 0;
    {
        const std::vector<std::string> journal = SimulatorLines();
        // The plain server's replies for the program's run, the closing one last.
        std::ofstream out(replyFile.toStdString(), std::ios::binary);
        std::string last;
        for (const std::string& line : journal) {
            lines.push_back(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
            if (!line.empty()) {
                out << line << "\r\n";
                last = line.substr(0, line.find('|'));
                ++replies;
            }
        }
        out << last << "\r\n";
    }
    size_t bytes = 0;
    for (const QString& line : lines)
        bytes += static_cast<size_t>(line.size());
    std::printf("%zu distinct lines, %.0f bytes each on average\n", lines.size(),
                static_cast<double>(bytes) / static_cast<double>(lines.size()));

    RawDataWindow log;
    QApplication::processEvents();
    malloc_trim(0); // the journal's memory goes back, so it is not counted as free room for the log
    const double none = ResidentMiB();
    std::printf("rss with an empty log: %.1f MiB\n", none);

    size_t fed = 0;
    QElapsedTimer feeding;
    feeding.start();
    for (const size_t target : {size_t{20000}, size_t{200000}}) {
        while (fed < target) {
            for (int i = 0; i < Batch && fed < target; ++i, ++fed)
                log.appendLine(lines[fed % lines.size()]);
            log.flushLog();
            QApplication::processEvents();
        }
        const double now = ResidentMiB();
        std::printf("rss after %zu log lines: %.1f MiB (%.1f MiB more than none, %.0f bytes a line)\n", target, now,
                    now - none, (now - none) * 1024 * 1024 / static_cast<double>(target));
        std::fflush(stdout);
    }
    std::printf("feeding %zu lines took %.2f s\n", fed, static_cast<double>(feeding.nsecsElapsed()) / 1e9);

    // At the end, where a running log is watched.
    log.show();
    auto* view = log.findChild<QAbstractScrollArea*>(QStringLiteral("logView"));
    if (!view)
        return 1;
    Wait(300);
    std::vector<double> paints;
    for (int i = 0; i < Paints; ++i) {
        QElapsedTimer paint;
        paint.start();
        view->viewport()->repaint();
        paints.push_back(static_cast<double>(paint.nsecsElapsed()) / 1e6);
    }
    std::printf("paint of the log view at %zu lines: %.3f ms (median of %d)\n", fed, Median(paints), Paints);
    // A page up each time: every line in sight is new to the view.
    std::vector<double> pages;
    QScrollBar* scroll = view->verticalScrollBar();
    for (int i = 0; i < Paints; ++i) {
        QElapsedTimer paint;
        paint.start();
        scroll->setValue(scroll->value() - scroll->pageStep());
        view->viewport()->repaint();
        pages.push_back(static_cast<double>(paint.nsecsElapsed()) / 1e6);
    }
    std::printf("page up and paint at %zu lines: %.3f ms (median of %d)\n", fed, Median(pages), Paints);
#if __has_include("ui/log/LogView.h")
    // Ctrl+F for a text that is nowhere: every line is read once.
    if (auto* logView = qobject_cast<LogView*>(view)) {
        QElapsedTimer finding;
        finding.start();
        const bool found = logView->find(QStringLiteral("no such text"), true);
        std::printf("finding nothing in %zu lines: %.0f ms%s\n", fed, static_cast<double>(finding.nsecsElapsed()) / 1e6,
                    found ? " (but found it)" : "");
    }
#endif
    std::fflush(stdout);

    QProcess program;
    program.setProgram(QCoreApplication::applicationFilePath());
    program.setArguments({QStringLiteral("--program"), replyFile, QString::number(replies)});
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    if (!program.waitForFinished(WaitMs * 2) || program.exitCode() != 0)
        return 1;
    return 0;
}
