#pragma once
// File > Publish to a Broker...: the MQTT broker to publish the race to
// (host, port, TLS with the system's or a chosen certificate authority,
// user name and password) and the topic prefix; starts and stops
// publishing and shows the broker's state. Everything but the password is
// remembered in the settings; the password goes to the system keyring, or,
// when no keyring answers, is kept for this run only, and the dialog says so.

#include <QDialog>

#include "platform/Settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class BrokerPublishing;
class SecretStore;

class BrokerDialog : public QDialog {
    Q_OBJECT
public:
    // The name the password is kept under in the keyring.
    static inline const QString PasswordName = QStringLiteral("BrokerPassword");

    BrokerDialog(BrokerPublishing& publishing, Settings& settings, SecretStore& secrets, QWidget* parent = nullptr);

    // Publishing as remembered, at program start: nothing unless it was on;
    // starts once the keyring has answered.
    void startAsRemembered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onStartStop();
    void onTlsToggled(bool on);
    void onChooseCaFile();
    void readPassword();
    void startWith(const Settings::Broker& broker);
    void showState();
    Settings::Broker chosen() const;

    BrokerPublishing& publishing_;
    Settings& settings_;
    SecretStore& secrets_;
    QLineEdit* hostBox_ = nullptr;
    QSpinBox* portBox_ = nullptr;
    QCheckBox* tlsBox_ = nullptr;
    QLineEdit* caFileBox_ = nullptr;
    QPushButton* caFileButton_ = nullptr;
    QLineEdit* userBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QLineEdit* prefixBox_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    QLabel* keyringNote_ = nullptr;
    QPushButton* startStopButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    // The password for this run: what the keyring gave or what was typed.
    QString password_;
    bool passwordRead_ = false;
    QString problem_;
};
