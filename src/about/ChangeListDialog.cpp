#include "about/ChangeListDialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "about/AboutWidgets.h"

namespace {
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
    setWindowTitle(QStringLiteral("Software Changes - Skarvin Glidepane"));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    setFixedSize(496, 444);

    Label1 = new QLabel(QStringLiteral("This is a list of changes made to the software"), this);
    Label1->setFont(PixelFont(QStringLiteral("Arial"), 13));
    Label1->move(24, 8);
    Label1->adjustSize();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(3, 70, 489, 337);
    Memo1->setFont(PixelFont(QStringLiteral("Arial"), 12));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setAccessibleName(Label1->text());
    Memo1->setPlainText(ChangeList());
    Label1->setBuddy(Memo1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(214, 416, 75, 25);
    OKButton->setDefault(true);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ChangeListDialog::openModal(QWidget* parent)
{
    ChangeListDialog form(parent);
    form.exec();
}

void ChangeListDialog::showEvent(QShowEvent* event)
{
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}
