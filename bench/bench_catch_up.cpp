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
// Usage: bench_catch_up [ROUNDS] [sim|fast|record|windows|broker|stall ...]
//        (3 rounds of each, every setting, by default)

#include <QFile>
#include <QDir>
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
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <arpa/inet.h>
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
};

struct ProgramOptions {
    bool raceDayWindows = false; // three board windows and the announcer open
    bool measureStall = false;   // a 0 ms timer notes the longest gap between its turns
    // When set, the race day is recorded there as well, as the program does
    // by default; the recording must hold every line once it is flushed.
    QString recordFolder;
    // When set, the race is published to a broker on this loopback port,
    // where nobody listens: the publisher keeps trying meanwhile.
    quint16 unreachableBroker = 0;
};

// The same exchanges as plainly as a client can do them: one blocking
// request, read to the LF, again while the reply is newer.
CatchUp RawCatchUp(quint16 port)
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
    result.lines.reserve(Replies + 1);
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

// The program's first poll, timed from the moment the connection opens (the
// session sends the first request from there) until the poll has ended and
// the raw data log shows every line.
CatchUp ProgramCatchUp(quint16 port, const std::vector<std::string>& expectedLines, ProgramOptions options = {})
{
    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    QElapsedTimer clock;
    // Connected before the session's own handler, so it runs first.
    QObject::connect(&client, &TimingClient::connected, [&clock] { clock.start(); });

    RawDataWindow viewData;
    QEventLoop loop;
    CatchUp result;
    ConnectWindowStandIn connectWindow([&] {
        viewData.flushLog();
        result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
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

int Run(int rounds, const std::vector<std::string>& settings)
{
    ServerProcess simulator(QStringLiteral(GLIDEPANE_TIMING_SIM),
                            {QStringLiteral("--preload"), QString::number(Replies), QStringLiteral("--listen"),
                             QStringLiteral("127.0.0.1:0")});
    std::printf("simulator on 127.0.0.1:%u, %d replies preloaded\n", simulator.Port(), Replies);

    // A first pass of the raw client, not counted: it warms the simulator up
    // and gives the replies every later pass must see again.
    const std::vector<std::string> reference = [&] {
        CatchUp raw = RawCatchUp(simulator.Port());
        if (raw.exchanges != Replies + 1)
            Fail("the raw client got " + std::to_string(raw.exchanges - 1) + " newer replies, not "
                 + std::to_string(Replies));
        return std::move(raw.lines);
    }();
    int64_t lastSequence = 0;
    const std::string& last = reference[Replies - 1];
    std::from_chars(last.data(), last.data() + last.size(), lastSequence);

    if (Wanted(settings, "sim"))
        CompareRates("sim", simulator.Port(), reference, lastSequence, rounds, {});

    // The fast server plays back exactly what the simulator answered.
    QTemporaryDir folder;
    const QString replyFile = folder.filePath(QStringLiteral("replies.txt"));
    {
        std::ofstream out(replyFile.toStdString(), std::ios::binary);
        for (const std::string& line : reference)
            out << line << "\r\n";
        if (!out)
            Fail("cannot write the replies for the fast server");
    }
    ServerProcess fast(QStringLiteral(GLIDEPANE_FAST_SERVER), {replyFile});
    std::printf("fast server on 127.0.0.1:%u\n", fast.Port());
    if (RawCatchUp(fast.Port()).lines != reference)
        Fail("the fast server's replies differ from the simulator's");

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings go to a private folder, never the user's.
    QTemporaryDir settingsFolder;
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glidepane"));
    int rounds = 3;
    std::vector<std::string> settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "sim" || arg == "fast" || arg == "record" || arg == "windows" || arg == "stall" ||
            arg == "broker") {
            settings.push_back(arg);
        } else if ((rounds = std::atoi(argv[i])) < 1) {
            std::fprintf(stderr, "usage: bench_catch_up [ROUNDS] [sim|fast|record|windows|broker|stall ...]\n");
            return 2;
        }
    }
    try {
        return Run(rounds, settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_catch_up: %s\n", e.what());
        return 1;
    }
}
