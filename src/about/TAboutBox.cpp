/*
 * Fills the box with the version and revision built into the program, and serves as a splash by
 * taking OK away until EndSplash puts it back.
 */
#include "about/TAboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "stream/Version.h"

TAboutBox::TAboutBox(Browser& browser, QWidget* parent) : QDialog(parent), browser_(browser)
{
    setWindowTitle(QStringLiteral("About: Skarvin Glidepane"));
    Version = new QLabel(QStringLiteral("Version ") + QString::fromUtf16(ProgramVersion), this);
    RevisionLabel = new QLabel(QStringLiteral("Revision ") + QString::fromUtf16(ProgramRevision), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::close);
}

void TAboutBox::ShowAsSplash()
{
    OKButton->hide();
    show();
}

void TAboutBox::EndSplash()
{
    // Closed first, so the button does not flash up on the visible splash.
    close();
    OKButton->show();
}
