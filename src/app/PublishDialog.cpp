/*
 * Builds the form that starts and stops serving the race page to browsers and shows where to reach
 * it, as text and as a QR code. The constructor fills the boxes from the settings before it
 * connects any signal, so loading writes nothing back. Whether publishing runs is read from
 * BrowserPublishing, not kept here: showState asks it after each press, on runningChanged, and
 * when the start at program launch fails. lastError_ carries the reason for a failed start to
 * showState.
 */
#include "app/PublishDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "publishing/BrowserPublishing.h"
#include "platform/Settings.h"

#include <qrencode.h>

namespace {

// text as a QR code, black on white with the four-module quiet zone
// scanners want; null when it cannot be encoded.
QPixmap QrCode(const QString& text, int moduleSize)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest code that fits, and the final 1 keeps upper and
    // lower case apart. The result must be freed here.
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    constexpr int Quiet = 4;
    // The quiet zone lies on both sides: a code 25 modules wide at 6 pixels a module gives (25 +
    // 8) * 6 = 198 pixels, with the first module at pixel 24.
    const int side = (code->width + 2 * Quiet) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // One byte per module, row by row; only its lowest bit says black.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + Quiet) * moduleSize, (y + Quiet) * moduleSize, moduleSize, moduleSize, Qt::black);
        }
    }
    painter.end();
    QRcode_free(code);
    return QPixmap::fromImage(image);
}

} // namespace

PublishDialog::PublishDialog(BrowserPublishing& publishing, Settings& settings, QWidget* parent)
    : QDialog(parent), publishing_(publishing), settings_(settings)
{
    setObjectName(QStringLiteral("publishDialog"));
    setWindowTitle(tr("Publish to Browsers"));

    addressBox_ = new QComboBox(this);
    addressBox_->setObjectName(QStringLiteral("publishAddressBox"));
    portBox_ = new QSpinBox(this);
    portBox_->setObjectName(QStringLiteral("publishPortBox"));
    // Port 0 is kept out: to a listening socket it means any free port, which nobody could know in
    // advance.
    portBox_->setRange(1, 65535);
    maxBrowsersBox_ = new QSpinBox(this);
    maxBrowsersBox_->setObjectName(QStringLiteral("publishMaxBrowsersBox"));
    maxBrowsersBox_->setRange(1, 20000);
    streamDelayBox_ = new QSpinBox(this);
    streamDelayBox_->setObjectName(QStringLiteral("publishStreamDelayBox"));
    streamDelayBox_->setRange(0, 600);
    streamDelayBox_->setSuffix(tr(" s"));
    pageAddressLabel_ = new QLabel(this);
    pageAddressLabel_->setObjectName(QStringLiteral("publishPageAddress"));
    pageAddressLabel_->setTextFormat(Qt::PlainText);
    pageAddressLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pageAddressLabel_->setWordWrap(true);
    QFont large = pageAddressLabel_->font();
    large.setPointSize(large.pointSize() + 4);
    large.setBold(true);
    pageAddressLabel_->setFont(large);
    qrCodeLabel_ = new QLabel(this);
    qrCodeLabel_->setObjectName(QStringLiteral("publishQrCode"));
    qrCodeLabel_->setAlignment(Qt::AlignCenter);
    startStopButton_ = new QPushButton(this);
    startStopButton_->setObjectName(QStringLiteral("publishStartStopButton"));
    startStopButton_->setDefault(true);
    closeButton_ = new QPushButton(tr("Close"), this);
    closeButton_->setObjectName(QStringLiteral("publishCloseButton"));

    auto* form = new QFormLayout;
    auto* addressLabel = new QLabel(tr("&Listen on:"), this);
    addressLabel->setBuddy(addressBox_);
    form->addRow(addressLabel, addressBox_);
    auto* portLabel = new QLabel(tr("&Port:"), this);
    portLabel->setBuddy(portBox_);
    form->addRow(portLabel, portBox_);
    auto* maxLabel = new QLabel(tr("&Most browsers at once:"), this);
    maxLabel->setBuddy(maxBrowsersBox_);
    form->addRow(maxLabel, maxBrowsersBox_);
    auto* delayLabel = new QLabel(tr("Stream &delay of the overlays:"), this);
    delayLabel->setBuddy(streamDelayBox_);
    form->addRow(delayLabel, streamDelayBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startStopButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pageAddressLabel_);
    layout->addWidget(qrCodeLabel_);
    layout->addLayout(buttons);

    const Settings::Publishing remembered = settings_.publishing();
    fillAddresses(remembered.address);
    portBox_->setValue(remembered.port);
    maxBrowsersBox_->setValue(remembered.maxBrowsers);
    streamDelayBox_->setValue(settings_.streamDelaySeconds());
    showState();

    connect(startStopButton_, &QPushButton::clicked, this, &PublishDialog::onStartStop);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    // The delay goes to the settings at each change, without a press of the button, and showState
    // leaves its box enabled, so it can be altered while publishing runs.
    connect(streamDelayBox_, &QSpinBox::valueChanged, &settings_, &Settings::setStreamDelaySeconds);
    connect(&publishing_, &BrowserPublishing::runningChanged, this, &PublishDialog::showState);
}

void PublishDialog::fillAddresses(const QString& remembered)
{
    // This computer's own addresses on the networks that are up, the venue
    // network's first; this computer alone; and, only if picked, all of them.
    QStringList addresses;
    for (const QNetworkInterface& network : QNetworkInterface::allInterfaces()) {
        const auto flags = network.flags();
        // An interface can be up with no working link behind it, so it must be running as well.
        // Loopback is left out because it gets its own item below.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : network.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // A link-local address reaches only the same network segment, and in IPv6 needs a zone
            // that differs between devices, so it is no use for typing into a phone.
            if (ip.isLinkLocal() || (ip.protocol() != QAbstractSocket::IPv4Protocol && ip.protocol() != QAbstractSocket::IPv6Protocol))
                continue;
            addresses << ip.toString();
        }
    }
    for (const QString& address : addresses)
        addressBox_->addItem(address, address);
    // From here the shown text differs from the stored data, which is why onStartStop reads
    // currentData and not the text.
    addressBox_->addItem(tr("127.0.0.1 (this computer only)"), QStringLiteral("127.0.0.1"));
    addressBox_->addItem(tr("All interfaces (0.0.0.0)"), AllInterfaces);
    // A remembered address this computer no longer has gives -1, and the first item stays
    // selected.
    const int at = addressBox_->findData(remembered);
    if (at >= 0)
        addressBox_->setCurrentIndex(at);
}

void PublishDialog::startAsRemembered()
{
    // Read from the settings and not from the boxes, so an address now missing from the list is
    // still tried as stored, not silently replaced by another.
    const Settings::Publishing remembered = settings_.publishing();
    if (!remembered.enabled || remembered.address.isEmpty())
        return;
    if (!publishing_.start(remembered.address, remembered.port, remembered.maxBrowsers, lastError_))
        showState();
}

void PublishDialog::onStartStop()
{
    Settings::Publishing chosen;
    chosen.address = addressBox_->currentData().toString();
    chosen.port = portBox_->value();
    chosen.maxBrowsers = maxBrowsersBox_->value();
    // Cleared first, so a stop ends at "Not published." and not at the reason for an earlier
    // failure.
    lastError_.clear();
    if (publishing_.isRunning()) {
        publishing_.stop();
    } else {
        // startAsRemembered goes by enabled, so it takes the result of the attempt, not the wish:
        // only a start that worked is repeated at the next launch.
        chosen.enabled = publishing_.start(chosen.address, chosen.port, chosen.maxBrowsers, lastError_);
    }
    settings_.setPublishing(chosen);
    showState();
}

void PublishDialog::showState()
{
    const bool running = publishing_.isRunning();
    startStopButton_->setText(running ? tr("&Stop Publishing") : tr("&Start Publishing"));
    // These three are handed over only at the start, so they are locked while publishing runs.
    addressBox_->setEnabled(!running);
    portBox_->setEnabled(!running);
    maxBrowsersBox_->setEnabled(!running);
    qrCodeLabel_->setVisible(running);
    if (running) {
        const QString address = publishing_.pageAddress();
        pageAddressLabel_->setText(tr("Type in a browser: %1").arg(address));
        qrCodeLabel_->setPixmap(QrCode(address, 6));
        qrCodeLabel_->setAccessibleName(tr("QR code of %1").arg(address));
    } else {
        qrCodeLabel_->clear();
        pageAddressLabel_->setText(lastError_.isEmpty() ? tr("Not published.") : tr("Not published: %1").arg(lastError_));
    }
}
