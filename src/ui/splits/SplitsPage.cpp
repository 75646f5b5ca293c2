/*
 * Builds the splits tab and keeps its table, racer boxes and pictures in step with the analysis
 * from RaceViews. A change marks the page stale, and refresh runs at once if the page is visible
 * or else at the next show event. refresh loads the model first, because the boxes and pictures
 * read their racers, names and column headings from it. A new choice in a box redraws the pictures
 * alone, without reloading the model.
 */
#include "ui/splits/SplitsPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <unordered_set>

#include "display/SplitCharts.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "race/TimeTexts.h"
#include "session/RaceViews.h"
#include "ui/common/PageParts.h"
#include "ui/splits/GapChart.h"
#include "ui/splits/SectorHeatMap.h"
#include "ui/splits/SplitsTableModel.h"

namespace {

QString RacerText(const SplitsTableModel& model, int row)
{
    return QStringLiteral("%1  %2").arg(model.bib(row), model.name(row));
}

// The row of the model whose racer has compID, -1 when none.
int RowOfCompID(const SplitsTableModel& model, int32_t compID)
{
    // This gives a row of the source model, not of the sorted view, so it suits model calls and
    // analysis.Rows but not the table's own indexes.
    const std::vector<SplitRow>& rows = model.analysis().Rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].CompID == compID)
            return static_cast<int>(i);
    return -1;
}

} // namespace

SplitsPage::SplitsPage(RaceViews& views, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent), views_(views), boxes_(boxes)
{
    setObjectName(QStringLiteral("splitsPage"));
    model_ = new SplitsTableModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    // The cells hold formatted text, with gaps and words such as DNF, which would sort by
    // characters; SortRole gives the proxy numbers for bibs and times.
    sorted_->setSortRole(SplitsTableModel::SortRole);
    table_ = new QTableView(this);
    SetUpTextGrid(*table_, QStringLiteral("splitsTable"));
    table_->setAccessibleName(tr("Splits"));
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(SplitsTableModel::FirstTimeColumn, Qt::AscendingOrder);
    table_->horizontalHeader()->setVisible(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    theoreticalBest_ = NewPlainLabel(this, QStringLiteral("splitsTheoreticalBest"));

    auto* chartBox = new QGroupBox(tr("Gap along the course"), this);
    racerBox_ = new QComboBox(chartBox);
    racerBox_->setObjectName(QStringLiteral("gapRacerBox"));
    racerBox_->setAccessibleName(tr("Racer"));
    referenceBox_ = new QComboBox(chartBox);
    referenceBox_->setObjectName(QStringLiteral("gapReferenceBox"));
    referenceBox_->setAccessibleName(tr("Compared with"));
    // Long names must not widen the main window.
    for (QComboBox* box : {racerBox_, referenceBox_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(6);
    }
    auto* toLabel = new QLabel(tr("&to"), chartBox);
    // The buddy lets the label's mnemonic, Alt+T, move the focus to the reference box, which has
    // no mnemonic of its own.
    toLabel->setBuddy(referenceBox_);
    gapChart_ = new GapChart(chartBox);
    saveChart_ = new QPushButton(tr("Save as PNG..."), chartBox);
    saveChart_->setObjectName(QStringLiteral("saveGapChartButton"));
    saveChart_->setAccessibleName(tr("Save the gap chart as PNG"));
    auto* choose = new QHBoxLayout;
    choose->addWidget(racerBox_, 1);
    choose->addWidget(toLabel);
    choose->addWidget(referenceBox_, 1);
    choose->addWidget(saveChart_);
    auto* chartLayout = new QVBoxLayout(chartBox);
    chartLayout->addLayout(choose);
    chartLayout->addWidget(gapChart_, 1);

    auto* heatBox = new QGroupBox(tr("Sector ranks of the top ten"), this);
    heatMap_ = new SectorHeatMap(heatBox);
    saveHeatMap_ = new QPushButton(tr("Save as PNG..."), heatBox);
    saveHeatMap_->setObjectName(QStringLiteral("saveHeatMapButton"));
    saveHeatMap_->setAccessibleName(tr("Save the heat map as PNG"));
    auto* heatLayout = new QVBoxLayout(heatBox);
    heatLayout->addWidget(saveHeatMap_, 0, Qt::AlignRight);
    heatLayout->addWidget(heatMap_, 1);

    auto* pictures = new QWidget(this);
    auto* picturesLayout = new QHBoxLayout(pictures);
    picturesLayout->setContentsMargins(0, 0, 0, 0);
    picturesLayout->addWidget(chartBox, 1);
    picturesLayout->addWidget(heatBox, 1);
    auto* upper = new QWidget(this);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(table_, 1);
    upperLayout->addWidget(theoreticalBest_);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(upper);
    splitter->addWidget(pictures);
    // Extra height is shared three to two between the table and the pictures; the user can still
    // drag the divider.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Connected after the widgets exist, since these slots use the model, both boxes and both
    // pictures. The page starts out stale, so the first show fills it even if no change has been
    // signalled.
    connect(&views_, &RaceViews::splitsChanged, this, &SplitsPage::onSplitsChanged);
    connect(racerBox_, &QComboBox::currentIndexChanged, this, &SplitsPage::refreshPictures);
    connect(referenceBox_, &QComboBox::currentIndexChanged, this, &SplitsPage::refreshPictures);
    connect(saveChart_, &QPushButton::clicked, this, [this] { savePicture(*gapChart_, QStringLiteral("gap-chart.png")); });
    connect(saveHeatMap_, &QPushButton::clicked, this, [this] { savePicture(*heatMap_, QStringLiteral("sector-ranks.png")); });
}

// Takes the names from the table's headings, so chart and table agree: with three points they are
// Split 1, Split 2 and Finish.
QStringList SplitsPage::pointNames() const
{
    QStringList names;
    const int points = model_->analysis().Points();
    for (int p = 0; p < points; ++p)
        names << model_->headerData(SplitsTableModel::FirstTimeColumn + p, Qt::Horizontal).toString();
    return names;
}

// The sector columns follow the point columns, one sector to a point. With three points they start
// at FirstTimeColumn + 3.
QStringList SplitsPage::sectorNames() const
{
    QStringList names;
    const int points = model_->analysis().Points();
    for (int p = 0; p < points; ++p)
        names << model_->headerData(SplitsTableModel::FirstTimeColumn + points + p, Qt::Horizontal).toString();
    return names;
}

void SplitsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the tab again without a change in between costs no refresh.
    if (stale_)
        refresh();
}

void SplitsPage::onSplitsChanged()
{
    // A tab out of sight waits: during a catch-up the changes come every turn.
    stale_ = true;
    if (isVisible())
        refresh();
}

void SplitsPage::refresh()
{
    // Cleared before the work, so that a change signalled from here on marks the page stale again.
    stale_ = false;
    model_->setAnalysis(views_.splits(), views_.state());
    // A best of 0 or less counts as none and empties the label.
    const int32_t best = model_->analysis().TheoreticalBest;
    theoreticalBest_->setText(best > 0 ? tr("Theoretical best (the best sectors added up): %1")
                                             .arg(QString::fromStdU16String(FormatAnnouncerTime(best)))
                                       : QString());
    // The boxes come first, as refreshPictures reads the chosen racers from them. It is called
    // here in any case, because times can change while the choices do not, and because
    // fillRacerBoxes keeps the boxes' signals blocked.
    fillRacerBoxes();
    refreshPictures();
}

void SplitsPage::fillRacerBoxes()
{
    // Finishers by rank, then those without a finish (on course or out) in
    // storage order.
    QList<QPair<QString, int32_t>> choices;
    std::unordered_set<int32_t> finishers;
    const SplitAnalysis& analysis = model_->analysis();
    // Asking for as many finishers as there are rows keeps the list from being cut to a top few.
    for (const SplitRow* row : TopFinishers(analysis, static_cast<int>(analysis.Rows.size()))) {
        choices.append({RacerText(*model_, RowOfCompID(*model_, row->CompID)), row->CompID});
        finishers.insert(row->CompID);
    }
    // Entries before this index are finishers. The loops below use it to offer only those as a
    // reference, while the racer box gets the whole list.
    const qsizetype finished = choices.size();
    for (int i = 0; i < model_->rowCount(); ++i) {
        const int32_t compID = analysis.Rows[static_cast<size_t>(i)].CompID;
        if (!finishers.contains(compID))
            choices.append({RacerText(*model_, i), compID});
    }
    // Most replies change no one's place: the boxes stay as they are.
    if (choices == choices_)
        return;
    choices_ = choices;

    // The choices stay with their racers as the field changes.
    const int32_t racer = racerBox_->currentData().toInt();
    const int32_t reference = referenceBox_->currentData().toInt();
    // Without the blockers, clearing and filling would emit currentIndexChanged and redraw the
    // pictures from half-filled boxes. They last until the function returns.
    const QSignalBlocker blockRacer(racerBox_);
    const QSignalBlocker blockReference(referenceBox_);
    racerBox_->clear();
    referenceBox_->clear();
    // The data 0 means whoever leads at the time, so refreshPictures looks the leader up anew
    // instead of holding on to one racer.
    referenceBox_->addItem(tr("the leader"), 0);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        racerBox_->addItem(choices[i].first, choices[i].second);
        if (i < finished)
            referenceBox_->addItem(choices[i].first, choices[i].second);
    }
    // Nothing chosen yet: the runner-up, since the leader's gap to itself says nothing.
    const int chosen = racerBox_->findData(racer);
    // With no earlier choice found, an empty box gets index -1, a single racer index 0, and a
    // longer list index 1, the second entry.
    racerBox_->setCurrentIndex(chosen >= 0 ? chosen : std::min(1, racerBox_->count() - 1));
    // A reference no longer offered gives -1 from findData, which becomes 0, the leader.
    referenceBox_->setCurrentIndex(std::max(0, referenceBox_->findData(reference)));
}

void SplitsPage::refreshPictures()
{
    const SplitAnalysis& analysis = model_->analysis();
    const int racerRow = RowOfCompID(*model_, racerBox_->currentData().toInt());
    const int32_t referenceID = referenceBox_->currentData().toInt();
    // Either lookup can give null, for instance before there is a leader; the chart then shows its
    // message without bars.
    const SplitRow* reference = referenceID == 0 ? RunLeader(analysis) : analysis.RowOf(referenceID);
    if (racerRow >= 0 && reference) {
        const SplitRow& racer = analysis.Rows[static_cast<size_t>(racerRow)];
        // The reference comes as a pointer to a row, but RacerText needs the row's number, hence
        // the second search.
        const int referenceRow = RowOfCompID(*model_, reference->CompID);
        gapChart_->setGaps(GapAlongCourse(analysis, racer, *reference), pointNames(),
                           tr("%1 to %2").arg(RacerText(*model_, racerRow), RacerText(*model_, referenceRow)));
    } else {
        gapChart_->setGaps({}, {}, tr("No finisher to compare with yet"));
    }

    // The heat map does not depend on the boxes, yet it is rebuilt here too, so one call brings
    // both pictures up to date.
    std::vector<SectorHeatMap::Row> rows;
    for (const SplitRow* row : TopFinishers(analysis)) {
        SectorHeatMap::Row heat;
        heat.racer = RacerText(*model_, RowOfCompID(*model_, row->CompID));
        // One rank per point, 0 included, so that the ranks line up with sectorNames.
        for (int p = 0; p < analysis.Points(); ++p)
            heat.ranks.push_back(row->Sectors[static_cast<size_t>(p)].Rank);
        rows.push_back(std::move(heat));
    }
    heatMap_->setRows(rows, sectorNames(), tr("Rank in each sector"));
}

void SplitsPage::savePicture(QWidget& picture, const QString& suggested)
{
    // A local fallback, used when setFileDialogs was not called; it has to outlive the call
    // through the reference below.
    QtFileDialogs qtDialogs;
    FileDialogs& dialogs = dialogs_ ? *dialogs_ : static_cast<FileDialogs&>(qtDialogs);
    const QString path = dialogs.saveFileName(this, tr("Save as PNG"), suggested, tr("PNG images (*.png)"));
    // An empty path means no file was chosen, so nothing is written and no message appears.
    if (path.isEmpty())
        return;
    // grab() renders the widget as it is now, so the image has its current size on screen. save()
    // reports failure by returning false, which leads to the message.
    if (!picture.grab().save(path, "PNG"))
        boxes_.show(this, MessageBoxes::Kind::Error, tr("Glidepane"), tr("The picture could not be saved to %1.").arg(path));
}
