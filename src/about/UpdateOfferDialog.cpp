#include "about/UpdateOfferDialog.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "about/AboutWidgets.h"
#include "about/AboutDialog.h"

namespace {
QFrame* RaisedPanel(QWidget* parent, int top, int height)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(0, top, 548, height);
    return panel;
}

QLabel* NoteLine(QWidget* parent, int top, int height)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(16, top, 516, height);
    return label;
}
} // namespace

UpdateOfferDialog::UpdateOfferDialog(AboutDialog& aboutBox, QWidget* parent)
    : QDialog(parent), aboutBox_(aboutBox)
{
    setWindowTitle(QStringLiteral("Glidepane - Updated Software Available"));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    setFixedSize(548, 428);

    TopPanel = RaisedPanel(this, 0, 121);
    Image1 = new Banner(TopPanel);
    Image1->setGeometry(93, 8, 369, 49);
    CurrentLabel = NoteLine(TopPanel, 72, 20);
    NoteLabel = NoteLine(TopPanel, 96, 24);
    NoteLabel->setWordWrap(true);
    NoteLabel->setText(SameVersionNote);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(0, 121, 548, 428 - 121 - 61);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setAccessibleName(QStringLiteral("Changes"));

    BottomPanel = RaisedPanel(this, 428 - 61, 61);
    Label1 = new QLabel(QStringLiteral("Download and Install?"), BottomPanel);
    Label1->move(225, 8);
    Label1->adjustSize();
    YesButton = new QPushButton(QStringLiteral("&Yes"), BottomPanel);
    YesButton->setGeometry(180, 28, 75, 25);
    NoButton = new QPushButton(QStringLiteral("&No"), BottomPanel);
    NoButton->setGeometry(300, 28, 75, 25);

    connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoButton, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateOfferDialog::FormShow()
{
    CurrentLabel->setText(QStringLiteral("Current Version: ") + aboutBox_.Version->text() + QStringLiteral(" rev ") +
                          aboutBox_.RevisionLabel->text());
}

void UpdateOfferDialog::showEvent(QShowEvent* event)
{
    FormShow();
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}
