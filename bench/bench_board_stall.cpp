// The longest event-loop turn while a board window goes full screen on a
// 3840 x 2160 screen (the offscreen platform, given that screen) and shows a
// two-run race of 500 with every row filled, and what one whole repaint of
// that board costs, with its texts' pixmaps kept and drawn anew. A zero
// timer runs once per turn, so the longest gap between two of its runs is
// the longest turn of anything else. For scale, the same for an empty
// window: what the platform takes for a backing store that size, painted
// whole in one turn, where a board paints its first frame in bands.
//
// Then the longest turn while the full-screen board follows a course change
// every 100 ms, and while the main window is maximised on that screen.
//
// Usage: bench_board_stall [WIDTH HEIGHT]   (3840 2160 by default; 3840 2880
//        puts the board's type past the size Qt keeps glyph images for)

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "EventLoopWatch.h"
#include "base/Text.h"
#include "race/Conversions.h"
#include "race/RaceDatabase.h"
#include "app/MainWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"
#include "ui/board/BoardCellDelegate.h"
#include "ui/board/BoardWindow.h"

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

void RunFor(int ms)
{
    QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
    QApplication::exec();
}

// Whole repaints of the grid into an image kept for them (so only the
// drawing is timed), in milliseconds; cold clears the board's text pixmaps
// before each, as a new size or font does.
std::vector<double> Repaints(QTableWidget& grid, bool cold)
{
    std::vector<double> times;
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    grid.viewport()->render(&image);
    auto* delegate = dynamic_cast<BoardCellDelegate*>(grid.itemDelegate());
    for (int i = 0; i < Paints; ++i) {
        if (cold && delegate)
            delegate->clearTexts();
        QElapsedTimer clock;
        clock.start();
        grid.viewport()->render(&image);
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    PaintSink = image.pixel(0, 0) != 0;
    return times;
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
    // The main window keeps its place in settings: a folder of its own.
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QSize screen = QApplication::primaryScreen()->size();
    std::printf("screen %d x %d\n", screen.width(), screen.height());

    // After start-up: a window of the program's size has been drawn, as the
    // main window has by the time a board goes full screen.
    QWidget started;
    started.resize(800, 450);
    started.show();
    RunFor(200);

    // What the platform itself takes to show an empty window that size.
    double emptyMs = 0;
    {
        QWidget empty;
        empty.setAutoFillBackground(true);
        TurnWatch watch;
        QTimer::singleShot(100, &empty, [&] { empty.showFullScreen(); });
        RunFor(600);
        emptyMs = watch.longestMs();
    }

    Settings boardSettings;
    TimingClient boardClient;
    RaceSession boardSession(boardClient, boardSettings.auditKey());
    RaceViews views(boardSession, boardSettings);
    RaceState& state = boardSession.state();
    FillRace(state);
    // What a course message does: the views rebuild the board and every board shows it.
    const auto showRace = [&] {
        emit boardSession.courseChanged();
        views.flush();
    };
    BoardWindow board(views, BoardWindow::Mode::Projector);
    board.setAttribute(Qt::WA_DeleteOnClose, false); // it lives on the stack here
    showRace();
    double stallMs = 0;
    {
        TurnWatch watch;
        QTimer::singleShot(100, &board, [&] {
            board.showFullScreen();
            showRace();
        });
        RunFor(WatchMs);
        stallMs = watch.longestMs();
    }
    // Then live: a new racer on course every 100 ms, the board rebuilt each time.
    double liveMs = 0;
    {
        TurnWatch watch;
        QTimer ticks;
        int racer = 0;
        QObject::connect(&ticks, &QTimer::timeout, &board, [&] {
            ++racer;
            StoreTimingLine(state.TimingLines, 3, DecimalText(100 + racer) + u",12." + DecimalText(10 + racer) + u",,,");
            showRace();
        });
        ticks.start(100);
        RunFor(WatchMs);
        liveMs = watch.longestMs();
    }
    std::printf("board window %d x %d\n", board.width(), board.height());
    std::printf("stall: longest event-loop turn while the board goes full screen: %.1f ms\n", stallMs);
    std::printf("  (an empty window going full screen on this platform: %.1f ms)\n", emptyMs);
    std::printf("stall: longest event-loop turn with the board full screen, a course change every 100 ms: %.1f ms\n",
                liveMs);

    // The main window maximised on that screen, as an official might at the finish.
    double mainMs = 0;
    {
        RecordingMessageBoxes boxes;
        Settings settings;
        TimingClient client;
        RaceSession session(client, settings.auditKey());
        RaceViews mainViews(session, settings);
        MainWindow main(boxes, mainViews);
        main.show();
        RunFor(300);
        TurnWatch watch;
        QTimer::singleShot(100, &main, [&] { main.showMaximized(); });
        RunFor(WatchMs);
        mainMs = watch.longestMs();
    }
    std::printf("stall: longest event-loop turn while the main window is maximised: %.1f ms\n", mainMs);

    QTableWidget* grid = board.findChild<QTableWidget*>(QStringLiteral("boardGrid"));
    if (!grid)
        return 1;
    // Qt keeps glyph images up to 64 px (QT_MAX_CACHED_GLYPH_SIZE); past that it fills outlines.
    std::printf("board type %d px, rows %d px\n", QFontInfo(grid->font()).pixelSize(), grid->rowHeight(19));
    std::printf("one whole board repaint: median %.2f ms over %d\n", Median(Repaints(*grid, false)), Paints);
    std::printf("one whole board repaint, texts drawn anew: median %.2f ms over %d\n",
                Median(Repaints(*grid, true)), Paints);
    return 0;
}
