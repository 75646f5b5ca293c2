/*
 * Collects the address and port of the timing computer, checks them and asks the TimingClient to
 * connect. A show made by the program fills the boxes and runs the splash with the update check;
 * from then on the window reacts to its buttons, its menus and the client's failure signal. The
 * session steers it through the ConnectWindowLink methods, which change the status panel or hide
 * the window. setStartupPartners has to come before the first show, or that show has no splash.
 */
#include "app/ConnectWindow.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "about/AboutDialog.h"
#include "about/ChangeListDialog.h"
#include "about/UpdateCheck.h"
#include "platform/Settings.h"
#include "platform/ErrorGuard.h"
#include "platform/PixelFont.h"
#include "platform/WindowPlacement.h"
#include "session/TimingClient.h"
#include "ui/common/KeyboardParts.h"
#include "base/Errors.h"
#include "stream/NumberReaders.h"

namespace {
// The children stand at fixed pixel positions worked out for this size: the connect button starts
// at 54 and is 265 wide, so 54 remain on its right too, and the status panel ends at 324 + 49 =
// 373, 8 above the bottom edge.
constexpr int ClientWidth = 373;
constexpr int ClientHeight = 381;

const QString Tahoma = QStringLiteral("Tahoma");

const QString ExplanationText = QStringLiteral(
    "This software connects to the Quenby software\n"
    "running on another computer on the same LAN (Local\n"
    "Area Network). To connect, this software needs to\n"
    "know the IP of the other computer running the\n"
    "software. To get the IP look at the About screen or\n"
    "on the 'Glidepane' tab. It will be a sequence of 4 numbers\n"
    "separated by periods.\n"
    "To create a unique channel for communication a common\n"
    "port number is used. The default value assigned by Skarvin\n"
    "for this is 7511, but may be changed if needed.\n"
    "The port number in the Glidepane and the Quenby\n"
    "Software must be the same.\n"
    "Once everything is set correctly click the 'Connect to\n"
    "Skarvin Software' button.");

// The label sits in no layout, so adjustSize gives it its size, and it has to follow setFont
// because the size comes from the font's metrics. Callers then just move it. The parent owns the
// label.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, int pixels)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PixelFont(Tahoma, pixels));
    label->adjustSize();
    return label;
}

QLineEdit* NewEdit(QWidget* parent, const QString& name, const QString& accessibleName, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setGeometry(geometry);
    return edit;
}

QPushButton* NewFlatButton(QWidget* parent, const QString& name, const QString& text, const QIcon& picture,
                           const QRect& geometry)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(text);
    button->setIcon(picture);
    button->setFlat(true);
    MarkKeyboardFocus(*button);
    button->setGeometry(geometry);
    return button;
}
} // namespace

// The order matters: connectHandlers uses the buttons and actions that the two steps before it
// made. Until setTerminate replaces it, terminate_ ends the event loop with exit code 0.
ConnectWindow::ConnectWindow(MessageBoxes& boxes, TimingClient& client, Settings& settings, QWidget* parent)
    : QMainWindow(parent), boxes_(boxes), client_(client), settings_(settings), terminate_([] { QCoreApplication::exit(0); })
{
    buildChildren();
    buildMenus();
    connectHandlers();
}

// Both pointers are borrowed and may be null. No about box means no splash, no update check and an
// About item that does nothing; a missing update check alone still gives the full splash.
void ConnectWindow::setStartupPartners(AboutDialog* aboutBox, UpdateCheck* updateCheck)
{
    aboutBox_ = aboutBox;
    updateCheck_ = updateCheck;
}

void ConnectWindow::setTerminate(std::function<void()> terminate)
{
    terminate_ = std::move(terminate);
}

void ConnectWindow::buildChildren()
{
    setObjectName(QStringLiteral("connectWindow"));
    setWindowTitle(tr("Skarvin Glidepane - Connect to Software"));
    setAccessibleName(windowTitle());
    setFont(PixelFont(Tahoma, 11));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    addressLabel_ = NewLabel(client, QStringLiteral("addressLabel"), tr("IP"), 13);
    addressLabel_->move(52, 160);
    addressEdit_ = NewEdit(client, QStringLiteral("addressEdit"), tr("IP"), QRect(68, 157, 121, 24));
    addressLabel_->setBuddy(addressEdit_);

    portLabel_ = NewLabel(client, QStringLiteral("portLabel"), tr("Port"), 13);
    portLabel_->move(226, 160);
    portEdit_ = NewEdit(client, QStringLiteral("portEdit"), tr("Port"), QRect(255, 157, 62, 24));
    portLabel_->setBuddy(portEdit_);

    explanationButton_ = NewFlatButton(client, QStringLiteral("explanationButton"), tr("Explanation"),
                                       style()->standardIcon(QStyle::SP_MessageBoxInformation),
                                       QRect(142, 187, 89, 22));
    connectButton_ = NewFlatButton(client, QStringLiteral("connectButton"),
                                   tr("Connect to Skarvin Software"),
                                   style()->standardIcon(QStyle::SP_DriveNetIcon), QRect(54, 248, 265, 49));
    connectButton_->setFont(PixelFont(Tahoma, 13));
    connectButton_->setIconSize(QSize(32, 32));

    infoLabel_ = NewLabel(client, QStringLiteral("infoLabel"),
                          tr("Set IP and Port and then click this button to connect"), 11);
    infoLabel_->move(62, 306);

    statusPanel_ = new QLabel(client);
    statusPanel_->setObjectName(QStringLiteral("statusPanel"));
    statusPanel_->setTextFormat(Qt::PlainText);
    statusPanel_->setFont(PixelFont(Tahoma, 15));
    statusPanel_->setAlignment(Qt::AlignCenter);
    statusPanel_->setWordWrap(true);
    statusPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    statusPanel_->setLineWidth(3);
    // Without this a label leaves its background unpainted, and neither the colour set here nor
    // the amber of setConnectionSilent would show.
    statusPanel_->setAutoFillBackground(true);
    {
        // The inactive caption colour of the classic window scheme.
        QPalette palette = statusPanel_->palette();
        palette.setColor(QPalette::Window, QColor(191, 205, 219));
        palette.setColor(QPalette::WindowText, Qt::black);
        statusPanel_->setPalette(palette);
    }
    statusPanel_->setGeometry(54, 324, 265, 49);
    statusPanel_->hide();

    // Without these calls Tab would follow the order of creation, in which the explanation button
    // comes before the connect button. Each call goes on from the widget the last one ended with.
    setTabOrder(addressEdit_, portEdit_);
    setTabOrder(portEdit_, connectButton_);
    setTabOrder(connectButton_, explanationButton_);
}

void ConnectWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    openRecordingAction_ = file->addAction(tr("&Open Recording..."));
    openRecordingAction_->setObjectName(QStringLiteral("openRecordingAction"));
    file->addSeparator();
    exitAction_ = file->addAction(tr("E&xit"));
    exitAction_->setObjectName(QStringLiteral("exitAction"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    aboutAction_ = help->addAction(tr("&About"));
    aboutAction_->setObjectName(QStringLiteral("aboutAction"));
    changeListAction_ = help->addAction(tr("List of Improvements"));
    changeListAction_->setObjectName(QStringLiteral("changeListAction"));

    // The menu bar takes its height from the window, so it is added to keep the client area at
    // 381: a bar of 22 gives a window of 403. This has to wait until the menus are filled, and the
    // centring until the size is set.
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    CenterOnScreen(*this);
}

void ConnectWindow::connectHandlers()
{
    auto guarded = [this](void (ConnectWindow::*handler)()) {
        return [this, handler] { RunGuarded(boxes_, this, [this, handler] { (this->*handler)(); }); };
    };
    connect(connectButton_, &QPushButton::clicked, this, guarded(&ConnectWindow::onConnectClicked));
    // Return in either box is the same as the button below them.
    connect(addressEdit_, &QLineEdit::returnPressed, connectButton_, &QPushButton::click);
    connect(portEdit_, &QLineEdit::returnPressed, connectButton_, &QPushButton::click);
    connect(explanationButton_, &QPushButton::clicked, this, guarded(&ConnectWindow::onExplanationClicked));
    connect(exitAction_, &QAction::triggered, this, guarded(&ConnectWindow::onExitTriggered));
    connect(openRecordingAction_, &QAction::triggered, this, &ConnectWindow::openRecordingRequested);
    connect(aboutAction_, &QAction::triggered, this, guarded(&ConnectWindow::onAboutTriggered));
    connect(changeListAction_, &QAction::triggered, this, guarded(&ConnectWindow::onChangeListTriggered));
    connect(&client_, &TimingClient::connectFailed, this, &ConnectWindow::showConnectError);
}

// The store hands the values to callbacks, and an empty one leaves its box as it was, so the
// client's own host and port stay as defaults. An unreachable store is told here; other errors go
// on to the guard in onShown.
void ConnectWindow::loadConnectSettings()
{
    const auto fill = [](QLineEdit* edit) {
        return [edit](const QString& stored) {
            if (!stored.isEmpty())
                edit->setText(stored);
        };
    };
    try {
        settings_.loadConnect(fill(addressEdit_), fill(portEdit_));
    } catch (const StoreUnavailableError& error) {
        boxes_.show(this, MessageBoxes::Kind::Error, ApplicationTitle, QString::fromUtf8(error.what()));
    }
}

// The texts are stored as typed. onConnectClicked calls this before it checks them, so a refused
// port is remembered too, and an unreachable store costs a message box but not the connection
// attempt.
void ConnectWindow::saveConnectSettings()
{
    try {
        settings_.saveConnect(addressEdit_->text(), portEdit_->text());
    } catch (const StoreUnavailableError& error) {
        boxes_.show(this, MessageBoxes::Kind::Error, ApplicationTitle, QString::fromUtf8(error.what()));
    }
}

void ConnectWindow::onShown()
{
    // Started first, so that loading the settings and the update check count towards the splash
    // time: if they take 2 seconds, about 1 second of waiting is left.
    QElapsedTimer splashStart;
    splashStart.start();
    addressEdit_->setText(client_.host());
    portEdit_->setText(QString::number(client_.port()));
    // A stored value of the wrong type is reported, and the start goes on:
    // the splash and the update check do not depend on it.
    RunGuarded(boxes_, this, [this] { loadConnectSettings(); });
    if (!aboutBox_)
        return;
    aboutBox_->showAsSplash();
    QCoreApplication::processEvents();
    const bool downloadChosen = updateCheck_ && updateCheck_->checkForUpdates();
    waitForSplashEnd(splashStart);
    aboutBox_->endSplash();
    // Only now: once the application is told to exit, every further event
    // loop returns at once, which would turn the splash wait into a spin.
    if (downloadChosen)
        terminate_();
}

void ConnectWindow::waitForSplashEnd(const QElapsedTimer& splashStart)
{
    // Idle, not spinning: only what is not user input is handled meanwhile.
    // A precise timer, and a loop, because the splash must not end early.
    while (splashStart.elapsed() <= SplashMinimumMs) {
        QEventLoop wait;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
        // The extra millisecond carries the clock past the limit, because the loop still runs at
        // exactly 3000. With 1200 ms gone the timer is set to 3000 - 1200 + 1 = 1801, and the next
        // test sees about 3001 and ends.
        timer.start(static_cast<int>(SplashMinimumMs - splashStart.elapsed() + 1));
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void ConnectWindow::onConnectClicked()
{
    // An attempt, or the first poll of a session, is still under way; one
    // that hears nothing past the threshold is given up for a new one.
    if (!client_.isIdle()) {
        if (!connectionSilent_)
            return;
        client_.disconnectFromHost();
    }
    statusPanel_->setText(tr("Attempting to connect... please wait"));
    statusPanel_->show();
    infoLabel_->hide();
    // Paints the panel before the work below. User input is left out so that a second click can't
    // enter this handler while the first is still in it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    saveConnectSettings();
    client_.setHost(addressEdit_->text());
    const int32_t port = TextToInt32(portEdit_->text().toStdU16String());
    // 70000 or -1 ends here with a range error. 0 passes this test and is refused further down
    // with a message of its own, after the empty address, so with both wrong the address is the
    // one reported.
    if (port < 0 || port > 65535)
        throw RangeCheckError();
    // The client refuses these with an error of no text; say what is wrong.
    if (addressEdit_->text().isEmpty())
        throw GlidepaneError(tr("No address given.").toStdString());
    if (port == 0)
        throw GlidepaneError(tr("'%1' is not a valid port number.").arg(portEdit_->text()).toStdString());
    client_.setPort(port);
    client_.connectToHost();
}

void ConnectWindow::onExplanationClicked()
{
    boxes_.show(this, MessageBoxes::Kind::Information, ApplicationTitle, ExplanationText);
}

void ConnectWindow::onExitTriggered()
{
    terminate_();
}

void ConnectWindow::onAboutTriggered()
{
    if (!aboutBox_)
        return;
    aboutBox_->show();
    aboutBox_->raise();
    aboutBox_->activateWindow();
}

void ConnectWindow::onChangeListTriggered()
{
    ChangeListDialog::openModal(this);
}

QString ConnectWindow::addressText() const
{
    return addressEdit_->text();
}

// Replaces the text but doesn't show the panel, so text set before the first click on Connect
// stays out of sight.
void ConnectWindow::setStatusText(const QString& text)
{
    statusPanel_->setText(text);
}

void ConnectWindow::setConnectionSilent(bool silent)
{
    // onConnectClicked reads this flag: while it is set, a click drops the attempt under way and
    // starts over; while it is clear, such a click is ignored.
    connectionSilent_ = silent;
    // Amber while no answer comes, as on every other window.
    QPalette palette = statusPanel_->palette();
    palette.setColor(QPalette::Window, silent ? QColor(255, 193, 7) : QColor(191, 205, 219));
    statusPanel_->setPalette(palette);
}

void ConnectWindow::hideConnectWindow()
{
    hide();
}

void ConnectWindow::showConnectError(std::exception_ptr error)
{
    // Hidden for good once the main window took over; a failed Reconnect is
    // the main window's to report (a box over a hidden window never shows).
    if (!isVisible())
        return;
    // Thrown again here so that the guard treats it like an error raised on the spot. The pointer
    // must hold an exception, since rethrowing a null one is undefined.
    RunGuarded(boxes_, this, [error] { std::rethrow_exception(error); });
}

// A spontaneous show comes from the window system, for example on restoring from minimised, and
// must not run the splash again. A show made by the program after a hide does run onShown once
// more.
void ConnectWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        RunGuarded(boxes_, this, [this] { onShown(); });
}

void ConnectWindow::closeEvent(QCloseEvent* event)
{
    RunGuarded(boxes_, this, [this] { terminate_(); });
    event->accept();
}
