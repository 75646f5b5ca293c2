#pragma once
// The Race Information tab: eight lines about the race (name, place, date,
// course, weather ...), each hidden until the race information first fills it.

#include <QWidget>
#include <array>

class QLabel;

class RaceInformationPage : public QWidget {
    Q_OBJECT
public:
    explicit RaceInformationPage(QWidget* parent = nullptr);

    // Top to bottom; the competitor list view fills them.
    const std::array<QLabel*, 8>& labels() const { return labels_; }

private:
    std::array<QLabel*, 8> labels_{};
};
