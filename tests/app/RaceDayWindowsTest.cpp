// The race-day windows on the real main window and its race session: the
// projector board and the way back, more board windows on the same live
// board, high contrast kept across starts, the announcer on live replies, and
// the banner with Reconnect against a fake timing program.

#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <memory>

#include "Journal.h"
#include "SimRace.h"
#include "app/MainWindow.h"
#include "base/Text.h"
#include "display/Announcer.h"
#include "display/TimingBoard.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "session/ConnectWindowLink.h"
#include "session/RaceSession.h"
#include "publishing/BrowserPublishing.h"
#include "publishing/PublishThrottle.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"
#include "stream/MessageProcessor.h"
#include "stream/MessageWriter.h"
#include "support/FakeTimingProgram.h"
#include "support/MainWindowHarness.h"
#include "support/TestSettings.h"
#include "ui/announcer/AnnouncerWindow.h"
#include "display/BoardLayout.h"
#include "ui/board/BoardWindow.h"
#include "ui/common/ConnectionBanner.h"
#include "ui/RaceDayWindows.h"
#include "ui/results/ResultsBoardWindow.h"

namespace {

// Microseconds, as the sums below show: 36000 s is ten hours. The int64_t cast has to come before
// the multiplication, because 36,000,000,000 does not fit in 32 bits.
constexpr int64_t Origin = int64_t{36000} * 1000000;

// Stands in for the connect window, so the session has something to report to without a dialog
// appearing. It swallows everything except errors, which it counts, so that a test can assert that
// a failure was shown elsewhere.
class QuietConnectWindow : public ConnectWindowLink {
public:
    QString addressText() const override { return QStringLiteral("127.0.0.1"); }
    void setStatusText(const QString&) override {}
    void hideConnectWindow() override {}
    void showConnectError(std::exception_ptr) override { ++errors; }
    int errors = 0;
};

// Puts the sequence number on a message body and turns it into the bytes a fake reply carries.
// Numbers within one script must rise, since the session's last sequence number is checked against
// them.
QByteArray Line(int64_t sequence, const Text& body)
{
    return QByteArray::fromStdString(TextToBytes(StampedLine(sequence, body)));
}

// A one-run race on the wire: the software, the race, two men.
QList<FakeTimingProgram::Answer> RaceOpening()
{
    HeaderDataType header;
    header.NumRuns = 1;
    header.RaceName = u"Cup";
    // The one finisher: 50,120,000 microseconds between start and finish make the 50.12 that the
    // course line below also gives. The announcer test measures its gap against this time.
    QBCompetitorType first;
    first.CompID = 1;
    first.Bib = u"11";
    first.Name = u"FIRST, Ola";
    first.Time[1].Status = 1;
    first.Time[1].MicroStart = Origin;
    first.Time[1].MicroFinish = Origin + 50120000;
    // Has no times on purpose. The announcer test sends this same man again with a start and a
    // finish, and both must then count as new.
    QBCompetitorType second;
    second.CompID = 2;
    second.Bib = u"12";
    second.Name = u"SECOND, Per";
    TimingLinesType lines;
    StoreTimingLine(lines, 6, u"11,50.12,,,");
    // Seven answers in all: six messages stamped 1 to 6, then a bare "6", the last sequence number
    // with no message, which ends the catch-up. Tests that index the recorded requests rely on
    // this count.
    return {FakeTimingProgram::Reply(Line(1, SoftwareMessage(u"QB"))),
            FakeTimingProgram::Reply(Line(2, ClearRaceMessage())),
            FakeTimingProgram::Reply(Line(3, HeaderMessage(1, header))),
            FakeTimingProgram::Reply(Line(4, CompetitorMessage(1, first, Text(DefaultAuditKey)))),
            FakeTimingProgram::Reply(Line(5, CompetitorMessage(1, second, Text(DefaultAuditKey)))),
            FakeTimingProgram::Reply(Line(6, SCourseMessage(lines, u""))),
            FakeTimingProgram::Reply("6")};
}

// The board a rebuild at each course message gives, for comparison.
class ReferenceBoard {
public:
    // Call it after each course message, in order, because the same board is handed on from one
    // rebuild to the next.
    void Rebuild(const RaceState& state) { RebuildCourseBoard(state, board_); }
    QStringList Cells() const
    {
        // Draws through the same TimingBoard code into a grid held in memory, then reads it row by
        // row. RaceDay::Cells uses the same order, so the two lists can be compared directly.
        MemoryTextGrid grid;
        TimingBoard(grid).Show(board_);
        QStringList cells;
        for (int row = 0; row < grid.RowCount(); ++row)
            for (int col = 0; col < grid.ColCount(); ++col)
                cells << QString::fromStdU16String(grid.Cell(col, row));
        return cells;
    }
    // The DNF panel's text, empty while it is hidden.
    QString Dnf() const
    {
        const DnfPanelState panel = DnfPanelFor(board_);
        return panel.Visible ? QString::fromStdU16String(panel.Caption) : QString();
    }

private:
    CourseBoard board_;
};

// Builds the real main window, views and session around a recording message box and a fake timing
// program. Tests feed the race in one of two ways: over a socket with ConnectAndCatchUp, or
// straight into the session with ShowBoardRace and ApplyCourse.
class RaceDay : public ::testing::Test {
protected:
    RaceDay()
    {
        // Cleared before the window is made, since a main window takes up saved choices such as
        // high contrast and open boards as it starts.
        ClearTestSettings();
        session.setConnectWindow(&connectWindow);
        form = NewForm();
    }
    ~RaceDay() override
    {
        // The window goes first, while the session and views it uses still exist, and before the
        // settings are cleared, so that nothing it might save on the way out reaches the next
        // test.
        form.reset();
        ClearTestSettings();
    }

    // Makes a main window on the fixture's own boxes and views. Calling it again after closing the
    // first one plays a restart, with the race kept and only the settings carrying the window's
    // choices over.
    std::unique_ptr<MainWindow> NewForm()
    {
        auto made = std::make_unique<MainWindow>(boxes, views);
        // An empty handler, so that closing a main window in the middle of a test does not end the
        // test program.
        made->setTerminate([] {});
        return made;
    }

    // Connects to the fake program and waits for the main window to appear. The test must not have
    // shown the window itself, because its becoming visible is the sign that the catch-up is over.
    // ASSERT_TRUE returns from this helper only, so the calling test runs on after a timeout.
    void ConnectAndCatchUp()
    {
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(fake.Port());
        client.connectToHost();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    }

    // A course message applied as the poll applies it.
    void ApplyCourse(const TimingLinesType& lines, const Text& dnfBib)
    {
        auto reply = std::make_unique<SplitReplyType>();
        // Goes through the same text form as a reply from the wire, without a socket. The counter
        // is raised first, so the first message is stamped 101 and each later one is higher than
        // the last.
        SplitReply(StampedLine(++sequence, SCourseMessage(lines, dnfBib)), *reply);
        session.applyReply(*reply);
        // The boards show it once this turn of the event loop is over.
        views.flush();
    }

    // Writes a one-run race directly into the session's state, with no connection. Bib 4 has to
    // match the course lines the tests send, since that is how the board finds BERG, Anna. Her
    // 61,230,000 microseconds are the 1:01.23 in those lines.
    void ShowBoardRace()
    {
        RaceState& state = session.state();
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        state.RaceData().SexData[1].NonComp.Header.NumRuns = 1;
        QBCompetitorType& c = state.RaceData().SexData[1].Competitors[FindOrAddCompetitor(state.RaceData(), 1, 4)];
        c.Bib = u"4";
        c.Name = u"BERG, Anna";
        c.Team = u"NOR";
        c.Time[1].Status = 1;
        c.Time[1].MicroStart = Origin;
        c.Time[1].MicroFinish = Origin + 61230000;
    }

    // Reads a grid row by row, with an empty string for a cell that has no item, so that it
    // matches a text grid where such a cell is simply blank.
    static QStringList Cells(const QTableWidget& grid)
    {
        QStringList cells;
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int col = 0; col < grid.columnCount(); ++col)
                cells << (grid.item(row, col) ? grid.item(row, col)->text() : QString());
        return cells;
    }

    static QTableWidget& Grid(const BoardWindow& board) { return Child<QTableWidget>(board, "boardGrid"); }
    static QLabel& DnfPanel(const BoardWindow& board) { return Child<QLabel>(board, "boardDnfPanel"); }

    RaceDayWindows& Windows(const MainWindow& window) const { return Child<RaceDayWindows>(window, "raceDayWindows"); }
    RaceDayWindows& Windows() const { return Windows(*form); }
    template <typename T>
    T& Widget(const char* name) const
    {
        return Child<T>(*form, name);
    }
    QTableWidget& Board() const { return Widget<QTableWidget>("timingBoard"); }
    QWidget& TimingPage() const { return Widget<QWidget>("timingPage"); }
    QTabWidget& Tabs() const { return Widget<QTabWidget>("pageTabs"); }
    QAction& Action(const MainWindow& window, const char* name) const { return Child<QAction>(window, name); }
    ConnectionBanner& Banner() const { return Widget<ConnectionBanner>("connectionBanner"); }
    QLabel& BannerMessage() const { return Child<QLabel>(Banner(), "connectionMessage"); }
    QPushButton& ReconnectButton() const { return Child<QPushButton>(Banner(), "reconnectButton"); }
    QTimer& PollTimer() { return Child<QTimer>(session, "pollTimer"); }

    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    FakeTimingProgram fake;
    QuietConnectWindow connectWindow;
    // Member order matters here. The session needs the client and settings, the views need the
    // session, and the window needs the views. C++ builds members in this order and destroys them
    // in reverse.
    RaceSession session{client, settings.auditKey()};
    RaceViews views{session, settings};
    std::unique_ptr<MainWindow> form;
    // Last sequence number used by ApplyCourse, well above the 1 to 6 of the scripted opening.
    int64_t sequence = 100;
};

// Runs the round trip twice, once leaving by Esc and once by F11, and checks that the main window
// is untouched each time.
TEST_F(RaceDay, F11ProjectsTheBoardAndF11OrEscBringsTheWindowBack)
{
    ShowBoardRace();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TimingLinesType lines;
    StoreTimingLine(lines, 6, u"4,1:01.23,,,");
    ApplyCourse(lines, u"4");
    // Another tab than Timing is chosen on purpose: the projected board must not depend on the
    // current tab, and coming back must not change it.
    Tabs().setCurrentWidget(&Widget<QWidget>("raceInformationPage"));
    const QRect geometry = form->geometry();
    const Qt::WindowStates states = form->windowState();

    for (const Qt::Key back : {Qt::Key_Escape, Qt::Key_F11}) {
        SCOPED_TRACE(back);
        form->activateWindow();
        // Window shortcuts in Qt go to the active window, so the key is sent only once the window
        // has become active. The same wait is made for the board before its own key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_F11);
        // A QPointer turns null when the window is deleted, which lets the test see below that the
        // board is really gone and not just hidden.
        QPointer<BoardWindow> board = Windows().fullScreenBoard();
        ASSERT_TRUE(board);
        ASSERT_TRUE(QTest::qWaitForWindowActive(board));
        EXPECT_TRUE(board->isFullScreen());
        EXPECT_EQ(Windows().boardWindows(), QList<BoardWindow*>{board.data()});
        // The board alone: no menu, tabs or status bar of its own, the same
        // rows and announcement, laid out for the whole screen.
        EXPECT_TRUE(board->findChildren<QMenuBar*>().isEmpty());
        EXPECT_TRUE(board->findChildren<QTabWidget*>().isEmpty());
        EXPECT_TRUE(board->findChildren<QStatusBar*>().isEmpty());
        EXPECT_EQ(Cells(Grid(*board)), Cells(Board()));
        // The course message gave only the bib. The name comes from the competitor stored in the
        // race.
        EXPECT_EQ(DnfPanel(*board).text(), QStringLiteral("Bib 4, BERG, Anna  --->  DNF"));
        EXPECT_TRUE(DnfPanel(*board).isVisible());
        // All but the title line above the board and the connection's
        // corner line below it.
        const QWidget& boardArea = Child<QWidget>(*board, "boardArea");
        const QWidget& titleRow = Child<QWidget>(*board, "boardTitleRow");
        // The grid has 20 rows, so 19 is the last. Each gets an equal share of the area less 30
        // pixels, rounded down: an area 1050 high gives (1050 - 30) / 20 = 51. It is polled
        // because the layout settles only after the switch to full screen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Grid(*board).rowHeight(19) == (boardArea.height() - 30) / 20; }, 2000));
        EXPECT_GT(boardArea.height(), board->height() - titleRow.height() - 40);
        // The name column takes 40 percent of the width less 20 pixels: a board 1920 wide gives 40
        // * 1900 / 100 = 760.
        EXPECT_EQ(Grid(*board).columnWidth(1), 40 * (board->width() - 20) / 100);

        QTest::keyClick(board, back);
        // Deletion may need a turn of the event loop, so the test polls instead of checking
        // straight after the key.
        EXPECT_TRUE(QTest::qWaitFor([&] { return board.isNull(); }, 2000));
        EXPECT_TRUE(Windows().boardWindows().isEmpty());
        EXPECT_EQ(form->geometry(), geometry);
        EXPECT_EQ(form->windowState(), states);
        EXPECT_EQ(Tabs().currentWidget(), &Widget<QWidget>("raceInformationPage"));
        EXPECT_TRUE(form->menuBar()->isVisible());
        EXPECT_TRUE(Widget<QStatusBar>("statusBar").isVisible());
    }
}

// Follows two board windows through three course messages, with full screen, a refused close and a
// real close in between, comparing their cells with the main board's each time.
TEST_F(RaceDay, BoardWindowsFollowEveryCourseMessageAndGoWhenClosed)
{
    ShowBoardRace();
    form->show();
    TimingLinesType lines;
    StoreTimingLine(lines, 1, u"7,,,,GATE, Kari");
    StoreTimingLine(lines, 6, u"4,1:01.23,,,");
    ApplyCourse(lines, u"");
    // A board opened later starts from what the main board shows.
    Action(*form, "newBoardWindowAction").trigger();
    Action(*form, "newBoardWindowAction").trigger();
    const QList<BoardWindow*> boards = Windows().boardWindows();
    ASSERT_EQ(boards.size(), 2);
    // Gives the two windows different widths, so that a layout shared between them would show in
    // the column check below.
    boards[1]->resize(1200, 700);
    for (BoardWindow* board : boards)
        EXPECT_EQ(Cells(Grid(*board)), Cells(Board()));

    StoreTimingLine(lines, 1, u",,,,");
    StoreTimingLine(lines, 3, u"7,12.50,,,");
    ApplyCourse(lines, u"9");
    for (BoardWindow* board : boards) {
        SCOPED_TRACE(board->width());
        EXPECT_EQ(Cells(Grid(*board)), Cells(Board()));
        EXPECT_EQ(Grid(*board).item(5, 0)->text(), QStringLiteral("7"));
        // No competitor in this race has bib 9, so the panel falls back to the bib alone, without
        // a name or a comma.
        EXPECT_EQ(DnfPanel(*board).text(), QStringLiteral("Bib 9  --->  DNF"));
    }
    // Each lays itself out for its own size.
    EXPECT_EQ(Grid(*boards[1]).columnWidth(1), 40 * (1200 - 20) / 100);

    // F11 and Esc inside a board window change only that window.
    boards[0]->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(boards[0]));
    QTest::keyClick(boards[0], Qt::Key_F11);
    EXPECT_TRUE(boards[0]->isFullScreen());
    QTest::keyClick(boards[0], Qt::Key_Escape);
    EXPECT_FALSE(boards[0]->isFullScreen());
    EXPECT_TRUE(boards[0]->isVisible());
    // Esc again, out of full screen, leaves a public board where it is.
    QTest::keyClick(boards[0], Qt::Key_Escape);
    EXPECT_TRUE(boards[0]->isVisible());

    // Closing it asks; the answer no keeps it up.
    QPointer<BoardWindow> closed = boards[0];
    // Emptied so that the counts below cover only this close. The answer false plays a click on
    // No.
    boxes.shown.clear();
    boxes.answer = false;
    closed->close();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MessageBoxes::Kind::Question);
    EXPECT_TRUE(closed->isVisible());
    // Ctrl+W closes it without asking.
    QTest::keyClick(closed, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 2000));
    // Still the one question from the refused close: Ctrl+W must not have added another, although
    // the answer is still set to no.
    EXPECT_EQ(boxes.shown.size(), 1u);
    // The closed window must also have left the list, since the next course message goes to the
    // boards that remain.
    ASSERT_EQ(Windows().boardWindows(), QList<BoardWindow*>{boards[1]});
    StoreTimingLine(lines, 3, u"8,13.00,,,");
    ApplyCourse(lines, u"");
    EXPECT_EQ(Cells(Grid(*boards[1])), Cells(Board()));
    // An empty DNF bib hides the panel again after the message for bib 9 had shown it.
    EXPECT_FALSE(DnfPanel(*boards[1]).isVisible());
}

// The same closing rules as for a timing board: an ordinary close asks and respects a no, Esc does
// not close, and Ctrl+W closes without a question.
TEST_F(RaceDay, TheResultsBoardAsksBeforeClosingUnlessByCtrlW)
{
    ShowBoardRace();
    form->show();
    Action(*form, "resultsBoardAction").trigger();
    QPointer<ResultsBoardWindow> results = Windows().resultsBoards().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(results));
    // With the answer no, the window can disappear only by a way that does not ask, which is what
    // the Ctrl+W step relies on.
    boxes.answer = false;
    results->close();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MessageBoxes::Kind::Question);
    EXPECT_TRUE(results->isVisible());
    QTest::keyClick(results, Qt::Key_Escape);
    EXPECT_TRUE(results->isVisible()) << "Esc only leaves full screen";
    QTest::keyClick(results, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return results.isNull(); }, 2000));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Changes the look of one board through its own actions and checks that the next board takes it
// over: layout action 2 gives LargeType, and one step smaller gives size -1.
TEST_F(RaceDay, ANewBoardWindowStartsAsTheLastOneWasSetUp)
{
    ShowBoardRace();
    form->show();
    Action(*form, "newBoardWindowAction").trigger();
    BoardWindow* first = Windows().boardWindows().last();
    EXPECT_EQ(first->look(), BoardLook{});
    Child<QAction>(*first, "boardLayoutAction2").trigger();
    Child<QAction>(*first, "boardSmallerAction").trigger();
    Action(*form, "newBoardWindowAction").trigger();
    EXPECT_EQ(Windows().boardWindows().last()->look(), (BoardLook{BoardLayoutKind::LargeType, -1}));
    // The projected board is the Timing tab's, whatever the boards chose.
    Action(*form, "fullScreenBoardAction").trigger();
    ASSERT_NE(Windows().fullScreenBoard(), nullptr);
    EXPECT_EQ(Windows().fullScreenBoard()->look(), BoardLook{});
}

// Leaves two boards, the announcer and a results board in distinct states, restarts the main
// window twice, and expects everything back the first time and nothing the second.
TEST_F(RaceDay, BoardWindowsComeBackAfterARestartAsTheyWereLeft)
{
    ShowBoardRace();
    form->show();
    TimingLinesType lines;
    ApplyCourse(lines, u"");
    Action(*form, "newBoardWindowAction").trigger();
    Action(*form, "newBoardWindowAction").trigger();
    Action(*form, "announcerViewAction").trigger();
    Action(*form, "resultsBoardAction").trigger();
    Windows().resultsBoards().first()->setChoice(ResultsChoice::Combined);
    QList<BoardWindow*> boards = Windows().boardWindows();
    ASSERT_EQ(boards.size(), 2);
    boards[0]->setGeometry(100, 120, 900, 500);
    // Chosen as from the board's right-click menu.
    Child<QAction>(*boards[0], "boardLayoutAction1").trigger();
    // Two steps larger from the default size, which is why the restored look is expected to hold
    // 2.
    Child<QAction>(*boards[0], "boardLargerAction").trigger();
    Child<QAction>(*boards[0], "boardLargerAction").trigger();
    boards[1]->setLook({BoardLayoutKind::LargeType, -1});
    boards[1]->showFullScreen();
    // Full screen is reached through the window system and may take a moment. Closing earlier
    // could save the board in its old state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards[1]->isFullScreen(); }, 2000));
    // Read back from the window instead of reusing the numbers set above, so the comparison holds
    // even if the window system adjusted them.
    const QRect kept = boards[0]->geometry();
    const QStringList finishHeadings = {QStringLiteral("Bib"),    QStringLiteral("Name"), QStringLiteral("Team"),
                                        QStringLiteral("Result"), QStringLiteral("Rank"), QStringLiteral("Gap")};

    // The restart: close the window as a user would, destroy it, then make a new one. The old
    // window has to be gone first, so that the boards found afterwards can only be the new one's.
    form->close();
    form.reset();
    form = NewForm();
    form->show();

    boards = Windows().boardWindows();
    ASSERT_EQ(boards.size(), 2);
    EXPECT_FALSE(boards[0]->isFullScreen());
    EXPECT_EQ(boards[0]->geometry(), kept);
    EXPECT_EQ(boards[0]->look(), (BoardLook{BoardLayoutKind::FinishArea, 2}));
    QStringList headings;
    // Row 0 of the grid holds the headings. Comparing them shows that the restored layout is
    // really drawn and not merely reported by look().
    for (int col = 0; col < Grid(*boards[0]).columnCount(); ++col)
        headings.append(Grid(*boards[0]).item(0, col)->text());
    EXPECT_EQ(headings, finishHeadings);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boards[1]->isFullScreen(); }, 2000));
    EXPECT_EQ(boards[1]->look(), (BoardLook{BoardLayoutKind::LargeType, -1}));
    ASSERT_NE(Windows().announcerWindow(), nullptr);
    EXPECT_TRUE(Windows().announcerWindow()->isVisible());
    ASSERT_EQ(Windows().resultsBoards().size(), 1);
    EXPECT_EQ(Windows().resultsBoards().first()->choice(), ResultsChoice::Combined);

    // With the setting off, the next start opens none of them.
    Action(*form, "reopenWindowsAction").trigger();
    form->close();
    form.reset();
    form = NewForm();
    form->show();
    EXPECT_TRUE(Windows().boardWindows().isEmpty());
    EXPECT_EQ(Windows().announcerWindow(), nullptr);
    EXPECT_TRUE(Windows().resultsBoards().isEmpty());
}

// Checks that the board is worked out once per course message and shared, however many windows and
// publishers show it.
TEST_F(RaceDay, OneBoardPerCourseMessageForEveryWindowAndBothPublishers)
{
    ShowBoardRace();
    form->show();
    Tabs().setCurrentWidget(&TimingPage());
    for (const char* name : {"newBoardWindowAction", "newBoardWindowAction"})
        Action(*form, name).trigger();
    ASSERT_EQ(Windows().boardWindows().size(), 2);
    PublishThrottle throttle(views);
    BrowserPublishing browsers(throttle);
    QString error;
    ASSERT_TRUE(browsers.start(QStringLiteral("127.0.0.1"), 0, 10, error)) << error.toStdString();
    // A second target that keeps what it is handed, as the broker's feed does.
    struct Kept : SnapshotTarget {
        bool wantsSnapshots() const override { return true; }
        void publishSnapshot(const nlohmann::json& snapshot, const TimeOfDay&) override { last = snapshot; }
        nlohmann::json last;
    } kept;
    throttle.addTarget(kept);

    // Opening the windows may already have computed boards, so only the difference from here on is
    // counted.
    const int before = views.boardComputations();
    ReferenceBoard reference;
    TimingLinesType lines;
    // The third message repeats the first, so the board ends on bib 4, the one competitor the race
    // knows by name.
    const char16_t* const finishers[] = {u"4,1:01.23,,,", u"9,1:02.00,,,", u"4,1:01.23,,,"};
    for (const char16_t* finisher : finishers) {
        StoreTimingLine(lines, 6, finisher);
        ApplyCourse(lines, u"");
        reference.Rebuild(session.state());
    }
    // Hands out a snapshot at once, so that the check need not wait for the throttle's own timing.
    throttle.publishNow();
    throttle.removeTarget(kept);

    // Three messages, three computations. If the main board and the two windows each worked out
    // their own, the same messages would give nine.
    EXPECT_EQ(views.boardComputations() - before, 3);
    const QStringList expected = reference.Cells();
    EXPECT_EQ(Cells(Board()), expected);
    for (BoardWindow* board : Windows().boardWindows())
        EXPECT_EQ(Cells(Grid(*board)), expected);
    // The page's course rows are the board's rows.
    const nlohmann::json finished = kept.last["course"]["finished"];
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["bib"], "4");
    EXPECT_EQ(finished[0]["name"], "BERG, Anna");
}

// Sends a long simulated race through the real connection and compares the final boards with a
// second race processed reply by reply. Boards may skip steps during the catch-up, but must end up
// the same.
TEST_F(RaceDay, CatchUpEndsWithEveryBoardAsARebuildAfterEachReplyLeavesIt)
{
    Journal journal(Journal::Mode::EveryMessage);
    // The fixed seed gives the same race in every run, so a failure can be repeated.
    PreloadJournal(journal, 1500, SimRaceOptions{.Competitors = 60, .Runs = 2, .Seed = 11});
    // The same replies one by one into a race of their own, its board
    // rebuilt after every course message.
    RaceState reference;
    // Both races must process the competitor messages under the same key, or they could differ for
    // reasons that have nothing to do with the boards.
    reference.AuditKey = session.state().AuditKey;
    ReferenceBoard oneByOne;
    auto reply = std::make_unique<SplitReplyType>();
    QList<FakeTimingProgram::Answer> script;
    int courseMessages = 0;
    for (const std::string& line : journal.Lines()) {
        SplitReply(BytesToText(line), *reply);
        // Every reply is applied to the reference race, but the board is rebuilt only for those
        // that changed the course.
        if (ProcessReply(*reply, reference).courseChanged) {
            oneByOne.Rebuild(reference);
            ++courseMessages;
        }
        script << FakeTimingProgram::Reply(QByteArray::fromStdString(line));
    }
    // Guards the test itself: with few course messages, a board that missed some of them might
    // still come out right.
    ASSERT_GT(courseMessages, 50);
    // The bare last number ends the catch-up. The hanging answer then holds the next poll, so
    // nothing changes while the boards are compared.
    script << FakeTimingProgram::Reply(QByteArray::number(journal.LastSequence())) << FakeTimingProgram::Hang();
    fake.Script(script);

    // Open through the menu before the catch-up, as an official may have them.
    for (const char* name : {"newBoardWindowAction", "newBoardWindowAction", "announcerViewAction"})
        Action(*form, name).trigger();
    // An event loop of its own: a wait that sleeps between events would
    // hold up every one of the exchanges.
    QEventLoop caughtUp;
    QObject::connect(&session, &RaceSession::caughtUp, &caughtUp, &QEventLoop::quit);
    // A time limit that ends the same loop as success does. The check of the last sequence number
    // after exec() is what tells the two apart.
    QTimer::singleShot(60000, &caughtUp, &QEventLoop::quit);
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(fake.Port());
    client.connectToHost();
    caughtUp.exec();
    ASSERT_EQ(session.lastSequence(), journal.LastSequence());
    ASSERT_TRUE(form->isVisible());

    // What a panel shows: a hidden one keeps whatever text it had.
    const auto shows = [](const QLabel& panel) { return panel.isHidden() ? QString() : panel.text(); };
    const QStringList expected = oneByOne.Cells();
    // 20 rows of 8 columns, 160 cells, for this race of two runs. The one-run race in the next
    // test gives 6 columns.
    ASSERT_EQ(expected.size(), 20 * 8);
    EXPECT_EQ(Cells(Board()), expected);
    EXPECT_EQ(shows(Widget<QLabel>("dnfPanel")), oneByOne.Dnf());
    ASSERT_EQ(Windows().boardWindows().size(), 2);
    for (BoardWindow* board : Windows().boardWindows()) {
        EXPECT_EQ(Cells(Grid(*board)), expected);
        EXPECT_EQ(shows(DnfPanel(*board)), oneByOne.Dnf());
    }
}

// Keeps the main window hidden while course messages arrive, and checks that its board is allowed
// to lag, but is correct as soon as it is shown.
TEST_F(RaceDay, BoardOutOfSightDuringACatchUpIsRightTheMomentItShows)
{
    // Makes the views believe a catch-up is going on for the whole test, since that is when a
    // board out of sight may wait.
    views.setCatchUpRule([] { return true; });
    ShowBoardRace();
    Action(*form, "newBoardWindowAction").trigger();
    BoardWindow* inSight = Windows().boardWindows().value(0);
    ASSERT_TRUE(inSight);
    TimingLinesType lines;
    StoreTimingLine(lines, 6, u"4,1:01.23,,,");
    ApplyCourse(lines, u"4");
    ReferenceBoard rebuilt;
    rebuilt.Rebuild(session.state());
    const QStringList expected = rebuilt.Cells();
    ASSERT_EQ(expected.size(), 20 * 6);

    // The board window in sight has it; the hidden main window's board waits.
    EXPECT_EQ(Cells(Grid(*inSight)), expected);
    // Shows that the hidden board really is behind. Without this, the last comparison could pass
    // without the board having caught up on being shown.
    EXPECT_NE(Cells(Board()), expected);
    // A board window opened now starts from the race, not from the waiting board.
    Action(*form, "newBoardWindowAction").trigger();
    ASSERT_EQ(Windows().boardWindows().size(), 2);
    EXPECT_EQ(Cells(Grid(*Windows().boardWindows()[1])), expected);

    StoreTimingLine(lines, 3, u"7,12.50,,,");
    ApplyCourse(lines, u"");
    // The expected board is ready before the window is shown, and the comparison follows with no
    // wait, so a board that filled itself in a later turn of the event loop would fail.
    rebuilt.Rebuild(session.state());
    form->show();
    Tabs().setCurrentWidget(&TimingPage());
    EXPECT_EQ(Cells(Board()), rebuilt.Cells());
}

// Counts pixels of a colour inside a cell of a rendered grid.
int PixelsLike(const QImage& image, const QRect& cell, const QColor& colour)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. The cell must be in the image's own coordinates.
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Adds up the differences in red, green and blue, so that slightly blended text edges
            // still count. A pixel of 240, 240, 240 is 45 from white and counts; the yellow 255,
            // 221, 0 is 0 + 34 + 255 = 289 away and does not.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()) < 60)
                ++count;
        }
    return count;
}

// Checks the drawn pixels and not only the palette, on the main board and on a board window, then
// the saved setting in a new main window, and last the way back to normal.
TEST_F(RaceDay, HighContrastIsDrawnEverywhereAndRemembered)
{
    ShowBoardRace();
    form->resize(1000, 600);
    form->show();
    TimingLinesType lines;
    StoreTimingLine(lines, 6, u"4,1:01.23,,,");
    ApplyCourse(lines, u"");
    // Taken before the switch, to compare with the palette after high contrast is turned off
    // again.
    const QPalette normal = Board().palette();
    Tabs().setCurrentWidget(&TimingPage());
    Action(*form, "newBoardWindowAction").trigger();
    BoardWindow* board = Windows().boardWindows().value(0);
    ASSERT_TRUE(board);
    board->resize(1000, 600);
    EXPECT_FALSE(Action(*form, "highContrastAction").isChecked());

    Action(*form, "highContrastAction").trigger();
    // A fresh Settings object is used, so the value must have been stored and not just remembered
    // by the window.
    EXPECT_TRUE(Settings().highContrast());
    for (QTableWidget* grid : {&Board(), &Grid(*board)}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        const QImage image = grid->viewport()->grab().toImage();
        const QRect bib = grid->visualItemRect(grid->item(10, 0));
        const QRect name = grid->visualItemRect(grid->item(10, 1));
        const QRect result = grid->visualItemRect(grid->item(10, 5));
        const QRect section = grid->visualItemRect(grid->item(9, 0));
        // More than half the cell must be black, since the rest may be text. The small limit of 5
        // below only asks that some text in the colour is there.
        EXPECT_GT(PixelsLike(image, name, Qt::black), name.width() * name.height() / 2);
        EXPECT_GT(PixelsLike(image, bib, Qt::white), 5);
        EXPECT_GT(PixelsLike(image, name, Qt::white), 5);
        // Yellow is kept for results and section headings and white for bib and name, so each cell
        // is also checked for the absence of the other colour.
        EXPECT_EQ(PixelsLike(image, name, QColor(255, 221, 0)), 0);
        EXPECT_GT(PixelsLike(image, result, QColor(255, 221, 0)), 5);
        EXPECT_EQ(PixelsLike(image, result, Qt::white), 0);
        EXPECT_GT(PixelsLike(image, section, QColor(255, 221, 0)), 5);
    }

    // The next start comes up in high contrast, boards opened then too.
    auto next = NewForm();
    EXPECT_TRUE(Action(*next, "highContrastAction").isChecked());
    EXPECT_EQ(Child<QTableWidget>(*next, "timingBoard").palette().color(QPalette::Base), QColor(Qt::black));
    Action(*next, "newBoardWindowAction").trigger();
    ASSERT_EQ(Windows(*next).boardWindows().size(), 1);
    EXPECT_TRUE(Windows(*next).boardWindows()[0]->isHighContrast());

    // Off again: the grid gets its own look back, and that is remembered.
    Action(*form, "highContrastAction").trigger();
    EXPECT_FALSE(Settings().highContrast());
    EXPECT_EQ(Board().palette(), normal);
    EXPECT_FALSE(board->isHighContrast());
    // The temporary window lives until the end of the whole expression, so the action found in it
    // is still valid when isChecked() runs.
    EXPECT_FALSE(Action(*NewForm(), "highContrastAction").isChecked());
}

// Needs no window, as lostText is a static function of a time and an error. The cases pin two
// rules: a line break, be it \r\n, \n or \r, becomes one space, and a full stop is added only
// where the error does not end in one.
TEST(ConnectionBannerText, OneLineWithTheTimeAndTheErrorAsTheBoxWordsIt)
{
    const struct {
        const char* error;
        const char* text;
    } cases[] = {
        {"Connection Closed Gracefully.",
         "Connection lost at 10:42:13: Connection Closed Gracefully. Showing the last data received."},
        {"Range check error", "Connection lost at 10:42:13: Range check error. Showing the last data received."},
        {"Socket Error # 10054\r\nConnection reset by peer.",
         "Connection lost at 10:42:13: Socket Error # 10054 Connection reset by peer. Showing the last data received."},
        {"a\nb\rc", "Connection lost at 10:42:13: a b c. Showing the last data received."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ConnectionBanner::lostText(QTime(10, 42, 13), QString::fromLatin1(c.error)),
                  QString::fromLatin1(c.text));
    }
    // The first 27 characters are the 19 of "Connection lost at " and the 8 of the time, which
    // must keep its leading zeros.
    EXPECT_EQ(ConnectionBanner::lostText(QTime(7, 5, 9), QStringLiteral("x.")).left(27),
              QStringLiteral("Connection lost at 07:05:09"));
}

// Goes through a lost connection, a Reconnect that fails and one that works, checking the banner,
// the message boxes, the poll timer and the requests sent at each stage.
TEST_F(RaceDay, BannerAfterALostConnectionAndReconnectCatchesUpAgain)
{
    session.setAutoReconnect(false); // Reconnect by hand only
    QList<FakeTimingProgram::Answer> script = RaceOpening();
    script << FakeTimingProgram::Close();                       // the timer's poll: connection lost
    script << FakeTimingProgram::Close();                       // first Reconnect: lost again at once
    script << RaceOpening() << FakeTimingProgram::Hang();      // second Reconnect: the whole race again
    fake.Script(script);
    ConnectAndCatchUp();
    EXPECT_FALSE(Banner().isVisible());
    const QRect geometry = form->geometry();
    Tabs().setCurrentWidget(&TimingPage());
    // True when the last of the 20 rows has its share of the tab's height, by the same rule as on
    // a projected board. It is used before and after the banner takes some of that height.
    const auto boardFillsItsTab = [&] {
        return Board().rowCount() == 20
            && Board().rowHeight(19) == (TimingPage().height() - 30) / 20;
    };
    ASSERT_TRUE(QTest::qWaitFor(boardFillsItsTab, 2000));
    const int tabHeight = TimingPage().height();
    const QRegularExpression lost(QStringLiteral(
        "^Connection lost at \\d\\d:\\d\\d:\\d\\d: Connection Closed Gracefully\\. Showing the last data received\\.$"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return Banner().isVisible(); }, 5000));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Connection Closed Gracefully."));
    EXPECT_TRUE(lost.match(BannerMessage().text()).hasMatch()) << BannerMessage().text().toStdString();
    // Plain text, so that an error message containing markup characters is shown as it is and not
    // interpreted.
    EXPECT_EQ(BannerMessage().textFormat(), Qt::PlainText);
    // Above the tabs, and the last data still shown.
    EXPECT_LT(Banner().geometry().bottom(), Tabs().geometry().top());
    EXPECT_EQ(CurrentCompetitorCount(session.state()), 2);
    // The banner takes its height from the tab, and the board follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TimingPage().height() < tabHeight; }, 2000));
    EXPECT_TRUE(boardFillsItsTab());

    ReconnectButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, 5000));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Connection Closed Gracefully."));
    EXPECT_TRUE(Banner().isVisible());
    EXPECT_TRUE(ReconnectButton().isEnabled());
    EXPECT_TRUE(lost.match(BannerMessage().text()).hasMatch());
    // While the connection is down, nothing may go on polling. The timer is expected to run again
    // only after the Reconnect that works.
    EXPECT_FALSE(PollTimer().isActive());

    ReconnectButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Banner().isVisible(); }, 5000));
    EXPECT_EQ(fake.connections, 3);
    // Each Reconnect asks for everything again, as a first connection does.
    const QList<QByteArray> requests = fake.requests;
    // Requests 0 to 6 got the seven answers of the opening, and 7 was the poll that lost the
    // connection. So 8 is the first Reconnect's request and 9 the second's, both asking from
    // sequence 0.
    EXPECT_EQ(requests.mid(8, 2), QList<QByteArray>({"0\r\n", "0\r\n"}));
    EXPECT_EQ(CurrentCompetitorCount(session.state()), 2);
    EXPECT_EQ(session.lastSequence(), 6);
    EXPECT_TRUE(PollTimer().isActive());
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(form->geometry(), geometry);
    // None of the failures may have gone to the connect window. They belong in the message box and
    // the banner once the race is up.
    EXPECT_EQ(connectWindow.errors, 0);
}

// The catch-up ends with only the first man finished. The second man's finish then arrives on a
// later poll and must be announced as live news.
TEST_F(RaceDay, AnnouncerTakesTheCatchUpQuietlyAndAnnouncesLiveReplies)
{
    QBCompetitorType second;
    second.CompID = 2;
    second.Bib = u"12";
    second.Name = u"SECOND, Per";
    second.Time[1].Status = 1;
    second.Time[1].MicroStart = Origin;
    // 50.00 s against the leader's 50.12 gives rank 1 and the gap of -0.12 expected below.
    second.Time[1].MicroFinish = Origin + 50000000;
    QList<FakeTimingProgram::Answer> script = RaceOpening();
    // Comes after the bare "6" that ended the catch-up, so it is the answer to a poll. The bare
    // "7" says there is nothing further, and the hang keeps the state still for the checks.
    script << FakeTimingProgram::Reply(Line(7, CompetitorMessage(1, second, Text(DefaultAuditKey))))
           << FakeTimingProgram::Reply("7") << FakeTimingProgram::Hang();
    fake.Script(script);
    ConnectAndCatchUp();
    Action(*form, "announcerViewAction").trigger();
    AnnouncerWindow* view = Windows().announcerWindow();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    const QLabel& finisher = Child<QLabel>(*view, "finisherName");
    const QListWidget& ticker = Child<QListWidget>(*view, "tickerList");
    const QLabel& runGap = Child<QLabel>(*view, "runGap");
    // Nothing finished since connecting: the newest finisher the course lists.
    EXPECT_EQ(finisher.text(), QStringLiteral("11   FIRST, Ola"));
    // The finisher known from the catch-up is displayed but must not enter the ticker, which lists
    // only what happens live.
    EXPECT_EQ(ticker.count(), 0);

    // One message brings two entries, because the start and the finish of the same man are both
    // new in it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticker.count() == 2; }, 5000));
    EXPECT_TRUE(ticker.item(0)->text().endsWith(QStringLiteral("12  SECOND, Per  start")));
    EXPECT_TRUE(ticker.item(1)->text().endsWith(QStringLiteral("12  SECOND, Per  finish  50.00 (1)  -0.12")));
    EXPECT_EQ(finisher.text(), QStringLiteral("12   SECOND, Per"));
    EXPECT_EQ(Child<QLabel>(*view, "runResult").text(), QStringLiteral("Run 1   50.00   Rank 1"));
    EXPECT_EQ(runGap.text(), QStringLiteral("-0.12"));
    // The gap is passed in thousandths of a second: -0.12 s is -120. The next line makes sure that
    // being ahead and being behind do not share a colour, or this check would mean little.
    EXPECT_EQ(runGap.palette().color(QPalette::WindowText), AnnouncerWindow::gapColour(-120, Qt::black));
    EXPECT_NE(AnnouncerWindow::gapColour(-120, Qt::black), AnnouncerWindow::gapColour(120, Qt::black));
    EXPECT_EQ(Child<QLabel>(*view, "timeToBeat").text(), QStringLiteral("Run 1   50.00\n12   SECOND, Per"));
}

TEST_F(RaceDay, ReconnectToAProgramThatIsGoneKeepsTheBannerWithTheNewError)
{
    session.setAutoReconnect(false); // Reconnect by hand only
    // A program of its own instead of the fixture's, so that it can be destroyed in mid-test and
    // leave the port with no listener.
    auto gone = std::make_unique<FakeTimingProgram>();
    QList<FakeTimingProgram::Answer> script = RaceOpening();
    script << FakeTimingProgram::Close();
    gone->Script(script);
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(gone->Port());
    client.connectToHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Banner().isVisible(); }, 5000));
    gone.reset(); // nothing listens on the port any more

    ASSERT_EQ(boxes.shown.size(), 1u);
    ReconnectButton().click();
    // Checked straight after the click, before events run: a second attempt must not be started
    // while one is under way. The button is enabled again once the attempt has failed.
    EXPECT_FALSE(ReconnectButton().isEnabled());
    // 10061 is the Windows sockets code for a refused connection. The pattern allows no line
    // break, while the box checked at the end shows the same error with one after the number.
    const QRegularExpression refused(QStringLiteral(
        "^Connection lost at \\d\\d:\\d\\d:\\d\\d: Socket Error # 10061 [^\\r\\n]+\\. Showing the last data received\\.$"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.match(BannerMessage().text()).hasMatch(); }, 5000))
        << BannerMessage().text().toStdString();
    EXPECT_TRUE(Banner().isVisible());
    EXPECT_TRUE(ReconnectButton().isEnabled());
    EXPECT_EQ(CurrentCompetitorCount(session.state()), 2); // the last data stays
    // The box of the failed connect comes first, over the main window.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Socket Error # 10061\r\n")))
        << boxes.shown[1].text.toStdString();
}

TEST_F(RaceDay, BannerTellsWhenTheConnectionWasLostNotWhenTheBoxWasClosed)
{
    fake.Script(RaceOpening() << FakeTimingProgram::Close());
    QTime boxShownAt;
    // Runs while the message box is up. It notes the time and holds the box open for 2.1 s, so a
    // banner that took its time on closing would be at least two seconds late.
    boxes.whileShown = [&] {
        boxShownAt = QTime::currentTime();
        QTest::qWait(2100); // the box stays up a while
    };
    ConnectAndCatchUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Banner().isVisible(); }, 8000));
    ASSERT_TRUE(boxShownAt.isValid());
    // Lost a moment before the box came up, two seconds before it was closed.
    const QString text = BannerMessage().text();
    // The loss may fall in the second before the box appears, so two times are accepted: for a box
    // at 10:00:05, both 10:00:05 and 10:00:04. The box closes at 10:00:07 at the earliest, which
    // would fail.
    const bool lostThen = text.startsWith(QStringLiteral("Connection lost at ") + boxShownAt.toString(QStringLiteral("HH:mm:ss")))
        || text.startsWith(QStringLiteral("Connection lost at ") + boxShownAt.addSecs(-1).toString(QStringLiteral("HH:mm:ss")));
    EXPECT_TRUE(lostThen) << text.toStdString() << " box at " << boxShownAt.toString().toStdString();
}

TEST_F(RaceDay, BoardSelectionReturnsToTheFirstRowAfterClicksAndKeys)
{
    fake.Script(RaceOpening() << FakeTimingProgram::Hang());
    ConnectAndCatchUp();
    Tabs().setCurrentWidget(&TimingPage());
    QTableWidget& board = Board();
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.rowCount() == 20; }, 2000));
    // Collects rows in a set, because a selected row reports one index for each of its cells.
    const auto selectedRows = [&] {
        QSet<int> rows;
        for (const QModelIndex& index : board.selectionModel()->selectedIndexes())
            rows.insert(index.row());
        return rows;
    };
    board.setFocus();
    // The click goes to the viewport, since visualItemRect gives positions in the viewport and not
    // in the table widget with its frame.
    QTest::mouseClick(board.viewport(), Qt::LeftButton, {}, board.visualItemRect(board.item(5, 1)).center());
    EXPECT_EQ(selectedRows(), QSet<int>{0});
    // Each of these keys would normally move the selection down the table. The check follows every
    // key, so the selection may not even drift for a while and return later.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
        QTest::keyClick(&board, key);
        EXPECT_EQ(selectedRows(), QSet<int>{0}) << key;
    }
}

} // namespace
