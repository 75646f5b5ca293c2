/*
 * Puts the last finisher into words and hangs them behind the base name of each target widget as
 * its accessible name. The constructor fills the text before it connects, and after that
 * announcerChanged drives refresh, which compares the fresh text with the kept one and passes a
 * difference on to the targets. A target added later gets the current text at once, so the order
 * of adding targets and finishers does not matter.
 */
#include "ui/announcer/FinishAnnouncement.h"

#include <QCoreApplication>

#include "display/Announcer.h"
#include "session/RaceViews.h"

namespace {
QString toQString(const Text& text)
{
    return QString::fromStdU16String(text);
}

QString resultText(const AnnouncerResult& result)
{
    QString text = toQString(result.Shown);
    // A rank of 0 or below stands for no rank here and is left out, as is an absent difference.
    if (result.Rank > 0)
        text += QCoreApplication::translate("FinishAnnouncement", ", rank %1").arg(result.Rank);
    if (result.Difference)
        text += QStringLiteral(", ") + toQString(FormatDifference(*result.Difference));
    return text;
}

QString finisherText(const AnnouncerFinisher& finisher)
{
    QString text = QCoreApplication::translate("FinishAnnouncement", "Last finisher: bib %1 %2, run %3: %4")
                       .arg(toQString(finisher.Bib), toQString(finisher.Name))
                       .arg(finisher.Run)
                       .arg(resultText(finisher.RunResult));
    if (finisher.Combined)
        text += QCoreApplication::translate("FinishAnnouncement", "; combined: %1").arg(resultText(*finisher.Combined));
    return text;
}
} // namespace

FinishAnnouncement::FinishAnnouncement(RaceViews& views, QObject* parent) : QObject(parent), views_(views)
{
    setObjectName(QStringLiteral("finishAnnouncement"));
    refresh();
    connect(&views_, &RaceViews::announcerChanged, this, &FinishAnnouncement::refresh);
}

void FinishAnnouncement::addTarget(QWidget& widget, const QString& baseName)
{
    targets_.append(Target{&widget, baseName});
    apply(targets_.last());
}

void FinishAnnouncement::refresh()
{
    const AnnouncerScreen& screen = views_.announcerScreen();
    // Without a finisher the text is empty, and apply then gives the widgets their bare base name
    // back.
    const QString text = screen.LastFinisher ? finisherText(*screen.LastFinisher) : QString();
    // A name change is spoken: only news may change it.
    if (text == text_)
        return;
    text_ = text;
    for (const Target& target : targets_)
        apply(target);
}

void FinishAnnouncement::apply(const Target& target) const
{
    // The QPointer turns null when its widget is destroyed, so an entry whose widget has gone is
    // passed over and needs no removal.
    if (target.widget)
        target.widget->setAccessibleName(text_.isEmpty() ? target.baseName : target.baseName + QStringLiteral(". ") + text_);
}
