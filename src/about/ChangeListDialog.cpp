/*
 * Shows the built-in list of software changes in a modal window with a read-only text view.
 * openModal is the whole life of a dialog: it builds one, waits until the user closes it and
 * destroys it. The text is compiled in, so showing it needs no file.
 */
#include "about/ChangeListDialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "about/AboutWidgets.h"

namespace {
// One entry is one line of the view; an empty QString makes a blank line, and the last one ends
// the text with a line break. Two leading blanks mark the continuation of the entry above.
QString ChangeList()
{
    const QStringList lines = {
        QStringLiteral("1/19/2010 Version 1.00 rev 2"),
        QString(),
        QStringLiteral("1/18/2010 Version 1.00 rev 1"),
        QString(),
        QStringLiteral("- First release of the Glidepane software. Features include:"),
        QString(),
        QStringLiteral("- Works with the Quenby software with 1 run and 2 run formats."),
        QStringLiteral("- Ability to view basic header information."),
        QStringLiteral("- Ability to view competitor list."),
        QStringLiteral("- Option to view detailed competitor information."),
        QStringLiteral("- Competitor list may be sorted as needed. Sorted order is maintained."),
        QStringLiteral("- 'Automatic' sort feature which will sort by Name, Bib Number, Start Number,"),
        QStringLiteral("  1st Run result, or Combined result depending on which data is set."),
        QStringLiteral("- Ability to see full data while timing including competitor in start gate,"),
        QStringLiteral("  competitors on course, recently finished and leaders."),
        QStringLiteral("- Timing screen can be resized and all aspects of the screen adjust for optimal"),
        QStringLiteral("  viewing or for clearer display via TV or projector."),
        QString(),
    };
    return lines.join(QLatin1Char('\n'));
}
} // namespace

ChangeListDialog::ChangeListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("changeListDialog"));
    setWindowTitle(tr("Software Changes - Skarvin Glidepane"));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    // The children sit at fixed coordinates without a layout, so the window must keep its size:
    // the view ends at 407 and the button runs from 416 to 441 of 444.
    setFixedSize(496, 444);

    headingLabel_ = new QLabel(tr("This is a list of changes made to the software"), this);
    headingLabel_->setObjectName(QStringLiteral("headingLabel"));
    headingLabel_->setFont(PixelFont(QStringLiteral("Arial"), 13));
    headingLabel_->move(24, 8);
    headingLabel_->adjustSize();

    changesView_ = new QPlainTextEdit(this);
    changesView_->setObjectName(QStringLiteral("changesView"));
    changesView_->setGeometry(3, 70, 489, 337);
    changesView_->setFont(PixelFont(QStringLiteral("Arial"), 12));
    // Blocks editing, while the text can still be selected and copied.
    changesView_->setReadOnly(true);
    changesView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines wrap at the width of the view by default, so nothing needs sideways scrolling.
    changesView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The heading must already have its text here, as the view takes its name for screen readers
    // from it.
    changesView_->setAccessibleName(headingLabel_->text());
    changesView_->setPlainText(ChangeList());
    headingLabel_->setBuddy(changesView_);

    okButton_ = new QPushButton(tr("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(214, 416, 75, 25);
    okButton_->setDefault(true);

    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

// exec() blocks in its own event loop, so the dialog can live on the stack. Its result is dropped
// because there is nothing to decide.
void ChangeListDialog::openModal(QWidget* parent)
{
    ChangeListDialog form(parent);
    form.exec();
}

// Placing the window before the base handler runs is repeated at each show.
void ChangeListDialog::showEvent(QShowEvent* event)
{
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}
