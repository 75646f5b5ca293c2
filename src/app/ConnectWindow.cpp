#include "app/ConnectWindow.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "about/AboutDialog.h"
#include "about/ChangeListDialog.h"
#include "about/UpdateCheck.h"
#include "platform/Settings.h"
#include "platform/ErrorGuard.h"
#include "platform/PixelFont.h"
#include "session/TimingClient.h"
#include "base/Errors.h"
#include "stream/NumberReaders.h"

namespace {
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

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, int pixels)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text);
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
    button->setGeometry(geometry);
    return button;
}
} // namespace

ConnectWindow::ConnectWindow(MessageBoxes& boxes, TimingClient& client, Settings& settings, QWidget* parent)
    : QMainWindow(parent), boxes_(boxes), client_(client), settings_(settings), terminate_([] { QCoreApplication::exit(0); })
{
    BuildChildren();
    BuildMenus();
    ConnectHandlers();
}

void ConnectWindow::SetStartupPartners(AboutDialog* aboutBox, UpdateCheck* updateCheck)
{
    aboutBox_ = aboutBox;
    updateCheck_ = updateCheck;
}

void ConnectWindow::SetTerminate(std::function<void()> terminate)
{
    terminate_ = std::move(terminate);
}

void ConnectWindow::BuildChildren()
{
    setObjectName(QStringLiteral("connectWindow"));
    setWindowTitle(QStringLiteral("Skarvin Glidepane - Connect to Software"));
    setAccessibleName(windowTitle());
    setFont(PixelFont(Tahoma, 11));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    Label1 = NewLabel(client, QStringLiteral("addressLabel"), QStringLiteral("IP"), 13);
    Label1->move(52, 160);
    IPEdit = NewEdit(client, QStringLiteral("addressEdit"), QStringLiteral("IP"), QRect(68, 157, 121, 24));
    Label1->setBuddy(IPEdit);

    Label2 = NewLabel(client, QStringLiteral("portLabel"), QStringLiteral("Port"), 13);
    Label2->move(226, 160);
    PortEdit = NewEdit(client, QStringLiteral("portEdit"), QStringLiteral("Port"), QRect(255, 157, 62, 24));
    Label2->setBuddy(PortEdit);

    SpeedButton2 = NewFlatButton(client, QStringLiteral("explanationButton"), QStringLiteral("Explanation"),
                                 style()->standardIcon(QStyle::SP_MessageBoxInformation), QRect(142, 187, 89, 22));
    SpeedButton1 = NewFlatButton(client, QStringLiteral("connectButton"), QStringLiteral("Connect to Skarvin Software"),
                                 style()->standardIcon(QStyle::SP_DriveNetIcon), QRect(54, 248, 265, 49));
    SpeedButton1->setFont(PixelFont(Tahoma, 13));
    SpeedButton1->setIconSize(QSize(32, 32));

    InfoLabel = NewLabel(client, QStringLiteral("infoLabel"),
                         QStringLiteral("Set IP and Port and then click this button to connect"), 11);
    InfoLabel->move(62, 306);

    StatusPanel = new QLabel(client);
    StatusPanel->setObjectName(QStringLiteral("statusPanel"));
    StatusPanel->setAccessibleName(QStringLiteral("Connection status"));
    StatusPanel->setTextFormat(Qt::PlainText);
    StatusPanel->setFont(PixelFont(Tahoma, 15));
    StatusPanel->setAlignment(Qt::AlignCenter);
    StatusPanel->setWordWrap(true);
    StatusPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    StatusPanel->setLineWidth(3);
    StatusPanel->setAutoFillBackground(true);
    {
        // The inactive caption colour of the classic window scheme.
        QPalette palette = StatusPanel->palette();
        palette.setColor(QPalette::Window, QColor(191, 205, 219));
        palette.setColor(QPalette::WindowText, Qt::black);
        StatusPanel->setPalette(palette);
    }
    StatusPanel->setGeometry(54, 324, 265, 49);
    StatusPanel->hide();

    setTabOrder(IPEdit, PortEdit);
    setTabOrder(PortEdit, SpeedButton1);
    setTabOrder(SpeedButton1, SpeedButton2);
}

void ConnectWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    Exit1 = file->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("exitAction"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    About1 = help->addAction(QStringLiteral("&About"));
    About1->setObjectName(QStringLiteral("aboutAction"));
    ListofImprovements1 = help->addAction(QStringLiteral("List of Improvements"));
    ListofImprovements1->setObjectName(QStringLiteral("changeListAction"));

    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ConnectWindow::ConnectHandlers()
{
    auto guarded = [this](void (ConnectWindow::*handler)()) {
        return [this, handler] { RunGuarded(boxes_, this, [this, handler] { (this->*handler)(); }); };
    };
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(&ConnectWindow::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded(&ConnectWindow::SpeedButton2Click));
    connect(Exit1, &QAction::triggered, this, guarded(&ConnectWindow::Exit1Click));
    connect(About1, &QAction::triggered, this, guarded(&ConnectWindow::About1Click));
    connect(ListofImprovements1, &QAction::triggered, this, guarded(&ConnectWindow::ListofImprovements1Click));
    connect(&client_, &TimingClient::connectFailed, this, &ConnectWindow::showConnectError);
}

void ConnectWindow::LoadConnectSettings()
{
    const auto fill = [](QLineEdit* edit) {
        return [edit](const QString& stored) {
            if (!stored.isEmpty())
                edit->setText(stored);
        };
    };
    try {
        settings_.LoadConnect(fill(IPEdit), fill(PortEdit));
    } catch (const StoreUnavailableError& error) {
        boxes_.Show(this, MessageBoxes::Kind::Error, ApplicationTitle, QString::fromUtf8(error.what()));
    }
}

void ConnectWindow::SaveConnectSettings()
{
    try {
        settings_.SaveConnect(IPEdit->text(), PortEdit->text());
    } catch (const StoreUnavailableError& error) {
        boxes_.Show(this, MessageBoxes::Kind::Error, ApplicationTitle, QString::fromUtf8(error.what()));
    }
}

void ConnectWindow::FormShow()
{
    QElapsedTimer splashStart;
    splashStart.start();
    IPEdit->setText(client_.Host());
    PortEdit->setText(QString::number(client_.Port()));
    LoadConnectSettings();
    if (!aboutBox_)
        return;
    aboutBox_->ShowAsSplash();
    QCoreApplication::processEvents();
    const bool downloadChosen = updateCheck_ && updateCheck_->CheckForUpdates();
    WaitForSplashEnd(splashStart);
    aboutBox_->EndSplash();
    // Only now: once the application is told to exit, every further event
    // loop returns at once, which would turn the splash wait into a spin.
    if (downloadChosen)
        terminate_();
}

void ConnectWindow::WaitForSplashEnd(const QElapsedTimer& splashStart)
{
    // Idle, not spinning: only what is not user input is handled meanwhile.
    // A precise timer, and a loop, because the splash must not end early.
    while (splashStart.elapsed() <= SplashMinimumMs) {
        QEventLoop wait;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
        timer.start(static_cast<int>(SplashMinimumMs - splashStart.elapsed() + 1));
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void ConnectWindow::SpeedButton1Click()
{
    // An attempt, or the first poll of a session, is still under way.
    if (!client_.IsIdle())
        return;
    StatusPanel->setText(QStringLiteral("Attempting to connect... please wait"));
    StatusPanel->show();
    InfoLabel->hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    SaveConnectSettings();
    client_.SetHost(IPEdit->text());
    const int32_t port = TextToInt32(PortEdit->text().toStdU16String());
    if (port < 0 || port > 65535)
        throw RangeCheckError();
    client_.SetPort(port);
    client_.Connect();
}

void ConnectWindow::SpeedButton2Click()
{
    boxes_.Show(this, MessageBoxes::Kind::Information, ApplicationTitle, ExplanationText);
}

void ConnectWindow::Exit1Click()
{
    terminate_();
}

void ConnectWindow::About1Click()
{
    if (!aboutBox_)
        return;
    aboutBox_->show();
    aboutBox_->raise();
    aboutBox_->activateWindow();
}

void ConnectWindow::ListofImprovements1Click()
{
    ChangeListDialog::openModal(this);
}

QString ConnectWindow::addressText() const
{
    return IPEdit->text();
}

void ConnectWindow::setStatusText(const QString& text)
{
    StatusPanel->setText(text);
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
    RunGuarded(boxes_, this, [error] { std::rethrow_exception(error); });
}

void ConnectWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        RunGuarded(boxes_, this, [this] { FormShow(); });
}

void ConnectWindow::closeEvent(QCloseEvent* event)
{
    RunGuarded(boxes_, this, [this] { terminate_(); });
    event->accept();
}
