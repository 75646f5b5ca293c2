// One bad value in the race never blanks the displays: a value that cannot
// be stored is left out when it arrives, its error is shown once, and the
// rest of the race is shown and kept up to date.

#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "stream/MessageWriter.h"
#include "support/MainWindowHarness.h"
#include "support/TableText.h"
#include "support/TestSettings.h"

namespace {

QByteArray Line(int64_t sequence, const Text& body)
{
    return QByteArray::fromStdString(TextToBytes(StampedLine(sequence, body)));
}

QByteArray Competitor(int64_t sequence, int32_t compID, const Text& bib, const Text& name)
{
    QBCompetitorType competitor;
    competitor.CompID = compID;
    competitor.Bib = bib;
    competitor.Name = name;
    return Line(sequence, CompetitorMessage(1, competitor, Text(DefaultAuditKey)));
}

class DisplayRecovery : public ::testing::Test, public MainWindowHarness {
protected:
    DisplayRecovery() { ClearTestSettings(); }
    ~DisplayRecovery() override { ClearTestSettings(); }

    // Every cell of the competitor list, row by row.
    QStringList ListRows()
    {
        auto& list = Widget<QTableView>("competitorList");
        QStringList rows;
        for (int r = 0; r < RowCount(list); ++r) {
            QStringList cells;
            for (int c = 0; c < ColumnCount(list); ++c)
                cells << CellText(list, r, c).trimmed();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    bool ListShows(const QString& text)
    {
        return ListRows().join(QLatin1Char('\n')).contains(text);
    }
};

TEST_F(DisplayRecovery, ABibThatCannotBeStoredIsLeftOutAndEveryoneStillShows)
{
    HeaderDataType header;
    header.NumRuns = 1;
    header.RaceName = u"Cup";
    fake.Script({FakeTimingProgram::Reply(Line(1, SoftwareMessage(u"QB"))),
                 FakeTimingProgram::Reply(Line(2, ClearRaceMessage())),
                 FakeTimingProgram::Reply(Line(3, CurrentSexMessage(1))),
                 FakeTimingProgram::Reply(Line(4, HeaderMessage(1, header))),
                 FakeTimingProgram::Reply(Competitor(5, 1, u"11", u"FIRST, Ola")),
                 // A bib below the 32-bit range: the list could not sort by it.
                 FakeTimingProgram::Reply(Competitor(6, 2, u"-2147483649", u"SECOND, Per")),
                 FakeTimingProgram::Reply("6"),
                 FakeTimingProgram::Hang(),       // the timer's poll waits
                 FakeTimingProgram::Reply("7"),   // after the bad bib comes again
                 FakeTimingProgram::Hang(),       // the next poll waits again
                 FakeTimingProgram::Reply("8")}); // after the bib is replaced
    Connect();
    ASSERT_TRUE(FirstPollEnds());
    ASSERT_TRUE(WaitForBox());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Range check error."));
    // The list shows its header and every competitor, the bad one without the bib.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ListShows(QStringLiteral("SECOND, Per")); }, 5000));
    EXPECT_TRUE(ListShows(QStringLiteral("11||FIRST, Ola")));
    EXPECT_GT(ColumnCount(Widget<QTableView>("competitorList")), 1);

    // The same bad value again: no second box, the rest goes on being shown.
    ASSERT_TRUE(WaitForRequests(8));
    fake.SendRaw(Competitor(7, 2, u"-2147483649", u"SECOND, Per B") + "\r\n");
    ASSERT_TRUE(WaitForRequests(10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ListShows(QStringLiteral("SECOND, Per B")); }, 5000));
    EXPECT_EQ(boxes.shown.size(), 1u);

    fake.SendRaw(Competitor(8, 2, u"12", u"SECOND, Per") + "\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ListShows(QStringLiteral("12||SECOND, Per")); }, 5000));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(Child<QTimer>(*form, "refreshTimer").isActive());
    EXPECT_TRUE(PollTimer().isActive() || session.isPolling());
}

TEST_F(DisplayRecovery, ACompIDThatCannotBeStoredInTheCatchUpLeavesOnlyItsRecordOut)
{
    fake.Script({FakeTimingProgram::Reply(Line(1, SoftwareMessage(u"QB"))),
                 FakeTimingProgram::Reply(Line(2, CurrentSexMessage(1))),
                 FakeTimingProgram::Reply(Competitor(3, 1, u"11", u"FIRST, Ola")),
                 FakeTimingProgram::Reply("4|<Comp>|<CompID>99999999999</CompID>|<Sex>M</Sex>|<Name>LOST, Nobody</Name>"),
                 FakeTimingProgram::Reply(Competitor(5, 3, u"13", u"THIRD, Kari")),
                 FakeTimingProgram::Reply("5")});
    Connect();
    // The first connect hands over to the main window as always.
    ASSERT_TRUE(FirstPollEnds());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(connectWindow.errors.isEmpty());
    ASSERT_TRUE(WaitForBox());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Range check error."));
    EXPECT_EQ(session.lastSequence(), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ListShows(QStringLiteral("THIRD, Kari")); }, 5000));
    EXPECT_TRUE(ListShows(QStringLiteral("FIRST, Ola")));
    EXPECT_FALSE(ListShows(QStringLiteral("LOST, Nobody")));
    EXPECT_TRUE(PollTimer().isActive() || session.isPolling());
}

} // namespace
