/*
 * Runs the About box, the update offer and the change list as live Qt widgets, and checks what a
 * user would see and what mouse and keyboard do to them. Each test builds its own dialogs on a
 * fixture that clears the stored settings before and after, and picks out their controls by name.
 * Opened links end up in a recording browser, whose list the test reads back. The change list's
 * text is first parsed into entries, so that order, dates and items can be compared as data.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/Child.h"
#include "about/AboutWidgets.h"
#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/ChangeListDialog.h"
#include "base/Version.h"
#include "platform/Browser.h"
#include "platform/Settings.h"
#include "support/TestSettings.h"

namespace {
class AboutWindowsTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the store is cleared when settings already
    // exists.
    AboutWindowsTest() { ClearTestSettings(); }
    ~AboutWindowsTest() override { ClearTestSettings(); }
    RecordingBrowser browser;
    Settings settings;
};

TEST_F(AboutWindowsTest, WindowsHaveTheirCaptionsAndSizes)
{
    AboutDialog about(browser, settings);
    // The offer is built on the About box, so it is declared after it and destroyed before it.
    UpdateOfferDialog offer(about);
    ChangeListDialog changes;
    struct Case {
        QWidget* window;
        const char* caption;
        QSize size;
    };
    const Case cases[] = {
        {&about, "About: Skarvin Glidepane", {416, 259}},
        {&offer, "Glidepane - Updated Software Available", {548, 428}},
        {&changes, "Software Changes - Skarvin Glidepane", {496, 444}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        c.window->show();
        EXPECT_EQ(c.window->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.window->size(), c.size);
        c.window->close();
    }
}

TEST_F(AboutWindowsTest, AboutBoxShowsTheVersionTexts)
{
    AboutDialog about(browser, settings);
    const std::pair<const char*, const char*> labels[] = {
        {"productNameLabel", "Skarvin Glidepane"},
        {"versionLabel", "Version 1.00"},
        {"revisionLabel", "Revision 2"},
        {"createdLabel", "Created"},
        {"creationDateLabel", "1/19/2010"},
        {"makerSiteLink", "www.skarvin.com"},
        {"liveResultsLink", "live.skarvin.com"},
    };
    for (const auto& [name, text] : labels) {
        SCOPED_TRACE(text);
        const QLabel& label = Child<QLabel>(about, name);
        EXPECT_EQ(label.text(), QString::fromLatin1(text));
        // Left to itself, a QLabel guesses whether its text is markup; plain text shows every
        // character as it stands.
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(Child<LinkLabel>(about, "makerSiteLink").font().underline());
    // In a dialog the default button is the one that Enter presses.
    EXPECT_TRUE(Child<QPushButton>(about, "okButton").isDefault());
}

TEST_F(AboutWindowsTest, LinksOpenTheirAddressesByMouseAndKeyboard)
{
    {
        // Both addresses are stored, and the writing object is gone, before the dialog is built,
        // so it finds them however early it reads.
        QSettings store(QStringLiteral("Skarvin"), QStringLiteral("Glidepane"));
        store.setValue(QStringLiteral("MakerSiteAddress"), QStringLiteral("https://maker.example"));
        store.setValue(QStringLiteral("LiveResultsAddress"), QStringLiteral("http://results.example:8080/live"));
    }
    AboutDialog about(browser, settings);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto& makerSite = Child<LinkLabel>(about, "makerSiteLink");
    auto& liveResults = Child<LinkLabel>(about, "liveResultsLink");
    EXPECT_EQ(makerSite.text(), QStringLiteral("maker.example"));
    EXPECT_EQ(liveResults.text(), QStringLiteral("results.example"));

    QTest::mouseClick(&makerSite, Qt::LeftButton);
    QTest::mouseClick(&liveResults, Qt::LeftButton);
    liveResults.setFocus();
    QTest::keyClick(&liveResults, Qt::Key_Space);
    // Stops the test on a wrong count, because the lines below index all three entries.
    ASSERT_EQ(browser.opened.size(), 3u);
    EXPECT_EQ(browser.opened[0], QUrl(QStringLiteral("https://maker.example")));
    EXPECT_EQ(browser.opened[1], QUrl(QStringLiteral("http://results.example:8080/live")));
    EXPECT_EQ(browser.opened[2], browser.opened[1]);
    EXPECT_TRUE(about.isVisible()) << "a link leaves the box open";
}

TEST_F(AboutWindowsTest, SplashHidesOkUntilItEnds)
{
    AboutDialog about(browser, settings);
    auto& ok = Child<QPushButton>(about, "okButton");
    about.showAsSplash();
    EXPECT_TRUE(about.isVisible());
    // A child of a hidden window is never visible, so this says something about OK only because
    // the box itself was just found visible.
    EXPECT_FALSE(ok.isVisible());
    about.endSplash();
    EXPECT_FALSE(about.isVisible());

    // Opened again from the Help menu, OK is there and closes the box.
    about.show();
    ASSERT_TRUE(ok.isVisible());
    QTest::mouseClick(&ok, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

// One version's entry in the change list: its heading line, then its items,
// each "- " and the lines that carry it on indented by two.
struct ChangeEntry {
    QString heading;
    QDate date;
    int version = 0; // 100 for 1.00
    int revision = 0;
    // Each item is kept as one string, with its leading "- " and its carried-on lines joined.
    QStringList items;
};

// The entries of the list's lines; a line that fits none of the forms fails the test.
std::vector<ChangeEntry> ReadChangeEntries(const QStringList& lines)
{
    // Month and day may have one digit, but the part after the point needs exactly two: "1/18/2010
    // Version 1.00 rev 1" is captured as 1/18/2010, 1, 00 and 1.
    static const QRegularExpression heading(
        QStringLiteral("^(\\d{1,2}/\\d{1,2}/\\d{4}) Version (\\d+)\\.(\\d\\d) rev (\\d+)$"));
    std::vector<ChangeEntry> entries;
    // Starts true so that the very first line can be a heading with nothing above it.
    bool blankBefore = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        SCOPED_TRACE(line.toStdString());
        if (line.isEmpty()) {
            blankBefore = true;
            // Skips the reset at the end of the loop, so the next line still sees the blank.
            continue;
        }
        if (const QRegularExpressionMatch match = heading.match(line); match.hasMatch()) {
            // The fatal ASSERT macros need a function that returns void, so faults here are
            // recorded and reading goes on.
            EXPECT_TRUE(blankBefore) << "a heading starts a paragraph";
            // The size is tested first, which keeps a heading on the last line from reading past
            // the end.
            EXPECT_TRUE(i + 1 == lines.size() || lines[i + 1].isEmpty()) << "a blank line follows a heading";
            ChangeEntry& entry = entries.emplace_back();
            entry.heading = line;
            entry.date = QDate::fromString(match.captured(1), QStringLiteral("M/d/yyyy"));
            // The pattern checks digits only; a date such as 13/40/2010 matches it and is caught
            // here.
            EXPECT_TRUE(entry.date.isValid());
            // Version 2.05 becomes 205; two digits after the point keep versions in order as plain
            // numbers.
            entry.version = match.captured(2).toInt() * 100 + match.captured(3).toInt();
            entry.revision = match.captured(4).toInt();
        } else if (entries.empty()) {
            // Taking this case before the item cases also guarantees that entries.back() has an
            // entry to return.
            ADD_FAILURE() << "the list starts with a version";
        } else if (line.startsWith(QLatin1String("- ")) && line.size() > 2 && line[2] != u' ') {
            entries.back().items.append(line);
        } else if (line.startsWith(QLatin1String("  ")) && line.size() > 2 && line[2] != u' ' && !blankBefore
                   && !entries.back().items.isEmpty()) {
            // Dropping one of the two indenting spaces leaves the other as the word gap: "-
            // Timing" and "  screen" give "- Timing screen". A blank line ends an item, so an
            // indented line after one fails.
            entries.back().items.back() += line.mid(1);
        } else {
            ADD_FAILURE() << "neither a heading, an item nor an item carried on";
        }
        blankBefore = false;
    }
    return entries;
}

TEST_F(AboutWindowsTest, ChangeListIsEveryVersionNewestFirst)
{
    ChangeListDialog changes;
    auto& view = Child<QPlainTextEdit>(changes, "changesView");
    QStringList lines;
    // Blocks follow the text's line breaks, not the view's word wrap, so the lines do not depend
    // on the window's width.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.endsWith(u' ')) << "no trailing blanks";
        // Accepts space to tilde, so tabs fail too; an empty line passes, having no character to
        // test.
        const auto printable = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; };
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), printable)) << "printable ASCII only";
    }

    const std::vector<ChangeEntry> entries = ReadChangeEntries(lines);
    // front() and back() below need entries to exist. A release that adds an entry has to raise
    // this count.
    ASSERT_EQ(entries.size(), 2u);
    // The newest is the running version, so a release cannot forget its entry.
    EXPECT_EQ(entries.front().heading, QString::fromUtf16(ProgramCreationDate) + QStringLiteral(" Version ")
                                           + QString::fromUtf16(ProgramVersion) + QStringLiteral(" rev ")
                                           + QString::fromUtf16(ProgramRevision));
    EXPECT_EQ(entries.back().heading, QStringLiteral("1/18/2010 Version 1.00 rev 1"));
    for (size_t i = 1; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].heading.toStdString());
        // Two revisions may share a date, but version and revision together must strictly fall.
        // Pairs compare the version first, so (100, 1) comes below (100, 2).
        EXPECT_LE(entries[i].date, entries[i - 1].date);
        EXPECT_LT(std::pair(entries[i].version, entries[i].revision),
                  std::pair(entries[i - 1].version, entries[i - 1].revision));
    }

    // Rev 2 has no items of its own; the first release lists its eight
    // features after the item that introduces them.
    EXPECT_TRUE(entries.front().items.isEmpty());
    const QStringList& firstRelease = entries.back().items;
    ASSERT_EQ(firstRelease.size(), 9);
    EXPECT_EQ(firstRelease.front(), QStringLiteral("- First release of the Glidepane software. Features include:"));
    EXPECT_EQ(firstRelease.back(), QStringLiteral("- Timing screen can be resized and all aspects of the screen adjust "
                                                  "for optimal viewing or for clearer display via TV or projector."));
    // An item cut short where it carries on to the next line ends mid-sentence.
    for (const QString& item : firstRelease) {
        SCOPED_TRACE(item.toStdString());
        EXPECT_TRUE(item.endsWith(u'.') || item.endsWith(u':'));
    }

    EXPECT_TRUE(view.isReadOnly());
    const auto& heading = Child<QLabel>(changes, "headingLabel");
    EXPECT_EQ(heading.text(), QStringLiteral("This is a list of changes made to the software"));
    EXPECT_EQ(heading.buddy(), &view);
}

TEST_F(AboutWindowsTest, ChangeListIsGoneOnceClosed)
{
    // Counts hidden forms as well as visible ones, so a form that was closed but not deleted still
    // shows up.
    const auto openForms = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<ChangeListDialog*>(widget) != nullptr;
        return count;
    };
    bool clicked = false;
    // Queued before the dialog opens, because openModal blocks: the zero timer fires once the
    // dialog's own event loop is running.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<ChangeListDialog*>(widget); form && form->isVisible()) {
                // No throwing in here: this runs inside the dialog's event loop.
                if (auto* ok = form->findChild<QPushButton*>(QStringLiteral("okButton"))) {
                    QTest::mouseClick(ok, Qt::LeftButton);
                    clicked = true;
                }
            }
    });
    // Should OK not be reached, this still ends the modal loop.
    QTimer safety;
    // As a local object the timer dies with the test and cannot fire into a later one.
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    // After five seconds the dialog is rejected and clicked is still false, so the test fails
    // instead of hanging.
    safety.start(5000);
    ChangeListDialog::openModal(nullptr);
    EXPECT_TRUE(clicked);
    // Checked with no event processing in between, so the form must be deleted by the time
    // openModal returns.
    EXPECT_EQ(openForms(), 0);
}

TEST_F(AboutWindowsTest, OfferShowsTheRunningVersionAndClosesWithTheAnswer)
{
    AboutDialog about(browser, settings);
    UpdateOfferDialog offer(about);
    EXPECT_EQ(Child<QLabel>(offer, "noteLabel").text(),
              QStringLiteral("This does not include a Version change so you may not need the "
                             "update, please read the changes and decide..."));
    const auto& changes = Child<QPlainTextEdit>(offer, "changesView");
    // The policy is a set of bits, so this tests the Tab bit alone: Tab passes over the text,
    // whatever else may focus it.
    EXPECT_FALSE(changes.focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(changes.isReadOnly());

    auto& current = Child<QLabel>(offer, "currentVersionLabel");
    const std::pair<QPushButton*, int> answers[] = {{&Child<QPushButton>(offer, "yesButton"), QDialog::Accepted},
                                                    {&Child<QPushButton>(offer, "noButton"), QDialog::Rejected}};
    for (const auto& [button, result] : answers) {
        SCOPED_TRACE(button->text().toStdString());
        // Emptied on each pass, so the text found after opening must have been set by that opening
        // and not left from the one before.
        current.clear();
        // A new spy for each answer starts at zero, so exactly one signal is expected per pass.
        QSignalSpy finished(&offer, &QDialog::finished);
        // Unlike exec, open returns at once, which lets the test click the button itself.
        offer.open();
        EXPECT_EQ(current.text(), QStringLiteral("Current Version: Version 1.00 rev Revision 2"));
        EXPECT_EQ(current.textFormat(), Qt::PlainText);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(finished.size(), 1);
        // The first argument of the first signal is the dialog's result code.
        EXPECT_EQ(finished[0][0].toInt(), result);
        EXPECT_FALSE(offer.isVisible());
    }
}
} // namespace
