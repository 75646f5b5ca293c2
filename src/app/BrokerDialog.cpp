/*
 * Lets the user enter a broker's details and start or stop publishing to it. The boxes are filled
 * from settings_ when the dialog is built, while the password is kept out of settings_ and goes
 * through secrets_, which answers in callbacks. Both ways of starting, the button and
 * startAsRemembered, end in startWith, which hands publishing_ a BrokerAddress. The signals of
 * publishing_ run showState, so the window also follows changes that did not begin here.
 */
#include "app/BrokerDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "publishing/BrokerPublishing.h"
#include "broker/BrokerTopics.h"
#include "platform/SecretStore.h"

namespace {
constexpr int TlsPort = 8883;
constexpr int PlainPort = 1883;
} // namespace

BrokerDialog::BrokerDialog(BrokerPublishing& publishing, Settings& settings, SecretStore& secrets, QWidget* parent)
    : QDialog(parent), publishing_(publishing), settings_(settings), secrets_(secrets)
{
    setObjectName(QStringLiteral("brokerDialog"));
    setWindowTitle(tr("Publish to a Broker"));

    hostBox_ = new QLineEdit(this);
    hostBox_->setObjectName(QStringLiteral("brokerHostBox"));
    portBox_ = new QSpinBox(this);
    portBox_->setObjectName(QStringLiteral("brokerPortBox"));
    // Must come before setValue: the default maximum of a QSpinBox is 99, which would cut a stored
    // 8883 down to 99.
    portBox_->setRange(1, 65535);
    tlsBox_ = new QCheckBox(tr("Use &TLS (the broker's certificate and name are checked)"), this);
    tlsBox_->setObjectName(QStringLiteral("brokerTlsBox"));
    caFileBox_ = new QLineEdit(this);
    caFileBox_->setObjectName(QStringLiteral("brokerCaFileBox"));
    caFileBox_->setPlaceholderText(tr("the system's certificates"));
    caFileButton_ = new QPushButton(tr("Choose..."), this);
    caFileButton_->setObjectName(QStringLiteral("brokerCaFileButton"));
    caFileButton_->setAccessibleName(tr("Choose a certificate authority file"));
    userBox_ = new QLineEdit(this);
    userBox_->setObjectName(QStringLiteral("brokerUserBox"));
    passwordBox_ = new QLineEdit(this);
    passwordBox_->setObjectName(QStringLiteral("brokerPasswordBox"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    prefixBox_ = new QLineEdit(this);
    prefixBox_->setObjectName(QStringLiteral("brokerPrefixBox"));
    stateLabel_ = new QLabel(this);
    stateLabel_->setObjectName(QStringLiteral("brokerStateLabel"));
    stateLabel_->setTextFormat(Qt::PlainText);
    stateLabel_->setWordWrap(true);
    keyringNote_ = new QLabel(this);
    keyringNote_->setObjectName(QStringLiteral("brokerKeyringNote"));
    keyringNote_->setTextFormat(Qt::PlainText);
    keyringNote_->setWordWrap(true);
    keyringNote_->hide();
    startStopButton_ = new QPushButton(this);
    startStopButton_->setObjectName(QStringLiteral("brokerStartStopButton"));
    // Enter in a text box presses this button, not "Choose...", which was created earlier.
    startStopButton_->setDefault(true);
    closeButton_ = new QPushButton(tr("Close"), this);
    closeButton_->setObjectName(QStringLiteral("brokerCloseButton"));

    auto* form = new QFormLayout;
    // The label's name comes from the box's, "brokerHostBox" giving "brokerHostLabel", so the box
    // must be named first. The buddy makes the label's & shortcut focus the box, even where a
    // whole row stands beside the label.
    auto addRow = [this, form](const QString& text, QWidget* box, QLayout* row = nullptr) {
        auto* label = new QLabel(text, this);
        label->setObjectName(box->objectName().replace(QLatin1String("Box"), QLatin1String("Label")));
        label->setBuddy(box);
        if (row)
            form->addRow(label, row);
        else
            form->addRow(label, box);
    };
    addRow(tr("&Broker:"), hostBox_);
    addRow(tr("&Port:"), portBox_);
    form->addRow(QString(), tlsBox_);
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(caFileBox_, 1);
    caRow->addWidget(caFileButton_);
    addRow(tr("&Certificate authority:"), caFileBox_, caRow);
    addRow(tr("&User name:"), userBox_);
    addRow(tr("Pass&word:"), passwordBox_);
    addRow(tr("Topic p&refix:"), prefixBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startStopButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(stateLabel_);
    layout->addWidget(keyringNote_);
    layout->addLayout(buttons);

    // Filled in before the signals are connected, so onTlsToggled does not run on the stored
    // values.
    const Settings::Broker remembered = settings_.broker();
    hostBox_->setText(remembered.host);
    tlsBox_->setChecked(remembered.tls);
    portBox_->setValue(remembered.port);
    caFileBox_->setText(remembered.caFile);
    userBox_->setText(remembered.user);
    prefixBox_->setText(remembered.prefix);
    caFileBox_->setEnabled(remembered.tls);
    caFileButton_->setEnabled(remembered.tls);
    showState();

    connect(startStopButton_, &QPushButton::clicked, this, &BrokerDialog::onStartStop);
    // Closing leaves publishing as it is. Edits are not stored either, as only onStartStop writes
    // the settings.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(tlsBox_, &QCheckBox::toggled, this, &BrokerDialog::onTlsToggled);
    connect(caFileButton_, &QPushButton::clicked, this, &BrokerDialog::onChooseCaFile);
    connect(&publishing_, &BrokerPublishing::runningChanged, this, &BrokerDialog::showState);
    connect(&publishing_, &BrokerPublishing::statusChanged, this, &BrokerDialog::showState);
}

void BrokerDialog::showEvent(QShowEvent* event)
{
    // Asked for at each showing. An empty prefix box is allowed, and this shows what then applies.
    prefixBox_->setPlaceholderText(publishing_.defaultPrefix());
    readPassword();
    QDialog::showEvent(event);
}

// Asks for the stored password once at most: the flag goes up with the request, not with the
// answer, so showing the window again meanwhile does not ask twice.
void BrokerDialog::readPassword()
{
    if (passwordRead_)
        return;
    passwordRead_ = true;
    secrets_.readSecret(PasswordName, this, [this](SecretStore::Outcome outcome, const QString& secret) {
        keyringNote_->setVisible(outcome == SecretStore::Outcome::NoKeyring);
        // A password already held is not replaced, and text already in the box stays. If that text
        // differs from the stored secret, onStartStop sees the difference and writes it.
        if (outcome == SecretStore::Outcome::Done && password_.isEmpty()) {
            password_ = secret;
            if (passwordBox_->text().isEmpty())
                passwordBox_->setText(secret);
        }
    });
}

// Starts without a click, from the stored settings rather than the boxes. The start waits inside
// the callback because startWith needs password_; when no password can be read it still starts,
// with what password_ holds.
void BrokerDialog::startAsRemembered()
{
    const Settings::Broker remembered = settings_.broker();
    if (!remembered.enabled || remembered.host.isEmpty())
        return;
    // Keeps a later showEvent from asking for the same password again.
    passwordRead_ = true;
    secrets_.readSecret(PasswordName, this, [this, remembered](SecretStore::Outcome outcome, const QString& secret) {
        keyringNote_->setVisible(outcome == SecretStore::Outcome::NoKeyring);
        if (outcome == SecretStore::Outcome::Done) {
            password_ = secret;
            passwordBox_->setText(secret);
        }
        // Publishing may have been started by hand before the answer came; it is then left alone.
        if (!publishing_.isRunning())
            startWith(remembered);
    });
}

// Only the number decides: ticking turns 1883 into 8883 and clearing turns it back, while 8884
// stays either way.
void BrokerDialog::onTlsToggled(bool on)
{
    // The usual port of the other kind follows the box; a port chosen by hand stays.
    if (on && portBox_->value() == PlainPort)
        portBox_->setValue(TlsPort);
    else if (!on && portBox_->value() == TlsPort)
        portBox_->setValue(PlainPort);
    caFileBox_->setEnabled(on);
    caFileButton_->setEnabled(on);
}

void BrokerDialog::onChooseCaFile()
{
    // Opens at the present path; cancelling gives an empty path, which leaves the box as it was.
    const QString path = QFileDialog::getOpenFileName(this, tr("Certificate Authority"), caFileBox_->text(),
                                                      tr("Certificates (*.pem *.crt);;All files (*)"));
    if (!path.isEmpty())
        caFileBox_->setText(path);
}

// Spaces around host, file and prefix are dropped, but those in the user name are kept. The
// password is not part of the result, and enabled keeps its default.
Settings::Broker BrokerDialog::chosen() const
{
    Settings::Broker broker;
    broker.host = hostBox_->text().trimmed();
    broker.port = portBox_->value();
    broker.tls = tlsBox_->isChecked();
    broker.caFile = caFileBox_->text().trimmed();
    broker.user = userBox_->text();
    broker.prefix = prefixBox_->text().trimmed();
    return broker;
}

void BrokerDialog::onStartStop()
{
    // The message of a refused start lasts until the next click.
    problem_.clear();
    Settings::Broker broker = chosen();
    if (publishing_.isRunning()) {
        publishing_.stop();
        // The enabled field is not set here, unlike on the start path; startAsRemembered goes by
        // it.
        settings_.setBroker(broker);
        showState();
        return;
    }
    if (broker.host.isEmpty()) {
        problem_ = tr("Enter the broker's address.");
    } else if (!broker.prefix.isEmpty()) {
        // Reached only with a non-empty prefix, since an empty one means the default.
        const std::string why = TopicPrefixProblem(broker.prefix.toStdString());
        if (!why.empty())
            problem_ = tr("The topic prefix must not contain +, # or a NUL character, nor be empty.");
    }
    if (!problem_.isEmpty()) {
        showState();
        return;
    }
    const QString typed = passwordBox_->text();
    // An unchanged password is not written again, but one never asked for is written whatever it
    // is. Clearing the box counts as a change and stores an empty password.
    if (typed != password_ || !passwordRead_) {
        password_ = typed;
        secrets_.writeSecret(PasswordName, typed, this, [this](SecretStore::Outcome outcome) {
            keyringNote_->setVisible(outcome == SecretStore::Outcome::NoKeyring);
        });
    }
    passwordRead_ = true;
    // Set only after the checks have passed, so a refused start stores nothing.
    broker.enabled = true;
    settings_.setBroker(broker);
    startWith(broker);
}

// Takes the password from password_, not from the box, so callers set it first. They also make
// sure that the host is not empty.
void BrokerDialog::startWith(const Settings::Broker& broker)
{
    BrokerAddress address;
    address.Host = broker.host.toStdString();
    address.Port = broker.port;
    address.Tls = broker.tls;
    address.CaFile = broker.caFile.toStdString();
    address.User = broker.user.toStdString();
    address.Password = password_.toStdString();
    address.Prefix = broker.prefix.toStdString();
    publishing_.start(address);
    showState();
}

// The one place that turns the state into widgets, safe to call repeatedly. A problem from
// onStartStop outranks the publishing status in the state line.
void BrokerDialog::showState()
{
    const bool running = publishing_.isRunning();
    startStopButton_->setText(running ? tr("&Stop Publishing") : tr("&Start Publishing"));
    for (QWidget* box : {static_cast<QWidget*>(hostBox_), static_cast<QWidget*>(portBox_),
                         static_cast<QWidget*>(tlsBox_), static_cast<QWidget*>(userBox_),
                         static_cast<QWidget*>(passwordBox_), static_cast<QWidget*>(prefixBox_)})
        box->setEnabled(!running);
    // These need both conditions: with publishing stopped but TLS unticked they stay disabled.
    caFileBox_->setEnabled(!running && tlsBox_->isChecked());
    caFileButton_->setEnabled(!running && tlsBox_->isChecked());
    // Only the text is set here; the callbacks of secrets_ decide whether the note shows.
    keyringNote_->setText(tr("No keyring answered: the password is kept only until Glidepane ends."));
    if (!problem_.isEmpty())
        stateLabel_->setText(problem_);
    else if (running)
        stateLabel_->setText(tr("Publishing under %1. %2").arg(publishing_.prefix(), publishing_.statusText()));
    else
        stateLabel_->setText(tr("Not published."));
}
