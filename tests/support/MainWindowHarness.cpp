#include "support/MainWindowHarness.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "ui/log/LogView.h"

QStringList LoggedLines(RawDataWindow& log)
{
    log.flushLog();
    QStringList lines;
    const LogView& view = Child<LogView>(log, "logView");
    for (qsizetype i = 0; i < view.lineCount(); ++i)
        lines.append(view.lineText(i));
    return lines;
}

void HarnessConnectWindow::showConnectError(std::exception_ptr error)
{
    // Rethrowing is the way to reach the message in an exception_ptr. It must not be null, and an
    // error not derived from std::exception passes this handler.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        errors.append(QString::fromUtf8(e.what()));
    }
}

// Members are built in the order the class declares them, so client and settings must stay
// declared before session, and session before views.
MainWindowHarness::MainWindowHarness() : session(client, settings.auditKey()), views(session, settings)
{
    session.setConnectWindow(&connectWindow);
    QObject::connect(&session, &RaceSession::lineReceived, &viewData, &RawDataWindow::appendLine);
    form = std::make_unique<MainWindow>(boxes, views);
    MainWindow::Partners partners;
    partners.rawDataWindow = &viewData;
    form->setPartners(partners);
    form->setTerminate([this] { ++terminations; });
    // A failed poll stays failed unless a test turns reconnecting on.
    session.setAutoReconnect(false);
}

MainWindowHarness::~MainWindowHarness()
{
    // The window goes before the boxes, views and log window it was given.
    form.reset();
}

void MainWindowHarness::Connect()
{
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(fake.Port());
    client.connectToHost();
}

bool MainWindowHarness::FirstPollEnds()
{
    // True for success and failure alike; the caller must check which one ended the wait.
    return QTest::qWaitFor([&] { return form->isVisible() || !connectWindow.errors.isEmpty(); }, 5000);
}

bool MainWindowHarness::WaitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return fake.requests.size() >= count; }, timeoutMs);
}

bool MainWindowHarness::WaitForBox(int timeoutMs)
{
    return QTest::qWaitFor([&] { return !boxes.shown.empty(); }, timeoutMs);
}

QStringList MainWindowHarness::LogLines()
{
    return LoggedLines(viewData);
}

bool MainWindowHarness::ClickRaceInformationTab()
{
    QTabWidget& tabs = Widget<QTabWidget>("pageTabs");
    QWidget& page = Widget<QWidget>("raceInformationPage");
    QTabBar* bar = tabs.tabBar();
    // Clicks the bar instead of setting the page, so the tab changes only if the window handles
    // input.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tabs.indexOf(&page)).center());
    return QTest::qWaitFor([&] { return tabs.currentWidget() == &page; }, 2000);
}

bool MainWindowHarness::PostedEventArrives()
{
    struct Recorder : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::User)
                seen = true;
            // False lets the event travel on to the window.
            return false;
        }
    } recorder;
    form->installEventFilter(&recorder);
    // The event queue takes ownership and deletes the event, so it has to come from new.
    QCoreApplication::postEvent(form.get(), new QEvent(QEvent::User));
    const bool seen = QTest::qWaitFor([&] { return recorder.seen; }, 2000);
    form->removeEventFilter(&recorder);
    return seen;
}
