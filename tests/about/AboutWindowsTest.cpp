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
    AboutWindowsTest() { ClearTestSettings(); }
    ~AboutWindowsTest() override { ClearTestSettings(); }
    RecordingBrowser browser;
    Settings settings;
};

TEST_F(AboutWindowsTest, WindowsHaveTheirCaptionsAndSizes)
{
    AboutDialog about(browser, settings);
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
    const std::pair<QLabel*, const char*> labels[] = {
        {about.ProductName, "Skarvin Glidepane"},
        {about.Version, "Version 1.00"},
        {about.RevisionLabel, "Revision 2"},
        {about.Label3, "Created"},
        {about.DateCreated, "1/19/2010"},
        {about.Label1, "www.skarvin.com"},
        {about.Label2, "live.skarvin.com"},
    };
    for (const auto& [label, text] : labels) {
        SCOPED_TRACE(text);
        EXPECT_EQ(label->text(), QString::fromLatin1(text));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(about.Label1->font().underline());
    EXPECT_TRUE(about.OKButton->isDefault());
}

TEST_F(AboutWindowsTest, LinksOpenTheirAddressesByMouseAndKeyboard)
{
    {
        QSettings store(QStringLiteral("Skarvin"), QStringLiteral("Glidepane"));
        store.setValue(QStringLiteral("MakerSiteAddress"), QStringLiteral("https://maker.example"));
        store.setValue(QStringLiteral("LiveResultsAddress"), QStringLiteral("http://results.example:8080/live"));
    }
    AboutDialog about(browser, settings);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.Label1->text(), QStringLiteral("maker.example"));
    EXPECT_EQ(about.Label2->text(), QStringLiteral("results.example"));

    QTest::mouseClick(about.Label1, Qt::LeftButton);
    QTest::mouseClick(about.Label2, Qt::LeftButton);
    about.Label2->setFocus();
    QTest::keyClick(about.Label2, Qt::Key_Space);
    ASSERT_EQ(browser.opened.size(), 3u);
    EXPECT_EQ(browser.opened[0], QUrl(QStringLiteral("https://maker.example")));
    EXPECT_EQ(browser.opened[1], QUrl(QStringLiteral("http://results.example:8080/live")));
    EXPECT_EQ(browser.opened[2], browser.opened[1]);
    EXPECT_TRUE(about.isVisible()) << "a link leaves the box open";
}

TEST_F(AboutWindowsTest, SplashHidesOkUntilItEnds)
{
    AboutDialog about(browser, settings);
    about.ShowAsSplash();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.OKButton->isVisible());
    about.EndSplash();
    EXPECT_FALSE(about.isVisible());

    // Opened again from the Help menu, OK is there and closes the box.
    about.show();
    ASSERT_TRUE(about.OKButton->isVisible());
    QTest::mouseClick(about.OKButton, Qt::LeftButton);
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
    for (QTextBlock block = changes.Memo1->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(changes.Memo1->isReadOnly());
    EXPECT_EQ(changes.Label1->text(), QStringLiteral("This is a list of changes made to the software"));
    EXPECT_EQ(changes.Label1->buddy(), changes.Memo1);
}

TEST_F(AboutWindowsTest, ChangeListIsGoneOnceClosed)
{
    const auto openForms = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<ChangeListDialog*>(widget) != nullptr;
        return count;
    };
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<ChangeListDialog*>(widget); form && form->isVisible()) {
                QTest::mouseClick(form->OKButton, Qt::LeftButton);
                clicked = true;
            }
    });
    // Should OK not be reached, this still ends the modal loop.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    safety.start(5000);
    ChangeListDialog::openModal(nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(openForms(), 0);
}

TEST_F(AboutWindowsTest, OfferShowsTheRunningVersionAndClosesWithTheAnswer)
{
    AboutDialog about(browser, settings);
    UpdateOfferDialog offer(about);
    EXPECT_EQ(offer.NoteLabel->text(), QStringLiteral("This does not include a Version change so you may not need the "
                                                      "update, please read the changes and decide..."));
    EXPECT_FALSE(offer.Memo1->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(offer.Memo1->isReadOnly());

    const std::pair<QPushButton*, int> answers[] = {{offer.YesButton, QDialog::Accepted},
                                                    {offer.NoButton, QDialog::Rejected}};
    for (const auto& [button, result] : answers) {
        SCOPED_TRACE(button->text().toStdString());
        offer.CurrentLabel->clear();
        QSignalSpy finished(&offer, &QDialog::finished);
        offer.open();
        EXPECT_EQ(offer.CurrentLabel->text(), QStringLiteral("Current Version: Version 1.00 rev Revision 2"));
        EXPECT_EQ(offer.CurrentLabel->textFormat(), Qt::PlainText);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished[0][0].toInt(), result);
        EXPECT_FALSE(offer.isVisible());
    }
}
} // namespace
