/*
 * Builds a page of eight plain labels at fixed places, with no text and hidden, and hands them out
 * through labels() for other code to fill.
 */
#include "ui/information/RaceInformationPage.h"

#include <QLabel>

#include "platform/PixelFont.h"
#include "ui/common/PageParts.h"

namespace {
constexpr int LabelLeft = 32;
constexpr int LabelTops[8] = {24, 52, 81, 109, 138, 166, 195, 224};
} // namespace

RaceInformationPage::RaceInformationPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("raceInformationPage"));
    setAccessibleName(tr("Race Information"));
    for (int i = 0; i < 8; ++i) {
        // Object names count from 1 while the array counts from 0: labels_[0] is raceInfoLabel1.
        QLabel* label = NewPlainLabel(this, QStringLiteral("raceInfoLabel%1").arg(i + 1));
        label->setFont(PixelFont(QStringLiteral("Arial"), 13));
        // Sized to its text whenever the text changes.
        label->move(LabelLeft, LabelTops[i]);
        label->hide();
        labels_[static_cast<size_t>(i)] = label;
    }
}
