// The program's own poll over a real socket against the simulator: the
// first poll catches up a whole finished race, and each fault of the
// simulator ends it the way a misbehaving timing program would.

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "SimClients.h"
#include "SimRace.h"
#include "TimingSimServer.h"
#include "session/PollSession.h"
#include "session/TimingClient.h"

namespace {

// A small finished race in a journal, served with the given faults.
class ProgramPoll : public ::testing::Test {
protected:
    // The race is played to its end here, before any server exists, so the journal stays unchanged
    // while a test polls it. Jumping from event to event costs no real waiting time.
    ProgramPoll()
    {
        SimRace race(journal, SimRaceOptions{.Competitors = 12});
        while (!race.Finished())
            race.AdvanceTo(race.NextEventMs());
        ResetRaceData(state.RaceData());
    }

    // Connects the program's client and starts its first poll.
    void StartPoll(SimFaults faults)
    {
        // Each call puts a new server in place of the previous one, which lets the fault loop run
        // several cases on one fixture. Port 0 has the system pick a free port, so the client must
        // ask for it through ServerPort.
        server = std::make_unique<TimingSimServer>(journal, faults);
        ASSERT_TRUE(server->Listen(QHostAddress::LocalHost, 0));
        // The spy has to be attached before connectToHost, or a connection signalled early would
        // go uncounted.
        QSignalSpy connected(&client, &TimingClient::connected);
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(server->ServerPort());
        client.connectToHost();
        ASSERT_TRUE(WaitUntil([&] { return connected.count() > 0; }, RawClient::WaitMs));
        // The session itself moves lastSequence forward; the tests only read it and set it back to
        // 0. The two callbacks count logged lines and apply replies to state.
        poll = std::make_unique<PollSession>(
            client, lastSequence, [this](const Text&) { ++logged; },
            [this](const SplitReplyType& reply) { ProcessReplyFor(reply, state, host); });
        // Attached before start, so an outcome reported at once is not missed.
        ObserveOutcome();
        poll->start();
    }

    // Folds both signals into one optional: no value while the poll runs, empty text after a
    // normal end, the exception's message after a failure.
    void ObserveOutcome()
    {
        QObject::connect(poll.get(), &PollSession::finished, [this] { outcome = ""; });
        QObject::connect(poll.get(), &PollSession::failed, [this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                outcome = e.what();
            }
        });
    }

    bool Ended(int waitMs = RawClient::WaitMs)
    {
        return WaitUntil([this] { return outcome.has_value(); }, waitMs);
    }

    Journal journal;
    std::unique_ptr<TimingSimServer> server;
    // Declared before poll, so the poll built on this client is destroyed first.
    TimingClient client;
    std::unique_ptr<PollSession> poll;
    RaceState state;
    QuietHost host;
    int64_t lastSequence = 0;
    int logged = 0;
    std::optional<std::string> outcome;
};

TEST_F(ProgramPoll, CatchesUpTheWholeRaceInItsFirstPoll)
{
    StartPoll({});
    ASSERT_TRUE(Ended());
    EXPECT_EQ(*outcome, "");
    EXPECT_EQ(lastSequence, journal.LastSequence());
    // One line is logged for each journal item and one more for the closing answer, which brings
    // nothing newer.
    EXPECT_EQ(logged, static_cast<int>(journal.Size()) + 1);

    // The in-process client supplies the expected race, so both ways of polling must lead to the
    // same state.
    PollingClient reference;
    reference.Poll(journal);
    for (int sex = 1; sex <= 2; ++sex) {
        const SexType& got = state.RaceData().SexData[sex];
        const SexType& want = reference.State.RaceData().SexData[sex];
        ASSERT_EQ(got.CompetitorCount, 12);
        for (int slot = 1; slot <= got.CompetitorCount; ++slot)
            EXPECT_TRUE(got.Competitors[slot] == want.Competitors[slot]) << "slot " << slot;
    }
    EXPECT_TRUE(state.TimingLines == reference.State.TimingLines);
}

TEST_F(ProgramPoll, EachFaultEndsThePollAsIntended)
{
    const struct {
        const char* name;
        SimFaults faults;
        const char* outcome; // nullptr: the poll is still waiting
        int logged;
    } cases[] = {
        {"close", {.CloseAfter = 10}, "Connection Closed Gracefully.", 10},
        {"long line", {.LongLineAfter = 10}, "Max line length exceeded.", 10},
        // Junk reads as sequence 0: not newer, so the poll ends normally there.
        {"garbage", {.GarbageAfter = 10}, "", 11},
        {"hang", {.HangAfter = 10}, nullptr, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartPoll(c.faults);
        if (c.outcome) {
            ASSERT_TRUE(Ended());
            EXPECT_EQ(*outcome, c.outcome);
        } else {
            // A hang shows only as a missing outcome, so this case waits a short 300 ms and then
            // checks that the poll still runs.
            EXPECT_FALSE(Ended(300));
            EXPECT_TRUE(poll->isRunning());
            poll->cancel();
        }
        // Index 9 is the tenth line, the last good answer before the fault. Its sequence is read
        // from the text because replaced items leave gaps, so it need not be 10.
        const std::string tenth = journal.Lines().at(9);
        EXPECT_EQ(lastSequence, RequestedSequence(tenth.substr(0, tenth.find('|'))));
        EXPECT_EQ(logged, c.logged);

        client.disconnectFromHost();
        (void)WaitUntil([this] { return client.isIdle(); }, RawClient::WaitMs);
        // The session is dropped once the client is idle, and the rest of the fixture returns to
        // its starting values. Otherwise the next case would ask from the old sequence and add to
        // the old count.
        poll.reset();
        outcome.reset();
        lastSequence = 0;
        logged = 0;
        ResetRaceData(state.RaceData());
    }
}

} // namespace
