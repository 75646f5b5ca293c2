// The race-day windows on the real main window: the projector board and the
// way back, more board windows on the same live board, high contrast kept
// across starts, the announcer on live replies, and the banner with
// Reconnect against a fake timing program.

#include <gtest/gtest.h>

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

#include "platform/Settings.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "display/Announcer.h"
#include "ui/AnnouncerWindow.h"
#include "ui/BoardWindow.h"
#include "platform/MessageBoxes.h"
#include "session/ConnectWindowLink.h"
#include "ui/ConnectionBanner.h"
#include "app/MainWindow.h"
#include "session/TimingClient.h"
#include "stream/MessageWriter.h"
#include "support/FakeTimingProgram.h"
#include "support/ReplyHost.h"
#include "support/TestSettings.h"

namespace {

constexpr int64_t Origin = int64_t{36000} * 1000000;

class QuietConnectWindow : public ConnectWindowLink {
public:
    QString addressText() const override { return QStringLiteral("127.0.0.1"); }
    void setStatusText(const QString&) override {}
    void hideConnectWindow() override {}
    void showConnectError(std::exception_ptr) override { ++errors; }
    int errors = 0;
};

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
    QBCompetitorType first;
    first.CompID = 1;
    first.Bib = u"11";
    first.Name = u"FIRST, Ola";
    first.Time[1].Status = 1;
    first.Time[1].MicroStart = Origin;
    first.Time[1].MicroFinish = Origin + 50120000;
    QBCompetitorType second;
    second.CompID = 2;
    second.Bib = u"12";
    second.Name = u"SECOND, Per";
    TimingLinesType lines;
    StoreTimingLine(lines, 6, u"11,50.12,,,");
    return {FakeTimingProgram::Reply(Line(1, SoftwareMessage(u"QB"))),
            FakeTimingProgram::Reply(Line(2, ClearRaceMessage())),
            FakeTimingProgram::Reply(Line(3, HeaderMessage(1, header))),
            FakeTimingProgram::Reply(Line(4, CompetitorMessage(1, first, Text(DefaultAuditKey)))),
            FakeTimingProgram::Reply(Line(5, CompetitorMessage(1, second, Text(DefaultAuditKey)))),
            FakeTimingProgram::Reply(Line(6, SCourseMessage(lines, u""))),
            FakeTimingProgram::Reply("6")};
}

// The banner and its parts, found by name.
struct BannerParts {
    explicit BannerParts(const QWidget& window)
        : banner(window.findChild<ConnectionBanner*>(QStringLiteral("connectionBanner"))),
          message(banner ? banner->findChild<QLabel*>(QStringLiteral("connectionMessage")) : nullptr),
          reconnect(banner ? banner->findChild<QPushButton*>(QStringLiteral("reconnectButton")) : nullptr)
    {
    }
    bool Found() const { return banner && message && reconnect; }

    ConnectionBanner* banner;
    QLabel* message;
    QPushButton* reconnect;
};

class RaceDayWindows : public ::testing::Test {
protected:
    RaceDayWindows()
    {
        ClearTestSettings();
        form = NewForm();
    }
    ~RaceDayWindows() override { ClearTestSettings(); }

    std::unique_ptr<MainWindow> NewForm()
    {
        auto made = std::make_unique<MainWindow>(boxes, client, settings);
        MainWindow::Partners partners;
        partners.connectWindow = &connectWindow;
        made->SetPartners(partners);
        made->SetTerminate([] {});
        return made;
    }

    void ConnectAndCatchUp()
    {
        client.SetHost(QStringLiteral("127.0.0.1"));
        client.SetPort(fake.Port());
        client.Connect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    }

    // A course message applied as the poll applies it.
    void ApplyCourse(const TimingLinesType& lines, const Text& dnfBib)
    {
        auto reply = std::make_unique<SplitReplyType>();
        SplitReply(StampedLine(++sequence, SCourseMessage(lines, dnfBib)), *reply);
        ProcessReplyFor(*reply, form->raceState, *form);
    }

    void ShowBoardRace()
    {
        RaceState& state = form->raceState;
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

    static QStringList Cells(const QTableWidget& grid)
    {
        QStringList cells;
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int col = 0; col < grid.columnCount(); ++col)
                cells << (grid.item(row, col) ? grid.item(row, col)->text() : QString());
        return cells;
    }

    static QTableWidget* Grid(const BoardWindow& board)
    {
        return board.findChild<QTableWidget*>(QStringLiteral("boardGrid"));
    }
    static QLabel* DnfPanel(const BoardWindow& board)
    {
        return board.findChild<QLabel*>(QStringLiteral("boardDnfPanel"));
    }

    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    FakeTimingProgram fake;
    QuietConnectWindow connectWindow;
    std::unique_ptr<MainWindow> form;
    int64_t sequence = 100;
};

TEST_F(RaceDayWindows, F11ProjectsTheBoardAndF11OrEscBringsTheWindowBack)
{
    ShowBoardRace();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TimingLinesType lines;
    StoreTimingLine(lines, 6, u"4,1:01.23,,,");
    ApplyCourse(lines, u"4");
    form->PageControl1->setCurrentWidget(form->RaceInformationTab);
    const QRect geometry = form->geometry();
    const Qt::WindowStates states = form->windowState();

    for (const Qt::Key back : {Qt::Key_Escape, Qt::Key_F11}) {
        SCOPED_TRACE(back);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_F11);
        QPointer<BoardWindow> board = form->FullScreenBoard();
        ASSERT_TRUE(board);
        QTableWidget* grid = Grid(*board);
        QLabel* dnfPanel = DnfPanel(*board);
        ASSERT_TRUE(grid && dnfPanel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(board));
        EXPECT_TRUE(board->isFullScreen());
        EXPECT_EQ(form->BoardWindows(), QList<BoardWindow*>{board.data()});
        // The board alone: no menu, tabs or status bar of its own, the same
        // rows and announcement, laid out for the whole screen.
        EXPECT_TRUE(board->findChildren<QMenuBar*>().isEmpty());
        EXPECT_TRUE(board->findChildren<QTabWidget*>().isEmpty());
        EXPECT_TRUE(board->findChildren<QStatusBar*>().isEmpty());
        EXPECT_EQ(Cells(*grid), Cells(*form->TimingGrid));
        EXPECT_EQ(dnfPanel->text(), QStringLiteral("Bib 4, BERG, Anna  --->  DNF"));
        EXPECT_TRUE(dnfPanel->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->rowHeight(19) == (board->height() - 30) / 20; }, 2000));
        EXPECT_EQ(grid->columnWidth(1), 40 * (board->width() - 20) / 100);

        QTest::keyClick(board, back);
        EXPECT_TRUE(QTest::qWaitFor([&] { return board.isNull(); }, 2000));
        EXPECT_TRUE(form->BoardWindows().isEmpty());
        EXPECT_EQ(form->geometry(), geometry);
        EXPECT_EQ(form->windowState(), states);
        EXPECT_EQ(form->PageControl1->currentWidget(), form->RaceInformationTab);
        EXPECT_TRUE(form->menuBar()->isVisible());
        EXPECT_TRUE(form->StatusBar1->isVisible());
    }
}

TEST_F(RaceDayWindows, BoardWindowsFollowEveryCourseMessageAndGoWhenClosed)
{
    ShowBoardRace();
    form->show();
    TimingLinesType lines;
    StoreTimingLine(lines, 1, u"7,,,,GATE, Kari");
    StoreTimingLine(lines, 6, u"4,1:01.23,,,");
    ApplyCourse(lines, u"");
    // A board opened later starts from what the main board shows.
    form->NewBoardWindow1->trigger();
    form->NewBoardWindow1->trigger();
    const QList<BoardWindow*> boards = form->BoardWindows();
    ASSERT_EQ(boards.size(), 2);
    for (BoardWindow* board : boards)
        ASSERT_TRUE(Grid(*board) && DnfPanel(*board));
    boards[1]->resize(1200, 700);
    for (BoardWindow* board : boards)
        EXPECT_EQ(Cells(*Grid(*board)), Cells(*form->TimingGrid));

    StoreTimingLine(lines, 1, u",,,,");
    StoreTimingLine(lines, 3, u"7,12.50,,,");
    ApplyCourse(lines, u"9");
    for (BoardWindow* board : boards) {
        SCOPED_TRACE(board->width());
        EXPECT_EQ(Cells(*Grid(*board)), Cells(*form->TimingGrid));
        EXPECT_EQ(Grid(*board)->item(5, 0)->text(), QStringLiteral("7"));
        EXPECT_EQ(DnfPanel(*board)->text(), QStringLiteral("Bib 9  --->  DNF"));
    }
    // Each lays itself out for its own size.
    EXPECT_EQ(Grid(*boards[1])->columnWidth(1), 40 * (1200 - 20) / 100);

    // F11 and Esc inside a board window change only that window.
    boards[0]->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(boards[0]));
    QTest::keyClick(boards[0], Qt::Key_F11);
    EXPECT_TRUE(boards[0]->isFullScreen());
    QTest::keyClick(boards[0], Qt::Key_Escape);
    EXPECT_FALSE(boards[0]->isFullScreen());
    EXPECT_TRUE(boards[0]->isVisible());

    QPointer<BoardWindow> closed = boards[0];
    closed->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 2000));
    ASSERT_EQ(form->BoardWindows(), QList<BoardWindow*>{boards[1]});
    StoreTimingLine(lines, 3, u"8,13.00,,,");
    ApplyCourse(lines, u"");
    EXPECT_EQ(Cells(*Grid(*boards[1])), Cells(*form->TimingGrid));
    EXPECT_FALSE(DnfPanel(*boards[1])->isVisible());
}

// Counts pixels of a colour inside a cell of a rendered grid.
int PixelsLike(const QImage& image, const QRect& cell, const QColor& colour)
{
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()) < 60)
                ++count;
        }
    return count;
}

TEST_F(RaceDayWindows, HighContrastIsDrawnEverywhereAndRemembered)
{
    ShowBoardRace();
    form->resize(1000, 600);
    form->show();
    TimingLinesType lines;
    StoreTimingLine(lines, 6, u"4,1:01.23,,,");
    ApplyCourse(lines, u"");
    const QPalette normal = form->TimingGrid->palette();
    form->PageControl1->setCurrentWidget(form->TimingTabSheet);
    form->NewBoardWindow1->trigger();
    BoardWindow* board = form->BoardWindows().value(0);
    ASSERT_TRUE(board);
    ASSERT_TRUE(Grid(*board));
    board->resize(1000, 600);
    EXPECT_FALSE(form->HighContrast1->isChecked());

    form->HighContrast1->trigger();
    EXPECT_TRUE(Settings().highContrast());
    for (QTableWidget* grid : {form->TimingGrid, Grid(*board)}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        const QImage image = grid->viewport()->grab().toImage();
        const QRect bib = grid->visualItemRect(grid->item(10, 0));
        const QRect name = grid->visualItemRect(grid->item(10, 1));
        const QRect result = grid->visualItemRect(grid->item(10, 5));
        const QRect section = grid->visualItemRect(grid->item(9, 0));
        EXPECT_GT(PixelsLike(image, name, Qt::black), name.width() * name.height() / 2);
        EXPECT_GT(PixelsLike(image, bib, Qt::white), 5);
        EXPECT_GT(PixelsLike(image, name, Qt::white), 5);
        EXPECT_EQ(PixelsLike(image, name, QColor(255, 221, 0)), 0);
        EXPECT_GT(PixelsLike(image, result, QColor(255, 221, 0)), 5);
        EXPECT_EQ(PixelsLike(image, result, Qt::white), 0);
        EXPECT_GT(PixelsLike(image, section, QColor(255, 221, 0)), 5);
    }

    // The next start comes up in high contrast, boards opened then too.
    auto next = NewForm();
    EXPECT_TRUE(next->HighContrast1->isChecked());
    EXPECT_EQ(next->TimingGrid->palette().color(QPalette::Base), QColor(Qt::black));
    next->NewBoardWindow1->trigger();
    ASSERT_EQ(next->BoardWindows().size(), 1);
    EXPECT_TRUE(next->BoardWindows()[0]->isHighContrast());

    // Off again: the grid gets its own look back, and that is remembered.
    form->HighContrast1->trigger();
    EXPECT_FALSE(Settings().highContrast());
    EXPECT_EQ(form->TimingGrid->palette(), normal);
    EXPECT_FALSE(board->isHighContrast());
    EXPECT_FALSE(NewForm()->HighContrast1->isChecked());
}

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
    EXPECT_EQ(ConnectionBanner::lostText(QTime(7, 5, 9), QStringLiteral("x.")).left(27),
              QStringLiteral("Connection lost at 07:05:09"));
}

TEST_F(RaceDayWindows, BannerAfterALostConnectionAndReconnectCatchesUpAgain)
{
    QList<FakeTimingProgram::Answer> script = RaceOpening();
    script << FakeTimingProgram::Close();                       // the timer's poll: connection lost
    script << FakeTimingProgram::Close();                       // first Reconnect: lost again at once
    script << RaceOpening() << FakeTimingProgram::Hang();      // second Reconnect: the whole race again
    fake.Script(script);
    ConnectAndCatchUp();
    const BannerParts banner(*form);
    ASSERT_TRUE(banner.Found());
    EXPECT_FALSE(banner.banner->isVisible());
    const QRect geometry = form->geometry();
    form->PageControl1->setCurrentWidget(form->TimingTabSheet);
    const auto boardFillsItsTab = [&] {
        return form->TimingGrid->rowCount() == 20
            && form->TimingGrid->rowHeight(19) == (form->TimingTabSheet->height() - 30) / 20;
    };
    ASSERT_TRUE(QTest::qWaitFor(boardFillsItsTab, 2000));
    const int tabHeight = form->TimingTabSheet->height();
    const QRegularExpression lost(QStringLiteral(
        "^Connection lost at \\d\\d:\\d\\d:\\d\\d: Connection Closed Gracefully\\. Showing the last data received\\.$"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return banner.banner->isVisible(); }, 5000));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Connection Closed Gracefully."));
    EXPECT_TRUE(lost.match(banner.message->text()).hasMatch()) << banner.message->text().toStdString();
    EXPECT_EQ(banner.message->textFormat(), Qt::PlainText);
    // Above the tabs, and the last data still shown.
    EXPECT_LT(banner.banner->geometry().bottom(), form->PageControl1->geometry().top());
    EXPECT_EQ(CurrentCompetitorCount(form->raceState), 2);
    // The banner takes its height from the tab, and the board follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->TimingTabSheet->height() < tabHeight; }, 2000));
    EXPECT_TRUE(boardFillsItsTab());

    banner.reconnect->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, 5000));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Connection Closed Gracefully."));
    EXPECT_TRUE(banner.banner->isVisible());
    EXPECT_TRUE(banner.reconnect->isEnabled());
    EXPECT_TRUE(lost.match(banner.message->text()).hasMatch());
    EXPECT_FALSE(form->Timer1->isActive());

    banner.reconnect->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !banner.banner->isVisible(); }, 5000));
    EXPECT_EQ(fake.connections, 3);
    // Each Reconnect asks for everything again, as a first connection does.
    const QList<QByteArray> requests = fake.requests;
    EXPECT_EQ(requests.mid(8, 2), QList<QByteArray>({"0\r\n", "0\r\n"}));
    EXPECT_EQ(CurrentCompetitorCount(form->raceState), 2);
    EXPECT_EQ(form->LastSequence, 6);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(form->geometry(), geometry);
    EXPECT_EQ(connectWindow.errors, 0);
}

TEST_F(RaceDayWindows, AnnouncerTakesTheCatchUpQuietlyAndAnnouncesLiveReplies)
{
    QBCompetitorType second;
    second.CompID = 2;
    second.Bib = u"12";
    second.Name = u"SECOND, Per";
    second.Time[1].Status = 1;
    second.Time[1].MicroStart = Origin;
    second.Time[1].MicroFinish = Origin + 50000000;
    QList<FakeTimingProgram::Answer> script = RaceOpening();
    script << FakeTimingProgram::Reply(Line(7, CompetitorMessage(1, second, Text(DefaultAuditKey))))
           << FakeTimingProgram::Reply("7") << FakeTimingProgram::Hang();
    fake.Script(script);
    ConnectAndCatchUp();
    form->AnnouncerView1->trigger();
    AnnouncerWindow* view = form->AnnouncerView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    const auto* finisherName = view->findChild<QLabel*>(QStringLiteral("finisherName"));
    const auto* runResult = view->findChild<QLabel*>(QStringLiteral("runResult"));
    const auto* runGap = view->findChild<QLabel*>(QStringLiteral("runGap"));
    const auto* timeToBeat = view->findChild<QLabel*>(QStringLiteral("timeToBeat"));
    const auto* ticker = view->findChild<QListWidget*>(QStringLiteral("tickerList"));
    ASSERT_TRUE(finisherName && runResult && runGap && timeToBeat && ticker);
    // Nothing finished since connecting: the newest finisher the course lists.
    EXPECT_EQ(finisherName->text(), QStringLiteral("11   FIRST, Ola"));
    EXPECT_EQ(ticker->count(), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return ticker->count() == 2; }, 5000));
    EXPECT_TRUE(ticker->item(0)->text().endsWith(QStringLiteral("12  SECOND, Per  start")));
    EXPECT_TRUE(ticker->item(1)->text().endsWith(QStringLiteral("12  SECOND, Per  finish  50.00 (1)  -0.12")));
    EXPECT_EQ(finisherName->text(), QStringLiteral("12   SECOND, Per"));
    EXPECT_EQ(runResult->text(), QStringLiteral("Run 1   50.00   Rank 1"));
    EXPECT_EQ(runGap->text(), QStringLiteral("-0.12"));
    EXPECT_EQ(runGap->palette().color(QPalette::WindowText), AnnouncerWindow::gapColour(-120, Qt::black));
    EXPECT_NE(AnnouncerWindow::gapColour(-120, Qt::black), AnnouncerWindow::gapColour(120, Qt::black));
    EXPECT_EQ(timeToBeat->text(), QStringLiteral("Run 1   50.00\n12   SECOND, Per"));
}

TEST_F(RaceDayWindows, ReconnectToAProgramThatIsGoneKeepsTheBannerWithTheNewError)
{
    auto gone = std::make_unique<FakeTimingProgram>();
    QList<FakeTimingProgram::Answer> script = RaceOpening();
    script << FakeTimingProgram::Close();
    gone->Script(script);
    client.SetHost(QStringLiteral("127.0.0.1"));
    client.SetPort(gone->Port());
    client.Connect();
    const BannerParts banner(*form);
    ASSERT_TRUE(banner.Found());
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner.banner->isVisible(); }, 5000));
    gone.reset(); // nothing listens on the port any more

    ASSERT_EQ(boxes.shown.size(), 1u);
    banner.reconnect->click();
    EXPECT_FALSE(banner.reconnect->isEnabled());
    const QRegularExpression refused(QStringLiteral(
        "^Connection lost at \\d\\d:\\d\\d:\\d\\d: Socket Error # 10061 [^\\r\\n]+\\. Showing the last data received\\.$"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.match(banner.message->text()).hasMatch(); }, 5000))
        << banner.message->text().toStdString();
    EXPECT_TRUE(banner.banner->isVisible());
    EXPECT_TRUE(banner.reconnect->isEnabled());
    EXPECT_EQ(CurrentCompetitorCount(form->raceState), 2); // the last data stays
    // The box of the failed connect comes first, over the main window.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Socket Error # 10061\r\n")))
        << boxes.shown[1].text.toStdString();
}

TEST_F(RaceDayWindows, BannerTellsWhenTheConnectionWasLostNotWhenTheBoxWasClosed)
{
    fake.Script(RaceOpening() << FakeTimingProgram::Close());
    QTime boxShownAt;
    boxes.whileShown = [&] {
        boxShownAt = QTime::currentTime();
        QTest::qWait(2100); // the box stays up a while
    };
    ConnectAndCatchUp();
    const BannerParts banner(*form);
    ASSERT_TRUE(banner.Found());
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner.banner->isVisible(); }, 8000));
    ASSERT_TRUE(boxShownAt.isValid());
    // Lost a moment before the box came up, two seconds before it was closed.
    const QString text = banner.message->text();
    const bool lostThen = text.startsWith(QStringLiteral("Connection lost at ") + boxShownAt.toString(QStringLiteral("HH:mm:ss")))
        || text.startsWith(QStringLiteral("Connection lost at ") + boxShownAt.addSecs(-1).toString(QStringLiteral("HH:mm:ss")));
    EXPECT_TRUE(lostThen) << text.toStdString() << " box at " << boxShownAt.toString().toStdString();
}

} // namespace

TEST_F(RaceDayWindows, BoardSelectionReturnsToTheFirstRowAfterClicksAndKeys)
{
    fake.Script(RaceOpening() << FakeTimingProgram::Hang());
    ConnectAndCatchUp();
    form->PageControl1->setCurrentWidget(form->TimingTabSheet);
    QTableWidget& board = *form->TimingGrid;
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.rowCount() == 20; }, 2000));
    const auto selectedRows = [&] {
        QSet<int> rows;
        for (const QModelIndex& index : board.selectionModel()->selectedIndexes())
            rows.insert(index.row());
        return rows;
    };
    board.setFocus();
    QTest::mouseClick(board.viewport(), Qt::LeftButton, {}, board.visualItemRect(board.item(5, 1)).center());
    EXPECT_EQ(selectedRows(), QSet<int>{0});
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
        QTest::keyClick(&board, key);
        EXPECT_EQ(selectedRows(), QSet<int>{0}) << key;
    }
}
