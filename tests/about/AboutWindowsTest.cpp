/*
 * Drives the three about-box dialogs as a user would and checks what they show, which addresses
 * they open and how they close. Each test builds its dialogs on the stack from the fixture's
 * recording browser and settings, then finds child widgets by object name. Mouse and key events
 * are sent straight to those widgets, and results are read back from widget state, the recorded
 * addresses or the dialog's finished signal. Stored settings outlive a single test, so the fixture
 * clears them on both sides of each one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "support/Child.h"
#include "about/AboutWidgets.h"
#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/ChangeListDialog.h"
#include "platform/Browser.h"
#include "platform/Settings.h"
#include "support/TestSettings.h"

namespace {
class AboutWindowsTest : public ::testing::Test {
protected:
    // Member initialisers run before this body, so settings already exists when the store is
    // cleared. Clearing here guards against values left by an earlier run; clearing again in the
    // destructor removes what a test such as the link test has written.
    AboutWindowsTest() { ClearTestSettings(); }
    ~AboutWindowsTest() override { ClearTestSettings(); }
    // Dialogs receive this object and settings from the test bodies. Both are fixture members, so
    // they outlive every dialog that is local to a test.
    RecordingBrowser browser;
    Settings settings;
};

TEST_F(AboutWindowsTest, WindowsHaveTheirCaptionsAndSizes)
{
    AboutDialog about(browser, settings);
    // The offer is built on the about box, so about has to be declared first; locals are destroyed
    // in reverse order and the offer goes before it.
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
        // The window is shown before it is measured because Qt may still adjust a widget's size
        // and layout on its first show.
        c.window->show();
        EXPECT_EQ(c.window->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.window->size(), c.size);
        c.window->close();
    }
}

// No addresses are stored at this point, so the two link labels are expected to show their default
// hosts.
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
        // Plain text is demanded explicitly because a QLabel left on automatic detection would
        // render text that looks like markup.
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(Child<LinkLabel>(about, "makerSiteLink").font().underline());
    EXPECT_TRUE(Child<QPushButton>(about, "okButton").isDefault());
}

TEST_F(AboutWindowsTest, LinksOpenTheirAddressesByMouseAndKeyboard)
{
    {
        // The inner scope destroys this QSettings, which writes its values out, before the dialog
        // is built. The fixture's settings object is older than these values, so the test also
        // needs values stored later to reach the dialog.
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
    // Two clicks and one Space press give three entries. This is an assertion that stops the test,
    // since the lines after it index into the list.
    ASSERT_EQ(browser.opened.size(), 3u);
    EXPECT_EQ(browser.opened[0], QUrl(QStringLiteral("https://maker.example")));
    EXPECT_EQ(browser.opened[1], QUrl(QStringLiteral("http://results.example:8080/live")));
    EXPECT_EQ(browser.opened[2], browser.opened[1]);
    EXPECT_TRUE(about.isVisible()) << "a link leaves the box open";
}

// A child of a hidden window is never visible, so OK is checked while the box itself is showing.
// That way a false result means the button was hidden on its own account, and the later true
// result means the splash state was undone.
TEST_F(AboutWindowsTest, SplashHidesOkUntilItEnds)
{
    AboutDialog about(browser, settings);
    auto& ok = Child<QPushButton>(about, "okButton");
    about.showAsSplash();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(ok.isVisible());
    about.endSplash();
    EXPECT_FALSE(about.isVisible());

    // Opened again from the Help menu, OK is there and closes the box.
    about.show();
    ASSERT_TRUE(ok.isVisible());
    QTest::mouseClick(&ok, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutWindowsTest, ChangeListHoldsItsLinesExactly)
{
    const QStringList expected = {
        QStringLiteral("1/19/2010 Version 1.00 rev 2"),
        QString(),
        QStringLiteral("1/18/2010 Version 1.00 rev 1"),
        QString(),
        QStringLiteral("- First release of the Glidepane software. Features include:"),
        QString(),
        QStringLiteral("- Works with the Quenby software with 1 run and 2 run formats."),
        QStringLiteral("- Ability to view basic header information."),
        QStringLiteral("- Ability to view competitor list."),
        QStringLiteral("- Option to view detailed competitor information."),
        QStringLiteral("- Competitor list may be sorted as needed. Sorted order is maintained."),
        QStringLiteral("- 'Automatic' sort feature which will sort by Name, Bib Number, Start Number,"),
        QStringLiteral("  1st Run result, or Combined result depending on which data is set."),
        QStringLiteral("- Ability to see full data while timing including competitor in start gate,"),
        QStringLiteral("  competitors on course, recently finished and leaders."),
        QStringLiteral("- Timing screen can be resized and all aspects of the screen adjust for optimal"),
        QStringLiteral("  viewing or for clearer display via TV or projector."),
        QString(),
    };
    ChangeListDialog changes;
    QStringList lines;
    auto& view = Child<QPlainTextEdit>(changes, "changesView");
    // A plain text document holds one block per line, so walking the blocks compares blank lines
    // and leading spaces too. The empty last entry in expected stands for the block after the
    // final line break.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(view.isReadOnly());
    const auto& heading = Child<QLabel>(changes, "headingLabel");
    EXPECT_EQ(heading.text(), QStringLiteral("This is a list of changes made to the software"));
    EXPECT_EQ(heading.buddy(), &view);
}

TEST_F(AboutWindowsTest, ChangeListIsGoneOnceClosed)
{
    // Hidden dialogs are counted as well, because topLevelWidgets lists every window that still
    // exists. A result of zero therefore means the form was destroyed, not merely closed.
    const auto openForms = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<ChangeListDialog*>(widget) != nullptr;
        return count;
    };
    bool clicked = false;
    // openModal blocks until the dialog closes, so the click has to be queued beforehand. A zero
    // timer fires once the dialog's own event loop runs. Capturing clicked by reference works
    // because this function is still waiting in openModal at that time.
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
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    // If the click never happens, the dialog is rejected after five seconds and clicked stays
    // false, so the test fails instead of hanging. In the normal case the timer is destroyed with
    // this function and cannot close a later test's dialog.
    safety.start(5000);
    ChangeListDialog::openModal(nullptr);
    EXPECT_TRUE(clicked);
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
    // The policy is a set of bits, so the Tab bit is masked out and tested alone; the view may
    // still take focus by other means.
    EXPECT_FALSE(changes.focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(changes.isReadOnly());

    auto& current = Child<QLabel>(offer, "currentVersionLabel");
    const std::pair<QPushButton*, int> answers[] = {{&Child<QPushButton>(offer, "yesButton"), QDialog::Accepted},
                                                    {&Child<QPushButton>(offer, "noButton"), QDialog::Rejected}};
    for (const auto& [button, result] : answers) {
        SCOPED_TRACE(button->text().toStdString());
        // The same dialog is opened twice. Emptying the label first proves that each open fills it
        // in again, rather than the second round passing on text left from the first.
        current.clear();
        // A new spy for each round starts at zero, so the count of one below covers this answer
        // only. open() returns at once, unlike exec(), which lets the click follow in the same
        // function.
        QSignalSpy finished(&offer, &QDialog::finished);
        offer.open();
        EXPECT_EQ(current.text(), QStringLiteral("Current Version: Version 1.00 rev Revision 2"));
        EXPECT_EQ(current.textFormat(), Qt::PlainText);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished[0][0].toInt(), result);
        EXPECT_FALSE(offer.isVisible());
    }
}
} // namespace
