/*
 * Shows who starts now and who follows, as a wrapped label above a list that is updated in place.
 * showScreen turns the announcer's screen into lines, changes the rows that differ and then has
 * keepLinesWhole set the list's minimum width from its contents. setBodyFont ends with the same
 * step, because the width depends on the type as much as on the names.
 */
#include "ui/announcer/NextStartersBox.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString StarterText(const AnnouncerStarter& starter, const AnnouncerWords& words)
{
    QString text = QString::fromStdU16String(starter.Bib + u"  " + starter.Name);
    const Text context = ContextText(starter.Context, words);
    if (!context.empty())
        text += QStringLiteral("  ") + QString::fromStdU16String(context);
    return text;
}

} // namespace

NextStartersBox::NextStartersBox(QWidget* parent) : QGroupBox(tr("Next to start"), parent)
{
    setObjectName(QStringLiteral("startBox"));
    inGate_ = new QLabel(this);
    inGate_->setObjectName(QStringLiteral("inGate"));
    inGate_->setTextFormat(Qt::PlainText);
    inGate_->setWordWrap(true);
    next_ = new QListWidget(this);
    next_->setObjectName(QStringLiteral("nextStarters"));
    next_->setAccessibleName(tr("Next to start"));
    next_->setSelectionMode(QAbstractItemView::NoSelection);
    next_->setFocusPolicy(Qt::NoFocus);
    // With no sideways scrolling, the minimum width set in keepLinesWhole is what keeps long lines
    // readable.
    next_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inGate_);
    // The stretch of 1 gives spare height to the list, while the label takes what its wrapped text
    // needs.
    layout->addWidget(next_, 1);
}

void NextStartersBox::showScreen(const AnnouncerScreen& screen, const AnnouncerWords& words)
{
    const QString gate = screen.InGate ? tr("In the gate: %1").arg(StarterText(*screen.InGate, words)) : QString();
    if (inGate_->text() != gate)
        inGate_->setText(gate);
    QStringList lines;
    // Those after the gate by name and team only: the speaker reads them ahead.
    for (const AnnouncerStarter& starter : screen.NextToStart) {
        QString line = QString::fromStdU16String(starter.Bib + u"  " + starter.Name);
        if (!starter.Context.Team.empty())
            line += QStringLiteral("  (%1)").arg(QString::fromStdU16String(starter.Context.Team));
        lines << line;
    }
    // Rows are reused, so surplus ones go from the end: with 5 rows and 3 lines, rows 4 and 3 are
    // removed. takeItem hands the item over to the caller, hence the delete.
    while (next_->count() > lines.size())
        delete next_->takeItem(next_->count() - 1);
    for (int i = 0; i < lines.size(); ++i) {
        // Since i rises by one each time, a single added row is enough for item(i) to exist below.
        if (i >= next_->count())
            next_->addItem(QString());
        if (next_->item(i)->text() != lines[i])
            next_->item(i)->setText(lines[i]);
    }
    keepLinesWhole();
}

void NextStartersBox::keepLinesWhole()
{
    // Room for the upright scroll bar too, so that one coming up when the
    // list is short of height never covers the ends of the lines.
    const int widest = next_->count() > 0 ? next_->sizeHintForColumn(0) : 0;
    const int width = widest + 2 * next_->frameWidth() + next_->verticalScrollBar()->sizeHint().width();
    if (next_->minimumWidth() != width)
        next_->setMinimumWidth(width);
}

void NextStartersBox::setBodyFont(const QFont& font)
{
    setFont(font);
    next_->setFont(font);
    QFont bold = font;
    bold.setBold(true);
    inGate_->setFont(bold);
    keepLinesWhole();
}
