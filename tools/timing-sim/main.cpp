// glidepane-timing-sim: plays a timing program on a TCP port, for demos,
// rehearsals and tests. See --help.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "Journal.h"
#include "LogReplay.h"
#include "SimRace.h"
#include "TimingSimServer.h"

namespace {

// Code 2 stands for bad options or an unreadable replay file, 1 for a failed listen. Because it
// never returns, the parsing helpers below can use their values after the check without another
// branch.
[[noreturn]] void Fail(const QString& text, int code = 2)
{
    std::fprintf(stderr, "glidepane-timing-sim: %s\n", text.toLocal8Bit().constData());
    std::exit(code);
}

// Both bounds are inclusive. Text that is empty, not a number or too large for 64 bits clears ok
// and ends the program. An option left out is read through its declared default, so callers need
// isSet first only where there is none.
int64_t WholeNumber(const QCommandLineParser& parser, const QString& name, int64_t low, int64_t high)
{
    bool ok = false;
    const qlonglong value = parser.value(name).toLongLong(&ok);
    if (!ok || value < low || value > high)
        Fail(QStringLiteral("--%1 needs a whole number from %2 to %3").arg(name).arg(low).arg(high));
    return value;
}

double PositiveNumber(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !(value > 0) || !std::isfinite(value))
        Fail(QStringLiteral("--%1 needs a number above 0").arg(name));
    return value;
}

// ADDR:PORT, with [ ] around an IPv6 address.
std::pair<QHostAddress, quint16> ListenAddress(const QString& text)
{
    // The last colon separates the port because an IPv6 address contains colons itself:
    // "[::1]:7511" splits into "[::1]" and 7511, and the brackets are then cut off. Without a
    // colon, or with nothing before it, ok stays false and the text is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    QString host = colon > 0 ? text.left(colon) : QString();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = colon > 0 ? text.mid(colon + 1).toUInt(&ok) : 0;
    QHostAddress address;
    // setAddress takes numeric addresses only and looks up no names, so "localhost" is refused.
    // The port is checked before the cast to 16 bits below, which would otherwise wrap a larger
    // number.
    if (!ok || port > 65535 || !address.setAddress(host))
        Fail(QStringLiteral("--listen needs ADDR:PORT, such as 127.0.0.1:7511"));
    return {address, static_cast<quint16>(port)};
}

} // namespace

// Checks the options, then reduces replay, preload and race to two functions, advance and
// finished, so that the clock code at the end need not know which one is running. The journal is
// filled by that source and read by the server.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("glidepane-timing-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a Quenby timing program for Glidepane: a simulated race, a replayed raw data log, "
        "or a stream that breaks on purpose. Prints \"listening ADDR:PORT\" once it accepts clients."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("listen"), QStringLiteral("Address and port to listen on (port 0: any free port). Default 127.0.0.1:7511."), QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:7511")},
        {QStringLiteral("race"), QStringLiteral("Simulate a giant slalom, men then ladies (the default).")},
        {QStringLiteral("competitors"), QStringLiteral("Competitors per gender, 1 to 499. Default 40."), QStringLiteral("N"), QStringLiteral("40")},
        {QStringLiteral("one-run"), QStringLiteral("A one-run race instead of two runs.")},
        {QStringLiteral("interval"), QStringLiteral("Seconds between two starts. Default 30."), QStringLiteral("S"), QStringLiteral("30")},
        {QStringLiteral("speed"), QStringLiteral("Clock factor: 10 runs the race ten times as fast. Default 1."), QStringLiteral("F"), QStringLiteral("1")},
        {QStringLiteral("head-start"), QStringLiteral("Begin S seconds into the race (or the replay), so racers are already on course. Default 0."), QStringLiteral("S"), QStringLiteral("0")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the race; the same seed gives the same race. Default 1."), QStringLiteral("S"), QStringLiteral("1")},
        {QStringLiteral("preload"), QStringLiteral("Serve exactly N replies, all there from the start: every message kept, races played back to back."), QStringLiteral("N")},
        {QStringLiteral("replay"), QStringLiteral("Serve the reply lines of a saved raw data log instead of a race."), QStringLiteral("FILE")},
        {QStringLiteral("rate"), QStringLiteral("With --replay: lines released per second (default: all at once)."), QStringLiteral("R")},
        {QStringLiteral("close-after"), QStringLiteral("Close a connection when it has answered N requests."), QStringLiteral("N")},
        {QStringLiteral("hang-after"), QStringLiteral("Stop answering after N requests, keeping the connection open."), QStringLiteral("N")},
        {QStringLiteral("garbage-after"), QStringLiteral("Answer request N+1 with junk bytes above 127."), QStringLiteral("N")},
        {QStringLiteral("long-line-after"), QStringLiteral("Answer request N+1 with a line of 16385 bytes."), QStringLiteral("N")},
    });
    // Prints the help or reports an unknown option and exits by itself, so the code below sees
    // only declared options.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        Fail(QStringLiteral("unexpected argument %1 (see --help)").arg(parser.positionalArguments().first()));

    const bool replay = parser.isSet(QStringLiteral("replay"));
    const bool preload = parser.isSet(QStringLiteral("preload"));
    // --race together with --preload is let through; preload is then the branch taken.
    if (replay && (preload || parser.isSet(QStringLiteral("race"))))
        Fail(QStringLiteral("--replay cannot be combined with --race or --preload"));
    if (parser.isSet(QStringLiteral("rate")) && !replay)
        Fail(QStringLiteral("--rate goes with --replay"));

    SimFaults faults;
    // An option not given leaves the field at -1, which is off. 0 is a valid count and makes the
    // fault strike the very first request.
    const auto fault = [&parser](const char* name, int64_t& into) {
        if (parser.isSet(QLatin1String(name)))
            into = WholeNumber(parser, QLatin1String(name), 0, INT64_MAX / 2);
    };
    fault("close-after", faults.CloseAfter);
    fault("hang-after", faults.HangAfter);
    fault("garbage-after", faults.GarbageAfter);
    fault("long-line-after", faults.LongLineAfter);

    SimRaceOptions options;
    // The range check comes before the narrowing cast, so the cast cannot change the value. These
    // options are checked in replay mode too, although only a race or preload uses them.
    options.Competitors = static_cast<int>(WholeNumber(parser, QStringLiteral("competitors"), 1, 499));
    options.Runs = parser.isSet(QStringLiteral("one-run")) ? 1 : 2;
    options.Seed = static_cast<uint32_t>(WholeNumber(parser, QStringLiteral("seed"), 0, UINT32_MAX));
    // Given in seconds, kept in milliseconds: 30 becomes 30000.
    options.StartIntervalMs = WholeNumber(parser, QStringLiteral("interval"), 1, 3600) * 1000;
    const double speed = PositiveNumber(parser, QStringLiteral("speed"));
    const int64_t headStartMs = WholeNumber(parser, QStringLiteral("head-start"), 0, 86400) * 1000;
    const auto [address, port] = ListenAddress(parser.value(QStringLiteral("listen")));

    // Preload needs every message kept to reach its exact number of replies. Declared before the
    // server, the journal is destroyed after it, as the server requires.
    Journal journal(preload ? Journal::Mode::EveryMessage : Journal::Mode::LatestState);
    std::unique_ptr<SimRace> race;
    std::unique_ptr<LogReplay> log;
    // The functions set below capture race and log by reference, so those two must stay in this
    // scope for as long as the event loop runs.
    std::function<void(int64_t)> advance;
    std::function<bool()> finished;
    if (replay) {
        QFile file(parser.value(QStringLiteral("replay")));
        if (!file.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        const QByteArray text = file.readAll();
        // Without --rate the value is 0.0, which stands for releasing all lines at once;
        // PositiveNumber refuses a typed 0.
        const double rate = parser.isSet(QStringLiteral("rate")) ? PositiveNumber(parser, QStringLiteral("rate")) : 0.0;
        log = std::make_unique<LogReplay>(journal, ReadRawDataLog(std::string_view(text.constData(), static_cast<size_t>(text.size()))), rate);
        advance = [&log](int64_t ms) { log->AdvanceTo(ms); };
        finished = [&log] { return log->Finished(); };
    } else if (preload) {
        // Runs to the end before the server listens, so the first client already finds all N
        // replies.
        PreloadJournal(journal, static_cast<size_t>(WholeNumber(parser, QStringLiteral("preload"), 1, 100000000)), options);
        advance = [](int64_t) {};
        // Nothing is left to play, so the ticker below is never started.
        finished = [] { return true; };
    } else {
        race = std::make_unique<SimRace>(journal, options);
        advance = [&race](int64_t ms) { race->AdvanceTo(ms); };
        finished = [&race] { return race->Finished(); };
    }
    // Applied before listening, so no client can connect and see the state before the head start.
    advance(headStartMs);

    TimingSimServer server(journal, faults);
    if (!server.Listen(address, port))
        Fail(QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(server.ErrorString()), 1);
    // Asks the server for the address and port, since port 0 is replaced by a free one. The flush
    // matters when stdout is a pipe: a program waiting for this line would otherwise not get it
    // while the event loop runs.
    std::printf("listening %s:%u\n", server.ServerAddress().toString().toLatin1().constData(), server.ServerPort());
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
        // Race time is computed afresh from the total elapsed time instead of adding a step per
        // tick, so late or skipped ticks cause no drift. With a head start of 60 s and speed 10,
        // 20 ms after the start gives 60000 + 200 = 60200 ms.
        advance(headStartMs + std::llround(static_cast<double>(clock.elapsed()) * speed));
        if (finished()) {
            // Stopping the ticker keeps "finished" from being printed again on the next tick.
            ticker.stop();
            std::printf("finished\n");
            std::fflush(stdout);
        }
    });
    // Covers preload, and a head start that already reaches past the end; the ticker is then not
    // needed.
    if (finished()) {
        std::printf("finished\n");
        std::fflush(stdout);
    } else {
        ticker.start();
    }
    // Nothing here quits the loop when the race is over, so clients can go on polling the finished
    // journal until the process is ended from outside.
    return app.exec();
}
