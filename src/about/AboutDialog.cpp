/*
 * Builds and runs the about box, which doubles as the splash screen. The constructor lays out
 * labels, links and the OK button at fixed pixel positions, then fillTexts puts in the version
 * texts and the host names taken from the settings. A click on a link goes back to the settings
 * for the full address and hands it to the browser. Browser and settings are held by reference, so
 * both must outlive the dialog. A splash is opened by showAsSplash and must be ended by endSplash,
 * which restores the OK button.
 */
#include "about/AboutDialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "about/AboutWidgets.h"
#include "platform/Settings.h"
#include "platform/Browser.h"
#include "base/Version.h"

namespace {
// The label is not sized here: callers set the text first and then call adjustSize or resize, or
// the text may be cut off. Plain text format shows any markup literally.
QLabel* FixedLabel(QWidget* parent, const QString& name, int left, int top, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->move(left, top);
    return label;
}
} // namespace

QUrl SiteUrl(const QString& address)
{
    return QUrl::fromUserInput(address);
}

// Path and port are dropped for display. Text that yields no host, an empty address included,
// comes back unchanged, so the caption shows whatever was set.
QString SiteName(const QString& address)
{
    const QString host = SiteUrl(address).host();
    return host.isEmpty() ? address : host;
}

// The child widgets belong to their Qt parents, so there is no destructor to free them.
AboutDialog::AboutDialog(Browser& browser, const Settings& settings, QWidget* parent)
    : QDialog(parent), browser_(browser), settings_(settings)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("About: Skarvin Glidepane"));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(416, 259);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("aboutPanel"));
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    panel_->setGeometry(14, 0, 387, 225);

    banner_ = new Banner(panel_);
    banner_->setObjectName(QStringLiteral("banner"));
    banner_->setGeometry(8, 8, 369, 49);

    const QFont bold11 = PixelFont(QStringLiteral("Arial"), 11, true);
    productNameLabel_ = FixedLabel(panel_, QStringLiteral("productNameLabel"), 8, 64,
                                   PixelFont(QStringLiteral("Arial"), 15, true));
    productNameLabel_->setText(tr("Skarvin Glidepane"));
    productNameLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // As wide as the banner and at the same left edge, so the centred name sits under the middle
    // of the banner.
    productNameLabel_->resize(369, productNameLabel_->sizeHint().height());
    versionLabel_ = FixedLabel(panel_, QStringLiteral("versionLabel"), 8, 115,
                               PixelFont(QStringLiteral("Arial"), 13, true));
    revisionLabel_ = FixedLabel(panel_, QStringLiteral("revisionLabel"), 112, 116, bold11);
    createdLabel_ = FixedLabel(panel_, QStringLiteral("createdLabel"), 8, 140, bold11);
    createdLabel_->setText(tr("Created"));
    createdLabel_->adjustSize();
    creationDateLabel_ = FixedLabel(panel_, QStringLiteral("creationDateLabel"), 64, 140, bold11);

    QFont linkFont = bold11;
    linkFont.setUnderline(true);
    makerSiteLink_ = new LinkLabel(panel_);
    makerSiteLink_->setObjectName(QStringLiteral("makerSiteLink"));
    makerSiteLink_->setFont(linkFont);
    makerSiteLink_->move(249, 184);
    liveResultsLink_ = new LinkLabel(panel_);
    liveResultsLink_->setObjectName(QStringLiteral("liveResultsLink"));
    liveResultsLink_->setFont(linkFont);
    liveResultsLink_->move(249, 200);

    // A child of the dialog, not of the panel: the panel ends at 225 and the button starts at 228.
    okButton_ = new QPushButton(tr("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(169, 228, 75, 25);
    okButton_->setDefault(true);

    // Has to follow the creation of all labels and links, since it writes to them through their
    // pointers.
    fillTexts();

    connect(makerSiteLink_, &LinkLabel::clicked, this, &AboutDialog::onMakerSiteClicked);
    connect(liveResultsLink_, &LinkLabel::clicked, this, &AboutDialog::onLiveResultsClicked);
    connect(okButton_, &QPushButton::clicked, this, [this] { close(); });
}

// Each adjustSize comes after its setText, because the size is worked out from the text in place
// at that moment.
void AboutDialog::fillTexts()
{
    versionLabel_->setText(tr("Version ") + QString::fromUtf16(ProgramVersion));
    versionLabel_->adjustSize();
    revisionLabel_->setText(tr("Revision ") + QString::fromUtf16(ProgramRevision));
    revisionLabel_->adjustSize();
    creationDateLabel_->setText(QString::fromUtf16(ProgramCreationDate));
    creationDateLabel_->adjustSize();

    const QString site = SiteName(settings_.makerSiteAddress());
    makerSiteLink_->setText(site);
    makerSiteLink_->setAccessibleDescription(tr("Opens ") + site + tr(" in the web browser"));
    makerSiteLink_->adjustSize();
    const QString live = SiteName(settings_.liveResultsAddress());
    liveResultsLink_->setText(live);
    liveResultsLink_->setAccessibleDescription(tr("Opens ") + live + tr(" in the web browser"));
    liveResultsLink_->adjustSize();
}

// Returns the caption as shown, translated prefix included, not the bare number.
QString AboutDialog::versionText() const
{
    return versionLabel_->text();
}

QString AboutDialog::revisionText() const
{
    return revisionLabel_->text();
}

// The address is read at click time and opened whole, though the link shows just its host.
void AboutDialog::onMakerSiteClicked()
{
    browser_.open(SiteUrl(settings_.makerSiteAddress()));
}

void AboutDialog::onLiveResultsClicked()
{
    browser_.open(SiteUrl(settings_.liveResultsAddress()));
}

// The button is hidden before the box appears, so it is not seen for a moment. show() returns at
// once, unlike exec().
void AboutDialog::showAsSplash()
{
    okButton_->hide();
    show();
}

// Closing comes first so the button does not flash up on the splash; shown on a hidden dialog, it
// appears with the next show.
void AboutDialog::endSplash()
{
    close();
    okButton_->show();
}

// Runs at each show, so the box is placed anew every time and not just at the first.
void AboutDialog::showEvent(QShowEvent* event)
{
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}
