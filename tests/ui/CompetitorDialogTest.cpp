/*
 * Works the competitor dialog from scripts and checks what it shows, how it pages through the list
 * and when it refuses to open or close. A subclass replaces the modal run, so one call to
 * showCompetitor may go through several openings, each of which records the name shown, runs the
 * test's script and then closes whatever is still open. The fixture holds the race state, the
 * recorded message boxes and a grid whose current row selects the competitor. Tests change the
 * state, set the script and only then open a row, since the script runs inside that call. The
 * dialog is kept from one case to the next, so many tests also show that an opening leaves nothing
 * behind from the one before.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <vector>

#include "ui/list/CompetitorListView.h"
#include "ui/dialogs/CompetitorDialog.h"
#include "platform/MessageBoxes.h"
#include "race/RaceDatabase.h"
#include "base/Errors.h"
#include "support/TableText.h"

namespace {

// The dialog with its modal run replaced: each opening is shown without a
// nested loop, the script works it, and what the script leaves open is closed
// through the close box.
class ScriptedForm : public CompetitorDialog {
public:
    using CompetitorDialog::CompetitorDialog;
    using CompetitorDialog::pageDownRequested;
    using CompetitorDialog::pageUpRequested;
    using CompetitorDialog::shownCompetitor;

    // Runs at every opening (1, 2, ...) while the dialog is shown.
    std::function<void(ScriptedForm&, int opening)> script;
    // Grows by one entry per opening, in step with openAfterScript. A test that opens the form for
    // several cases clears them itself where it counts entries.
    std::vector<QString> openedNames; // the name box of each opening
    // Whether the dialog was still showing when the script returned, noted before runModal closes
    // it.
    std::vector<bool> openAfterScript;

    // Looks a child up by its object name at any depth. A name that is not found fails the test
    // with that name and gives null.
    QWidget* Part(const QString& name) const
    {
        QWidget* part = findChild<QWidget*>(name);
        EXPECT_NE(part, nullptr) << name.toStdString();
        return part;
    }
    QWidget* Part(const char* name) const { return Part(QLatin1String(name)); }
    // A part that is missing or is not a line edit gives a text no box would hold, so the
    // comparison in the test fails readably.
    QString BoxText(const char* name) const
    {
        auto* edit = qobject_cast<QLineEdit*>(Part(name));
        return edit ? edit->text() : QStringLiteral("<no box>");
    }
    // Asks for visibility relative to the dialog, so a part counts as shown when neither it nor a
    // parent below the dialog is hidden, even while the dialog itself is not on the screen.
    bool Shown(const QString& name) const { return Part(name)->isVisibleTo(this); }
    bool Shown(const char* name) const { return Shown(QLatin1String(name)); }
    // Uses the dialog's own record of its focused child, which does not depend on the window
    // system making the dialog the active window.
    QString FocusName() const { return focusWidget() ? focusWidget()->objectName() : QString(); }

protected:
    // Stands in for the modal loop. The name is noted before the script runs, so it is the one the
    // opening filled in and not a later state. The number of names noted so far is also the
    // opening number handed to the script. Whatever the script leaves open is closed here, so the
    // caller gets a result just as it would after a real modal run.
    int runModal() override
    {
        openedNames.push_back(BoxText("nameEdit"));
        show();
        // A fault that reopens for ever still ends.
        if (script && openedNames.size() <= 10)
            script(*this, static_cast<int>(openedNames.size()));
        // Must be noted before the close below, after which the dialog would be hidden in either
        // case.
        openAfterScript.push_back(isVisible());
        if (isVisible())
            close();
        return result();
    }
};

// 36,000 s in microseconds, the start of the runs in these tests.
constexpr int64_t TenOClock = 36'000'000'000;

// Gives each test a fresh state, message box recorder, grid and dialog. The race is a two-run one
// of level F and type 2 unless the test changes the header, and it has no competitors until a test
// adds them.
class CompetitorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        Header().NumRuns = 2;
        Header().RaceLevel = u'F';
        Header().RaceType = 2;
        // The list's heading row is the table's column header: table row
        // k - 1 shows competitor k.
        grid.setColumnCount(2);
        grid.setRowCount(0);
    }

    HeaderDataType& Header() { return state.RaceData().SexData[1].NonComp.Header; }
    QBCompetitorType& Competitor(int slot) { return state.RaceData().SexData[1].Competitors[slot]; }

    // Fills the next slot, counted from 1, and keeps three things in step: the competitor count,
    // the CompID and the number of grid rows. The first call writes slot 1 and makes row 0 of the
    // grid. The returned reference is to the record in the state, so a test can go on changing it
    // between openings.
    QBCompetitorType& AddCompetitor(const Text& name)
    {
        SexType& block = state.RaceData().SexData[1];
        QBCompetitorType& added = block.Competitors[++block.CompetitorCount];
        added.Name = name;
        added.CompID = block.CompetitorCount;
        grid.setRowCount(block.CompetitorCount);
        return added;
    }
    void AddAlphaBravoCharlie()
    {
        AddCompetitor(u"ALPHA");
        AddCompetitor(u"BRAVO");
        AddCompetitor(u"CHARLIE");
    }

    // Opens list row `row` (competitor `row`); 0 leaves no row current.
    void Open(int row)
    {
        grid.setCurrentCell(row - 1, 0);
        form.showCompetitor(state, grid);
    }
    // The reverse of the conversion in Open: grid row 0 is competitor 1, and no current row, which
    // Qt gives as -1, comes out as 0.
    int ListRow() const { return grid.currentRow() + 1; }
    // Opens row 1 and runs check inside the first opening.
    void OpenAndCheck(const std::function<void(ScriptedForm&)>& check)
    {
        // Later openings get no action, so runModal simply closes them.
        form.script = [&](ScriptedForm& shown, int opening) {
            if (opening == 1)
                check(shown);
        };
        Open(1);
        // The checks run inside the opening; if the dialog had refused to open, they would be
        // skipped and the test would pass without checking anything.
        ASSERT_GE(form.openedNames.size(), 1u);
    }

    RaceState state;
    RecordingMessageBoxes boxes;
    QTableWidget grid;
    // Declared after boxes because members are constructed in the order of declaration and the
    // form is given boxes when it is made.
    ScriptedForm form{boxes};
};

// Fills a record with a different value for each box and compares the boxes with a table. The
// values are picked so that two boxes mixed up, or a number scaled wrongly, would show.
TEST_F(CompetitorDialogTest, OpeningShowsTheRecord)
{
    QBCompetitorType& c = AddCompetitor(u"SMITH, Anna");
    c.Bib = u"17";
    c.StartNumber = u"23";
    c.USSANumber = u"E123456";
    c.FISNumber = u"6530011";
    c.YearOfBirth = 1987;
    c.Team = u"USA";
    // The spaces on both sides are there to be trimmed: the box must show RMSC alone.
    c.ClubQuota = u"  RMSC  ";
    c.CompClass = u"J-1";
    c.AmountPaid = 1250;
    c.Notes = u"late entry";
    c.SnowSeed = true;
    for (int i = 1; i <= 6; ++i) {
        // Points are kept in hundredths: for i = 1 the national value 1005 shows as 10.05 and the
        // FIS value 2050 as 20.50.
        c.UssaPoints[i] = 1000 * i + 5;
        c.FisPoints[i] = 2000 * i + 50;
    }
    c.Time[1].Status = 1;
    c.Time[1].MicroStart = TenOClock;
    // A run of 45.678999 s must show as 45.67: the result is cut to hundredths, while rounding
    // would give 45.68.
    c.Time[1].MicroFinish = TenOClock + 45'678'999;
    // Status 2 has no time to show; the result box reads DNF instead.
    c.Time[2].Status = 2;

    // A box another competitor's opening left focused does not keep the focus.
    form.Part("classEdit")->setFocus();
    OpenAndCheck([](ScriptedForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("View Competitor Information"));
        const std::pair<const char*, const char*> expected[] = {
            {"bibEdit", "17"},
            {"startNumberEdit", "23"},
            {"nationalNumberEdit", "E123456"},
            {"fisNumberEdit", "6530011"},
            {"nameEdit", "SMITH, Anna"},
            {"yearOfBirthEdit", "1987"},
            {"teamEdit", "USA"},
            {"clubEdit", "RMSC"},
            {"classEdit", "J-1"},
            {"amountPaidEdit", "12.50"},
            {"notesEdit", "late entry"},
            {"run1ResultEdit", "45.67"},
            {"run2ResultEdit", "DNF"},
            {"downhillNationalPointsEdit", "10.05"},
            {"slalomNationalPointsEdit", "20.05"},
            {"giantSlalomNationalPointsEdit", "30.05"},
            {"superGNationalPointsEdit", "40.05"},
            {"superCombinedNationalPointsEdit", "50.05"},
            {"kinderKombiNationalPointsEdit", "60.05"},
            {"downhillFisPointsEdit", "20.50"},
            {"slalomFisPointsEdit", "40.50"},
            {"giantSlalomFisPointsEdit", "60.50"},
            {"superGFisPointsEdit", "80.50"},
            {"superCombinedFisPointsEdit", "100.50"},
            {"kinderKombiFisPointsEdit", "120.50"},
        };
        for (const auto& [box, text] : expected)
            EXPECT_EQ(f.BoxText(box), QLatin1String(text)) << box;
        EXPECT_TRUE(qobject_cast<QCheckBox*>(f.Part("snowSeedCheckBox"))->isChecked());
        EXPECT_EQ(f.FocusName(), QStringLiteral("nameEdit"));
        // The focused name is selected whole, its beginning in view.
        auto* name = qobject_cast<QLineEdit*>(f.Part("nameEdit"));
        EXPECT_EQ(name->selectedText(), QStringLiteral("SMITH, Anna"));
        EXPECT_EQ(name->cursorPosition(), 0);
        // Covers each line edit in the dialog, including those not in the table above.
        for (QLineEdit* edit : f.findChildren<QLineEdit*>())
            EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    });
}

TEST_F(CompetitorDialogTest, AmountAndYearTexts)
{
    struct Case {
        int32_t amount;
        int32_t year;
        const char* amountText;
        const char* yearText;
    };
    // Amounts are in hundredths, and a year of 0 leaves its box blank. The largest 32-bit value is
    // a mark shown as Comp, while the value just below it is still an ordinary amount,
    // 21474836.46.
    const Case cases[] = {
        {0, 0, "0.00", ""},
        {1250, 1987, "12.50", "1987"},
        {2147483647, 2001, "Comp", "2001"},
        {-250, 0, "-2.50", ""},
        {2147483646, 0, "21474836.46", ""},
    };
    QBCompetitorType& c = AddCompetitor(u"ALPHA");
    // One dialog for every case: each opening refills what the previous one showed.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.amountText);
        c.AmountPaid = test.amount;
        c.YearOfBirth = test.year;
        // Filled by the script while Open runs and compared after it, so the strings must outlive
        // the opening.
        QString amountShown, yearShown;
        form.script = [&](ScriptedForm& f, int) {
            amountShown = f.BoxText("amountPaidEdit");
            yearShown = f.BoxText("yearOfBirthEdit");
        };
        Open(1);
        EXPECT_EQ(amountShown, QLatin1String(test.amountText));
        EXPECT_EQ(yearShown, QLatin1String(test.yearText));
    }
}

TEST_F(CompetitorDialogTest, FisPartsFollowTheRaceLevel)
{
    // The lower case f and the zero character hide the FIS parts, so the level is matched exactly
    // and in upper case.
    const std::pair<char16_t, bool> cases[] = {
        {u'U', false}, {u'F', true}, {u'A', true}, {u'C', true}, {u'N', true},
        {u'W', true},  {u'f', false}, {0, false},
    };
    AddCompetitor(u"ALPHA");
    for (const auto& [level, shown] : cases) {
        SCOPED_TRACE(static_cast<int>(level));
        Header().RaceLevel = level;
        // The copy with the same name is needed because C++17 does not let a lambda capture a
        // structured binding directly.
        form.script = [&, shown = shown](ScriptedForm& f, int) {
            for (const char* part : {"fisNumberEdit", "fisNumberLabel", "fisPointsLabel", "downhillFisPointsEdit",
                                     "slalomFisPointsEdit", "giantSlalomFisPointsEdit", "superGFisPointsEdit",
                                     "superCombinedFisPointsEdit", "kinderKombiFisPointsEdit"})
                EXPECT_EQ(f.Shown(part), shown) << part;
            // The national side stays whatever the level.
            for (const char* part : {"nationalNumberEdit", "nationalNumberLabel", "nationalPointsLabel",
                                     "downhillNationalPointsEdit", "kinderKombiNationalPointsEdit"})
                EXPECT_TRUE(f.Shown(part)) << part;
        };
        Open(1);
    }
}

TEST_F(CompetitorDialogTest, SecondRunPartsOnlyInATwoRunRace)
{
    QBCompetitorType& c = AddCompetitor(u"ALPHA");
    // The second run has a complete result in every case, so only the number of runs in the header
    // can decide whether its parts show.
    c.Time[2].Status = 1;
    c.Time[2].MicroStart = TenOClock;
    c.Time[2].MicroFinish = TenOClock + 50'000'000;
    for (const auto& [numRuns, shown] : {std::pair{0, false}, {1, false}, {2, true}}) {
        SCOPED_TRACE(numRuns);
        Header().NumRuns = numRuns;
        form.script = [&, shown = shown](ScriptedForm& f, int) {
            EXPECT_EQ(f.Shown("run2ResultEdit"), shown);
            EXPECT_EQ(f.Shown("run2ResultLabel"), shown);
        };
        Open(1);
    }
}

TEST_F(CompetitorDialogTest, DisqualificationParts)
{
    struct Case {
        const char* name;
        int numRuns;
        int status1;
        int status2;
        bool run1Parts; // gate and rule of run 1
        bool run2Result;
        bool run2Gate;
        bool run2Rule;
    };
    // Status 4 is a disqualification. Run 1 shows its gate and rule together, but the two parts of
    // run 2 follow different conditions: the gate also needs a two-run race, while the rule
    // appears for status 4 even with one run or none in the header. That is why the third and
    // fourth cases expect the rule box alone.
    const Case cases[] = {
        {"run 1 disqualified", 2, 4, 1, true, true, false, false},
        {"run 2 disqualified, two runs", 2, 1, 4, false, true, true, true},
        {"run 2 disqualified, one run", 1, 1, 4, false, false, false, true},
        {"run 2 disqualified, no header yet", 0, 1, 4, false, false, false, true},
        {"no disqualification", 2, 2, 0, false, true, false, false},
    };
    QBCompetitorType& c = AddCompetitor(u"ALPHA");
    // Gates and rules are filled for both runs throughout, so a part that stays hidden is hidden
    // because of the status or the number of runs and not for want of a value.
    c.Time[1].GateNumber = 12;
    c.Time[1].DSQRule = u"614.3";
    c.Time[2].GateNumber = 31;
    c.Time[2].DSQRule = u"628.2";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Header().NumRuns = test.numRuns;
        c.Time[1].Status = test.status1;
        c.Time[2].Status = test.status2;
        // Run at each opening with the header and statuses set just before, so parts shown for one
        // case must be hidden again for the next.
        form.script = [&](ScriptedForm& f, int) {
            EXPECT_EQ(f.Shown("run1GateLabel"), test.run1Parts);
            EXPECT_EQ(f.Shown("run1GateEdit"), test.run1Parts);
            EXPECT_EQ(f.Shown("run1RuleLabel"), test.run1Parts);
            EXPECT_EQ(f.Shown("run1RuleEdit"), test.run1Parts);
            EXPECT_EQ(f.Shown("run2ResultEdit"), test.run2Result);
            EXPECT_EQ(f.Shown("run2GateLabel"), test.run2Gate);
            EXPECT_EQ(f.Shown("run2GateEdit"), test.run2Gate);
            EXPECT_EQ(f.Shown("run2RuleLabel"), test.run2Rule);
            EXPECT_EQ(f.Shown("run2RuleEdit"), test.run2Rule);
            if (test.run1Parts) {
                EXPECT_EQ(f.BoxText("run1ResultEdit"), QStringLiteral("DSQ"));
                EXPECT_EQ(f.BoxText("run1GateEdit"), QStringLiteral("12"));
                EXPECT_EQ(f.BoxText("run1RuleEdit"), QStringLiteral("614.3"));
            }
            if (test.run2Rule) {
                EXPECT_EQ(f.BoxText("run2RuleEdit"), QStringLiteral("628.2"));
                // The box must stand at this place in each case where it shows, whether or not the
                // gate box of run 2 is there too.
                EXPECT_EQ(f.Part("run2RuleEdit")->geometry(), QRect(380, 336, 73, 21));
            }
            if (test.run2Gate) {
                EXPECT_EQ(f.BoxText("run2GateEdit"), QStringLiteral("31"));
            }
        };
        Open(1);
    }
}

TEST_F(CompetitorDialogTest, OnlyTheRaceTypesDisciplineLabelIsEnabled)
{
    AddCompetitor(u"ALPHA");
    // Types 1 to 6 match the six labels in order. 0 and 7 lie just outside and must leave all six
    // disabled. The values jump about so that the label enabled by one opening has to be disabled
    // by the next.
    for (int raceType : {3, 1, 6, 0, 7}) {
        SCOPED_TRACE(raceType);
        Header().RaceType = raceType;
        form.script = [&](ScriptedForm& f, int) {
            const char* captions[] = {"Downhill", "Slalom", "Giant Slalom", "Super-G", "Super Combined",
                                      "Kinder Kombi"};
            const char* names[] = {"downhillLabel", "slalomLabel", "giantSlalomLabel", "superGLabel",
                                   "superCombinedLabel", "kinderKombiLabel"};
            for (int i = 1; i <= 6; ++i) {
                const QString name = QLatin1String(names[i - 1]);
                auto* label = qobject_cast<QLabel*>(f.Part(name));
                EXPECT_EQ(label->text(), QLatin1String(captions[i - 1]));
                // The label stays visible either way; only being enabled marks the discipline of
                // the race.
                EXPECT_EQ(label->isEnabled(), i == raceType) << captions[i - 1];
                EXPECT_TRUE(f.Shown(name));
            }
        };
        Open(1);
    }
}

// What a screen reader hears for each box, and the label that names it.
TEST_F(CompetitorDialogTest, EveryBoxHasItsAccessibleNameAndItsLabel)
{
    struct Case {
        const char* box;
        const char* accessibleName;
        const char* label; // nullptr: no label names the box
        const char* caption;
    };
    // One discipline label stands for two boxes, national and FIS, but a label can have only one
    // buddy. It belongs to the national box, so the FIS box is told apart by its accessible name
    // alone. Likewise the two Gate # captions are the same text, and the accessible names say
    // which run is meant.
    const Case cases[] = {
        {"bibEdit", "Bib Number", "bibLabel", "Bib Number"},
        {"startNumberEdit", "Start Number", "startNumberLabel", "Start Number"},
        {"nationalNumberEdit", "National Number", "nationalNumberLabel", "National Number"},
        {"fisNumberEdit", "FIS Number", "fisNumberLabel", "FIS Number"},
        {"nameEdit", "Name (LAST, First)", "nameLabel", "Name (LAST, First)"},
        {"yearOfBirthEdit", "Year of Birth (yyyy)", "yearOfBirthLabel", "Year of Birth (yyyy)"},
        {"teamEdit", "Team/Area/Nation", "teamLabel", "Team/Area/Nation"},
        {"clubEdit", "Club/Quota", "clubLabel", "Club/Quota"},
        {"classEdit", "Class (eg J-1)", "classLabel", "Class (eg J-1)"},
        {"amountPaidEdit", "Amount Paid", "amountPaidLabel", "Amount Paid"},
        {"notesEdit", "Notes", "notesLabel", "Notes"},
        {"run1ResultEdit", "1st Run Result", "run1ResultLabel", "1st Run Result"},
        {"run1GateEdit", "1st Run Gate #", "run1GateLabel", "Gate #"},
        {"run1RuleEdit", "1st Run rule number", "run1RuleLabel", "or, enter rule number"},
        {"run2ResultEdit", "2nd Run Result", "run2ResultLabel", "2nd Run Result"},
        {"run2GateEdit", "2nd Run Gate #", "run2GateLabel", "Gate #"},
        {"run2RuleEdit", "2nd Run rule number", "run2RuleLabel", "or, enter rule number"},
        {"downhillNationalPointsEdit", "Downhill National Points", "downhillLabel", "Downhill"},
        {"slalomNationalPointsEdit", "Slalom National Points", "slalomLabel", "Slalom"},
        {"giantSlalomNationalPointsEdit", "Giant Slalom National Points", "giantSlalomLabel", "Giant Slalom"},
        {"superGNationalPointsEdit", "Super-G National Points", "superGLabel", "Super-G"},
        {"superCombinedNationalPointsEdit", "Super Combined National Points", "superCombinedLabel", "Super Combined"},
        {"kinderKombiNationalPointsEdit", "Kinder Kombi National Points", "kinderKombiLabel", "Kinder Kombi"},
        {"downhillFisPointsEdit", "Downhill FIS Points", nullptr, nullptr},
        {"slalomFisPointsEdit", "Slalom FIS Points", nullptr, nullptr},
        {"giantSlalomFisPointsEdit", "Giant Slalom FIS Points", nullptr, nullptr},
        {"superGFisPointsEdit", "Super-G FIS Points", nullptr, nullptr},
        {"superCombinedFisPointsEdit", "Super Combined FIS Points", nullptr, nullptr},
        {"kinderKombiFisPointsEdit", "Kinder Kombi FIS Points", nullptr, nullptr},
        {"snowSeedCheckBox", "Snow Seed", nullptr, nullptr},
        {"okButton", "OK", nullptr, nullptr},
        {"pageUpButton", "Previous competitor", nullptr, nullptr},
        {"pageDownButton", "Next competitor", nullptr, nullptr},
    };
    // The dialog is never opened here: names, captions and buddies must be in place once it is
    // constructed.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.box);
        QWidget* box = form.Part(test.box);
        EXPECT_EQ(box->accessibleName(), QLatin1String(test.accessibleName));
        if (!test.label)
            continue;
        auto* label = qobject_cast<QLabel*>(form.Part(test.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QLatin1String(test.caption));
        EXPECT_EQ(label->buddy(), box);
        // Plain text keeps Qt from reading a caption as markup.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

TEST_F(CompetitorDialogTest, EveryOpeningStandsCentredOnTheScreen)
{
    AddAlphaBravoCharlie();
    std::vector<QPoint> places;
    QPoint centred;
    form.script = [&](ScriptedForm& f, int) {
        places.push_back(f.pos());
        // Half of a 552 by 454 dialog is taken off the middle of the screen. On a 1920 by 1080
        // screen at the origin the middle is (959, 539), so the dialog stands at (683, 312).
        centred = f.screen()->geometry().center() - QPoint(552 / 2, 454 / 2);
        // Each opening asks for the next competitor, so the one call below opens ALPHA, BRAVO and
        // CHARLIE; on the last row the key closes the dialog without another opening.
        QTest::keyRelease(f.Part("nameEdit"), Qt::Key_PageDown);
    };
    Open(1);
    ASSERT_EQ(places.size(), 3u);
    for (const QPoint& place : places)
        EXPECT_EQ(place, centred);
}

// Paging over ALPHA, BRAVO, CHARLIE; the action runs in every opening.
TEST_F(CompetitorDialogTest, Paging)
{
    using Action = std::function<void(ScriptedForm&)>;
    // Sends only the release of the key, which is what makes the dialog page. The inner lambda
    // copies part and key because it is run long after this one has returned.
    const auto release = [](const char* part, Qt::Key key) -> Action {
        return [=](ScriptedForm& f) { QTest::keyRelease(f.Part(part), key); };
    };
    // Clicks through the button itself, so no mouse position or focus is involved.
    const auto click = [](const char* part) -> Action {
        return [=](ScriptedForm& f) { qobject_cast<QPushButton*>(f.Part(part))->click(); };
    };
    // What is opened, in order, and the row current at the end. The last member is about the first
    // opening only: whether the action left it open.
    struct Case {
        const char* name;
        int startRow;
        Action action;
        std::vector<const char*> opened;
        int rowAfter;
        bool firstStaysOpen;
    };
    // As the action is repeated in each opening, paging goes on to the end of the list: the next
    // button from row 1 opens all three names and ends on row 3. At either end the key still
    // closes the dialog but the row stays. In a rule box the key does nothing, so that dialog is
    // the one left open.
    const Case cases[] = {
        {"PgDn in the middle", 2, release("teamEdit", Qt::Key_PageDown), {"BRAVO", "CHARLIE"}, 3, false},
        {"PgUp in the middle", 2, release("teamEdit", Qt::Key_PageUp), {"BRAVO", "ALPHA"}, 1, false},
        {"PgDn on the last row", 3, release("nameEdit", Qt::Key_PageDown), {"CHARLIE"}, 3, false},
        {"PgUp on the first row", 1, release("nameEdit", Qt::Key_PageUp), {"ALPHA"}, 1, false},
        {"next button", 1, click("pageDownButton"), {"ALPHA", "BRAVO", "CHARLIE"}, 3, false},
        {"previous button", 3, click("pageUpButton"), {"CHARLIE", "BRAVO", "ALPHA"}, 1, false},
        {"PgDn in the check box", 1, release("snowSeedCheckBox", Qt::Key_PageDown), {"ALPHA", "BRAVO", "CHARLIE"}, 3,
         false},
        {"PgDn on the OK button", 2, release("okButton", Qt::Key_PageDown), {"BRAVO", "CHARLIE"}, 3, false},
        {"PgDn in a rule box", 2, release("run1RuleEdit", Qt::Key_PageDown), {"BRAVO"}, 2, true},
        {"OK", 2, click("okButton"), {"BRAVO"}, 2, false},
        {"close box", 2, [](ScriptedForm& f) { f.close(); }, {"BRAVO"}, 2, false},
    };
    AddAlphaBravoCharlie();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The form serves all the cases, so what the last one recorded has to go before the next
        // is compared.
        form.openedNames.clear();
        form.openAfterScript.clear();
        form.script = [&](ScriptedForm& f, int) { test.action(f); };
        Open(test.startRow);
        std::vector<QString> expected;
        for (const char* name : test.opened)
            expected.push_back(QLatin1String(name));
        // Compares the whole sequence, so an opening too many or in the wrong order fails too.
        EXPECT_EQ(form.openedNames, expected);
        EXPECT_EQ(ListRow(), test.rowAfter);
        ASSERT_FALSE(form.openAfterScript.empty());
        EXPECT_EQ(form.openAfterScript.front(), test.firstStaysOpen);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// BRAVO is the last competitor when the dialog opens, so a count taken at that moment would refuse
// to page. The new record raises the count to 3 before the key arrives, and row 3 must open.
TEST_F(CompetitorDialogTest, PagingCountsTheCompetitorsAddedWhileOpen)
{
    AddCompetitor(u"ALPHA");
    AddCompetitor(u"BRAVO");
    form.script = [&](ScriptedForm& f, int opening) {
        if (opening == 1) {
            AddCompetitor(u"CHARLIE"); // a poll behind the dialog
            QTest::keyRelease(f.Part("nameEdit"), Qt::Key_PageDown);
        }
    };
    Open(2);
    EXPECT_EQ(form.openedNames, (std::vector<QString>{QStringLiteral("BRAVO"), QStringLiteral("CHARLIE")}));
}

// Changes the record of the competitor being shown and checks that neither the dialog's copy nor
// its boxes move. Paging down and back up then opens row 1 a second time, and that opening must
// read the record afresh, hence CHANGED as the third name.
TEST_F(CompetitorDialogTest, TheCopyDoesNotFollowTheRecordButTheNextOpeningDoes)
{
    AddCompetitor(u"ALPHA");
    AddCompetitor(u"BRAVO");
    form.script = [&](ScriptedForm& f, int opening) {
        if (opening == 1) {
            Competitor(1).Name = u"CHANGED";
            Competitor(1).AmountPaid = 999;
            EXPECT_EQ(f.shownCompetitor().Name, Text(u"ALPHA"));
            EXPECT_EQ(f.BoxText("nameEdit"), QStringLiteral("ALPHA"));
            EXPECT_EQ(f.BoxText("amountPaidEdit"), QStringLiteral("0.00"));
            QTest::keyRelease(f.Part("nameEdit"), Qt::Key_PageDown);
        } else if (opening == 2) {
            QTest::keyRelease(f.Part("nameEdit"), Qt::Key_PageUp);
        }
    };
    Open(1);
    EXPECT_EQ(form.openedNames, (std::vector<QString>{QStringLiteral("ALPHA"), QStringLiteral("BRAVO"),
                                                      QStringLiteral("CHANGED")}));
}

TEST_F(CompetitorDialogTest, PagingTakesWhateverTheSelectedRowHoldsAfterTheClose)
{
    AddCompetitor(u"ALPHA");
    AddCompetitor(u"BRAVO");
    form.script = [&](ScriptedForm& f, int opening) {
        if (opening == 1) {
            // After the swap row 2 holds ALPHA. Paging moves by row and not by competitor, so the
            // same name is expected twice.
            std::swap(Competitor(1), Competitor(2)); // a re-sort behind the dialog
            QTest::keyRelease(f.Part("nameEdit"), Qt::Key_PageDown);
        }
    };
    Open(1);
    EXPECT_EQ(form.openedNames, (std::vector<QString>{QStringLiteral("ALPHA"), QStringLiteral("ALPHA")}));
}

// Tries to leave a competitor without a name in three ways: the key, the previous button and the
// OK button. Each must bring up the warning and leave the dialog open, and a page that was asked
// for must be forgotten, or a later close would still turn to another row.
TEST_F(CompetitorDialogTest, BlankNameKeepsTheDialogOpenAndDropsThePage)
{
    AddCompetitor(u"ALPHA");
    // Two spaces count as no name.
    AddCompetitor(u"  ");
    AddCompetitor(u"CHARLIE");
    // Set at the end of the script, to prove that it ran through.
    bool checked = false;
    form.script = [&](ScriptedForm& f, int) {
        f.Part("teamEdit")->setFocus();
        QTest::keyRelease(f.Part("teamEdit"), Qt::Key_PageDown);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.pageDownRequested());
        // The warning must not move the focus off the box the user was in.
        EXPECT_EQ(f.FocusName(), QStringLiteral("teamEdit"));
        qobject_cast<QPushButton*>(f.Part("pageUpButton"))->click();
        EXPECT_FALSE(f.pageUpRequested());
        qobject_cast<QPushButton*>(f.Part("okButton"))->click();
        EXPECT_TRUE(f.isVisible());
        checked = true;
    };
    Open(2);
    EXPECT_TRUE(checked);
    // The dialog is closed by runModal in the end; with the page dropped, that close must not open
    // a neighbour.
    EXPECT_EQ(form.openedNames.size(), 1u);
    EXPECT_EQ(ListRow(), 2);
    // One warning for each of the three attempts and none for the close box that runModal uses
    // afterwards.
    ASSERT_EQ(boxes.shown.size(), 3u);
    for (const auto& shown : boxes.shown) {
        EXPECT_EQ(shown.kind, MessageBoxes::Kind::Warning);
        EXPECT_EQ(shown.title, QStringLiteral("Warning"));
        EXPECT_EQ(shown.text, QStringLiteral("Cannot create a competitor without a name"));
    }
}

// Ticks the box of a competitor without the seed, then pages down and up again. The tick must
// reach neither the dialog's copy nor the record.
TEST_F(CompetitorDialogTest, SnowSeedClickChangesOnlyTheBox)
{
    AddCompetitor(u"ALPHA");
    AddCompetitor(u"BRAVO").SnowSeed = true;
    std::vector<bool> checkedAtOpening;
    form.script = [&](ScriptedForm& f, int opening) {
        auto* box = qobject_cast<QCheckBox*>(f.Part("snowSeedCheckBox"));
        checkedAtOpening.push_back(box->isChecked());
        if (opening == 1) {
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_TRUE(box->isChecked());
            EXPECT_FALSE(f.shownCompetitor().SnowSeed);
            QTest::keyRelease(box, Qt::Key_PageDown);
        } else if (opening == 2) {
            QTest::keyRelease(box, Qt::Key_PageUp);
        }
    };
    Open(1);
    // ALPHA unticked, BRAVO ticked by its record, then ALPHA unticked again: the box is refilled
    // from the record, and the click made in the first opening is lost.
    EXPECT_EQ(checkedAtOpening, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(Competitor(1).SnowSeed);
}

TEST_F(CompetitorDialogTest, OpeningDoesNothing)
{
    struct Case {
        const char* name;
        const char16_t* software;
        int row;
    };
    // The first two cases have a good program name and a bad row, the last two a good row and a
    // bad name, so each refusal has one cause. QBX shows that the name must match as a whole and
    // not merely begin with QB.
    const Case cases[] = {
        {"no current row", u"QB", 0},
        {"beyond the last competitor", u"QB", 4},
        {"another timing program", u"QBX", 1},
        {"no timing program yet", u"", 1},
    };
    AddAlphaBravoCharlie();
    // Two rows more than there are competitors, so that row 4 can be made current although it has
    // no record.
    grid.setRowCount(5);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        state.ConnectedSoftware = test.software;
        Open(test.row);
        // Nothing is cleared between the cases, as no case may add an entry.
        EXPECT_TRUE(form.openedNames.empty());
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(CompetitorDialogTest, NoCompetitorsShowsTheWarning)
{
    // The grid has rows without any competitor behind them, so row 1 can be current and it is the
    // empty list that is reported.
    grid.setRowCount(2);
    Open(1);
    EXPECT_TRUE(form.openedNames.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MessageBoxes::Kind::Warning);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Sorry, no competitors yet!"));
}

// Sex 0 is outside the valid range, and with a row chosen the error must come out of
// showCompetitor as an exception. The order of the checks matters: without a current row the call
// has to return before it uses the sex at all.
TEST_F(CompetitorDialogTest, NoGenderChosenYetRaisesTheRangeError)
{
    AddCompetitor(u"ALPHA");
    state.RaceData().CurrentSex = 0;
    EXPECT_THROW(Open(1), RangeCheckError);
    // No current row is refused before the gender is looked at.
    EXPECT_NO_THROW(Open(0));
    EXPECT_TRUE(form.openedNames.empty());
}

TEST_F(CompetitorDialogTest, EnterMovesToTheNextVisibleBox)
{
    struct Case {
        const char* from;
        int numRuns;
        char16_t level;
        int status1;
        const char* to;
    };
    // Enter goes to the following box and passes over hidden ones: from the run 1 result it
    // reaches the run 2 result in a two-run race, the check box in a one-run race and the gate box
    // when run 1 is disqualified. At level U the FIS boxes are hidden, so the last national points
    // box leads to the bib. Where no visible box follows, as after the FIS number without a
    // disqualification, the focus stays; it does not wrap round.
    const Case cases[] = {
        {"notesEdit", 2, u'F', 1, "run1ResultEdit"},
        {"run1ResultEdit", 2, u'F', 1, "run2ResultEdit"},
        {"run1ResultEdit", 1, u'F', 1, "snowSeedCheckBox"},
        {"run1ResultEdit", 2, u'F', 4, "run1GateEdit"},
        {"kinderKombiNationalPointsEdit", 2, u'U', 1, "bibEdit"},
        {"kinderKombiNationalPointsEdit", 2, u'F', 1, "downhillFisPointsEdit"},
        {"snowSeedCheckBox", 2, u'F', 1, "downhillNationalPointsEdit"},
        {"fisNumberEdit", 2, u'F', 4, "run1RuleEdit"},
        {"fisNumberEdit", 2, u'F', 1, "fisNumberEdit"},
        {"nationalNumberEdit", 2, u'U', 1, "nationalNumberEdit"},
        {"run1RuleEdit", 2, u'F', 4, "run1RuleEdit"},
        {"okButton", 2, u'F', 1, "okButton"},
    };
    QBCompetitorType& c = AddCompetitor(u"ALPHA");
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.from) + " -> " + test.to);
        Header().NumRuns = test.numRuns;
        Header().RaceLevel = test.level;
        c.Time[1].Status = test.status1;
        // Cleared per case, so that the single entry expected below belongs to this opening.
        form.openAfterScript.clear();
        form.script = [&](ScriptedForm& f, int) {
            f.Part(test.from)->setFocus();
            // Sends both press and release, so whichever of the two the dialog acts on is covered.
            QTest::keyClick(f.Part(test.from), Qt::Key_Return);
            EXPECT_EQ(f.FocusName(), QLatin1String(test.to));
        };
        Open(1);
        ASSERT_EQ(form.openAfterScript.size(), 1u);
        // On the OK button Enter presses the button, so closing is right there and the check is
        // left out.
        if (std::string(test.from) != "okButton") {
            EXPECT_TRUE(form.openAfterScript[0]) << "Enter in a box never closes the dialog";
        }
    }
}

TEST_F(CompetitorDialogTest, EnterOnTheOKButtonPressesIt)
{
    AddCompetitor(u"ALPHA");
    form.script = [&](ScriptedForm& f, int) {
        f.Part("okButton")->setFocus();
        QTest::keyClick(f.Part("okButton"), Qt::Key_Return);
    };
    Open(1);
    // The script itself got the dialog closed; true would mean that runModal had to do it.
    EXPECT_EQ(form.openAfterScript, std::vector<bool>{false});
}

// The Splits button opens a panel below the buttons with the competitor's
// own row of each run, ranked among the whole field.
TEST_F(CompetitorDialogTest, SplitsShowTheCompetitorsRunsRankedInTheField)
{
    // One split makes two sectors: start to split and split to finish.
    Header().NumIntervals = 1;
    // Writes a finished run from times in milliseconds after the start; multiplying by 1000 gives
    // the microseconds of the fields.
    const auto run = [](TimeType& t, int64_t splitMs, int64_t finishMs) {
        t.Status = 1;
        t.MicroStart = TenOClock;
        t.MicroInterval[1] = TenOClock + splitMs * 1000;
        t.MicroFinish = TenOClock + finishMs * 1000;
    };
    // ALPHA is 1.00 s behind BRAVO at the split, 20.00 to 19.00, but ahead at the finish, 50.00 to
    // 50.50. The last sector is therefore 30.00 to 31.50, and ALPHA has a different rank at the
    // split than at the finish.
    run(AddCompetitor(u"ALPHA").Time[1], 20000, 50000);
    QBCompetitorType& bravo = AddCompetitor(u"BRAVO");
    run(bravo.Time[1], 19000, 50500);
    OpenAndCheck([](ScriptedForm& shown) {
        EXPECT_FALSE(shown.Shown("splitsPanel"));
        // Kept to check that opening the panel makes the dialog taller and that closing it gives
        // back exactly this height.
        const int closedHeight = shown.height();
        qobject_cast<QPushButton*>(shown.Part("splitsButton"))->click();
        EXPECT_TRUE(shown.Shown("splitsPanel"));
        EXPECT_GT(shown.height(), closedHeight);
        auto* table = qobject_cast<QTableView*>(shown.Part("run1Splits"));
        // BRAVO is in the field for the ranking but must not get a row in this table.
        ASSERT_EQ(table->model()->rowCount(), 1);
        EXPECT_EQ(table->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("Run 1"));
        // ALPHA: 20.00 second at the split, 30.00 in the last sector, first at the finish.
        QStringList cells;
        // The first two columns are left out; from the third on come the split, the finish and the
        // two sectors.
        for (int c = 2; c < table->model()->columnCount(); ++c)
            cells << table->model()->index(0, c).data().toString();
        EXPECT_EQ(cells, (QStringList{"20.00 (2)  +1.00", "50.00 (1)", "20.00 (2)", "30.00 (1)"}));
        EXPECT_FALSE(shown.Shown("run2Splits")) << "no second run yet";
        qobject_cast<QPushButton*>(shown.Part("splitsButton"))->click();
        EXPECT_EQ(shown.height(), closedHeight);
    });
}

TEST_F(CompetitorDialogTest, TabOrderSkipsTheRuleBoxes)
{
    // The boxes for the rule numbers are missing on purpose. The gate and run 2 boxes are listed
    // although they may be hidden, because the walk below does not ask whether a part is visible.
    const char* const expected[] = {
        "nameEdit",
        "yearOfBirthEdit",
        "teamEdit",
        "clubEdit",
        "classEdit",
        "amountPaidEdit",
        "notesEdit",
        "run1ResultEdit",
        "run1GateEdit",
        "run2ResultEdit",
        "run2GateEdit",
        "snowSeedCheckBox",
        "downhillNationalPointsEdit",
        "slalomNationalPointsEdit",
        "giantSlalomNationalPointsEdit",
        "superGNationalPointsEdit",
        "superCombinedNationalPointsEdit",
        "kinderKombiNationalPointsEdit",
        "downhillFisPointsEdit",
        "slalomFisPointsEdit",
        "giantSlalomFisPointsEdit",
        "superGFisPointsEdit",
        "superCombinedFisPointsEdit",
        "kinderKombiFisPointsEdit",
        "bibEdit",
        "startNumberEdit",
        "nationalNumberEdit",
        "fisNumberEdit",
        "okButton",
        "followButton",
        "splitsButton",
        "pageUpButton",
        "pageDownButton",
        "run1Splits",
        "run2Splits",
    };
    QWidget* start = form.Part("nameEdit");
    std::vector<QString> order;
    QWidget* at = start;
    // The focus chain is a ring through the widgets of the window and normally ends the loop back
    // at the name box. The limit of 500 steps stops the walk should it never come round.
    for (int step = 0; step < 500; ++step) {
        // The chain also holds widgets that Tab passes by, such as labels; only those whose policy
        // includes Tab are kept.
        if (at->focusPolicy() & Qt::TabFocus)
            order.push_back(at->objectName());
        at = at->nextInFocusChain();
        if (at == start)
            break;
    }
    std::vector<QString> wanted;
    for (const char* name : expected)
        wanted.push_back(QLatin1String(name));
    EXPECT_EQ(order, wanted);
}

} // namespace

// Uses the real list view on the same state instead of the fixture's grid, to show that the row
// the list displays and the competitor the dialog opens agree after sorting. The row is made
// current and showCompetitor is called directly.
TEST_F(CompetitorDialogTest, DoubleClickedRowOfTheFilledListOpensTheCompetitorItShows)
{
    AddAlphaBravoCharlie();
    QComboBox sortChoice;
    QLabel panel;
    // Owns the labels, while the array beside it holds plain pointers to them for the list view.
    // Both are declared before the view and so outlive it.
    std::array<std::unique_ptr<QLabel>, 8> labelStore;
    std::array<QLabel*, 8> labels{};
    for (size_t i = 0; i < labels.size(); ++i) {
        labelStore[i] = std::make_unique<QLabel>();
        labels[i] = labelStore[i].get();
    }
    QTableView table;
    CompetitorListView list(table, sortChoice, labels, panel, panel, state);
    list.sortCompetitors();
    list.refreshList();
    // BRAVO is looked for by its text, since its row depends on the sort. Staying at -1 means that
    // no cell shows it, which the assertion below catches before the row is used.
    int bravoRow = -1;
    for (int row = 0; row < RowCount(table); ++row) {
        for (int col = 0; col < ColumnCount(table); ++col) {
            if (CellText(table, row, col) == QStringLiteral("BRAVO"))
                bravoRow = row;
        }
    }
    ASSERT_GE(bravoRow, 0);
    SetCurrentCell(table, bravoRow, 0);
    form.showCompetitor(state, table);
    EXPECT_EQ(form.openedNames, std::vector<QString>{QStringLiteral("BRAVO")});
}
