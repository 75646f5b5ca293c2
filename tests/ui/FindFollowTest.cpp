// Find and follow on the Competitors tab: typed searches select and mark
// rows, Enter goes on to the next match, and the follow list is marked in
// the list, kept in the settings for its race and dropped for another one.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFont>
#include <QTableView>
#include <QTest>
#include <array>
#include <memory>

#include "platform/Settings.h"
#include "race/Conversions.h"
#include "support/Child.h"
#include "support/TableText.h"
#include "support/TestSettings.h"
#include "platform/MessageBoxes.h"
#include "ui/dialogs/CompetitorDialog.h"
#include "ui/list/CompetitorsPage.h"
#include "session/FollowKeeper.h"
#include "display/ListFilter.h"

namespace {

// Drives find, follow and filter on a shown Competitors page through its own widgets and reads the
// outcome back from the list's cells. Each test starts from cleared settings and a five-racer race
// in the shared state, which the page reads again on refresh. Tests that follow someone lend the
// page a FollowKeeper of their own and take it back before that keeper goes. Row numbers serve as
// identities throughout, so the bib order set up here must hold.
class FindFollow : public ::testing::Test {
protected:
    FindFollow()
    {
        ClearTestSettings();
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        Header().NumRuns = 1;
        Header().RaceName = u"Cup";
        const char16_t* names[] = {u"BERG, Anna", u"LIND, Per", u"STORBERG, Kari", u"MOE, Ola", u"HOLM, Eva"};
        for (int i = 0; i < 5; ++i) {
            // The index fixes everything later checks rely on: i = 1 gives code 101, bib 2, LIND
            // and Valley in row 1. Summit gets rows 0, 2 and 4, Valley rows 1 and 3.
            const int slot = FindOrAddCompetitor(state.RaceData(), 1, 100 + i);
            QBCompetitorType& c = state.RaceData().SexData[1].Competitors[slot];
            c.Bib = AsciiText(std::to_string(i + 1));
            c.Name = names[i];
            c.Team = i % 2 ? u"Valley" : u"Summit";
        }
        // Taken by reference so that the array itself is filled; it must be complete before the
        // page is built from it. The host owns the labels.
        for (QLabel*& label : labels)
            label = new QLabel(&host);
        page = std::make_unique<CompetitorsPage>(state, labels, summary, clock, &host);
        host.resize(800, 400);
        page->resize(800, 400);
        host.show();
        page->refresh(); // sorted by bib: storage order is bib order
    }
    ~FindFollow() override
    {
        // The page goes first, while everything it was given still exists, and deleting it also
        // takes it off the host's list of children. Anything it stored on closing would be cleared
        // below.
        page.reset();
        ClearTestSettings();
    }
    HeaderDataType& Header() { return state.RaceData().SexData[1].NonComp.Header; }
    QTableView& List() { return Child<QTableView>(*page, "competitorList"); }
    QLineEdit& FindBox() { return Child<QLineEdit>(*page, "findBox"); }
    // Find and follow marks both show up as a background in column 0, so this can't tell one from
    // the other.
    bool Marked(int row) { return CellData(List(), row, 0, Qt::BackgroundRole).isValid(); }
    std::vector<int> MarkedRows()
    {
        std::vector<int> rows;
        for (int row = 0; row < RowCount(List()); ++row)
            if (Marked(row))
                rows.push_back(row);
        return rows;
    }
    void Type(const QString& text)
    {
        // Without this the new text would be added to the last search. The keys then come singly,
        // so the box holds b, be and ber before berg.
        FindBox().clear();
        QTest::keyClicks(&FindBox(), text);
    }

    RaceState state;
    Settings settings;
    QWidget host;
    std::array<QLabel*, 8> labels{};
    QLabel summary;
    QLabel clock;
    std::unique_ptr<CompetitorsPage> page;
};

} // namespace

TEST_F(FindFollow, TypingSelectsTheFirstMatchAndEnterTheNext)
{
    ASSERT_EQ(RowCount(List()), 5);
    host.activateWindow();
    // A widget has keyboard focus only in the active window, so the focus check below depends on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    page->startFind();
    EXPECT_TRUE(FindBox().hasFocus());

    Type(QStringLiteral("berg")); // BERG and STORBERG
    EXPECT_EQ(List().currentIndex().row(), 0);
    EXPECT_EQ(MarkedRows(), (std::vector<int>{0, 2}));
    QTest::keyClick(&FindBox(), Qt::Key_Return);
    EXPECT_EQ(List().currentIndex().row(), 2);
    QTest::keyClick(&FindBox(), Qt::Key_Return);
    EXPECT_EQ(List().currentIndex().row(), 0); // round again

    // Row 4 has code 104 but stays unmarked: the search looks at the bib, not the code.
    Type(QStringLiteral("4")); // a bib
    EXPECT_EQ(List().currentIndex().row(), 3);
    EXPECT_EQ(MarkedRows(), (std::vector<int>{3}));

    Type(QStringLiteral("Zermatt"));
    EXPECT_EQ(List().currentIndex().row(), 3); // nothing found: the selection stays
    EXPECT_TRUE(MarkedRows().empty());
    QTest::keyClick(&FindBox(), Qt::Key_Return);
    EXPECT_EQ(List().currentIndex().row(), 3);

    // The marks stay on the competitors through the next refresh.
    Type(QStringLiteral("holm"));
    page->refresh();
    EXPECT_EQ(MarkedRows(), (std::vector<int>{4}));
}

TEST_F(FindFollow, FollowedAreKeptForTheRaceAndClearedForAnother)
{
    {
        // The inner block ends this keeper's life, so the next one can know the list only from the
        // settings.
        FollowKeeper follow(settings);
        page->setFollow(&follow);
        SetCurrentCell(List(), 1, 0);
        Child<QAction>(*page, "followAction").trigger();
        follow.toggle({FollowKind::Team, u"Summit"});
        // Row 1 is followed by its code 101, rows 0, 2 and 4 by their team; only MOE in row 3 is
        // left out.
        EXPECT_EQ(MarkedRows(), (std::vector<int>{0, 1, 2, 4}));
        EXPECT_TRUE(CellData(List(), 1, 0, Qt::FontRole).value<QFont>().bold());
        EXPECT_FALSE(CellData(List(), 3, 0, Qt::FontRole).value<QFont>().bold());
        // The page holds a plain pointer, so it must let go before the keeper is destroyed.
        page->setFollow(nullptr);
    }
    EXPECT_EQ(settings.followedRace(), QStringLiteral("Cup"));
    EXPECT_EQ(settings.followed(), (QStringList{QStringLiteral("c:101"), QStringLiteral("t:Summit")}));

    // The same race after a restart, or after ClearRace and the same header again.
    FollowKeeper again(settings);
    page->setFollow(&again);
    ResetRaceData(state.RaceData());
    state.RaceData().CurrentSex = 1;
    // A refresh between the reset and the new header must not count as a change of race, or the
    // list would be lost before Cup returns.
    page->refresh();
    EXPECT_FALSE(again.list().Empty());
    Header().NumRuns = 1;
    Header().RaceName = u"Cup";
    page->refresh();
    EXPECT_EQ(again.list().Entries().size(), 2u);

    // Another race: nobody is followed, unless the user keeps the list.
    again.setKeepAcrossRaces(true);
    Header().RaceName = u"Final";
    page->refresh();
    EXPECT_EQ(again.list().Entries().size(), 2u);
    again.setKeepAcrossRaces(false);
    // A third name is needed, since Final was already taken in while the list was being kept.
    Header().RaceName = u"Slalom";
    page->refresh();
    EXPECT_TRUE(again.list().Empty());
    EXPECT_TRUE(settings.followed().isEmpty());
    EXPECT_EQ(settings.followedRace(), QStringLiteral("Slalom"));
    page->setFollow(nullptr);
}

TEST_F(FindFollow, FilterHidesOthersAndFindSkipsThem)
{
    const int columns = ColumnCount(List());
    ListFilter valley;
    valley.Teams = {u"Valley"};
    page->setFilter(valley);
    std::vector<int> shown;
    // Filtered rows are hidden, not removed, so the row numbers still mean the same competitors.
    for (int row = 0; row < RowCount(List()); ++row)
        if (!List().isRowHidden(row))
            shown.push_back(row);
    EXPECT_EQ(shown, (std::vector<int>{1, 3}));
    EXPECT_EQ(ColumnCount(List()), columns); // no class filter: no class rank
    EXPECT_EQ(Child<QWidget>(*page, "filterButton").property("text").toString(), QStringLiteral("Show: Valley"));

    Type(QStringLiteral("berg")); // BERG and STORBERG are Summit: hidden
    EXPECT_TRUE(List().currentIndex().row() == -1 || !List().isRowHidden(List().currentIndex().row()));
    Type(QStringLiteral("o")); // MOE is shown; STORBERG and HOLM are not
    EXPECT_EQ(List().currentIndex().row(), 3);
    // With one visible match, the next match is the same row again.
    QTest::keyClick(&FindBox(), Qt::Key_Return);
    EXPECT_EQ(List().currentIndex().row(), 3);

    ListFilter classes;
    // No competitor here is given a class, so the extra column comes from the filter alone.
    classes.Classes = {u"U16"};
    page->setFilter(classes);
    ASSERT_EQ(ColumnCount(List()), columns + 1);
    EXPECT_EQ(HeadingText(List(), columns), QStringLiteral("Class Rank"));
    page->setFilter(ListFilter{});
    EXPECT_EQ(ColumnCount(List()), columns);
    for (int row = 0; row < RowCount(List()); ++row)
        EXPECT_FALSE(List().isRowHidden(row));
}

namespace {
// The dialog's modal run replaced: a click on Follow, then closed.
class FollowClickingDialog : public CompetitorDialog {
public:
    using CompetitorDialog::CompetitorDialog;
    bool checkedAtOpening = false;

protected:
    int runModal() override
    {
        auto& button = Child<QPushButton>(*this, "followButton");
        // Read before the click, which would flip it.
        checkedAtOpening = button.isChecked();
        // Asks only about the button itself; isVisible would also need the dialog to be on screen.
        EXPECT_FALSE(button.isHidden());
        button.click();
        return QDialog::Accepted;
    }
};
} // namespace

TEST_F(FindFollow, TheDialogsFollowButtonFollowsTheCompetitorShown)
{
    RecordingMessageBoxes boxes;
    FollowKeeper follow(settings);
    // Page and dialog share one keeper, so a click in the dialog marks the list without a refresh
    // call here.
    page->setFollow(&follow);
    FollowClickingDialog dialog(boxes);
    dialog.setFollow(&follow);
    SetCurrentCell(List(), 2, 0);
    dialog.showCompetitor(state, List());
    EXPECT_FALSE(dialog.checkedAtOpening);
    EXPECT_TRUE(follow.follows({FollowKind::Competitor, u"102"}));
    EXPECT_EQ(MarkedRows(), (std::vector<int>{2}));
    // The second run opens with 102 followed, and its click takes the follow off again.
    dialog.showCompetitor(state, List());
    EXPECT_TRUE(dialog.checkedAtOpening);
    EXPECT_TRUE(follow.list().Empty());
    page->setFollow(nullptr);
}
