// The poll against a fake timing program: which requests go out, which
// replies are applied, where the poll ends, and how each failure ends it.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "session/PollSession.h"
#include "session/TimingClient.h"
#include "base/Errors.h"
#include "support/FakeTimingProgram.h"

namespace {
using Answer = FakeTimingProgram::Answer;

struct PollCase {
    const char* name;
    int64_t startSequence;
    QList<Answer> answers;
    QList<QByteArray> requests; // as the fake received them
    int64_t endSequence;
    QList<Text> applied; // field 1 of each applied reply
    int logged;
    std::optional<int64_t> applyFailsOn; // applying this sequence raises "Range check error"
    const char* error;                   // empty for a poll that ends normally
};

void PrintTo(const PollCase& c, std::ostream* out) { *out << c.name; }

Text T(const char* ascii) { return AsciiText(ascii); }

// Not a number: only its length is on trial.
const QByteArray LongestLine(16384, 'w');
const QByteArray OverlongLine(16385, 'x');

const PollCase PollCases[] = {
    {"FiveNewerRepliesThenAShortOneMakeSixExchanges", 0,
     {FakeTimingProgram::Reply("1|a"), FakeTimingProgram::Reply("2|b"), FakeTimingProgram::Reply("3|c"),
      FakeTimingProgram::Reply("4|d"), FakeTimingProgram::Reply("5|e"), FakeTimingProgram::Reply("5")},
     {"0\r\n", "1\r\n", "2\r\n", "3\r\n", "4\r\n", "5\r\n"}, 5, {T("1"), T("2"), T("3"), T("4"), T("5")}, 6,
     std::nullopt, ""},
    {"EqualShortReplyIsOnlyLogged", 7, {FakeTimingProgram::Reply("7|ab")}, {"7\r\n"}, 7, {}, 1, std::nullopt, ""},
    {"OlderReplyOfTwentyOneCharactersIsAppliedOnce", 7, {FakeTimingProgram::Reply("3|Software|<S>QB!</S>")},
     {"7\r\n"}, 7, {T("3")}, 1, std::nullopt, ""},
    {"OlderReplyOfTwentyCharactersIsNotApplied", 7, {FakeTimingProgram::Reply("3|Software|<S>QB</S>")}, {"7\r\n"},
     7, {}, 1, std::nullopt, ""},
    {"EmptyLineAndNonNumberCountAsZero", -3,
     {FakeTimingProgram::Reply(""), FakeTimingProgram::Reply("abc|Software|<Software>QB</Software>")},
     {"-3\r\n", "0\r\n"}, 0, {T(""), T("abc")}, 2, std::nullopt, ""},
    {"LineOf16384BytesIsAccepted", 0, {FakeTimingProgram::Raw(LongestLine + "\n")}, {"0\r\n"}, 0,
     {Text(LongestLine.begin(), LongestLine.end())}, 1, std::nullopt, ""},
    {"NumberTooLargeToFollowIsNeitherStoredNorApplied", 4, {FakeTimingProgram::Reply("9223372036854775807|a")},
     {"4\r\n"}, 4, {}, 1, std::nullopt, "Sequence number 9223372036854775807 is too large to follow."},
    {"ClosingInsteadOfAnswering", 0, {FakeTimingProgram::Close()}, {"0\r\n"}, 0, {}, 0, std::nullopt,
     "Connection Closed Gracefully."},
    {"ALineBeforeTheCloseIsStillApplied", 0, {FakeTimingProgram::Close("1|a\r\n")}, {"0\r\n"}, 1, {T("1")}, 1,
     std::nullopt, "Connection Closed Gracefully."},
    {"OverlongLine", 0, {FakeTimingProgram::Raw(OverlongLine)}, {"0\r\n"}, 0, {}, 0, std::nullopt,
     "Max line length exceeded."},
    {"LineBeforeAnOverlongOneInTheSameChunkIsApplied", 0, {FakeTimingProgram::Raw("1|a\r\n" + OverlongLine)},
     {"0\r\n", "1\r\n"}, 1, {T("1")}, 1, std::nullopt, "Max line length exceeded."},
    // The next request went out before the reply was applied.
    {"ApplyErrorEndsThePollAfterStoringTheSequence", 0,
     {FakeTimingProgram::Reply("1|a"), FakeTimingProgram::Reply("2|b"), FakeTimingProgram::Reply("3|c")},
     {"0\r\n", "1\r\n", "2\r\n"}, 2, {T("1"), T("2")}, 2, 2, "Range check error"},
};

class ConnectedToFake {
protected:
    void ConnectToFake()
    {
        QSignalSpy connected(&client, &TimingClient::connected);
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(fake.Port());
        client.connectToHost();
        ASSERT_TRUE(connected.wait(5000));
    }

    FakeTimingProgram fake;
    TimingClient client;
};

class PollSessionTest : public ConnectedToFake, public ::testing::TestWithParam<PollCase> {};

TEST_P(PollSessionTest, RunsOnePoll)
{
    const PollCase& c = GetParam();
    fake.Script(c.answers);
    ConnectToFake();

    int64_t lastSequence = c.startSequence;
    int logged = 0;
    QList<Text> applied;
    PollSession poll(
        client, lastSequence, [&](const Text&) { ++logged; },
        [&](const SplitReplyType& reply) {
            applied.append(reply.ReplyFields(1));
            if (c.applyFailsOn && lastSequence == *c.applyFailsOn)
                throw RangeCheckError();
        });
    QSignalSpy finished(&poll, &PollSession::finished);
    QSignalSpy failed(&poll, &PollSession::failed);

    poll.start();
    EXPECT_TRUE(poll.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() + failed.count() > 0; }, 5000));
    EXPECT_FALSE(poll.isRunning());

    // A request sent just before the end may still be on its way.
    static_cast<void>(QTest::qWaitFor([&] { return fake.requests.size() >= c.requests.size(); }, 2000));
    EXPECT_EQ(fake.requests, c.requests);
    EXPECT_EQ(lastSequence, c.endSequence);
    EXPECT_EQ(applied, c.applied);
    EXPECT_EQ(logged, c.logged);
    if (*c.error == '\0') {
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(failed.count(), 0);
    } else {
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(finished.count(), 0);
        try {
            std::rethrow_exception(failed.at(0).at(0).value<std::exception_ptr>());
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, PollSessionTest, ::testing::ValuesIn(PollCases),
                         [](const ::testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });

// A reply that arrives in pieces is one line, and a line that came ahead of
// its request answers that request, as a blocking read would have taken it.
TEST(PollSessionFraming, ReplyInPiecesAndLineSentAhead)
{
    FakeTimingProgram fake;
    TimingClient client;
    fake.SetResponder([&](const QByteArray&, int index) {
        if (index == 0)
            return FakeTimingProgram::Raw("4|Soft");
        if (index == 1)
            return FakeTimingProgram::Reply("4");
        return FakeTimingProgram::Hang();
    });
    QSignalSpy connected(&client, &TimingClient::connected);
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(fake.Port());
    client.connectToHost();
    ASSERT_TRUE(connected.wait(5000));

    int64_t lastSequence = 0;
    QList<Text> logged;
    PollSession poll(client, lastSequence, [&](const Text& line) { logged.append(line); },
                     [](const SplitReplyType&) {});
    QSignalSpy finished(&poll, &PollSession::finished);

    poll.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.requests.size() == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(logged.isEmpty());
    fake.SendRaw("ware\r\n7|early\r\n");
    ASSERT_TRUE(finished.wait(5000));

    // "7|early" answers the request "4"; the fake's "4" then answers "7".
    EXPECT_EQ(logged, QList<Text>({AsciiText("4|Software"), AsciiText("7|early"), AsciiText("4")}));
    EXPECT_EQ(fake.requests, QList<QByteArray>({"0\r\n", "4\r\n", "7\r\n"}));
    EXPECT_EQ(lastSequence, 7);
}

// A newer reply is asked past before it is applied. When applying it fails,
// the answer to that early request, whenever it comes, is nobody's: the next
// poll on the connection takes the answer to its own request. A reply is
// never applied inside the applying of another, even when that runs the
// event loop while the early answer comes in.
struct EarlyAnswerCase {
    const char* name;
    bool loopInApply;  // each apply runs the event loop until the client has news
    bool closeOnEarly; // the early request after "2" is answered by closing
    const char* nextPollError;
    QList<Text> nextPollLogged;
};

void PrintTo(const EarlyAnswerCase& c, std::ostream* out) { *out << c.name; }

const EarlyAnswerCase EarlyAnswerCases[] = {
    {"AnswerAfterTheFailure", false, false, "", {T("3|#3"), T("3")}},
    {"AnswerWhileApplying", true, false, "", {T("3|#3"), T("3")}},
    {"ConnectionClosedWhileApplying", true, true, "Connection Closed Gracefully.", {}},
};

class EarlyAnswerTest : public ConnectedToFake, public ::testing::TestWithParam<EarlyAnswerCase> {};

TEST_P(EarlyAnswerTest, OfAFailedApplyIsNeverTheNextPollsAnswer)
{
    const EarlyAnswerCase& c = GetParam();
    // Request N is answered by N+1 up to 3, each marked with the request's index.
    fake.SetResponder([&](const QByteArray& request, int index) {
        const int n = request.trimmed().toInt();
        if (c.closeOnEarly && n == 2 && index == 2)
            return FakeTimingProgram::Close();
        if (n < 3)
            return FakeTimingProgram::Reply(QByteArray::number(n + 1) + "|#" + QByteArray::number(index));
        return FakeTimingProgram::Reply("3");
    });
    ConnectToFake();

    int64_t lastSequence = 0;
    QList<Text> logged;
    int depth = 0;
    int deepest = 0;
    bool failing = true;
    PollSession poll(
        client, lastSequence, [&](const Text& line) { logged.append(line); },
        [&](const SplitReplyType&) {
            ++depth;
            deepest = std::max(deepest, depth);
            if (c.loopInApply) {
                QSignalSpy news(&client, &TimingClient::readable);
                news.wait(5000);
            }
            --depth;
            if (failing && lastSequence == 2)
                throw RangeCheckError();
        });
    QSignalSpy finished(&poll, &PollSession::finished);
    QSignalSpy failed(&poll, &PollSession::failed);
    auto outcome = [&](int n) {
        return QTest::qWaitFor([&] { return finished.count() + failed.count() >= n; }, 5000);
    };
    auto errorText = [&](int i) {
        try {
            std::rethrow_exception(failed.at(i).at(0).value<std::exception_ptr>());
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    };

    poll.start();
    ASSERT_TRUE(outcome(1));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(errorText(0), "Range check error");
    EXPECT_EQ(logged, QList<Text>({T("1|#0"), T("2|#1")}));
    // The early answer (or the close) is in before the next poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.requests.size() == 3; }, 5000));
    QTest::qWait(50);

    logged.clear();
    failing = false;
    poll.start();
    ASSERT_TRUE(outcome(2));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(logged, c.nextPollLogged);
    if (*c.nextPollError == '\0') {
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(lastSequence, 3);
    } else {
        ASSERT_EQ(failed.count(), 2);
        EXPECT_EQ(errorText(1), c.nextPollError);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyAnswerTest, ::testing::ValuesIn(EarlyAnswerCases),
                         [](const ::testing::TestParamInfo<EarlyAnswerCase>& info) {
                             return std::string(info.param.name);
                         });
} // namespace
