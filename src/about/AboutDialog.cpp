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
QLabel* FixedLabel(QWidget* parent, int left, int top, const QFont& font)
{
    auto* label = new QLabel(parent);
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

QString SiteName(const QString& address)
{
    const QString host = SiteUrl(address).host();
    return host.isEmpty() ? address : host;
}

AboutDialog::AboutDialog(Browser& browser, const Settings& settings, QWidget* parent)
    : QDialog(parent), browser_(browser), settings_(settings)
{
    setWindowTitle(QStringLiteral("About: Skarvin Glidepane"));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(416, 259);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(14, 0, 387, 225);

    ProgramIcon = new Banner(Panel1);
    ProgramIcon->setGeometry(8, 8, 369, 49);

    const QFont bold11 = PixelFont(QStringLiteral("Arial"), 11, true);
    ProductName = FixedLabel(Panel1, 8, 64, PixelFont(QStringLiteral("Arial"), 15, true));
    ProductName->setText(QStringLiteral("Skarvin Glidepane"));
    ProductName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ProductName->resize(369, ProductName->sizeHint().height());
    Version = FixedLabel(Panel1, 8, 115, PixelFont(QStringLiteral("Arial"), 13, true));
    RevisionLabel = FixedLabel(Panel1, 112, 116, bold11);
    Label3 = FixedLabel(Panel1, 8, 140, bold11);
    Label3->setText(QStringLiteral("Created"));
    Label3->adjustSize();
    DateCreated = FixedLabel(Panel1, 64, 140, bold11);

    QFont linkFont = bold11;
    linkFont.setUnderline(true);
    Label1 = new LinkLabel(Panel1);
    Label1->setFont(linkFont);
    Label1->move(249, 184);
    Label2 = new LinkLabel(Panel1);
    Label2->setFont(linkFont);
    Label2->move(249, 200);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(169, 228, 75, 25);
    OKButton->setDefault(true);

    FormCreate();

    connect(Label1, &LinkLabel::clicked, this, &AboutDialog::Label1Click);
    connect(Label2, &LinkLabel::clicked, this, &AboutDialog::Label2Click);
    connect(OKButton, &QPushButton::clicked, this, &AboutDialog::OKButtonClick);
}

void AboutDialog::FormCreate()
{
    Version->setText(QStringLiteral("Version ") + QString::fromUtf16(ProgramVersion));
    Version->adjustSize();
    RevisionLabel->setText(QStringLiteral("Revision ") + QString::fromUtf16(ProgramRevision));
    RevisionLabel->adjustSize();
    DateCreated->setText(QString::fromUtf16(ProgramCreationDate));
    DateCreated->adjustSize();

    const QString site = SiteName(settings_.MakerSiteAddress());
    Label1->setText(site);
    Label1->setAccessibleDescription(QStringLiteral("Opens ") + site + QStringLiteral(" in the web browser"));
    Label1->adjustSize();
    const QString live = SiteName(settings_.LiveResultsAddress());
    Label2->setText(live);
    Label2->setAccessibleDescription(QStringLiteral("Opens ") + live + QStringLiteral(" in the web browser"));
    Label2->adjustSize();
}

void AboutDialog::Label1Click()
{
    browser_.Open(SiteUrl(settings_.MakerSiteAddress()));
}

void AboutDialog::Label2Click()
{
    browser_.Open(SiteUrl(settings_.LiveResultsAddress()));
}

void AboutDialog::OKButtonClick()
{
    close();
}

void AboutDialog::ShowAsSplash()
{
    OKButton->hide();
    show();
}

void AboutDialog::EndSplash()
{
    close();
    OKButton->show();
}

void AboutDialog::showEvent(QShowEvent* event)
{
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}
