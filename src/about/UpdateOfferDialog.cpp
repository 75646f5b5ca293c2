/*
 * Lays out the offer window once, at fixed pixel positions, and lets the update check fill it
 * before each showing. The note and the list of changes keep their contents between showings, so
 * the caller clears the list before adding to it. The version line is instead read from the about
 * box whenever the window appears. The buttons only set the dialog result; the caller acts on it.
 */
#include "about/UpdateOfferDialog.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "about/AboutWidgets.h"
#include "about/AboutDialog.h"

namespace {
QFrame* RaisedPanel(QWidget* parent, const QString& name, int top, int height)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(0, top, 548, height);
    return panel;
}

QLabel* NoteLine(QWidget* parent, const QString& name, int top, int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Text is shown literally, so anything that looks like markup stays visible as typed.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(16, top, 516, height);
    return label;
}
} // namespace

UpdateOfferDialog::UpdateOfferDialog(AboutDialog& aboutBox, QWidget* parent)
    : QDialog(parent), aboutBox_(aboutBox)
{
    setObjectName(QStringLiteral("updateOfferDialog"));
    setWindowTitle(tr("Glidepane - Updated Software Available"));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    // The children have fixed coordinates and no layout, so the window must not be resized. A new
    // height also means changing the 428 in the sums below.
    setFixedSize(548, 428);

    topPanel_ = RaisedPanel(this, QStringLiteral("topPanel"), 0, 121);
    banner_ = new Banner(topPanel_);
    banner_->setObjectName(QStringLiteral("banner"));
    banner_->setGeometry(93, 8, 369, 49);
    currentVersionLabel_ = NoteLine(topPanel_, QStringLiteral("currentVersionLabel"), 72, 20);
    noteLabel_ = NoteLine(topPanel_, QStringLiteral("noteLabel"), 96, 24);
    noteLabel_->setWordWrap(true);
    // Stands until setVersionChanged is called. tr looks up the translation by the English text
    // itself, so the constant must stay the same string that is marked for translation.
    noteLabel_->setText(tr(qUtf8Printable(SameVersionNote)));

    changesView_ = new QPlainTextEdit(this);
    changesView_->setObjectName(QStringLiteral("changesView"));
    // Fills the gap between the panels: 428 less 121 above and 61 below leaves 246.
    changesView_->setGeometry(0, 121, 548, 428 - 121 - 61);
    changesView_->setReadOnly(true);
    changesView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    changesView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab skips the list and moves between the buttons, while a click still allows selecting text.
    changesView_->setFocusPolicy(Qt::ClickFocus);
    changesView_->setAccessibleName(tr("Changes"));

    bottomPanel_ = RaisedPanel(this, QStringLiteral("bottomPanel"), 428 - 61, 61);
    questionLabel_ = new QLabel(tr("Download and Install?"), bottomPanel_);
    questionLabel_->setObjectName(QStringLiteral("questionLabel"));
    questionLabel_->move(225, 8);
    questionLabel_->adjustSize();
    yesButton_ = new QPushButton(tr("&Yes"), bottomPanel_);
    yesButton_->setObjectName(QStringLiteral("yesButton"));
    yesButton_->setGeometry(180, 28, 75, 25);
    noButton_ = new QPushButton(tr("&No"), bottomPanel_);
    noButton_->setObjectName(QStringLiteral("noButton"));
    noButton_->setGeometry(300, 28, 75, 25);

    // Accepted is the result the update check takes as a Yes; Escape gives Rejected, the same as
    // No.
    connect(yesButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(noButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateOfferDialog::setVersionChanged(bool changed)
{
    noteLabel_->setText(tr(qUtf8Printable(changed ? VersionChangedNote : SameVersionNote)));
}

void UpdateOfferDialog::clearChanges()
{
    changesView_->clear();
}

void UpdateOfferDialog::appendChange(const QString& change)
{
    changesView_->appendPlainText(change);
}

void UpdateOfferDialog::showCurrentVersion()
{
    currentVersionLabel_->setText(tr("Current Version: ") + aboutBox_.versionText() +
                                  tr(" rev ") + aboutBox_.revisionText());
}

void UpdateOfferDialog::showEvent(QShowEvent* event)
{
    // Done at each showing, before the base class handles the event, because one window serves
    // many openings.
    showCurrentVersion();
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}
