// The longest event-loop turn while a board window goes full screen on a
// 3840 x 2160 screen (the offscreen platform, given that screen) and shows a
// two-run race of 500 with every row filled, and what one whole paint of that
// board costs. A zero timer runs once per turn, so the longest gap between
// two of its runs is the longest turn of anything else.
//
// Usage: bench_board_stall [WIDTH HEIGHT]   (3840 2160 by default)

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "base/Text.h"
#include "race/Conversions.h"
#include "race/RaceDatabase.h"
#include "ui/BoardWindow.h"

namespace {

constexpr int Competitors = 500;
constexpr int WatchMs = 1500;
constexpr int Paints = 15;
volatile int PaintSink = 0; // keeps the paints from being dropped

void SetRun(TimeType& run, int64_t startMicro, int64_t ms)
{
    run.Status = 1;
    run.MicroStart = startMicro;
    run.MicroFinish = startMicro + ms * 1000;
}

// Everyone finished both runs; the course rows name bibs as the timing program does.
void FillRace(RaceState& state)
{
    state.ConnectedSoftware = u"QB";
    QBRaceType& race = state.RaceData();
    race.CurrentSex = 1;
    race.SexData[1].NonComp.Header.NumRuns = 2;
    for (int32_t id = 1; id <= Competitors; ++id) {
        QBCompetitorType& c = race.SexData[1].Competitors[FindOrAddCompetitor(race, 1, id)];
        c.Bib = DecimalText(id);
        c.Name = u"HALVORSEN-BRENNA, Eirik Magnus " + DecimalText(id);
        c.Team = u"Rocky Mountain Division";
        c.CompClass = u"J-1";
        c.ClubQuota = u"Aspen Valley Ski Club";
        SetRun(c.Time[1], 36'000'000'000 + id * 60'000'000LL, 50000 + (id * 7919) % 9000);
        SetRun(c.Time[2], 40'000'000'000 + id * 60'000'000LL, 51000 + (id * 104729) % 9000);
    }
    for (int line = 1; line <= 8; ++line) {
        const Text items = DecimalText(10 + line) + u",0:51.12 (12),0:52.40 (20),1:43.52 (15),";
        StoreTimingLine(state.TimingLines, line, items);
    }
    state.DNFBib = u"20";
}

// The offscreen platform with one screen of the given size.
bool UseScreen(const QTemporaryDir& folder, int width, int height)
{
    const QString path = folder.filePath(QStringLiteral("screens.json"));
    std::ofstream config(path.toStdString());
    config << "{\"screens\": [{\"name\": \"big\", \"x\": 0, \"y\": 0, \"width\": " << width
           << ", \"height\": " << height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    if (!config)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 3840;
    const int height = argc > 2 ? std::atoi(argv[2]) : 2160;
    QTemporaryDir folder;
    if (width < 100 || height < 100 || !UseScreen(folder, width, height)) {
        std::fprintf(stderr, "usage: bench_board_stall [WIDTH HEIGHT]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QSize screen = QApplication::primaryScreen()->size();
    std::printf("screen %d x %d\n", screen.width(), screen.height());

    RaceState state;
    FillRace(state);
    BoardWindow board(state, BoardWindow::Mode::Projector);
    board.setAttribute(Qt::WA_DeleteOnClose, false); // it lives on the stack here
    board.showRace(state);

    QElapsedTimer sinceTurn;
    qint64 longestTurnNs = 0;
    QTimer turnTimer;
    turnTimer.setInterval(0);
    QObject::connect(&turnTimer, &QTimer::timeout, [&] {
        if (sinceTurn.isValid())
            longestTurnNs = std::max(longestTurnNs, sinceTurn.nsecsElapsed());
        sinceTurn.start();
    });
    turnTimer.start();
    QTimer::singleShot(100, &board, [&] {
        board.showFullScreen();
        board.showRace(state);
    });
    QTimer::singleShot(WatchMs, &app, &QApplication::quit);
    QApplication::exec();
    turnTimer.stop();
    std::printf("board window %d x %d\n", board.width(), board.height());
    std::printf("stall: longest event-loop turn while the board goes full screen: %.1f ms\n",
                static_cast<double>(longestTurnNs) / 1e6);

    QTableWidget* grid = board.findChild<QTableWidget*>(QStringLiteral("boardGrid"));
    if (!grid)
        return 1;
    std::vector<double> paints;
    for (int i = 0; i < Paints; ++i) {
        QElapsedTimer clock;
        clock.start();
        PaintSink = grid->viewport()->grab().width();
        paints.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("one whole board paint: median %.1f ms over %d\n", Median(paints), Paints);
    return 0;
}
