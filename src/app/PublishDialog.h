#pragma once
// Window > Publish to Browsers...: where the venue page is served (one of
// this computer's addresses, never all of them unless chosen), its port and
// how many browsers it serves at once; starts and stops publishing and shows
// the address to type into a phone, and as a QR code to scan. What is
// chosen is remembered.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class BrowserPublishing;
class Settings;

class PublishDialog : public QDialog {
    Q_OBJECT
public:
    PublishDialog(BrowserPublishing& publishing, Settings& settings, QWidget* parent = nullptr);

    // The address item meaning every interface.
    static inline const QString AllInterfaces = QStringLiteral("0.0.0.0");

    // Publishing as remembered, at program start: nothing unless it was on.
    void startAsRemembered();

private:
    void fillAddresses(const QString& remembered);
    void onStartStop();
    void showState();

    BrowserPublishing& publishing_;
    Settings& settings_;
    QComboBox* addressBox_ = nullptr;
    QSpinBox* portBox_ = nullptr;
    QSpinBox* maxBrowsersBox_ = nullptr;
    QSpinBox* streamDelayBox_ = nullptr;
    QLabel* pageAddressLabel_ = nullptr;
    QLabel* qrCodeLabel_ = nullptr;
    QPushButton* startStopButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QString lastError_;
};
