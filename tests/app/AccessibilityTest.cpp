// What a screen reader hears in every window, and the program worked with
// the keyboard alone: the connect window and the main window on one race
// session against a fake timing program, with every window they open.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

#include "session/RaceViews.h"
#include "about/AboutDialog.h"
#include "about/ChangeListDialog.h"
#include "about/UpdateOfferDialog.h"
#include "app/ConnectWindow.h"
#include "app/MainWindow.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "race/Conversions.h"
#include "session/RaceSession.h"
#include "session/TimingClient.h"
#include "stream/MessageWriter.h"
#include "support/Child.h"
#include "support/FakeTimingProgram.h"
#include "support/TableText.h"
#include "support/TestSettings.h"
#include "ui/announcer/AnnouncerWindow.h"
#include "ui/board/BoardWindow.h"
#include "ui/dialogs/CompetitorDialog.h"
#include "ui/RaceDayWindows.h"
#include "ui/log/RawDataWindow.h"

// Failures say the texts.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Start moment of a timed run, in microseconds: 36000 seconds. The multiplication is done in 64
// bits because the product, 36,000,000,000, doesn't fit a 32-bit int.
constexpr int64_t Origin = int64_t{36000} * 1000000;

QByteArray Line(int64_t sequence, const Text& body)
{
    // StampedLine joins the sequence number to the body. The session's lastSequence() follows
    // these numbers, so the lines of a script are numbered upwards from 1 without gaps.
    return QByteArray::fromStdString(TextToBytes(StampedLine(sequence, body)));
}

// A competitor with at most one time, in run 1. A runMicros of 0 leaves the run untouched, which
// is how a script puts somebody still without a finish into the race.
QBCompetitorType Racer(int32_t compID, const Text& bib, const Text& name, int64_t runMicros)
{
    QBCompetitorType c;
    c.CompID = compID;
    c.Bib = bib;
    c.Name = name;
    c.Team = u"NOR";
    if (runMicros > 0) {
        c.Time[1].Status = 1;
        c.Time[1].MicroStart = Origin;
        // Start and finish are both stored, and the run time is their difference: a runMicros of
        // 50120000 is read out as 50.12.
        c.Time[1].MicroFinish = Origin + runMicros;
    }
    return c;
}

// A one-run race with three men, one of them out on the course.
QList<FakeTimingProgram::Answer> RaceOpening()
{
    // One run only, so index 1 of a competitor's times is the whole race.
    HeaderDataType header;
    header.NumRuns = 1;
    header.RaceName = u"Ladies Cup";
    TimingLinesType lines;
    StoreTimingLine(lines, 6, u"11,50.12,,,");
    const Text key(DefaultAuditKey);
    // Each Reply answers one request, so the client needs eight polls to get through this list.
    // The bare "7" repeats the last sequence number and brings no message: nothing newer is
    // waiting, and the catching up ends. A test that appends more answers has them served to the
    // polls after that.
    return {FakeTimingProgram::Reply(Line(1, SoftwareMessage(u"QB"))),
            FakeTimingProgram::Reply(Line(2, ClearRaceMessage())),
            FakeTimingProgram::Reply(Line(3, HeaderMessage(1, header))),
            FakeTimingProgram::Reply(Line(4, CompetitorMessage(1, Racer(1, u"11", u"FIRST, Ola", 50120000), key))),
            FakeTimingProgram::Reply(Line(5, CompetitorMessage(1, Racer(2, u"12", u"SECOND, Per", 0), key))),
            FakeTimingProgram::Reply(Line(6, CompetitorMessage(1, Racer(3, u"13", u"THIRD, Pal", 51000000), key))),
            FakeTimingProgram::Reply(Line(7, SCourseMessage(lines, u"31"))),
            FakeTimingProgram::Reply("7")};
}

// A name a developer gave a widget rather than a word a user reads.
bool IsInternalIdentifier(const QString& name, const QString& objectName)
{
    // Matches a whole name of lower-case letters followed by parts that each start with a capital,
    // as in "sortBox". A single lower-case word or a text with a space doesn't match.
    static const QRegularExpression camel(QStringLiteral("^[a-z]+([A-Z][a-z0-9]*)+$"));
    // Matches two or more capitals ending in digits, such as "AB12", or "Status" with a number,
    // such as "Status 3".
    static const QRegularExpression coded(QStringLiteral("^[A-Z]{2,}[0-9]+$|^Status [0-9]+$"));
    // The comparison with the object name also catches identifiers that neither pattern covers,
    // such as one plain lower-case word.
    return name == objectName || camel.match(name).hasMatch() || coded.match(name).hasMatch();
}

// The text as the user sees it, without the marks for the Alt keys: "&Sort" becomes "Sort". A
// doubled "&&" becomes one "&", because the character after the mark is kept whatever it is.
QString StripMnemonic(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text;
}

// Builds the connect window and the main window over one client, one session and one fake timing
// program, anew for each test. A test first gives the fake its script, then connects by click or
// key, and waits in the event loop until the session has taken the answers in. Windows are judged
// by walking their accessibility tree, keys are sent by Press to whatever has the focus.
class EveryWindow : public ::testing::Test {
protected:
    // Wires the parts before anything connects, so the raw data window gets the lines from the
    // first one on. The terminate handlers are empty, so a request to end the program doesn't end
    // the test run.
    EveryWindow()
    {
        ClearTestSettings();
        connectForm = std::make_unique<ConnectWindow>(boxes, client, settings);
        connectForm->setTerminate([] {});
        session.setConnectWindow(connectForm.get());
        QObject::connect(&session, &RaceSession::lineReceived, &viewData, &RawDataWindow::appendLine);
        mainForm = std::make_unique<MainWindow>(boxes, views);
        mainForm->setTerminate([] {});
        // The main window gets plain pointers to members of this fixture, which stay owned here
        // and have to outlive it.
        MainWindow::Partners partners;
        partners.rawDataWindow = &viewData;
        partners.aboutDialog = &about;
        partners.competitorDialog = &dialog;
        mainForm->setPartners(partners);
        connectForm->show();
        // Set after the window is built and shown, so these texts replace the stored or default
        // ones. The port is known only at run time, from the fake.
        Child<QLineEdit>(*connectForm, "addressEdit").setText(QStringLiteral("127.0.0.1"));
        Child<QLineEdit>(*connectForm, "portEdit").setText(QString::number(fake.Port()));
    }

    // The main window goes first, while the session, the views and its partner windows still
    // exist. The session then lets go of its pointer to the connect window, which is destroyed
    // only later with the other members.
    ~EveryWindow() override
    {
        mainForm.reset();
        session.setConnectWindow(nullptr);
        ClearTestSettings();
    }

    RaceDayWindows& Windows() const { return Child<RaceDayWindows>(*mainForm, "raceDayWindows"); }
    QAction& Action(const char* name) const { return Child<QAction>(*mainForm, name); }
    QTimer& PollTimer() { return Child<QTimer>(session, "pollTimer"); }

    // The failures of one window's accessibility tree, one line each.
    static QStringList TreeFaults(QWidget& window)
    {
        // An empty list means the window passed. Callers compare it with an empty QStringList, so
        // a failing test prints the faults themselves.
        QStringList faults;
        // Qt keeps the interface in its own cache, so it must not be deleted here.
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
        if (!top)
            return {QStringLiteral("no accessible interface")};
        // Walk looks at children only, so the window's own name has to be compared here.
        if (top->text(QAccessible::Name) != window.windowTitle())
            faults << QStringLiteral("window named \"%1\", caption \"%2\"")
                          .arg(top->text(QAccessible::Name), window.windowTitle());
        Walk(*top, faults);
        return faults;
    }

    // Goes through the tree depth first and adds its findings to the one list, so they come out in
    // tree order.
    static void Walk(QAccessibleInterface& node, QStringList& faults)
    {
        for (int i = 0; i < node.childCount(); ++i) {
            QAccessibleInterface* child = node.child(i);
            // An interface may report a child it can't deliver, and such a gap is passed over.
            if (!child)
                continue;
            // Not each node stands for a widget: a table cell has no object of its own. The cast
            // then gives null, the object name stays empty and "ours" below is false, which is
            // what makes it possible to use widget without another null check.
            auto* widget = qobject_cast<QWidget*>(child->object());
            const QString objectName = widget ? widget->objectName() : QString();
            // Qt's own parts of a control (scroll bars, viewports, headers) are its business.
            const bool ours = !objectName.isEmpty() && !objectName.startsWith(QLatin1String("qt_"));
            const QString name = child->text(QAccessible::Name);
            // Labels are compared whether or not they are visible or have an object name, since a
            // text that is shown must be the text that is announced.
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                // Qt treats "&" as a mnemonic only in a label with a buddy. Without one the
                // character is really displayed and belongs to the expected name.
                const QString shown = label->buddy() ? StripMnemonic(label->text()) : label->text();
                // An empty label hides nothing; Qt names it after its group.
                if (!shown.isEmpty() && name != shown)
                    faults << QStringLiteral("%1 shows \"%2\", announced \"%3\"").arg(objectName, shown, name);
            } else if (ours && widget->isVisible()) {
                // Only controls a user operates need a name, and only while visible. Frames and
                // plain containers may go without.
                const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
                                     || qobject_cast<QComboBox*>(widget) || qobject_cast<QTabWidget*>(widget)
                                     || qobject_cast<QAbstractItemView*>(widget);
                if (control && name.isEmpty())
                    faults << objectName + QStringLiteral(" has no name");
            }
            // Applies to labels and hidden widgets too, not just to the controls above.
            if (ours && !name.isEmpty() && IsInternalIdentifier(name, objectName))
                faults << QStringLiteral("%1 is announced by an identifier: \"%2\"").arg(objectName, name);
            // Goes down below Qt's own parts as well, because a named widget can sit inside an
            // unnamed one.
            Walk(*child, faults);
        }
    }

    // Needs the fake's script to be set already. The main window appears when the first poll is
    // through, so its visibility is the sign waited for. A failed ASSERT ends this helper, not the
    // test that called it.
    void ConnectAndCatchUp()
    {
        Child<QPushButton>(*connectForm, "connectButton").click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm->isVisible(); }, 5000));
    }

    // The order of declaration matters: the session is built from the client and the settings, the
    // views from the session, the dialogs from the recorders above them. The two windows come last
    // and so would be destroyed first.
    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    RaceSession session{client, settings.auditKey()};
    RaceViews views{session, settings};
    FakeTimingProgram fake;
    RawDataWindow viewData;
    RecordingBrowser browser;
    AboutDialog about{browser, settings};
    CompetitorDialog dialog{boxes};
    std::unique_ptr<ConnectWindow> connectForm;
    std::unique_ptr<MainWindow> mainForm;
};

TEST_F(EveryWindow, ScreenReaderHearsWhatEachWindowShows)
{
    // Looked at before connecting, because the connect window hides once the main window takes
    // over.
    EXPECT_EQ(TreeFaults(*connectForm), QStringList());
    // Hang leaves the next poll unanswered with the connection open, so the race stays as it is
    // while the windows are looked at.
    fake.Script(RaceOpening() << FakeTimingProgram::Hang());
    ConnectAndCatchUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.lastSequence() == 7; }, 5000));

    auto* tabs = &Child<QTabWidget>(*mainForm, "pageTabs");
    // Every page once shown, so each has its texts.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Lets the page just chosen handle its pending events before the next one replaces it.
        QApplication::processEvents();
    }
    // The list and the race information follow on the refresh timer.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Child<QLabel>(*mainForm, "raceInfoLabel1").text().contains(QStringLiteral("Ladies Cup")); }, 3000));
    // The "31" is the text given to SCourseMessage in the opening script.
    EXPECT_TRUE(Child<QLabel>(*mainForm, "dnfPanel").text().contains(QStringLiteral("31")));
    EXPECT_TRUE(mainForm->windowTitle().contains(QStringLiteral("connected to")));

    // The board, announcer and full-screen windows come into being by these actions, and the list
    // of windows below asks for them.
    Action("newBoardWindowAction").trigger();
    Action("announcerViewAction").trigger();
    Action("fullScreenBoardAction").trigger();
    tabs->setCurrentIndex(1);
    // The dialog is modal: looked at while it is open.
    auto& list = Child<QTableView>(*mainForm, "competitorList");
    SetCurrentCell(list, 1, 0);
    // Starts out as a fault, so the test also fails if the dialog never opens and the check below
    // never runs.
    QStringList dialogFaults{QStringLiteral("not opened")};
    // Queued before showCompetitor, which blocks until the dialog closes. The dialog's own event
    // loop runs this check, and reject() then ends that loop.
    QTimer::singleShot(0, &dialog, [&] {
        dialogFaults = TreeFaults(dialog);
        // Called through QDialog, where reject() is public, whatever access the derived dialog
        // gives it.
        static_cast<QDialog&>(dialog).reject();
    });
    dialog.showCompetitor(session.state(), list);
    EXPECT_EQ(dialogFaults, QStringList());
    UpdateOfferDialog offer(about);
    ChangeListDialog changes;
    QList<QWidget*> windows = {mainForm.get(), &viewData, &about, &offer, &changes};
    windows << Windows().announcerWindow() << Windows().fullScreenBoard();
    for (BoardWindow* board : Windows().boardWindows())
        windows << board;
    for (QWidget* window : windows) {
        // A window that was never opened would come back as null, so this stops before it is
        // dereferenced.
        ASSERT_TRUE(window);
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(TreeFaults(*window), QStringList());
    }
}

TEST_F(EveryWindow, MainWindowIsNamedByItsCaptionAsTheLinkChanges)
{
    // Fetched once, before connecting, and asked again after each change: the name has to follow
    // the caption on the same interface.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(mainForm.get());
    // The poll after the opening finds the connection closed, which turns the caption to
    // "disconnected".
    fake.Script(RaceOpening() << FakeTimingProgram::Close());
    ConnectAndCatchUp();
    EXPECT_EQ(window->text(QAccessible::Name), mainForm->windowTitle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm->windowTitle().contains(QStringLiteral("disconnected")); }, 5000));
    EXPECT_EQ(window->text(QAccessible::Name), mainForm->windowTitle());
}

TEST_F(EveryWindow, NewFinisherIsAnnouncedWhereTheFocusIsWithoutMovingIt)
{
    const Text key(DefaultAuditKey);
    QList<FakeTimingProgram::Answer> script = RaceOpening();
    script << FakeTimingProgram::Reply(Line(8, CompetitorMessage(1, Racer(2, u"12", u"SECOND, Per", 49000000), key)))
           << FakeTimingProgram::Reply("8") << FakeTimingProgram::Hang();
    fake.Script(script);
    ConnectAndCatchUp();
    auto& list = Child<QTableView>(*mainForm, "competitorList");
    mainForm->activateWindow();
    list.setFocus();
    // The names the list had after each new announcer's screen; the offscreen
    // platform passes no accessibility events on, so the names themselves are watched.
    QStringList names;
    // Qt calls slots in the order they were connected, so this one sees the name after the
    // connections made earlier on this signal have run. With the list as context, the connection
    // ends with the list.
    QObject::connect(&views, &RaceViews::announcerChanged, &list, [&] { names << list.accessibleName(); });
    const QString caughtUp = list.accessibleName();

    // The sequence number can reach 8 before the announcer's screen changes, so both are waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.lastSequence() == 8 && !names.isEmpty(); }, 5000));
    // 49.00 against the best time until then, 50.12, gives -1.12 and rank 1.
    const QString expected = QStringLiteral("Last finisher: bib 12 SECOND, Per, run 1: 49.00, rank 1, -1.12");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&list)->text(QAccessible::Name),
              QStringLiteral("Competitors list. ") + expected);
    EXPECT_EQ(caughtUp, QStringLiteral("Competitors list. Last finisher: bib 11 FIRST, Ola, run 1: 50.12, rank 1, -0.88"));
    // One entry exactly: a repeated or intermediate name would be read out as well.
    EXPECT_EQ(names, QStringList{QStringLiteral("Competitors list. ") + expected});
    EXPECT_EQ(mainForm->focusWidget(), &list);
    // The timing board carries the same news behind a prefix of its own.
    EXPECT_EQ(Child<QTableWidget>(*mainForm, "timingBoard").accessibleName(), QStringLiteral("Timing board. ") + expected);
}

// The keys go to whatever has the focus, as a user's would.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // QTest delivers a key to the widget it is given, so the routing is done here. An open popup
    // comes first, as it takes the keyboard from the window below it. Within it the focus widget
    // is preferred, and a menu without one gets the key itself.
    QWidget* target = QApplication::activePopupWidget();
    if (target && target->focusWidget())
        target = target->focusWidget();
    if (!target)
        target = QApplication::focusWidget();
    // With no focus anywhere the key goes to the active window, where shortcuts can still act on
    // it.
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_TRUE(target);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// The offscreen platform leaves a closed popup the active window; a user's
// window manager gives the activation back.
bool Activate(QWidget* window)
{
    window->activateWindow();
    // Runs the event loop until the window system reports the window active, or gives up and lets
    // the caller's ASSERT fail.
    if (!QTest::qWaitForWindowActive(window))
        return false;
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    // Checked again after the fallback, so true means Qt itself now counts this window as the
    // active one.
    return QApplication::activeWindow() == window;
}

// One long session without a mouse: connect, move between grid and tabs, sort, open and page the
// dialog, open and close the windows, reconnect. Each part starts from the state the one before it
// left, so their order counts.
TEST_F(EveryWindow, TheWholeRaceDayByKeyboard)
{
    fake.Script(RaceOpening() << FakeTimingProgram::Hang());
    ASSERT_TRUE(Activate(connectForm.get()));
    Child<QLineEdit>(*connectForm, "portEdit").setFocus();
    Press(Qt::Key_Return);
    // Waits for the window and for the last line of the opening, since the later steps need all
    // three competitors.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm->isVisible() && session.lastSequence() == 7; }, 5000));
    ASSERT_TRUE(Activate(mainForm.get()));
    auto& tabs = Child<QTabWidget>(*mainForm, "pageTabs");
    auto& list = Child<QTableView>(*mainForm, "competitorList");
    auto& sortBox = Child<QComboBox>(*mainForm, "sortBox");
    // The steps with Ctrl+Tab below count from this page.
    ASSERT_EQ(tabs.currentWidget()->objectName(), QStringLiteral("competitorsPage"));

    // Tab leaves the grid both ways; Ctrl+Tab changes the tab from inside it.
    list.setFocus();
    Press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &list);
    // Shift+Tab reaches a widget as Backtab with Shift held, so both are sent.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &list);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs.currentWidget()->objectName(), QStringLiteral("raceInformationPage"));
    Press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs.currentWidget()->objectName(), QStringLiteral("competitorsPage"));

    // Alt+S reaches the sort box, whose list opens and picks with the keys.
    Press(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), &sortBox);
    const int sortedBefore = sortBox.currentIndex();
    // Once the list is open it is the active popup, so the next two presses go to it and not to
    // the box.
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sortBox.view()->isVisible(); }, 2000));
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_NE(sortBox.currentIndex(), sortedBefore);

    // A row opens the dialog with Return and with Space; PageDown pages it, Esc closes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowCount(list) >= 3 && !CellText(list, 1, 0).isEmpty(); }, 3000));
    auto& bib = Child<QLineEdit>(dialog, "bibEdit");
    for (const Qt::Key opens : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(opens);
        ASSERT_TRUE(Activate(mainForm.get()));
        list.setFocus();
        SetCurrentCell(list, 1, 0);
        // The dialog is modal, and each page is an opening of its own.
        QString shown;
        QString paged;
        // Queued before the key that opens the dialog, because that key press returns only when
        // the dialog is closed again.
        QTimer::singleShot(0, &dialog, [&] {
            shown = bib.text();
            EXPECT_TRUE(Activate(&dialog));
            Press(Qt::Key_PageDown);
            // Looked at once the next page is open.
            auto* waited = new std::function<void(int)>;
            *waited = [&, waited](int tries) {
                // Up to 100 tries, 10 ms apart, so about a second. If the page never changes, Esc
                // is still pressed and the dialog closes, and the comparison of paged with shown
                // fails the test instead of leaving it stuck.
                if (bib.text() == shown && tries > 0) {
                    QTimer::singleShot(10, &dialog, [waited, tries] { (*waited)(tries - 1); });
                    return;
                }
                paged = bib.text();
                EXPECT_TRUE(Activate(&dialog));
                Press(Qt::Key_Escape);
                // Frees the function from within its own body, so it has to be the last statement:
                // the captures are gone afterwards.
                delete waited;
            };
            QTimer::singleShot(0, &dialog, [waited] { (*waited)(100); });
        });
        Press(opens);
        // Both texts stay empty if the dialog never opened, as the lambda then never ran.
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_FALSE(paged.isEmpty());
        EXPECT_NE(paged, shown);
        EXPECT_FALSE(dialog.isVisible());
    }

    // Every window of the Window menu opens from the menu's letters and closes
    // by its keys; a board window out of full screen stays up on Esc.
    struct Case {
        int letter;
        int closeKey;
        Qt::KeyboardModifiers closeModifiers;
        // False for a key that must leave the window open. The case then closes it with Ctrl+W, so
        // nothing is left over for the next one.
        bool closes = true;
    };
    const Case cases[] = {{Qt::Key_B, Qt::Key_W, Qt::ControlModifier},
                          {Qt::Key_B, Qt::Key_Escape, Qt::NoModifier, false},
                          {Qt::Key_A, Qt::Key_W, Qt::ControlModifier},
                          {Qt::Key_A, Qt::Key_Escape, Qt::NoModifier},
                          {Qt::Key_F, Qt::Key_Escape, Qt::NoModifier}};
    for (const Case& test : cases) {
        // Names the failing case by its keys, for example "B closed by Ctrl+W".
        SCOPED_TRACE(QKeySequence(test.letter).toString().toStdString() + " closed by "
                     + QKeySequence(test.closeKey | test.closeModifiers).toString().toStdString());
        ASSERT_TRUE(Activate(mainForm.get()));
        Press(Qt::Key_W, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
        // Sent without Alt: the open menu is the active popup and takes the bare letter.
        Press(test.letter);
        // Board windows can be several, and the newest is the last in the list. The other two
        // kinds have one window each to ask for.
        QWidget* opened = test.letter == Qt::Key_A                 ? static_cast<QWidget*>(Windows().announcerWindow())
                          : test.letter == Qt::Key_F               ? Windows().fullScreenBoard()
                          : Windows().boardWindows().isEmpty() ? nullptr
                                                                   : Windows().boardWindows().last();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->isVisible());
        // Closing may delete a window or just hide it. The guarded pointer turns null in the first
        // case, so the final check can accept both.
        QPointer<QWidget> window = opened;
        ASSERT_TRUE(Activate(window));
        Press(test.closeKey, test.closeModifiers);
        if (!test.closes) {
            // Gives a wrong close the time to take effect before the window is found still open.
            QTest::qWait(50);
            ASSERT_TRUE(window);
            EXPECT_TRUE(window->isVisible());
            Press(Qt::Key_W, Qt::ControlModifier);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }, 2000));
    }

    // Ctrl+R reconnects.
    ASSERT_TRUE(Activate(mainForm.get()));
    Press(Qt::Key_R, Qt::ControlModifier);
    // The first connection was left hanging, so a count of 2 means a second one was really made.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.connections == 2; }, 5000));
}

TEST_F(EveryWindow, FullScreenBoardWindowOnlyLeavesFullScreenOnEscAndClosesOnCtrlW)
{
    // Done without a connection: a board window can be opened from the action alone.
    Action("newBoardWindowAction").trigger();
    QPointer<BoardWindow> board = Windows().boardWindows().first();
    ASSERT_TRUE(Activate(board));
    // Sent straight to the board and not through Press, so the result doesn't depend on which
    // widget has the focus.
    QTest::keyClick(board, Qt::Key_F11);
    ASSERT_TRUE(board->isFullScreen());
    QTest::keyClick(board, Qt::Key_Escape);
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->isFullScreen());
    EXPECT_TRUE(board->isVisible());
    // The second Esc meets a window out of full screen and has to change nothing.
    QTest::keyClick(board, Qt::Key_Escape);
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isVisible());
    QTest::keyClick(board, Qt::Key_W, Qt::ControlModifier);
    // Ctrl+W destroys the window and doesn't merely hide it. The deletion may come later in the
    // event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return board.isNull(); }, 2000));
}

TEST_F(EveryWindow, BannerReconnectIsReachedByTabFromTheTimingBoard)
{
    // Otherwise the session could reconnect by itself, and the count of 2 at the end would say
    // nothing about the button.
    session.setAutoReconnect(false);
    fake.Script(RaceOpening() << FakeTimingProgram::Close());
    ConnectAndCatchUp();
    auto& reconnect = Child<QPushButton>(*mainForm, "reconnectButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reconnect.isVisible(); }, 5000));
    ASSERT_TRUE(Activate(mainForm.get()));
    Child<QTabWidget>(*mainForm, "pageTabs").setCurrentIndex(0);
    Child<QTableWidget>(*mainForm, "timingBoard").setFocus();
    // At most ten steps, so a button missing from the tab order fails the check below and the loop
    // doesn't circle for good.
    for (int i = 0; i < 10 && QApplication::focusWidget() != &reconnect; ++i)
        Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &reconnect);
    Press(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.connections == 2; }, 5000));
}

TEST_F(EveryWindow, FlatButtonsAreRaisedWhileTabbedTo)
{
    ASSERT_TRUE(Activate(connectForm.get()));
    auto& connectButton = Child<QPushButton>(*connectForm, "connectButton");
    auto& explanation = Child<QPushButton>(*connectForm, "explanationButton");
    // The start of the tab order under test: port box, connect button, explanation button.
    Child<QLineEdit>(*connectForm, "portEdit").setFocus();
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &connectButton);
    EXPECT_FALSE(connectButton.isFlat());
    EXPECT_TRUE(explanation.isFlat());
    Press(Qt::Key_Tab);
    EXPECT_TRUE(connectButton.isFlat());
    EXPECT_FALSE(explanation.isFlat());
    // A click gives the focus without the mark.
    connectButton.setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(connectButton.isFlat());
}

} // namespace
