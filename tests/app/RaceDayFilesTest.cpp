// The File menu's ways out of the window, on a main window fed by a fake
// timing program: the raw data log saved byte for byte, the list exported as
// shown (read back by Python's csv module and by pdftotext), the print
// preview, and a recording taking over from the live connection.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/ConnectWindow.h"
#include "app/RaceDayFiles.h"
#include "platform/Browser.h"
#include "platform/FileDialogs.h"
#include "session/RaceDayRecorder.h"
#include "session/RecordingPlayer.h"
#include "stream/MessageWriter.h"
#include "support/MainWindowHarness.h"
#include "support/SameRace.h"
#include "support/TableText.h"
#include "support/TestSettings.h"
#include "ui/common/PageParts.h"
#include "ui/list/CompetitorsPage.h"
#include "ui/results/ResultsPrint.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing export shows up as a failed
    // comparison in the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end; its standard output, or nothing when it failed.
QByteArray RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that does not start, runs longer than 30 seconds, crashes or returns a code other
    // than 0 records a failure with its error output. The failure is not fatal, so the caller goes
    // on with empty output.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

class RaceDayFilesTest : public ::testing::Test {
protected:
    // The settings are cleared before the harness is made, so the window starts from the defaults.
    // The work is done here and not in a constructor because fatal assertions are not allowed
    // there.
    void SetUp() override
    {
        ClearTestSettings();
        ASSERT_TRUE(folder.isValid());
        harness = std::make_unique<MainWindowHarness>();
        files = harness->form->findChild<RaceDayFiles*>(QStringLiteral("raceDayFiles"));
        ASSERT_NE(files, nullptr);
        // From here on a file dialog takes its path from dialogs.answers, and a folder to be shown
        // lands in browser.opened instead of on the desktop.
        files->setFileDialogs(dialogs);
        files->setBrowser(browser);
    }

    // A one-run men's race of the given competitors, then the closing answer.
    void serveRace(const std::vector<QBCompetitorType>& competitors)
    {
        HeaderDataType header;
        header.RaceName = u"Valley Cup";
        header.SkiAreaName = u"North Hill";
        header.NumRuns = 1;
        std::vector<Text> bodies = {SoftwareMessage(u"QB"), HeaderMessage(1, header), CurrentSexMessage(1)};
        // The competitors are written with the audit key of the harness's own settings, so a
        // changed key setting would be followed here.
        for (const QBCompetitorType& c : competitors)
            bodies.push_back(CompetitorMessage(1, c, harness->settings.auditKey()));
        QList<FakeTimingProgram::Answer> answers;
        int64_t sequence = 0;
        // The sequence is raised before use, so the first body is number 1. With one competitor
        // the bodies are 1 to 4 and the closing answer below is a bare 4.
        for (const Text& body : bodies)
            answers.append(FakeTimingProgram::Reply(QByteArray::fromStdString(TextToBytes(StampedLine(++sequence, body)))));
        answers.append(FakeTimingProgram::Reply(QByteArray::number(sequence)));
        harness->fake.Script(answers);
        harness->Connect();
        // The form is not shown by this helper; it must appear by itself once the race has come
        // in, and the long limit leaves time for the race of 500.
        ASSERT_TRUE(QTest::qWaitFor([this] { return harness->form->isVisible(); }, 60000));
    }

    // Makes a competitor with one finished run. Start and finish are in microseconds, the run time
    // in milliseconds: 61000 gives a start at ten hours, 36,000,000,000, and a finish at
    // 36,061,000,000, which is a run of 61 seconds.
    static QBCompetitorType Competitor(int32_t id, const Text& bib, const Text& name, int64_t runMs)
    {
        QBCompetitorType c;
        c.CompID = id;
        c.Bib = bib;
        c.Name = name;
        c.Time[1].Status = 1;
        c.Time[1].MicroStart = 36'000'000'000;
        c.Time[1].MicroFinish = 36'000'000'000 + runMs * 1000;
        return c;
    }

    void trigger(const char* action) { harness->Widget<QAction>(action).trigger(); }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    std::unique_ptr<MainWindowHarness> harness;
    RaceDayFiles* files = nullptr;
    ScriptedFileDialogs dialogs;
    RecordingBrowser browser;
};

TEST_F(RaceDayFilesTest, SaveRawDataWritesTheLogByteForByte)
{
    // The bytes 0xFC and 0xA0 are not valid UTF-8 in this place, so decoding and encoding the log
    // again would change them. The "<x>" would show any escaping of markup.
    harness->fake.Script({FakeTimingProgram::Reply("1|a\xfc\xa0z"), FakeTimingProgram::Reply("2|b|<x>"),
                          FakeTimingProgram::Reply("2")});
    harness->Connect();
    ASSERT_TRUE(harness->FirstPollEnds());
    // One queued answer serves one dialog. The next trigger finds the list empty, which plays a
    // cancelled dialog.
    dialogs.answers = {path("day.log")};
    trigger("saveRawDataAction");
    EXPECT_EQ(ReadAll(path("day.log")), QByteArray("connected\n1|a\xfc\xa0z\n2|b|<x>\n2\n"));
    EXPECT_TRUE(harness->boxes.shown.empty());

    // Cancelled: nothing written, nothing said.
    trigger("saveRawDataAction");
    EXPECT_TRUE(harness->boxes.shown.empty());
    // A folder that does not exist: the error box says so.
    dialogs.answers = {path("missing/day.log")};
    trigger("saveRawDataAction");
    ASSERT_EQ(harness->boxes.shown.size(), 1u);
    EXPECT_TRUE(harness->boxes.shown[0].text.contains(QStringLiteral("day.log")));
}

TEST_F(RaceDayFilesTest, ExportedCsvIsTheListAsShownReadBackByPython)
{
    // Each name tests one rule of the export: a comma and a quotation mark need CSV quoting, and a
    // leading "=" would be taken for a formula by a spreadsheet.
    serveRace({Competitor(1, u"3", u"DOE, Jane", 61000), Competitor(2, u"1", u"O\"Neil", 59000),
               Competitor(3, u"2", u"=CMD()", 60000)});
    auto& sortBox = harness->Widget<QComboBox>("sortBox");
    harness->form->show();
    // The sort box is filled after the race has come in, and picking "Name" before that would
    // select nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sortBox.count() > 1; }, 3000));
    sortBox.setCurrentText(QStringLiteral("Name"));

    // The path has no suffix on purpose; the export has to add ".csv", as the file is read back
    // under that name.
    dialogs.answers = {path("results")};
    trigger("exportResultsAction");
    ASSERT_TRUE(harness->boxes.shown.empty());

    // The strict reader raises an error on bad quoting, so a malformed file makes Python fail
    // instead of being read loosely. The rows come back as JSON, which keeps the cell limits clear
    // whatever the text holds.
    const QByteArray json = RunProgram(QStringLiteral("python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import csv, json, sys\n"
                                                "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                "    print(json.dumps(list(csv.reader(f, strict=True))))"),
                                 path("results.csv")});
    const QJsonArray rows = QJsonDocument::fromJson(json).array();
    // Row by row what the list shows now (headings in its column header),
    // without the screen's padding, a formula's text kept from running.
    const QTableView& list = harness->Widget<QTableView>("competitorList");
    // The file has one row more than the list, for the headings.
    ASSERT_EQ(rows.size(), RowCount(list) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const QJsonArray row = rows[r].toArray();
        ASSERT_EQ(row.size(), ColumnCount(list));
        for (int c = 0; c < ColumnCount(list); ++c) {
            // Row 0 of the file is the heading row, so file row r stands beside list row r - 1.
            QString shown = (r == 0 ? HeadingText(list, c) : CellText(list, r - 1, c)).trimmed();
            if (shown.startsWith(QLatin1Char('=')))
                shown.prepend(QLatin1Char('\''));
            EXPECT_EQ(row[c].toString(), shown) << "column " << c;
        }
    }
    // Fixed values back up the comparison with the list, which would also pass if both were wrong
    // in the same way. Sorted by name, "=" comes before "D" and "D" before "O".
    EXPECT_EQ(rows[0].toArray()[2].toString(), QStringLiteral("Name"));
    EXPECT_EQ(rows[1].toArray()[2].toString(), QStringLiteral("'=CMD()"));
    EXPECT_EQ(rows[2].toArray()[2].toString(), QStringLiteral("DOE, Jane"));
    EXPECT_EQ(rows[3].toArray()[2].toString(), QStringLiteral("O\"Neil"));
}

TEST_F(RaceDayFilesTest, PdfOfFiveHundredHasEveryCompetitorOnceAndTheHeadingsOnEveryPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    std::vector<QBCompetitorType> field;
    // The names run from RACER1001 to RACER1500, all with four digits, so none is the beginning of
    // another and a text search cannot find the wrong one. The times rise by 10 ms with the
    // number, so the order by result is the order by number.
    for (int i = 1; i <= 500; ++i)
        field.push_back(Competitor(i, DecimalText(i), u"RACER" + DecimalText(1000 + i), 50000 + i * 10));
    serveRace(field);

    dialogs.answers = {path("results.pdf")};
    trigger("exportResultsAction");
    ASSERT_TRUE(harness->boxes.shown.empty());
    const QString text = QString::fromUtf8(RunProgram(QStringLiteral("pdftotext"), {path("results.pdf"), QStringLiteral("-")}));
    // pdftotext ends a page with a form feed, so splitting leaves an empty piece after the last
    // page, which is dropped before the pages are counted.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();

    // The layout's own measure of a page, on the PDF's own page size.
    QPdfWriter writer(path("measure.pdf"));
    // The page size, margins and resolution decide how many rows fit. They have to agree with
    // those of the export, or the page count expected below is wrong.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    writer.setResolution(300);
    const int perPage = ResultsPrint(ResultsTable{}, QDateTime()).rowsPerPage(writer);
    ASSERT_GT(perPage, 10);
    // Division rounded up: at 30 rows a page, (500 + 29) / 30 gives 17, since 16 pages hold only
    // 480.
    EXPECT_EQ(pages.size(), (500 + perPage - 1) / perPage);
    // With a single page, the check for headings on every page would prove nothing.
    ASSERT_GT(pages.size(), 1);

    // The counter carries on from page to page, so a competitor who is missing or out of page
    // order stops it and it never reaches 501.
    int next = 1;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QString& page = pages[p];
        for (const char* heading : {"Race Name : Valley Cup", "Ski Area : North Hill", "Gender : Male",
                                    "Unofficial results", "Sorted by Automatic", "Bib", "Start #", "Name", "Result",
                                    "Rank"})
            EXPECT_TRUE(page.contains(QString::fromLatin1(heading))) << heading;
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())));
        // The competitors in the list's order, each on one page only.
        while (next <= 500 && page.contains(QStringLiteral("RACER%1").arg(1000 + next)))
            ++next;
    }
    EXPECT_EQ(next, 501);
    // The counter shows that nobody is missing; exactly 500 names in the whole text shows that
    // nobody is printed twice.
    EXPECT_EQ(text.count(QStringLiteral("RACER")), 500);
}

TEST_F(RaceDayFilesTest, AFilteredPdfSaysSoAndPrintsTheClassRanksTheListShows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    std::vector<QBCompetitorType> field = {Competitor(1, u"1", u"FAST Sr", 50000), Competitor(2, u"2", u"NEXT Jun", 51000),
                                           Competitor(3, u"3", u"LAST Jun", 52000)};
    // The fastest racer is in the other class, so the filter hides the leader and the two kinds of
    // rank differ for both racers left.
    field[0].CompClass = u"SR";
    field[1].CompClass = field[2].CompClass = u"J-1";
    serveRace(field);
    ListFilter filter;
    filter.Classes = {u"J-1"};
    auto* page = harness->form->findChild<CompetitorsPage*>();
    ASSERT_NE(page, nullptr);
    page->setFilter(filter);

    dialogs.answers = {path("filtered.pdf")};
    trigger("exportResultsAction");
    ASSERT_TRUE(harness->boxes.shown.empty());
    // The layout option keeps a table row on one line of text, which the line lookup below relies
    // on.
    const QString text = QString::fromUtf8(
        RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path("filtered.pdf"), QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Filtered: only classes J-1 (Rank is of the whole race)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Class Rank")));
    EXPECT_FALSE(text.contains(QStringLiteral("FAST Sr")));
    // Second in the race, first in the class; third, and second.
    const auto line = [&text](const char* name) {
        // Takes what follows the name up to the end of its line and folds runs of spaces into one.
        // For "NEXT Jun" the end must read "51.00 2 1": the result, the rank in the race, the rank
        // in the class.
        return text.section(QString::fromLatin1(name), 1).section(QLatin1Char('\n'), 0, 0).simplified();
    };
    EXPECT_TRUE(line("NEXT Jun").endsWith(QStringLiteral("51.00 2 1"))) << line("NEXT Jun").toStdString();
    EXPECT_TRUE(line("LAST Jun").endsWith(QStringLiteral("52.00 3 2"))) << line("LAST Jun").toStdString();
}

TEST_F(RaceDayFilesTest, PrintOpensThePreview)
{
    serveRace({Competitor(1, u"3", u"DOE, Jane", 61000)});
    harness->form->show();
    trigger("printAction");
    QPrintPreviewDialog* preview = nullptr;
    // The preview may not exist yet when the trigger returns, so the search is repeated until it
    // is found and visible, for at most 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            preview = harness->form->findChild<QPrintPreviewDialog*>(QStringLiteral("printPreview"));
            return preview && preview->isVisible();
        },
        5000));
    EXPECT_TRUE(harness->boxes.shown.empty());
    preview->close();
}

TEST_F(RaceDayFilesTest, ARecordingTakesOverFromTheLiveConnectionOnlyWhenAllowed)
{
    serveRace({Competitor(1, u"3", u"DOE, Jane", 61000)});
    harness->form->show();
    const QString recording = path("raceday.log");
    {
        // The inner block closes the file, so its text is on disk before the window opens it.
        QFile file(recording);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The recording is of sex 2 while the live race is of sex 1, so CurrentSex tells which of
        // the two the session holds.
        file.write("connected\n1|Software|<Software>QB</Software>\n2|CurrentSex|<CurrentSex>2</CurrentSex>\n2\n");
    }
    auto& banner = harness->Widget<QLabel>("recordingBanner");

    // A file that cannot be read costs the live connection nothing.
    harness->boxes.answer = true;
    dialogs.answers = {path("missing.log")};
    trigger("openRecordingAction");
    ASSERT_EQ(harness->boxes.shown.size(), 1u);
    EXPECT_EQ(harness->boxes.shown[0].kind, MessageBoxes::Kind::Error);
    EXPECT_TRUE(harness->client.isConnected());
    harness->boxes.shown.clear();

    // Now the file is readable but the question is answered with no, and banner, connection and
    // race must stay as they were.
    harness->boxes.answer = false;
    dialogs.answers = {recording};
    trigger("openRecordingAction");
    EXPECT_FALSE(banner.isVisible());
    EXPECT_TRUE(harness->client.isConnected());
    EXPECT_EQ(harness->session.state().RaceData().CurrentSex, 1);

    harness->boxes.answer = true;
    dialogs.answers = {recording};
    trigger("openRecordingAction");
    // Playback goes on in the event loop after the action returns, so the state is checked only
    // once the player has stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files->player().isPlaying(); }, 5000));
    EXPECT_FALSE(harness->client.isConnected());
    EXPECT_TRUE(banner.isVisible());
    EXPECT_TRUE(banner.text().contains(QStringLiteral("recording")));
    EXPECT_TRUE(harness->form->windowTitle().contains(QStringLiteral("Recording raceday.log (not live)")));
    EXPECT_EQ(harness->session.state().RaceData().CurrentSex, 2);
    // The one man of the live race must be gone: a recording starts from an empty race and is not
    // added to the one before.
    EXPECT_EQ(harness->session.state().RaceData().SexData[1].CompetitorCount, 0);
    // Played lines show in the raw data log after the live ones.
    EXPECT_EQ(harness->LogLines().mid(harness->LogLines().size() - 4),
              (QStringList{QStringLiteral("connected"), QStringLiteral("1|Software|<Software>QB</Software>"),
                           QStringLiteral("2|CurrentSex|<CurrentSex>2</CurrentSex>"), QStringLiteral("2")}));
}

TEST_F(RaceDayFilesTest, RecordingsFolderAndTheRecordSetting)
{
    trigger("recordingsFolderAction");
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_TRUE(browser.opened[0].isLocalFile());
    EXPECT_TRUE(QDir(browser.opened[0].toLocalFile()).exists());

    // After cleared settings the action is ticked, so recording is on by default, and one trigger
    // unticks it and saves that choice.
    auto& record = harness->Widget<QAction>("recordEveryRaceDayAction");
    EXPECT_TRUE(record.isChecked());
    record.trigger();
    EXPECT_FALSE(harness->settings.recordEveryRaceDay());
}

#ifdef Q_OS_LINUX
TEST_F(RaceDayFilesTest, AFullDiskUnticksRecordingAndATickStartsItAgain)
{
    const QDateTime now = QDateTime::currentDateTime();
    RaceDayRecorder recorder(path("recordings"));
    // A fixed clock keeps the recorder on the same date as logPath below, even if midnight passes
    // during the test.
    recorder.setClock([now] { return now; });
    files->setRecorder(&recorder);
    auto& record = harness->Widget<QAction>("recordEveryRaceDayAction");
    ASSERT_TRUE(record.isChecked());
    recorder.setEnabled(true);
    // The folder has to exist before the link can be made in it, and the link before the first
    // line is written.
    QDir().mkpath(recorder.folder());
    const QString day = recorder.logPath(now.date());
    // Linux answers every write to /dev/full with "no space left", so the day's log behaves as on
    // a full disk.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), day));

    recorder.appendLine(QStringLiteral("1|a"));
    // Waits for the queued line to be written, so that the failure has happened before the message
    // box is looked for.
    recorder.finishWrites();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness->boxes.shown.empty(); }, 2000));
    EXPECT_EQ(harness->boxes.shown[0].text, QStringLiteral("The race day is no longer recorded: the disk is full"));
    EXPECT_FALSE(record.isChecked());
    EXPECT_TRUE(harness->settings.recordEveryRaceDay()); // the choice stays the user's

    // Room again: a tick records from the next line on.
    ASSERT_TRUE(QFile::remove(day));
    // The failure took the tick away while the setting stayed true, so this trigger ticks the
    // action again and must restart the recorder.
    record.trigger();
    EXPECT_TRUE(recorder.isEnabled());
    recorder.appendLine(QStringLiteral("2|b"));
    recorder.finishWrites();
    // The line that met the full disk is not written later; the new file begins with the line
    // after the tick.
    EXPECT_EQ(ReadAll(day), QByteArray("2|b\n"));
}
#endif

} // namespace

namespace {

TEST_F(RaceDayFilesTest, WithoutATimingProgramTheMainWindowTakesOverWithTheRecording)
{
    // The connect window asks for it; the application hands it to the main window.
    TimingClient client;
    Settings settings;
    // The connect window gets its own client and settings but the harness's message boxes, so a
    // box it opened would fail the last check.
    ConnectWindow connectWindow(harness->boxes, client, settings);
    QSignalSpy asked(&connectWindow, &ConnectWindow::openRecordingRequested);
    Child<QAction>(connectWindow, "openRecordingAction").trigger();
    // The connect window only sends the request; opening the file is played below by calling the
    // main window directly.
    EXPECT_EQ(asked.count(), 1);

    const QString recording = path("raceday.log");
    {
        QFile file(recording);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("connected\n1|Software|<Software>QB</Software>\n2|CurrentSex|<CurrentSex>1</CurrentSex>\n");
    }
    // No answer is queued, so the dialog counts as cancelled. False tells the caller that no
    // recording was opened, and the window must stay hidden.
    EXPECT_FALSE(harness->form->openRecording()); // cancelled
    EXPECT_FALSE(harness->form->isVisible());
    dialogs.answers = {recording};
    EXPECT_TRUE(harness->form->openRecording());
    EXPECT_TRUE(harness->form->isVisible());
    // openRecording returns before the lines are played, so the race arrives in the session a
    // little later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness->session.state().RaceData().CurrentSex == 1; }, 5000));
    EXPECT_TRUE(harness->Widget<QLabel>("recordingBanner").isVisible());
    // Nothing was live, so nothing was asked.
    EXPECT_TRUE(harness->boxes.shown.empty());
}

} // namespace
