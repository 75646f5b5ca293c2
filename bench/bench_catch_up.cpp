// The first poll catching up a large race over loopback. The program's own
// client, race session (poll and processor), main window and raw data log,
// wired as the application wires them, are set against a
// minimal blocking-socket client doing the same exchanges, both served by one
// simulator process, in alternating rounds of the same run. The last line is
// "ratio: X.XX", the program's rate over the raw client's.
//
// Usage: bench_catch_up [ROUNDS]   (3 rounds of each by default)

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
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

#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/ConnectWindowLink.h"
#include "app/MainWindow.h"
#include "session/RaceSession.h"
#include "session/RaceDayRecorder.h"
#include "ui/RawDataWindow.h"
#include "session/TimingClient.h"
#include "stream/Reply.h"

#ifndef GLIDEPANE_TIMING_SIM
#error "GLIDEPANE_TIMING_SIM must name the simulator program"
#endif

namespace {

constexpr int Replies = 20000;
constexpr int StartWaitMs = 10000;
constexpr int PollWaitMs = 120000;

[[noreturn]] void Fail(const std::string& text)
{
    throw std::runtime_error(text);
}

// The simulator as its own process, preloaded; killed when this goes.
class Simulator {
public:
    Simulator()
    {
        process_.setProgram(QStringLiteral(GLIDEPANE_TIMING_SIM));
        process_.setArguments({QStringLiteral("--preload"), QString::number(Replies), QStringLiteral("--listen"),
                               QStringLiteral("127.0.0.1:0")});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(StartWaitMs))
            Fail("cannot start the simulator: " + process_.errorString().toStdString());
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine()) {
            if (waited.elapsed() > StartWaitMs || !process_.waitForReadyRead(StartWaitMs))
                Fail("the simulator printed no listening line");
        }
        const QString line = QString::fromLatin1(process_.readLine()).trimmed();
        const QString prefix = QStringLiteral("listening 127.0.0.1:");
        bool ok = false;
        port_ = line.startsWith(prefix) ? line.mid(prefix.size()).toUShort(&ok) : 0;
        if (!ok || port_ == 0)
            Fail("unexpected first line from the simulator: " + line.toStdString());
    }
    ~Simulator()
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
// With recordFolder, the race day is recorded there as well, as the program
// does by default; the recording must hold every line once it is flushed.
CatchUp ProgramCatchUp(quint16 port, const std::vector<std::string>& expectedLines, const QString& recordFolder = {})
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
    RaceDayRecorder recorder(recordFolder);
    if (!recordFolder.isEmpty()) {
        QDir(recordFolder).removeRecursively();
        recorder.setEnabled(true);
        QObject::connect(&session, &RaceSession::lineReceived, &recorder, &RaceDayRecorder::appendLine);
    }
    MainWindow form(boxes, session, settings);
    MainWindow::Partners partners;
    partners.rawDataWindow = &viewData;
    form.setPartners(partners);
    form.setTerminate([] {});
    const QCheckBox* logData = viewData.findChild<QCheckBox*>(QStringLiteral("logDataBox"));
    const QPlainTextEdit* logView = viewData.findChild<QPlainTextEdit*>(QStringLiteral("logView"));
    if (!logData || !logView)
        Fail("the raw data log has no log box or log view");
    if (!logData->isChecked())
        Fail("LogData starts unchecked");

    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.connectToHost();
    bool timedOut = false;
    QTimer::singleShot(PollWaitMs, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    if (timedOut)
        Fail("the program's first poll did not end in time");
    if (connectWindow.failure)
        Fail("the program's first poll failed: " + *connectWindow.failure);
    if (!boxes.shown.empty())
        Fail("the program showed a box: " + boxes.shown.front().text.toStdString());

    result.lastSequence = session.lastSequence();
    const QStringList logged = logView->toPlainText().split(QLatin1Char('\n'));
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
    if (!recordFolder.isEmpty()) {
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

int Run(int rounds)
{
    Simulator simulator;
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

    std::vector<double> programRates;
    std::vector<double> recordingRates;
    std::vector<double> rawRates;
    QTemporaryDir recordings;
    for (int round = 1; round <= rounds; ++round) {
        const CatchUp program = ProgramCatchUp(simulator.Port(), reference);
        if (program.lastSequence != lastSequence)
            Fail("LastSequence is " + std::to_string(program.lastSequence) + ", not " + std::to_string(lastSequence));
        programRates.push_back(program.exchanges / program.seconds);
        std::printf("round %d  program %6d replies in %7.3f s: %9.0f replies/s\n", round, program.exchanges,
                    program.seconds, programRates.back());

        const CatchUp recording = ProgramCatchUp(simulator.Port(), reference, recordings.filePath(QStringLiteral("day")));
        recordingRates.push_back(recording.exchanges / recording.seconds);
        std::printf("round %d  program %6d replies in %7.3f s: %9.0f replies/s, recording the day\n", round,
                    recording.exchanges, recording.seconds, recordingRates.back());

        const CatchUp raw = RawCatchUp(simulator.Port());
        if (raw.lines != reference)
            Fail("the raw client's replies differ between passes");
        rawRates.push_back(raw.exchanges / raw.seconds);
        std::printf("round %d  raw     %6d replies in %7.3f s: %9.0f replies/s\n", round, raw.exchanges,
                    raw.seconds, rawRates.back());
        std::fflush(stdout);
    }
    const double program = Median(programRates);
    const double raw = Median(rawRates);
    std::printf("median over %d rounds: program %.0f replies/s, raw %.0f replies/s\n", rounds, program, raw);
    const double recording = Median(recordingRates);
    std::printf("recording the day: program %.0f replies/s, %.2f of the rate without\n", recording,
                recording / program);
    std::printf("ratio: %.2f\n", program / raw);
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
    if (argc > 1) {
        rounds = std::atoi(argv[1]);
        if (rounds < 1) {
            std::fprintf(stderr, "usage: bench_catch_up [ROUNDS]\n");
            return 2;
        }
    }
    try {
        return Run(rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_catch_up: %s\n", e.what());
        return 1;
    }
}
