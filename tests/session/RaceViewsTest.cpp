// The race views against a fake timing program: after a catch-up the board
// is the one a rebuild at each course message gives, whatever order the
// messages came in, since only a course message changes the board.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "display/CourseBoard.h"
#include "platform/Settings.h"
#include "race/Conversions.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"
#include "stream/MessageProcessor.h"
#include "stream/MessageWriter.h"
#include "support/FakeTimingProgram.h"
#include "support/TestSettings.h"

namespace {

constexpr int64_t TenOClock = 36'000'000'000;

enum class Message { SoftwareXY, SoftwareQB, Men, Header, Finisher, Course };

Text Body(Message message)
{
    switch (message) {
    case Message::SoftwareXY:
        return SoftwareMessage(u"XY");
    case Message::SoftwareQB:
        return SoftwareMessage(u"QB");
    case Message::Men:
        return CurrentSexMessage(1);
    case Message::Header: {
        HeaderDataType header;
        header.NumRuns = 1;
        header.RaceName = u"Cup";
        return HeaderMessage(1, header);
    }
    case Message::Finisher: {
        QBCompetitorType racer;
        racer.CompID = 1;
        racer.Bib = u"11";
        racer.Name = u"FIRST, Ola";
        racer.Time[1].Status = 1;
        racer.Time[1].MicroStart = TenOClock;
        racer.Time[1].MicroFinish = TenOClock + 50'120'000;
        return CompetitorMessage(1, racer, Text(DefaultAuditKey));
    }
    case Message::Course: {
        TimingLinesType lines;
        StoreTimingLine(lines, 6, u"11,50.12,,,");
        return SCourseMessage(lines, u"");
    }
    }
    return {};
}

struct OrderCase {
    const char* name;
    std::vector<Message> messages;
    bool started;     // the board has its shape
    bool withLeader;  // a leader row shows the finisher
};

class BoardAfterCatchUp : public ::testing::TestWithParam<OrderCase> {
protected:
    BoardAfterCatchUp() { ClearTestSettings(); }
    ~BoardAfterCatchUp() override { ClearTestSettings(); }

    Settings settings;
    FakeTimingProgram fake;
    TimingClient client;
    RaceSession session{client, Text(DefaultAuditKey)};
    RaceViews views{session, settings};
};

TEST_P(BoardAfterCatchUp, IsTheBoardOfTheLastCourseMessage)
{
    const OrderCase& c = GetParam();
    // The same messages one by one into a race of their own, its board
    // rebuilt at every course message and nowhere else.
    RaceState reference;
    reference.AuditKey = Text(DefaultAuditKey);
    CourseBoard expected;
    QList<FakeTimingProgram::Answer> script;
    int64_t sequence = 0;
    auto reply = std::make_unique<SplitReplyType>();
    for (const Message message : c.messages) {
        const Text line = StampedLine(++sequence, Body(message));
        SplitReply(line, *reply);
        if (ProcessReply(*reply, reference).courseChanged)
            RebuildCourseBoard(reference, expected);
        script << FakeTimingProgram::Reply(QByteArray::fromStdString(TextToBytes(line)));
    }
    script << FakeTimingProgram::Reply(QByteArray::number(sequence)) << FakeTimingProgram::Hang();
    fake.Script(script);

    int boards = 0;
    QObject::connect(&views, &RaceViews::boardChanged, [&] { ++boards; });
    QEventLoop caughtUp;
    QObject::connect(&session, &RaceSession::caughtUp, &caughtUp, &QEventLoop::quit);
    QTimer::singleShot(10000, &caughtUp, &QEventLoop::quit);
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(fake.Port());
    client.connectToHost();
    caughtUp.exec();
    ASSERT_EQ(session.lastSequence(), sequence);

    EXPECT_EQ(views.board(), expected);
    EXPECT_EQ(views.board().Started(), c.started);
    EXPECT_EQ(views.board().Leaders[0].Bib, c.withLeader ? u"11" : u"");
    EXPECT_EQ(views.boardComputations(), static_cast<int>(std::count(c.messages.begin(), c.messages.end(), Message::Course)));
    // Whatever the windows missed during the catch-up, they hear of it at its end.
    EXPECT_GE(boards, 1);
}

using M = Message;
INSTANTIATE_TEST_SUITE_P(
    Orders, BoardAfterCatchUp,
    ::testing::Values(
        OrderCase{"CourseLast", {M::SoftwareQB, M::Men, M::Header, M::Finisher, M::Course}, true, true},
        // Named itself otherwise at the course message: the leaders stay empty.
        OrderCase{"CourseWhileAnotherProgram", {M::SoftwareXY, M::Men, M::Header, M::Course, M::SoftwareQB, M::Finisher},
                  true, false},
        // No header yet at the course message: timing has not started.
        OrderCase{"CourseBeforeTheHeader", {M::SoftwareQB, M::Course, M::Men, M::Header, M::Finisher}, false, false},
        // The finish came after the last course message: not on the board yet.
        OrderCase{"FinishAfterTheCourse", {M::SoftwareQB, M::Men, M::Header, M::Course, M::Finisher}, true, false},
        OrderCase{"CourseAgainAfterTheFinish",
                  {M::SoftwareQB, M::Course, M::Men, M::Header, M::Course, M::Finisher, M::Course}, true, true}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

} // namespace
