// The first poll catching up a large race over loopback. The program's own
// client, race session (poll and processor), main window and raw data log,
// wired as the application wires them, with the log on, are set against a
// minimal blocking-socket client doing the same exchanges with the same
// server, in alternating rounds of the same run. Three settings, each ending
// in a line "ratio: X.XX ..." (the program's rate over the raw client's):
//   sim      served by the simulator process;
//   fast     served by a plain threadless server preloaded with the same
//            replies, so the program is the slower side;
//   windows  the fast server, with three board windows and the announcer open;
//   broker   the fast server, publishing to a broker that cannot be reached.
// Then "stall": the longest event-loop turn during a catch-up from the fast
// server, without and with those windows.
//
// "windows-xcb" runs on its own, on an X server: the offscreen platform
// paints into memory nobody shows, so it can hide what showing the windows
// costs. It starts its own Xvfb (one 1920 x 1080 screen) when no DISPLAY is
// set or --xvfb is given, and catches up 50,000 replies (or N) from the fast
// server in alternating rounds without any window and with a full-screen
// board, two 960 x 540 board windows and the announcer shown, exposed and
// painted. It prints each round's time, CPU time and frames, the medians
// and "ratio: X.XX (windows-xcb ...)", the time with the windows over without.
//
// Usage: bench_catch_up [ROUNDS] [sim|fast|record|windows|broker|stall ...]
//        (3 rounds of each, every setting, by default)
//        bench_catch_up [ROUNDS] windows-xcb [--xvfb] [--replies N]
//        (5 rounds of 50,000 replies by default)

#include <QFile>
#include <QDir>
#include <QScreen>
#include <QWindow>
#include <QDate>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "publishing/BrokerPublishing.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/RaceDayRecorder.h"
#include "session/ConnectWindowLink.h"
#include "app/MainWindow.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "ui/log/LogView.h"
#include "ui/log/RawDataWindow.h"
#include "session/TimingClient.h"
#include "stream/Reply.h"

#if !defined(GLIDEPANE_TIMING_SIM) || !defined(GLIDEPANE_FAST_SERVER)
#error "GLIDEPANE_TIMING_SIM and GLIDEPANE_FAST_SERVER must name the two servers"
#endif

namespace {

constexpr int Replies = 20000;
// Painting grows with the catch-up's length, not the race's; long enough
// that the first paints and the last rebuild are a small part of it.
constexpr int ScreenReplies = 50000;
constexpr int StartWaitMs = 10000;
constexpr int PollWaitMs = 120000;

[[noreturn]] void Fail(const std::string& text)
{
    throw std::runtime_error(text);
}

// A server as its own process; killed when this goes. Its first line on
// standard output says where it listens.
class ServerProcess {
public:
    ServerProcess(const QString& program, const QStringList& arguments)
    {
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(StartWaitMs))
            Fail("cannot start " + program.toStdString() + ": " + process_.errorString().toStdString());
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine()) {
            if (waited.elapsed() > StartWaitMs || !process_.waitForReadyRead(StartWaitMs))
                Fail(program.toStdString() + " printed no listening line");
        }
        const QString line = QString::fromLatin1(process_.readLine()).trimmed();
        const QString prefix = QStringLiteral("listening 127.0.0.1:");
        bool ok = false;
        port_ = line.startsWith(prefix) ? line.mid(prefix.size()).toUShort(&ok) : 0;
        if (!ok || port_ == 0)
            Fail("unexpected first line from " + program.toStdString() + ": " + line.toStdString());
    }
    ~ServerProcess()
    {
        process_.kill();
        process_.waitForFinished(StartWaitMs);
    }
    quint16 Port() const { return port_; }

private:
    QProcess process_;
    quint16 port_ = 0;
};

struct CatchUp {
    double seconds = 0;
    int exchanges = 0;            // requests answered, the closing one included
    int64_t lastSequence = 0;
    std::vector<std::string> lines; // raw client only: every reply, CR LF dropped
    double longestTurnMs = 0;       // program only, when measured
    std::string frames;             // program only, with windows on screen: how often each repainted
    double cpuSeconds = 0;          // program only: this process's CPU time, every thread
    double xServerCpuSeconds = 0;   // program only, on an X server of our own: its CPU time meanwhile
};

// Beside the time it takes, what it costs: on a loaded machine a catch-up's
// length is mostly how soon each side is woken, and on a real display the X
// server does part of the painting.
pid_t OwnXServerPid = -1;

double ProcessCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double XServerCpuSeconds()
{
    if (OwnXServerPid <= 0)
        return 0;
    std::ifstream in("/proc/" + std::to_string(OwnXServerPid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The fields after the command, which is in parentheses and may hold spaces.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) // utime, stime
            ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct ProgramOptions {
    bool raceDayWindows = false; // three board windows and the announcer open
    bool measureStall = false;   // a 0 ms timer notes the longest gap between its turns
    // When set, the race day is recorded there as well, as the program does
    // by default; the recording must hold every line once it is flushed.
    QString recordFolder;
    // When set, the race is published to a broker on this loopback port,
    // where nobody listens: the publisher keeps trying meanwhile.
    quint16 unreachableBroker = 0;
    // A full-screen board, two 960 x 540 board windows and the announcer,
    // each exposed and painted before the catch-up starts. On a real display.
    bool screenWindows = false;
};

// The same exchanges as plainly as a client can do them: one blocking
// request, read to the LF, again while the reply is newer.
CatchUp RawCatchUp(quint16 port, int replies = Replies)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        Fail("socket failed");
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        Fail("raw client cannot connect");
    }

    CatchUp result;
    result.lines.reserve(static_cast<size_t>(replies) + 1);
    std::string buffer;
    size_t start = 0;
    char chunk[65536];
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const std::string request = RequestLine(result.lastSequence);
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                ::close(fd);
                Fail("raw client send failed");
            }
            sent += static_cast<size_t>(n);
        }
        size_t lf;
        while ((lf = buffer.find('\n', start)) == std::string::npos) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                ::close(fd);
                Fail("raw client: connection ended");
            }
            buffer.append(chunk, static_cast<size_t>(n));
        }
        std::string line = buffer.substr(start, lf - start);
        start = lf + 1;
        if (start == buffer.size()) {
            buffer.clear();
            start = 0;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ++result.exchanges;
        int64_t sequence = 0;
        std::from_chars(line.data(), line.data() + line.size(), sequence);
        result.lines.push_back(std::move(line));
        if (sequence <= result.lastSequence)
            break;
        result.lastSequence = sequence;
    }
    result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    ::close(fd);
    return result;
}

// Stands in for the connect window. The session hides it at the end of its
// first poll, which is where the catch-up is over.
class ConnectWindowStandIn : public ConnectWindowLink {
public:
    explicit ConnectWindowStandIn(std::function<void()> pollEnded) : pollEnded_(std::move(pollEnded)) {}
    QString addressText() const override { return QStringLiteral("127.0.0.1"); }
    void setStatusText(const QString&) override {}
    void hideConnectWindow() override { pollEnded_(); }
    void showConnectError(std::exception_ptr error) override
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        pollEnded_();
    }
    std::optional<std::string> failure;

private:
    std::function<void()> pollEnded_;
};

// How often a window repainted: a repaint sends a paint event to each part
// it covers, so a frame is counted at the first paint after each update
// request the window gets.
class FrameCounter : public QObject {
public:
    explicit FrameCounter(QWidget& window) : window_(window)
    {
        window.installEventFilter(this);
        for (QWidget* part : window.findChildren<QWidget*>())
            part->installEventFilter(this);
    }
    QWidget& window() const { return window_; }
    bool exposed() const { return window_.windowHandle() && window_.windowHandle()->isExposed(); }
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == &window_) {
            inFrame_ = false;
        } else if (event->type() == QEvent::Paint && !inFrame_) {
            inFrame_ = true;
            ++frames;
        }
        return false;
    }

private:
    QWidget& window_;
    bool inFrame_ = false;
};

// The race-day windows open now, found by name: a board or the announcer
// open before a round would make its figures a mix of both settings.
std::vector<QWidget*> OpenRaceDayWindows()
{
    std::vector<QWidget*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()
            && (window->objectName() == QStringLiteral("boardWindow")
                || window->objectName() == QStringLiteral("announcerWindow")))
            open.push_back(window);
    return open;
}

void RunEventsUntil(const std::function<bool()>& done, int timeoutMs, const char* what)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    bool timedOut = false;
    QTimer::singleShot(timeoutMs, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    check.start();
    loop.exec();
    if (timedOut && !done())
        Fail(std::string("gave up waiting for ") + what);
}

// As an official lays them out on one screen: the board full screen at the
// bottom, two smaller boards over its lower half and the announcer on top,
// every one partly in sight (one wholly covered would be told it is not
// exposed and paint nothing).
std::vector<std::unique_ptr<FrameCounter>> ShowScreenWindows(MainWindow& form)
{
    for (const char* name :
         {"fullScreenBoardAction", "newBoardWindowAction", "newBoardWindowAction", "announcerViewAction"}) {
        QAction* action = form.findChild<QAction*>(QString::fromLatin1(name));
        if (!action)
            Fail(std::string("the main window has no ") + name);
        action->trigger();
    }
    QWidget* fullScreen = nullptr;
    std::vector<QWidget*> boards;
    QWidget* announcer = nullptr;
    for (QWidget* window : OpenRaceDayWindows()) {
        if (window->objectName() == QStringLiteral("announcerWindow"))
            announcer = window;
        else if (window->isFullScreen() && !fullScreen)
            fullScreen = window;
        else
            boards.push_back(window);
    }
    if (!fullScreen || boards.size() != 2 || !announcer)
        Fail("expected a full-screen board, two board windows and the announcer on screen");
    const QRect screen = fullScreen->screen()->geometry();
    if (fullScreen->geometry() != screen)
        fullScreen->setGeometry(screen);
    boards[0]->setGeometry(screen.left(), screen.top() + screen.height() / 2, 960, 540);
    boards[1]->setGeometry(screen.left() + screen.width() / 2, screen.top() + screen.height() / 2, 960, 540);
    announcer->move(screen.right() + 1 - announcer->width(), screen.top());
    fullScreen->lower();
    for (QWidget* window : {boards[0], boards[1], announcer})
        window->raise();

    std::vector<std::unique_ptr<FrameCounter>> counters;
    for (QWidget* window : {fullScreen, boards[0], boards[1], announcer})
        counters.push_back(std::make_unique<FrameCounter>(*window));
    RunEventsUntil(
        [&] {
            return std::all_of(counters.begin(), counters.end(),
                               [](const auto& counter) { return counter->exposed() && counter->frames > 0; });
        },
        StartWaitMs, "the windows to be exposed and painted");
    // A window this size paints its first frame in bands over several turns;
    // those belong to opening it, not to the catch-up.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    for (const auto& counter : counters)
        counter->frames = 0;
    return counters;
}

std::string FrameReport(const std::vector<std::unique_ptr<FrameCounter>>& counters)
{
    std::string report;
    for (const auto& counter : counters) {
        const QWidget& window = counter->window();
        report += (report.empty() ? "" : ", ") + window.objectName().toStdString() + " "
                  + std::to_string(window.width()) + "x" + std::to_string(window.height())
                  + ": " + std::to_string(counter->frames) + " frames"
                  + (counter->exposed() ? "" : " (no longer exposed)");
    }
    return report;
}

// The program's first poll, timed from the moment the connection opens (the
// session sends the first request from there) until the poll has ended and
// the raw data log shows every line.
CatchUp ProgramCatchUp(quint16 port, const std::vector<std::string>& expectedLines, ProgramOptions options = {})
{
    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    QElapsedTimer clock;
    double cpuAtStart = 0;
    double xServerCpuAtStart = 0;
    // Connected before the session's own handler, so it runs first.
    QObject::connect(&client, &TimingClient::connected, [&] {
        clock.start();
        cpuAtStart = ProcessCpuSeconds();
        xServerCpuAtStart = XServerCpuSeconds();
    });

    RawDataWindow viewData;
    QEventLoop loop;
    CatchUp result;
    ConnectWindowStandIn connectWindow([&] {
        viewData.flushLog();
        result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        result.cpuSeconds = ProcessCpuSeconds() - cpuAtStart;
        result.xServerCpuSeconds = XServerCpuSeconds() - xServerCpuAtStart;
        loop.quit();
    });
    // The connect window's own job when the connection cannot be made.
    QObject::connect(&client, &TimingClient::connectFailed, [&](std::exception_ptr error) {
        connectWindow.showConnectError(error);
    });
    RaceSession session(client, settings.auditKey());
    session.setConnectWindow(&connectWindow);
    QObject::connect(&session, &RaceSession::lineReceived, &viewData, &RawDataWindow::appendLine);
    RaceDayRecorder recorder(options.recordFolder);
    if (!options.recordFolder.isEmpty()) {
        QDir(options.recordFolder).removeRecursively();
        recorder.setEnabled(true);
        QObject::connect(&session, &RaceSession::lineReceived, &recorder, &RaceDayRecorder::appendLine);
    }
    RaceViews views(session, settings);
    PublishThrottle throttle(views);
    BrokerPublishing brokerPublishing(throttle);
    if (options.unreachableBroker) {
        BrokerAddress address;
        address.Host = "127.0.0.1";
        address.Port = options.unreachableBroker;
        address.Tls = false;
        address.Prefix = "bench/catch-up";
        brokerPublishing.start(address);
    }
    MainWindow form(boxes, views);
    MainWindow::Partners partners;
    partners.rawDataWindow = &viewData;
    form.setPartners(partners);
    form.setTerminate([] {});
    const QCheckBox* logData = viewData.findChild<QCheckBox*>(QStringLiteral("logDataBox"));
    const LogView* logView = viewData.findChild<LogView*>(QStringLiteral("logView"));
    if (!logData || !logView)
        Fail("the raw data log has no log box or log view");
    if (!logData->isChecked())
        Fail("LogData starts unchecked");
    if (!OpenRaceDayWindows().empty())
        Fail("a board or the announcer from an earlier round is still open");
    std::vector<std::unique_ptr<FrameCounter>> screenWindows;
    if (options.screenWindows)
        screenWindows = ShowScreenWindows(form);
    if (options.raceDayWindows) {
        // Through the menu, as an official opens them.
        for (const char* name : {"newBoardWindowAction", "newBoardWindowAction", "newBoardWindowAction",
                                 "announcerViewAction"}) {
            QAction* action = form.findChild<QAction*>(QString::fromLatin1(name));
            if (!action)
                Fail(std::string("the main window has no ") + name);
            action->trigger();
        }
    }

    // A zero timer runs once per event-loop turn, so the longest gap between
    // two of its runs is the longest turn of anything else.
    QTimer turnTimer;
    QElapsedTimer sinceTurn;
    qint64 longestTurnNs = 0;
    if (options.measureStall) {
        turnTimer.setInterval(0);
        QObject::connect(&turnTimer, &QTimer::timeout, [&] {
            if (sinceTurn.isValid())
                longestTurnNs = std::max(longestTurnNs, sinceTurn.nsecsElapsed());
            sinceTurn.start();
        });
        turnTimer.start();
    }

    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.connectToHost();
    bool timedOut = false;
    QTimer::singleShot(PollWaitMs, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    turnTimer.stop();
    result.longestTurnMs = static_cast<double>(longestTurnNs) / 1e6;
    result.frames = FrameReport(screenWindows);
    if (timedOut)
        Fail("the program's first poll did not end in time");
    if (connectWindow.failure)
        Fail("the program's first poll failed: " + *connectWindow.failure);
    if (!boxes.shown.empty())
        Fail("the program showed a box: " + boxes.shown.front().text.toStdString());

    result.lastSequence = session.lastSequence();
    QStringList logged;
    for (qsizetype i = 0; i < logView->lineCount(); ++i)
        logged.append(logView->lineText(i));
    result.exchanges = static_cast<int>(logged.size()) - 1; // "connected" comes first
    if (logged.size() != static_cast<qsizetype>(expectedLines.size()) + 1
        || logged.front() != QStringLiteral("connected"))
        Fail("the log holds " + std::to_string(logged.size()) + " lines, not \"connected\" and "
             + std::to_string(expectedLines.size()) + " replies");
    for (size_t i = 0; i < expectedLines.size(); ++i) {
        const QString& got = logged.at(static_cast<qsizetype>(i) + 1);
        if (got != QString::fromLatin1(expectedLines[i].data(), static_cast<qsizetype>(expectedLines[i].size())))
            Fail("log line " + std::to_string(i + 2) + " differs from reply " + std::to_string(i + 1) + ": "
                 + got.left(80).toStdString());
    }
    client.disconnectFromHost();
    if (!options.recordFolder.isEmpty()) {
        recorder.finishWrites();
        QFile recording(recorder.logPath(QDate::currentDate()));
        if (!recording.open(QIODevice::ReadOnly) || recording.readAll().count('\n') < result.exchanges + 1)
            Fail("the recording does not hold every line");
    }
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program and the raw client in turn against one server; prints the
// rates and the ratio line.
void CompareRates(const char* setting, quint16 port, const std::vector<std::string>& reference,
                  int64_t lastSequence, int rounds, ProgramOptions options)
{
    std::vector<double> programRates;
    std::vector<double> rawRates;
    for (int round = 1; round <= rounds; ++round) {
        const CatchUp program = ProgramCatchUp(port, reference, options);
        if (program.lastSequence != lastSequence)
            Fail("LastSequence is " + std::to_string(program.lastSequence) + ", not " + std::to_string(lastSequence));
        programRates.push_back(program.exchanges / program.seconds);
        std::printf("%-8s round %d  program %6d replies in %7.3f s: %9.0f replies/s\n", setting, round,
                    program.exchanges, program.seconds, programRates.back());

        const CatchUp raw = RawCatchUp(port);
        if (raw.lines != reference)
            Fail("the raw client's replies differ between passes");
        rawRates.push_back(raw.exchanges / raw.seconds);
        std::printf("%-8s round %d  raw     %6d replies in %7.3f s: %9.0f replies/s\n", setting, round,
                    raw.exchanges, raw.seconds, rawRates.back());
        std::fflush(stdout);
    }
    const double program = Median(programRates);
    const double raw = Median(rawRates);
    std::printf("%-8s median over %d rounds: program %.0f replies/s, raw %.0f replies/s\n", setting, rounds,
                program, raw);
    std::printf("ratio: %.2f  (%s)\n", program / raw, setting);
    std::fflush(stdout);
}

bool Wanted(const std::vector<std::string>& settings, const char* setting)
{
    return settings.empty() || std::find(settings.begin(), settings.end(), setting) != settings.end();
}

std::unique_ptr<ServerProcess> StartSimulator(int replies)
{
    auto simulator = std::make_unique<ServerProcess>(
        QStringLiteral(GLIDEPANE_TIMING_SIM), QStringList{QStringLiteral("--preload"), QString::number(replies),
                                                          QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    std::printf("simulator on 127.0.0.1:%u, %d replies preloaded\n", simulator->Port(), replies);
    return simulator;
}

// A first pass of the raw client, not counted: it warms the simulator up
// and gives the replies every later pass must see again.
std::vector<std::string> ReferenceReplies(quint16 simulatorPort, int replies)
{
    CatchUp raw = RawCatchUp(simulatorPort, replies);
    if (raw.exchanges != replies + 1)
        Fail("the raw client got " + std::to_string(raw.exchanges - 1) + " newer replies, not "
             + std::to_string(replies));
    return std::move(raw.lines);
}

int64_t LastSequence(const std::vector<std::string>& reference)
{
    int64_t lastSequence = 0;
    const std::string& last = reference[reference.size() - 2]; // the closing reply is last
    std::from_chars(last.data(), last.data() + last.size(), lastSequence);
    return lastSequence;
}

// The fast server plays back exactly what the simulator answered.
std::unique_ptr<ServerProcess> StartFastServer(const QTemporaryDir& folder, const std::vector<std::string>& reference)
{
    const QString replyFile = folder.filePath(QStringLiteral("replies.txt"));
    {
        std::ofstream out(replyFile.toStdString(), std::ios::binary);
        for (const std::string& line : reference)
            out << line << "\r\n";
        if (!out)
            Fail("cannot write the replies for the fast server");
    }
    auto fast = std::make_unique<ServerProcess>(QStringLiteral(GLIDEPANE_FAST_SERVER), QStringList{replyFile});
    std::printf("fast server on 127.0.0.1:%u\n", fast->Port());
    if (RawCatchUp(fast->Port(), static_cast<int>(reference.size()) - 1).lines != reference)
        Fail("the fast server's replies differ from the simulator's");
    return fast;
}

int Run(int rounds, const std::vector<std::string>& settings)
{
    const std::unique_ptr<ServerProcess> simulator = StartSimulator(Replies);
    const std::vector<std::string> reference = ReferenceReplies(simulator->Port(), Replies);
    const int64_t lastSequence = LastSequence(reference);

    if (Wanted(settings, "sim"))
        CompareRates("sim", simulator->Port(), reference, lastSequence, rounds, {});

    QTemporaryDir folder;
    const std::unique_ptr<ServerProcess> fastServer = StartFastServer(folder, reference);
    const ServerProcess& fast = *fastServer;

    if (Wanted(settings, "fast"))
        CompareRates("fast", fast.Port(), reference, lastSequence, rounds, {});
    // Recording the race day, as the program does by default, beside "fast".
    QTemporaryDir recordings;
    if (Wanted(settings, "record"))
        CompareRates("record", fast.Port(), reference, lastSequence, rounds,
                     {.raceDayWindows = false,
                      .measureStall = false,
                      .recordFolder = recordings.filePath(QStringLiteral("day"))});
    if (Wanted(settings, "windows"))
        CompareRates("windows", fast.Port(), reference, lastSequence, rounds,
                     {.raceDayWindows = true, .measureStall = false, .recordFolder = {}});
    if (Wanted(settings, "broker")) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 nobody = probe.serverPort();
        probe.close();
        CompareRates("broker", fast.Port(), reference, lastSequence, rounds,
                     {.raceDayWindows = false, .measureStall = false, .recordFolder = {}, .unreachableBroker = nobody});
    }
    if (Wanted(settings, "stall")) {
        for (const bool windows : {false, true}) {
            const CatchUp program = ProgramCatchUp(fast.Port(), reference,
                                                   {.raceDayWindows = windows, .measureStall = true, .recordFolder = {}});
            std::printf("stall: longest event-loop turn during a catch-up%s: %.1f ms\n",
                        windows ? " with three board windows and the announcer" : "", program.longestTurnMs);
        }
    }
    return 0;
}

// Without and with the windows on screen in turn, the same race each time.
int RunOnScreen(int rounds, int replies)
{
    std::vector<std::string> reference;
    {
        const std::unique_ptr<ServerProcess> simulator = StartSimulator(replies);
        reference = ReferenceReplies(simulator->Port(), replies);
    }
    const int64_t lastSequence = LastSequence(reference);
    QTemporaryDir folder;
    const std::unique_ptr<ServerProcess> fast = StartFastServer(folder, reference);
    const char* setting = "windows-xcb";

    std::vector<double> seconds[2];
    std::vector<double> cpu[2];
    std::vector<double> xServerCpu[2];
    for (int round = 1; round <= rounds; ++round) {
        for (const bool shown : {false, true}) {
            const CatchUp program = ProgramCatchUp(fast->Port(), reference,
                                                   {.raceDayWindows = false,
                                                    .measureStall = false,
                                                    .recordFolder = {},
                                                    .unreachableBroker = 0,
                                                    .screenWindows = shown});
            if (program.lastSequence != lastSequence)
                Fail("LastSequence is " + std::to_string(program.lastSequence) + ", not "
                     + std::to_string(lastSequence));
            seconds[shown].push_back(program.seconds);
            cpu[shown].push_back(program.cpuSeconds);
            xServerCpu[shown].push_back(program.xServerCpuSeconds);
            std::printf("%s round %d  %-12s %6d replies in %7.3f s: %6.0f replies/s, CPU %.3f s, "
                        "X server CPU %.2f s\n",
                        setting, round, shown ? "with windows" : "no windows", program.exchanges, program.seconds,
                        program.exchanges / program.seconds, program.cpuSeconds, program.xServerCpuSeconds);
            if (shown)
                std::printf("%s round %d  painted: %s\n", setting, round, program.frames.c_str());
            std::fflush(stdout);
        }
    }
    const double bare = Median(seconds[0]);
    const double shown = Median(seconds[1]);
    std::printf("%s median over %d rounds of %d replies: no windows %.3f s, with windows %.3f s\n", setting,
                rounds, replies, bare, shown);
    std::printf("%s median CPU: no windows %.3f s, with windows %.3f s (%.2f); X server %.2f s, %.2f s%s\n",
                setting, Median(cpu[0]), Median(cpu[1]), Median(cpu[1]) / Median(cpu[0]), Median(xServerCpu[0]),
                Median(xServerCpu[1]), OwnXServerPid > 0 ? "" : " (not ours, not read)");
    std::printf("ratio: %.2f  (%s, with windows over without)\n", shown / bare, setting);
    std::fflush(stdout);
    return 0;
}

// An X server of our own for the windows, on a display it picks itself
// (-displayfd), so it never takes one another run is using. Stopped when
// this goes, and by the kernel should this process die first.
class OwnXServer {
public:
    OwnXServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            Fail("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0)
            Fail("fork failed");
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            // Its start-up warnings (keymap, fonts) say nothing about the figures.
            const int quiet = ::open("/dev/null", O_RDWR);
            ::dup2(quiet, STDIN_FILENO);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        bool silent = false; // neither a number nor an end in time
        while (number.empty() || number.back() != '\n') {
            if (::poll(&ready, 1, StartWaitMs) <= 0) {
                silent = true;
                break;
            }
            if (::read(fds[0], &c, 1) != 1)
                break;
            number += c;
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
        if (number.empty()) {
            // The pipe ends when the child does, so only a silent one is still there.
            if (silent)
                ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                Fail("no Xvfb to run (scripts/setup installs it)");
            Fail("Xvfb named no display; run \"Xvfb -displayfd 1 -screen 0 1920x1080x24\" to see why");
        }
        display_ = ":" + number;
        OwnXServerPid = pid_;
    }
    ~OwnXServer()
    {
        if (pid_ > 0) {
            OwnXServerPid = -1;
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace

int main(int argc, char** argv)
{
    int rounds = 0;
    std::vector<std::string> settings;
    bool onScreen = false;
    bool ownXServer = false;
    int screenReplies = ScreenReplies;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "sim" || arg == "fast" || arg == "record" || arg == "windows" || arg == "stall" ||
            arg == "broker") {
            settings.push_back(arg);
        } else if (arg == "windows-xcb") {
            onScreen = true;
        } else if (arg == "--xvfb") {
            ownXServer = true;
        } else if (arg == "--replies" && i + 1 < argc) {
            screenReplies = std::atoi(argv[++i]);
            usage = usage || screenReplies < 1;
        } else if ((rounds = std::atoi(argv[i])) < 1) {
            usage = true;
        }
    }
    // The whole process has one platform, and the others are measured offscreen.
    if (usage || (onScreen && !settings.empty()) || ((ownXServer || screenReplies != ScreenReplies) && !onScreen)) {
        std::fprintf(stderr, "usage: bench_catch_up [ROUNDS] [sim|fast|record|windows|broker|stall ...]\n"
                             "       bench_catch_up [ROUNDS] windows-xcb [--xvfb] [--replies N]\n");
        return 2;
    }

    // A catch-up on screen takes seconds, and the machine's load swings it more than that.
    if (rounds == 0)
        rounds = onScreen ? 5 : 3;
    try {
        std::optional<OwnXServer> xServer;
        if (onScreen) {
            if (ownXServer || qEnvironmentVariableIsEmpty("DISPLAY")) {
                xServer.emplace();
                qputenv("DISPLAY", QByteArray::fromStdString(xServer->display()));
            }
            qputenv("QT_QPA_PLATFORM", "xcb");
        } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // Settings go to a private folder, never the user's.
        QTemporaryDir settingsFolder;
        qputenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());

        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Glidepane"));
        if (!onScreen)
            return Run(rounds, settings);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        std::printf("X server %s (%s), platform %s, screen %dx%d\n", qgetenv("DISPLAY").constData(),
                    xServer ? "own Xvfb" : "given", qPrintable(QGuiApplication::platformName()), screen.width(),
                    screen.height());
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            Fail("not on the xcb platform");
        return RunOnScreen(rounds, screenReplies);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_catch_up: %s\n", e.what());
        return 1;
    }
}
