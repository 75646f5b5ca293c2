#pragma once
// The Splits tab: the split table of the run in progress, sortable by any
// column, the theoretical best, and two pictures with a Save as PNG each:
// a chosen racer's gap to the leader (or to another racer) along the
// course, and the sector ranks of the top ten.

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class FileDialogs;
class GapChart;
class MessageBoxes;
class RaceViews;
class SectorHeatMap;
class SplitsTableModel;

class SplitsPage : public QWidget {
    Q_OBJECT
public:
    SplitsPage(RaceViews& views, MessageBoxes& boxes, QWidget* parent = nullptr);
    // Where Save as PNG asks for the file (tests name it); the Qt dialogs by default.
    void setFileDialogs(FileDialogs& dialogs) { dialogs_ = &dialogs; }

    SplitsTableModel& model() const { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onSplitsChanged();
    void refresh();
    void refreshPictures();
    void fillRacerBoxes();
    void savePicture(QWidget& picture, const QString& suggested);
    QStringList pointNames() const;
    QStringList sectorNames() const;

    RaceViews& views_;
    MessageBoxes& boxes_;
    FileDialogs* dialogs_ = nullptr;
    SplitsTableModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* theoreticalBest_ = nullptr;
    QComboBox* racerBox_ = nullptr;
    QComboBox* referenceBox_ = nullptr;
    GapChart* gapChart_ = nullptr;
    SectorHeatMap* heatMap_ = nullptr;
    QPushButton* saveChart_ = nullptr;
    QPushButton* saveHeatMap_ = nullptr;
    // What the racer boxes offer: text and CompID.
    QList<QPair<QString, int32_t>> choices_;
    // A change came while the tab was out of sight.
    bool stale_ = true;
};
