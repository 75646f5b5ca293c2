#pragma once
// Two clients of the simulator for the tests: one that polls a Journal
// in-process exactly as the program polls the timing program (newer replies
// applied, the closing answer applied only when longer than 20
// characters), and a raw socket client that sends request lines and
// collects reply lines, every wait bounded.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Journal.h"
#include "race/RaceDatabase.h"
#include "stream/MessageProcessor.h"
#include "support/ReplyHost.h"
#include "stream/NumberReaders.h"
#include "stream/Reply.h"

// Runs the event loop until predicate holds or waitMs have passed; true
// when it holds. Wakes on every event, so an answer is seen at once.
template <typename Predicate>
bool WaitUntil(Predicate predicate, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer heartbeat; // keeps the time limit even when nothing happens
    heartbeat.start(5);
    while (!predicate()) {
        if (clock.elapsed() >= waitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

class PollingClient {
public:
    PollingClient() { ResetRaceData(State.RaceData()); }

    // One poll; returns the number of exchanges it made, -1 when the poll
    // did not end within bound exchanges or an exchange got no answer.
    int Poll(const std::function<std::optional<std::string>(int64_t)>& exchange, size_t bound)
    {
        for (size_t exchanges = 1; exchanges <= bound; ++exchanges) {
            const std::optional<std::string> line = exchange(LastSequence);
            if (!line) {
                ADD_FAILURE() << "no answer to request " << LastSequence;
                return -1;
            }
            SplitReplyType reply;
            SplitReply(BytesToText(*line), reply);
            const int64_t sequence = TextToInt64(reply.ReplyFields(1));
            if (sequence > LastSequence) {
                LastSequence = sequence;
                Apply(reply);
                continue;
            }
            if (line->size() > 20)
                Apply(reply);
            return static_cast<int>(exchanges);
        }
        ADD_FAILURE() << "the poll never ended";
        return -1;
    }

    // Polls a journal directly; a journal that keeps answering "newer"
    // beyond its size fails the test instead of hanging it.
    int Poll(const Journal& journal)
    {
        return Poll([&journal](int64_t n) { return std::optional<std::string>(journal.Answer(n)); }, journal.Size() + 2);
    }

    RaceState State;
    QuietHost Host;
    int64_t LastSequence = 0;
    // What the course status and the gender looked like after each change.
    std::vector<TimingLinesType> CourseSeen;
    std::vector<Text> DNFSeen;
    std::vector<int> SexesSeen;

private:
    void Apply(const SplitReplyType& reply)
    {
        ProcessReplyFor(reply, State, Host);
        if (reply.ReplyFields(2) == u"SCourse") {
            CourseSeen.push_back(State.TimingLines);
            DNFSeen.push_back(State.DNFBib);
        }
        const int sex = State.RaceData().CurrentSex;
        if (SexesSeen.empty() || SexesSeen.back() != sex)
            SexesSeen.push_back(sex);
    }
};

class RawClient {
public:
    static constexpr int WaitMs = 5000;

    bool Connect(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return WaitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; }, WaitMs);
    }

    void Send(const QByteArray& bytes) { socket.write(bytes); }

    // One request and its reply line, as the program's poll makes them.
    std::optional<std::string> Exchange(int64_t sequence)
    {
        const size_t before = lines.size();
        Send(QByteArray::number(static_cast<qlonglong>(sequence)) + "\r\n");
        if (Lines(before + 1).size() <= before)
            return std::nullopt;
        return lines[before].toStdString();
    }

    // Waits until count whole lines (each ending in LF) have arrived, or
    // the time is up, or the server closed; returns the lines received so
    // far, CR LF removed.
    std::vector<QByteArray> Lines(size_t count, int waitMs = WaitMs)
    {
        (void)WaitUntil([&] {
            Collect();
            return lines.size() >= count || socket.state() != QAbstractSocket::ConnectedState;
        }, waitMs);
        Collect();
        return lines;
    }

    bool Closed(int waitMs = WaitMs)
    {
        return WaitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, waitMs);
    }

    QTcpSocket socket;
    std::vector<QByteArray> lines;
    QByteArray raw; // every byte received

private:
    void Collect()
    {
        const QByteArray bytes = socket.readAll();
        raw += bytes;
        pending += bytes;
        for (qsizetype lf; (lf = pending.indexOf('\n')) >= 0;) {
            QByteArray line = pending.left(lf);
            if (line.endsWith('\r'))
                line.chop(1);
            lines.push_back(line);
            pending.remove(0, lf + 1);
        }
    }

    QByteArray pending;
};
