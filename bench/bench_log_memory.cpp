// What the raw data log costs in memory: the process's resident size with
// the log window made and empty, after 20,000 and after 200,000 reply lines.
// The lines are the simulator's replies (a preloaded race, played again and
// again), fed through the window's public slot in batches of 700 with a
// flush after each, as a catch-up hands them over.
//
// Usage: bench_log_memory   (prints "rss ..." lines in MiB)

#include <QApplication>
#include <QString>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>

#include "Journal.h"
#include "SimRace.h"
#include "ui/RawDataWindow.h"

namespace {

constexpr size_t DistinctLines = 20000;
constexpr int Batch = 700;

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

std::vector<QString> SimulatorLines()
{
    Journal journal(Journal::Mode::EveryMessage);
    PreloadJournal(journal, DistinctLines, SimRaceOptions{}); // as bench_catch_up serves them
    std::vector<QString> lines;
    lines.reserve(DistinctLines);
    for (int64_t after = 0; const std::string* line = journal.LineAfter(after);) {
        lines.push_back(QString::fromLatin1(line->data(), static_cast<qsizetype>(line->size())));
        after = line->empty() ? after + 1 : std::stoll(*line);
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::vector<QString> lines = SimulatorLines();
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
    return 0;
}
