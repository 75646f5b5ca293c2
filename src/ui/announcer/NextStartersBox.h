#pragma once
// The announcer's start list: the racer in the gate with what the speaker
// may say about them (year, club, team, points, and in the second run the
// first-run time and rank), and the next ones out with their team.

#include <QGroupBox>

#include "display/Announcer.h"

class QLabel;
class QListWidget;

class NextStartersBox : public QGroupBox {
    Q_OBJECT
public:
    explicit NextStartersBox(QWidget* parent = nullptr);

    void showScreen(const AnnouncerScreen& screen, const AnnouncerWords& words);
    // The gate line in bold, the list at the body size.
    void setBodyFont(const QFont& font);

private:
    // As wide as the longest line the list holds: a name is read whole,
    // never scrolled to sideways.
    void keepLinesWhole();

    QLabel* inGate_ = nullptr;
    QListWidget* next_ = nullptr;
};
