// The windows in German: no English text left over, nothing cut or
// overlapping at the first window sizes, and the language chosen from the
// system unless the setting names one.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <memory>
#include <ostream>

#include "publishing/PublishThrottle.h"
#include "session/RaceViews.h"
#include "about/AboutDialog.h"
#include "about/ChangeListDialog.h"
#include "about/UpdateOfferDialog.h"
#include "app/BrokerDialog.h"
#include "publishing/BrokerPublishing.h"
#include "app/ConnectWindow.h"
#include "app/MainWindow.h"
#include "display/Announcer.h"
#include "display/RaceInformation.h"
#include "display/ResultsPages.h"
#include "race/Conversions.h"
#include "stream/MessageWriter.h"
#include "stream/Reply.h"
#include "platform/Browser.h"
#include "platform/Language.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/TimingClient.h"
#include "support/Child.h"
#include "support/MemorySecretStore.h"
#include "support/TableText.h"
#include "support/TestSettings.h"
#include "ui/announcer/AnnouncerWindow.h"
#include "ui/board/BoardWindow.h"
#include "ui/dialogs/CompetitorDialog.h"
#include "ui/common/LinkSign.h"
#include "ui/RaceDayWindows.h"
#include "ui/log/RawDataWindow.h"

// Builds the program's windows twice, once before and once after the German translation is
// installed, collects the texts they show into maps keyed by widget, and compares the maps to find
// text that stayed English. Windows owns the whole object graph and does the collecting; ShowRace,
// BoardTexts and RaceTexts feed it a small race and read what appears. Translators and the default
// locale belong to the whole process, so a test reads its English texts before it calls
// InstallLanguage, and the German fixture takes the translators out again afterwards. Further
// tests measure text widths, check menu accelerators and call the text-building functions directly
// with translated words.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every window the program opens, in whatever language is installed.
struct Windows {
    // The members already exist when this body runs, so a test that wants German windows has to
    // call InstallLanguage before it creates this object.
    Windows()
    {
        ClearTestSettings();
        main.setTerminate([] {});
        // Both actions have to be triggered before the list below is filled: the announcer window
        // and the board window are fetched from RaceDayWindows, and first() needs a board window
        // to be there.
        for (const char* action : {"newBoardWindowAction", "announcerViewAction"})
            Child<QAction>(main, action).trigger();
        all = {&connect, &main, &rawData, &about, &offer, &changes, &dialog, &brokerDialog};
        RaceDayWindows& raceDay = Child<RaceDayWindows>(main, "raceDayWindows");
        all << raceDay.announcerWindow() << raceDay.boardWindows().first();
        for (QWidget* window : all)
            window->show();
    }
    ~Windows() { ClearTestSettings(); }

    // Each text a user reads, by where it is.
    QMap<QString, QString> Texts() const
    {
        // The key must come out the same in both languages, or the comparison has nothing to look
        // up. It is therefore made of object names and positions. Widgets that share a window and
        // an object name, such as unnamed ones, share a key, and the one visited last stays in the
        // map.
        QMap<QString, QString> texts;
        for (QWidget* window : all) {
            const QString at = window->objectName();
            texts[at + QStringLiteral(" caption")] = window->windowTitle();
            for (QWidget* child : window->findChildren<QWidget*>()) {
                const QString where = at + QLatin1Char('/') + child->objectName();
                if (!child->toolTip().isEmpty())
                    texts[where + QStringLiteral(" tip")] = child->toolTip();
                if (auto* label = qobject_cast<QLabel*>(child))
                    texts[where] = label->text();
                else if (auto* button = qobject_cast<QAbstractButton*>(child))
                    texts[where] = button->text();
                else if (auto* group = qobject_cast<QGroupBox*>(child))
                    texts[where] = group->title();
                // The tab index follows the object name with nothing between them, so the first
                // tab of pageTabs in the main window gets the key "mainWindow/pageTabs0", which a
                // test below looks up.
                if (auto* tabs = qobject_cast<QTabWidget*>(child))
                    for (int i = 0; i < tabs->count(); ++i)
                        texts[where + QString::number(i)] = tabs->tabText(i);
                // QTableWidget derives from QTableView, so it has to be tried first. Its header
                // items are optional and can be null; a column without one is left out of the map.
                if (auto* grid = qobject_cast<QTableWidget*>(child)) {
                    for (int i = 0; i < grid->columnCount(); ++i)
                        if (grid->horizontalHeaderItem(i))
                            texts[where + QStringLiteral(" heading ") + QString::number(i)] =
                                grid->horizontalHeaderItem(i)->text();
                } else if (auto* view = qobject_cast<QTableView*>(child)) {
                    for (int i = 0; i < ColumnCount(*view); ++i)
                        texts[where + QStringLiteral(" heading ") + QString::number(i)] = HeadingText(*view, i);
                }
                if (!child->accessibleName().isEmpty())
                    texts[where + QStringLiteral(" name")] = child->accessibleName();
            }
            // Here the text itself is part of the key. An action that was translated gets a key
            // the English map lacks, so the lookup there gives an empty string and the two differ.
            // An action left in English has the same key and the same text in both maps, and so is
            // reported.
            for (QAction* action : window->findChildren<QAction*>())
                if (!action->text().isEmpty())
                    texts[at + QStringLiteral(" action ") + action->objectName() + action->text()] = action->text();
        }
        return texts;
    }

    // The order of these members matters. Several are built from references to earlier ones:
    // session takes client and settings, views takes session, throttle takes views, and main takes
    // boxes and views. Destruction runs in reverse, so a member goes away before the ones it
    // refers to.
    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    RaceSession session{client, settings.auditKey()};
    RaceViews views{session, settings};
    PublishThrottle throttle{views};
    RecordingBrowser browser;
    ConnectWindow connect{boxes, client, settings};
    MainWindow main{boxes, views};
    RawDataWindow rawData;
    AboutDialog about{browser, settings};
    UpdateOfferDialog offer{about};
    ChangeListDialog changes;
    CompetitorDialog dialog{boxes};
    BrokerPublishing brokerPublishing{throttle};
    MemorySecretStore secrets;
    BrokerDialog brokerDialog{brokerPublishing, settings, secrets};
    // Plain pointers that are not owned here: eight point at members of this struct, and the last
    // two at windows obtained from RaceDayWindows.
    QList<QWidget*> all;
};

// Tests that install German use this fixture so that the next test starts without a translator.
// The cleanup sits in the destructor and therefore also runs when an ASSERT leaves a test early.
class German : public ::testing::Test {
protected:
    ~German() override
    {
        // InstallLanguage leaves its translators as children of the application, which is how they
        // are found here. findChildren returns a separate list, so deleting a translator does not
        // disturb the loop.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        // Installing German also changes the default locale, as the last test checks, so removing
        // the translators alone would leave numbers and dates in German form.
        QLocale::setDefault(QLocale::system());
    }
};

// Words that are the same in both languages, and what comes from elsewhere.
bool SameInGerman(const QString& text)
{
    // Whole texts are compared, including the accelerator mark, which is why OK is listed both
    // with and without the ampersand.
    static const QSet<QString> same = {QStringLiteral("OK"), QStringLiteral("&OK"), QStringLiteral("IP"),
                                       QStringLiteral("Port"), QStringLiteral("Name"), QStringLiteral("Status"),
                                       QStringLiteral("Skarvin Glidepane"), QStringLiteral("Slalom"),
                                       QStringLiteral("Super-G"), QStringLiteral("Live"), QStringLiteral("Team"),
                                       QStringLiteral("Standard")};
    // Web addresses.
    static const QRegularExpression address(QStringLiteral("^[a-z0-9.-]+\\.[a-z]+$"));
    // Matches text without any letter from A to Z, such as "12:30" or "--->", and also the empty
    // string. That is what lets widgets without text pass the comparison.
    static const QRegularExpression noWords(QStringLiteral("^[^A-Za-z]*$"));
    return same.contains(text) || noWords.match(text).hasMatch() || address.match(text).hasMatch()
           || text.startsWith(QLatin1String("Version ")) || text.startsWith(QLatin1String("Revision "))
           || text.startsWith(QLatin1String("http"));
}

TEST_F(German, NoEnglishIsLeftInAnyWindow)
{
    // Filled in an inner block, so the English windows are destroyed before German is installed
    // and the second set is built.
    QMap<QString, QString> english;
    {
        Windows windows;
        english = windows.Texts();
    }
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    Windows windows;
    const QMap<QString, QString> german = windows.Texts();
    // Two known translations are checked by key first. They show that the map uses the expected
    // keys and that German really reached the windows, before the general comparison relies on
    // both.
    EXPECT_EQ(german.value(QStringLiteral("mainWindow/pageTabs0")), QStringLiteral("Zeitmessung"));
    EXPECT_EQ(german.value(QStringLiteral("connectWindow/connectButton")), QStringLiteral("Mit Skarvin Software verbinden"));
    QStringList leftOver;
    for (auto it = german.begin(); it != german.end(); ++it) {
        // The change list is the history of the English releases.
        if (it.key().startsWith(QLatin1String("changeListDialog/changesView")))
            continue;
        // A key missing from the English map gives an empty string, so a text found only in the
        // German windows is not counted as left over.
        if (english.value(it.key()) == it.value() && !SameInGerman(it.value()))
            leftOver << it.key() + QStringLiteral(": ") + it.value();
    }
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // key and text of what was left over.
    EXPECT_EQ(leftOver, QStringList());
}

TEST_F(German, TextsFitAndNothingOverlapsAtTheFirstSizes)
{
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    Windows windows;
    for (QWidget* window : windows.all) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Lets pending show and layout events run, so that the sizes read below are the ones the
        // windows really get.
        QApplication::processEvents();
        QStringList faults;
        // The caption in a title bar's usual bold type, beside an icon and
        // three buttons of about a title bar's height each.
        QFont captionFont = window->font();
        captionFont.setBold(true);
        const QFontMetrics caption(captionFont);
        // The reserve is two font heights for each of the four items, the icon and the three
        // buttons. With a font height of 16 pixels that is 4 * 2 * 16 = 128 pixels, so a window
        // 400 wide has 272 left for its caption.
        if (caption.horizontalAdvance(window->windowTitle()) + 4 * 2 * caption.height() > window->width())
            faults << QStringLiteral("the caption is cut: ") + window->windowTitle();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // Hidden widgets cut nothing a user can see, and a child without an object name could
            // not be identified in the fault text.
            if (!child->isVisible() || child->objectName().isEmpty())
                continue;
            QString text;
            int room = 0;
            // Text stays empty and room stays 0 for a child that is neither a label nor a button,
            // and also for a word-wrapping label. An empty line has width 0, which is not more
            // than 0, so such a child adds no fault here and is skipped before the overlap check.
            if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap()) {
                text = label->text();
                room = label->contentsRect().width();
            } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                text = button->text();
                room = button->width() - (button->icon().isNull() ? 0 : button->iconSize().width());
            }
            // The accelerator mark is not drawn as a character: "&OK" has to be measured as "OK".
            // An ampersand at the end of the text has nothing after it and stays.
            text.remove(QRegularExpression(QStringLiteral("&(?=.)")));
            // Lines are drawn below one another, so each must fit the width on its own; their
            // widths do not add up.
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString& line : lines)
                if (child->fontMetrics().horizontalAdvance(line) > room)
                    faults << child->objectName() + QStringLiteral(" cuts \"") + line + QLatin1Char('"');
            // Siblings placed by hand must not cover each other.
            if (text.isEmpty() || !child->parentWidget() || child->parentWidget()->layout())
                continue;
            // Direct children of one parent give their geometry in the same coordinates, so the
            // rectangles can be compared as they are. Only parents without a layout get this far.
            for (QWidget* other : child->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Limits the partners to labels, buttons and line edits. A frame or group box may
                // lie behind other widgets on purpose and would give false faults.
                const bool control = qobject_cast<QLabel*>(other) || qobject_cast<QAbstractButton*>(other)
                                     || qobject_cast<QLineEdit*>(other);
                // Widgets that only touch do not intersect: one from x 0 with width 100 and the
                // next starting at x 100 share no pixel. Two overlapping widgets that both have
                // text are reported twice, once from each side.
                if (other != child && control && other->isVisible() && child->geometry().intersects(other->geometry()))
                    faults << child->objectName() + QStringLiteral(" overlaps ") + other->objectName();
            }
        }
        EXPECT_EQ(faults, QStringList());
    }
}

// Alt and a letter reaches one item: in the menu bar and in each menu, in
// either language, no letter is the accelerator of two items.
TEST_F(German, EachMenuGivesEveryAcceleratorOnce)
{
    // Takes the first single ampersand and the character after it, in lower case. A doubled
    // ampersand stands for a literal one and is passed over, so "Save && &Exit" gives "e". Text
    // without a mnemonic gives an empty string.
    const auto letter = [](const QString& text) {
        static const QRegularExpression mnemonic(QStringLiteral("(?<!&)&([^&])"));
        const QRegularExpressionMatch match = mnemonic.match(text);
        return match.hasMatch() ? match.captured(1).toLower() : QString();
    };
    const auto clashes = [&](const QString& where, const QList<QAction*>& actions) {
        QStringList faults;
        QMap<QString, QString> taken;
        for (const QAction* action : actions) {
            const QString key = letter(action->text());
            // Separators, hidden actions and items without a mnemonic cannot take a letter from
            // another item.
            if (action->isSeparator() || !action->isVisible() || key.isEmpty())
                continue;
            if (taken.contains(key))
                faults << where + QStringLiteral(": ") + taken[key] + QStringLiteral(" and ") + action->text();
            // Stored even after a clash, so a third item with the same letter is reported together
            // with the second one.
            taken[key] = action->text();
        }
        return faults;
    };
    // English has to come first: it relies on no translator being installed, and once German is
    // in, it stays until the fixture is destroyed.
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        if (QLatin1String(language) == QLatin1String("de")) {
            ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
        }
        Windows windows;
        QStringList faults;
        for (QMenuBar* bar : {windows.main.menuBar(), windows.connect.menuBar()}) {
            faults << clashes(bar->objectName(), bar->actions());
            // Goes one level down. Each menu in the bar is checked as a group of its own, since
            // the same letter may appear in two different menus; a submenu counts as one item and
            // its entries are not visited.
            for (const QAction* entry : bar->actions())
                if (entry->menu())
                    faults << clashes(entry->text(), entry->menu()->actions());
        }
        EXPECT_EQ(faults, QStringList());
    }
}

TEST_F(German, ConnectionSignsAreInGermanToo)
{
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    LinkStatus status;
    status.State = LinkState::Reconnecting;
    status.Since = TimeOfDay{10, 42, 13};
    status.Reason = u"Connection Closed Gracefully.";
    status.SecondsToRetry = 4;
    status.Attempt = 3;
    EXPECT_EQ(LinkBannerText(status, ShownLinkTexts()),
              Text(u"Verbindung verloren um 10:42:13: Connection Closed Gracefully. Neue Verbindung in 4 s (Versuch 3). "
                   u"Angezeigt werden die zuletzt empfangenen Daten."));
    // The other fields keep their values, so the time in the expected text is still 10:42:13. The
    // age of 75 seconds has to appear as 1 min 15 s.
    status.State = LinkState::NoAnswer;
    status.AgeSeconds = 75;
    EXPECT_EQ(LinkBannerText(status, ShownLinkTexts()),
              Text(u"Keine Antwort vom Zeitmessprogramm seit 10:42:13 (Daten 1 min 15 s alt)."));
    EXPECT_EQ(LinkCornerText(status, ShownLinkTexts()), Text(u"Keine Antwort seit 10:42:13"));
    // The caption says the link is gone in the words it was made with.
    status.State = LinkState::Lost;
    EXPECT_EQ(LinkCaption(u"Skarvin Glidepane     verbunden mit Quenby Software unter 10.0.0.5", status, ShownLinkTexts()),
              Text(u"Skarvin Glidepane     getrennt von Quenby Software unter 10.0.0.5"));
}

TEST_F(German, RaceInformationIsInGermanAndTheRaceKeepsItsOwnWords)
{
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 2;
    HeaderDataType& header = state.RaceData().SexData[2].NonComp.Header;
    // The name contains a placeholder on purpose. It has to come through unchanged, which would
    // fail if the race's text were itself treated as a pattern to be filled in.
    header.RaceName = u"Cup %1";
    // The vertical drop is the start elevation less the finish elevation: 1800 - 1350 = 450.
    header.StartElev = 1800;
    header.FinishElev = 1350;
    const auto texts = ShowRaceInformation(state, TranslateRaceInformationWords([](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    }));
    // The result may hold no value, and the lines below dereference it, so the test has to stop
    // here if it is empty.
    ASSERT_TRUE(texts);
    EXPECT_EQ((*texts)[0], Text(u"Rennen : Cup %1"));
    EXPECT_EQ((*texts)[2], Text(u"Geschlecht : Damen"));
    EXPECT_EQ((*texts)[7], Text(u"Höhendifferenz : 450 Meter"));
    // English is as it always was.
    EXPECT_EQ((*ShowRaceInformation(state))[7], Text(u"Vertical Drop : 450 Meters"));
}

// A two-run race of two men, one on course, bib 31 out: every board line and
// the DNF panel have something to show.
void ShowRace(RaceSession& session)
{
    HeaderDataType header;
    header.NumRuns = 2;
    header.RaceType = 3;
    header.RaceName = u"Ladies Cup";
    TimingLinesType lines;
    StoreTimingLine(lines, 1, u"12,,,,");
    StoreTimingLine(lines, 6, u"11,50.12,,,");
    const Text key(DefaultAuditKey);
    QBCompetitorType first;
    first.CompID = 1;
    first.Bib = u"11";
    first.Name = u"FIRST, Ola";
    first.Team = u"NOR";
    // Copied from the first competitor, so the team stays NOR and only the ID, bib and name have
    // to be changed.
    QBCompetitorType out = first;
    out.CompID = 2;
    out.Bib = u"31";
    out.Name = u"OUT, Per";
    const Text replies[] = {SoftwareMessage(u"QB"), ClearRaceMessage(), HeaderMessage(1, header),
                            CompetitorMessage(1, first, key), CompetitorMessage(1, out, key),
                            SCourseMessage(lines, u"31")};
    // Incremented before use, so the six messages are stamped 1 to 6 in the order of the array.
    // They go through SplitReply and applyReply directly, with no connection involved.
    int64_t sequence = 0;
    for (const Text& body : replies) {
        SplitReplyType reply;
        SplitReply(StampedLine(++sequence, body), reply);
        session.applyReply(reply);
    }
    QApplication::processEvents();
}

// The board's cells and DNF panel in the main window and a board window.
QMap<QString, QString> BoardTexts(const Windows& windows)
{
    // Blank cells get no entry, so the set of keys shows which cells are filled. A cell is named
    // by grid, row and column, as in "timingBoard 0,0".
    QMap<QString, QString> texts;
    const RaceDayWindows& raceDay = Child<RaceDayWindows>(windows.main, "raceDayWindows");
    // The windows arrive as const while the array holds plain QWidget pointers, hence the cast;
    // the grids are only read.
    const std::pair<QWidget*, const char*> grids[] = {{const_cast<MainWindow*>(&windows.main), "timingBoard"},
                                                      {raceDay.boardWindows().first(), "boardGrid"}};
    for (const auto& [window, name] : grids) {
        const QTableWidget& grid = Child<QTableWidget>(*window, name);
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int col = 0; col < grid.columnCount(); ++col)
                if (const QTableWidgetItem* item = grid.item(row, col); item && !item->text().trimmed().isEmpty())
                    texts[QStringLiteral("%1 %2,%3").arg(QLatin1String(name)).arg(row).arg(col)] = item->text();
    }
    texts[QStringLiteral("dnfPanel")] = Child<QLabel>(windows.main, "dnfPanel").text();
    texts[QStringLiteral("boardDnfPanel")] = Child<QLabel>(*raceDay.boardWindows().first(), "boardDnfPanel").text();
    return texts;
}

// The board's cells, the DNF panels and the status line's summary, in the
// main window and a board window, with a race shown.
QMap<QString, QString> RaceTexts(Windows& windows)
{
    ShowRace(windows.session);
    QLabel& summary = Child<QLabel>(windows.main, "statusPanel1");
    // An interval of 0 makes the refresh fire as soon as the event loop runs, so the test need not
    // wait for the usual interval. The wait below runs that loop and ends once the summary has
    // text, or after 5 seconds.
    Child<QTimer>(windows.main, "refreshTimer").start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !summary.text().isEmpty(); }, 5000));
    QMap<QString, QString> texts = BoardTexts(windows);
    texts[QStringLiteral("summary")] = summary.text();
    texts[QStringLiteral("caption")] = windows.main.windowTitle();
    const QTableView& list = Child<QTableView>(windows.main, "competitorList");
    for (int col = 0; col < ColumnCount(list); ++col)
        texts[QStringLiteral("list heading %1").arg(col)] = HeadingText(list, col);
    const QComboBox& sort = Child<QComboBox>(windows.main, "sortBox");
    for (int i = 0; i < sort.count(); ++i)
        texts[QStringLiteral("sort choice %1").arg(i)] = sort.itemText(i);
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("raceInfoLabel%1").arg(i);
        // The temporary byte array lives until the end of this statement, so the pointer taken
        // from it is still valid while Child uses it.
        texts[name] = Child<QLabel>(windows.main, name.toLatin1().constData()).text();
    }
    // The whole title, which the label may elide.
    const RaceDayWindows& raceDay = Child<RaceDayWindows>(windows.main, "raceDayWindows");
    const QLabel& boardTitle = Child<QLabel>(*raceDay.boardWindows().first(), "boardTitle");
    // The board window may be brought up to date later than the status line, so its title gets a
    // wait of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boardTitle.toolTip().isEmpty(); }, 5000));
    texts[QStringLiteral("boardTitle")] = boardTitle.toolTip();
    return texts;
}

TEST_F(German, TheBoardAndStatusLineWithARaceShowNoEnglishButTheRacesOwnWords)
{
    // The empty boards are read into a local first, because RaceTexts then puts a race on the same
    // windows. The windows are destroyed when the lambda returns, so the English set is gone
    // before German is installed.
    const auto boardTexts = [] {
        Windows windows;
        const QMap<QString, QString> before = BoardTexts(windows);
        return std::pair(before, RaceTexts(windows));
    };
    const auto [englishEmpty, english] = boardTexts();
    EXPECT_EQ(englishEmpty.value(QStringLiteral("timingBoard 0,0")), QStringLiteral("Timing hasn't started yet"));
    EXPECT_EQ(english.value(QStringLiteral("dnfPanel")), QStringLiteral("Bib 31, OUT, Per  --->  DNF"));
    EXPECT_EQ(english.value(QStringLiteral("summary")), QStringLiteral("Giant Slalom, Men - 2 Competitors"));
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    const auto [germanEmpty, german] = boardTexts();
    EXPECT_EQ(germanEmpty.value(QStringLiteral("timingBoard 0,0")), QStringLiteral("Die Zeitnahme hat noch nicht begonnen"));
    EXPECT_EQ(german.value(QStringLiteral("dnfPanel")), QStringLiteral("Stnr. 31, OUT, Per  --->  DNF"));
    EXPECT_EQ(german.value(QStringLiteral("boardGrid 9,0")), QStringLiteral("Im Ziel"));
    EXPECT_EQ(german.value(QStringLiteral("sort choice 0")), QStringLiteral("Automatisch"));
    EXPECT_EQ(german.value(QStringLiteral("list heading 0")), QStringLiteral("Stnr."));
    EXPECT_EQ(german.value(QStringLiteral("summary")), QStringLiteral("Riesenslalom, Herren - 2 Teilnehmer"));
    // The board's title names the gender with the status line's word.
    EXPECT_EQ(english.value(QStringLiteral("boardTitle")), QStringLiteral("Ladies Cup  \u00B7  Men  \u00B7  Run 1"));
    EXPECT_EQ(german.value(QStringLiteral("boardTitle")), QStringLiteral("Ladies Cup  \u00B7  Herren  \u00B7  Lauf 1"));
    // The event as the status line names it; English keeps the timing program's name.
    EXPECT_EQ(english.value(QStringLiteral("raceInfoLabel2")), QStringLiteral("Event : Giant Slalom"));
    EXPECT_EQ(german.value(QStringLiteral("raceInfoLabel2")), QStringLiteral("Bewerb : Riesenslalom"));
    // The caption's parts are separated by five spaces. Section 2 is the third part and whatever
    // follows it, which leaves out the parts before the connection text.
    EXPECT_EQ(german.value(QStringLiteral("caption")).section(QStringLiteral("     "), 2), QStringLiteral("verbunden mit Quenby Software unter 0.0.0.0"));
    // What is left once the race's own words are gone must differ from English.
    static const QRegularExpression raceWords(QStringLiteral("FIRST, Ola|OUT, Per|NOR|DNF"));
    QStringList leftOver;
    for (auto it = german.begin(); it != german.end(); ++it) {
        // Only the exemption looks at the shortened text; the comparison uses the full one. A cell
        // with just "FIRST, Ola" is equal in both languages, but nothing remains after the
        // removal, and SameInGerman accepts an empty text.
        const QString rest = QString(it.value()).remove(raceWords);
        if (english.value(it.key()) == it.value() && !SameInGerman(rest))
            leftOver << it.key() + QStringLiteral(": ") + it.value();
    }
    EXPECT_EQ(leftOver, QStringList());
    // The keys here contain no displayed text, so equal sizes guard against a cell, heading or
    // choice that appears in just one language.
    EXPECT_EQ(german.size(), english.size());
}

TEST_F(German, AnnouncerTickerSpeaksGerman)
{
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    const AnnouncerWords words = TranslateAnnouncerWords([](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    });
    AnnouncerEvent finish;
    finish.Kind = AnnouncerEventKind::Finish;
    finish.Arrived = TimeOfDay{10, 42, 2};
    finish.Run = 2;
    finish.Bib = u"2";
    finish.Name = u"Racer 2";
    // Times are in thousandths of a second and shown to hundredths: 52500 becomes 52.50, the
    // difference of 500 becomes +0.50, and 101500 becomes 1:41.50.
    finish.Time = 52500;
    finish.Rank = 2;
    finish.Difference = 500;
    finish.CombinedTime = 101500;
    finish.CombinedRank = 1;
    AnnouncerEvent split = finish;
    split.Kind = AnnouncerEventKind::Intermediate;
    split.Intermediate = 1;
    split.Run = 1;
    // With no difference and a combined time of 0, both parts have to vanish from the ticker line.
    // The combined rank copied from the finish is still 1 and must not appear by itself.
    split.Difference.reset();
    split.CombinedTime = 0;
    EXPECT_EQ(TickerText(finish, words), Text(u"10:42:02  2  Racer 2  Ziel 2. Lauf  52.50 (2)  +0.50  Gesamt 1:41.50 (1)"));
    EXPECT_EQ(TickerText(split, words), Text(u"10:42:02  2  Racer 2  Zwischenzeit 1  52.50 (2)"));
    EXPECT_EQ(TickerText(finish), Text(u"10:42:02  2  Racer 2  finish run 2  52.50 (2)  +0.50  combined 1:41.50 (1)"));
    EXPECT_EQ(RunningTimeText(62'000, words[static_cast<size_t>(AnnouncerWord::RunningTime)]), Text(u"Laufzeit 1:02.0"));
}

TEST_F(German, ResultsBoardWordsAreGerman)
{
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    const ResultsWords words = TranslateResultsWords([](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    });
    // The state has no competitors, and the page text must still read page 1 of 1, not page 0.
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 2;
    state.RaceData().SexData[2].NonComp.Header.NumRuns = 2;
    const ResultsPageView view = ResultsPage(state, ResultsChoice{}, ListFilter{}, 1, ResultsRowsPerPage, words);
    EXPECT_EQ(view.PageText, Text(u"Seite 1 von 1"));
    EXPECT_EQ(ResultsHeadings(1, words),
              (std::vector<Text>{u"Rang", u"Stnr.", u"Name", u"Team", u"Klasse", u"Verein", u"Ergebnis"}));
    EXPECT_EQ(ResultsHeadings(3, words).back(), Text(u"Gesamt"));
    // Without the words argument the text stays English even while the German translator is
    // installed, so the translation comes from the words passed in.
    EXPECT_EQ(ResultsPage(state, ResultsChoice{}, ListFilter{}, 1).PageText, Text(u"page 1 of 1"));
}

TEST(Language, ChosenByTheSettingElseTheSystem)
{
    struct Case {
        const char* setting;
        QStringList system;
        const char* chosen;
    };
    // A setting wins over the system and is matched loosely: "de_CH" and " DE " both give "de".
    // With an empty setting the first supported system language counts, so French before German
    // gives "de", British English before German gives "en", and French alone falls back to "en".
    const Case cases[] = {
        {"", {QStringLiteral("de-AT"), QStringLiteral("en-US")}, "de"},
        {"", {QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, "de"},
        {"", {QStringLiteral("fr-FR")}, "en"},
        {"", {QStringLiteral("en-GB"), QStringLiteral("de-DE")}, "en"},
        {"en", {QStringLiteral("de-DE")}, "en"},
        {"de_CH", {QStringLiteral("en-US")}, "de"},
        {" DE ", {}, "de"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.setting);
        EXPECT_EQ(ChooseLanguage(QString::fromLatin1(test.setting), test.system), QLatin1String(test.chosen));
    }
    EXPECT_TRUE(HasTranslation(QStringLiteral("de")));
    EXPECT_FALSE(HasTranslation(QStringLiteral("fr")));
}

TEST_F(German, EnglishInstallsNothingAndAnUnknownLanguageKeepsEnglish)
{
    // A copy of the default locale, taken before any call, so the comparison below shows that
    // neither "en" nor the refused "fr" changed it.
    const QLocale before;
    EXPECT_TRUE(InstallLanguage(*qApp, QStringLiteral("en")));
    EXPECT_FALSE(InstallLanguage(*qApp, QStringLiteral("fr")));
    EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
    EXPECT_EQ(QLocale(), before);
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    EXPECT_EQ(QLocale().language(), QLocale::German);
}

} // namespace
