/*
 * Puts what the announcer computes on screen in large type. The constructor builds the widgets
 * once and lays them out; from then on Refresh asks the announcer for a whole screen and writes it
 * into those same widgets, blanking whatever has no value now, so it can be repeated freely. Small
 * helpers turn results, gaps and leaders into text, colours and table cells. Font sizes follow the
 * window height and are worked out again on each resize. The announcer and the race state are held
 * by reference and must outlive the window.
 */
#include "ui/AnnouncerWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "display/Announcer.h"

namespace {

const QColor Behind(198, 40, 40);
const QColor Ahead(46, 125, 50);

// The order matters beyond the headings: SetCell right-aligns Time and what follows it, and
// Refresh blanks Split and what follows it for a competitor without splits. OnCourseColumns stands
// last and so equals the number of columns, 6.
enum OnCourseColumn { BibColumn, NameColumn, SplitColumn, TimeColumn, RankColumn, GapColumn, OnCourseColumns };

QString Q(const Text& text)
{
    return QString::fromStdU16String(text);
}

QLabel* NewLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(name);
    // Names and teams come from race data; as plain text a "<" in them is shown and not taken for
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The shown result, followed by the rank when there is one: a rank of 0 or less adds nothing.
QString Place(const AnnouncerResult& result)
{
    QString text = Q(result.Shown);
    if (result.Rank > 0)
        text += QStringLiteral("   Rank %1").arg(result.Rank);
    return text;
}

void ShowGap(QLabel& label, const std::optional<int32_t>& gap)
{
    label.setText(gap ? Q(FormatDifference(*gap)) : QString());
    // The neutral colour is read from the parent, not from the label: the label's own palette may
    // still hold the red or green of an earlier gap. A missing gap counts as 0 here and so puts
    // the neutral colour back.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText,
                     AnnouncerWindow::GapColour(gap.value_or(0), label.parentWidget()->palette().color(QPalette::WindowText)));
    label.setPalette(palette);
}

// Items are made on first use and then reused, since Refresh rewrites the grid in place. Without a
// colour the foreground role is emptied, so a row that showed a red gap before falls back to the
// grid's text colour.
void SetCell(QTableWidget& grid, int row, int col, const QString& text, const QColor* colour = nullptr)
{
    QTableWidgetItem* item = grid.item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        grid.setItem(row, col, item);
    }
    // Unchanged text is not set again, which spares the table a change signal and a repaint.
    if (item->text() != text)
        item->setText(text);
    if (colour)
        item->setForeground(*colour);
    else
        item->setData(Qt::ForegroundRole, QVariant());
    if (col >= TimeColumn)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Two lines, the time above the bib and name; empty when nobody leads yet.
QString Leader(const std::optional<AnnouncerLeader>& leader)
{
    if (!leader)
        return QString();
    return Q(FormatAnnouncerTime(leader->Time)) + QLatin1Char('\n') + Q(leader->Bib) + QStringLiteral("   ")
        + Q(leader->Name);
}

} // namespace

// The thresholds are one hundredth of a second in milliseconds: 10 gives red, -10 green, and 9, 0
// or -9 the neutral colour, so the colour agrees with the text.
QColor AnnouncerWindow::GapColour(int32_t ms, const QColor& neutral)
{
    // Gaps are whole hundredths; anything under one reads "+0.00".
    if (ms >= 10)
        return Behind;
    if (ms <= -10)
        return Ahead;
    return neutral;
}

// Qt::Window makes this a window of its own even when it has a parent, which then still deletes
// it.
AnnouncerWindow::AnnouncerWindow(const Announcer& announcer, const RaceState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), announcer_(announcer), state_(state)
{
    setObjectName(QStringLiteral("announcerWindow"));
    setWindowTitle(QStringLiteral("Announcer"));
    setAccessibleName(windowTitle());
    resize(1100, 760);

    FinisherBox = new QGroupBox(QStringLiteral("Last finisher"), this);
    FinisherBox->setObjectName(QStringLiteral("finisherBox"));
    FinisherName = NewLabel(FinisherBox, QStringLiteral("Last finisher"));
    FinisherName->setWordWrap(true);
    FinisherTeam = NewLabel(FinisherBox, QStringLiteral("Team"));
    RunResult = NewLabel(FinisherBox, QStringLiteral("Run result"));
    RunGap = NewLabel(FinisherBox, QStringLiteral("Run gap"));
    CombinedResult = NewLabel(FinisherBox, QStringLiteral("Combined result"));
    CombinedGap = NewLabel(FinisherBox, QStringLiteral("Combined gap"));

    LeaderBox = new QGroupBox(QStringLiteral("Time to beat"), this);
    LeaderBox->setObjectName(QStringLiteral("leaderBox"));
    TimeToBeat = NewLabel(LeaderBox, QStringLiteral("Time to beat"));
    TimeToBeat->setWordWrap(true);
    CombinedToBeat = NewLabel(LeaderBox, QStringLiteral("Combined time to beat"));
    CombinedToBeat->setWordWrap(true);

    OnCourseBox = new QGroupBox(QStringLiteral("On course"), this);
    OnCourseBox->setObjectName(QStringLiteral("onCourseBox"));
    // Starts without rows; Refresh sets their number.
    OnCourseGrid = new QTableWidget(0, OnCourseColumns, OnCourseBox);
    OnCourseGrid->setObjectName(QStringLiteral("onCourseGrid"));
    OnCourseGrid->setAccessibleName(QStringLiteral("On course"));
    OnCourseGrid->setHorizontalHeaderLabels({QStringLiteral("Bib"), QStringLiteral("Name"), QStringLiteral("Split"),
                                             QStringLiteral("Time"), QStringLiteral("Rank"), QStringLiteral("Gap")});
    OnCourseGrid->verticalHeader()->hide();
    OnCourseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OnCourseGrid->setSelectionMode(QAbstractItemView::NoSelection);
    // Nothing to pick here: a focus frame would only look like a choice.
    OnCourseGrid->setFocusPolicy(Qt::NoFocus);
    OnCourseGrid->setWordWrap(false);
    // The call without a column applies to all of them, so it has to come before the one that lets
    // the name column take the remaining width.
    OnCourseGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    OnCourseGrid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);

    TickerBox = new QGroupBox(QStringLiteral("Latest"), this);
    TickerBox->setObjectName(QStringLiteral("tickerBox"));
    TickerList = new QListWidget(TickerBox);
    TickerList->setObjectName(QStringLiteral("tickerList"));
    TickerList->setAccessibleName(QStringLiteral("Latest events"));
    TickerList->setSelectionMode(QAbstractItemView::NoSelection);
    TickerList->setFocusPolicy(Qt::NoFocus);

    auto* finisherLayout = new QVBoxLayout(FinisherBox);
    finisherLayout->addWidget(FinisherName);
    finisherLayout->addWidget(FinisherTeam);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(RunResult);
    runRow->addSpacing(24);
    runRow->addWidget(RunGap);
    runRow->addStretch(1);
    finisherLayout->addLayout(runRow);
    auto* combinedRow = new QHBoxLayout;
    combinedRow->addWidget(CombinedResult);
    combinedRow->addSpacing(24);
    combinedRow->addWidget(CombinedGap);
    combinedRow->addStretch(1);
    finisherLayout->addLayout(combinedRow);
    finisherLayout->addStretch(1);

    auto* leaderLayout = new QVBoxLayout(LeaderBox);
    leaderLayout->addWidget(TimeToBeat);
    leaderLayout->addWidget(CombinedToBeat);
    leaderLayout->addStretch(1);

    auto* onCourseLayout = new QVBoxLayout(OnCourseBox);
    onCourseLayout->addWidget(OnCourseGrid);
    auto* tickerLayout = new QVBoxLayout(TickerBox);
    tickerLayout->addWidget(TickerList);

    // The numbers are stretch factors: the finisher gets 3 parts of the width to the leader's 2,
    // and the height is shared 3 : 3 : 4 from top to bottom.
    auto* top = new QHBoxLayout;
    top->addWidget(FinisherBox, 3);
    top->addWidget(LeaderBox, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(OnCourseBox, 3);
    layout->addWidget(TickerBox, 4);

    // Both calls use the widgets through their members, so they stay at the end, after the last
    // one is created.
    ApplyTypeSizes();
    Refresh();
}

void AnnouncerWindow::Refresh()
{
    const AnnouncerScreen screen = announcer_.Compute(state_);

    if (screen.LastFinisher) {
        const AnnouncerFinisher& f = *screen.LastFinisher;
        FinisherName->setText(Q(f.Bib) + QStringLiteral("   ") + Q(f.Name));
        FinisherTeam->setText(Q(f.Team));
        RunResult->setText(QStringLiteral("Run %1   ").arg(f.Run) + Place(f.RunResult));
        ShowGap(*RunGap, f.RunResult.Difference);
        // There may be no combined result; the labels are then emptied so that those of the
        // previous finisher do not stay behind.
        if (f.Combined) {
            CombinedResult->setText(QStringLiteral("Combined   ") + Place(*f.Combined));
            ShowGap(*CombinedGap, f.Combined->Difference);
        } else {
            CombinedResult->clear();
            ShowGap(*CombinedGap, std::nullopt);
        }
    } else {
        FinisherName->clear();
        FinisherTeam->clear();
        RunResult->clear();
        ShowGap(*RunGap, std::nullopt);
        CombinedResult->clear();
        ShowGap(*CombinedGap, std::nullopt);
    }

    const QString run = QStringLiteral("Run %1   ").arg(screen.Run);
    TimeToBeat->setText(screen.TimeToBeat ? run + Leader(screen.TimeToBeat) : QString());
    CombinedToBeat->setText(screen.CombinedToBeat ? QStringLiteral("Combined   ") + Leader(screen.CombinedToBeat)
                                                  : QString());

    // One row per split, and one for a competitor who has none yet: with 0, 2 and 3 splits on
    // course the grid gets 1 + 2 + 3 = 6 rows. The loop below must count the same way, or it would
    // write past the last row.
    int rows = 0;
    for (const AnnouncerOnCourse& on : screen.OnCourse)
        rows += std::max<int>(1, static_cast<int>(on.Splits.size()));
    OnCourseGrid->setRowCount(rows);
    int row = 0;
    for (const AnnouncerOnCourse& on : screen.OnCourse) {
        const int lines = std::max<int>(1, static_cast<int>(on.Splits.size()));
        for (int line = 0; line < lines; ++line, ++row) {
            // Bib and name stand on the competitor's first row; further splits leave them blank.
            SetCell(*OnCourseGrid, row, BibColumn, line == 0 ? Q(on.Bib) : QString());
            SetCell(*OnCourseGrid, row, NameColumn, line == 0 ? Q(on.Name) : QString());
            // Reached just for a competitor without splits, whose single row may still hold the
            // cells of someone else from the last refresh.
            if (line >= static_cast<int>(on.Splits.size())) {
                for (int col = SplitColumn; col < OnCourseColumns; ++col)
                    SetCell(*OnCourseGrid, row, col, QString());
                continue;
            }
            const AnnouncerSplit& split = on.Splits[static_cast<size_t>(line)];
            SetCell(*OnCourseGrid, row, SplitColumn, QString::number(split.Intermediate));
            SetCell(*OnCourseGrid, row, TimeColumn, Q(FormatAnnouncerTime(split.Time)));
            SetCell(*OnCourseGrid, row, RankColumn, split.Rank > 0 ? QString::number(split.Rank) : QString());
            // The neutral colour is Text here, the one table cells are drawn in, where ShowGap
            // takes WindowText for labels.
            if (split.Difference) {
                const QColor colour = GapColour(*split.Difference, palette().color(QPalette::Text));
                SetCell(*OnCourseGrid, row, GapColumn, Q(FormatDifference(*split.Difference)), &colour);
            } else {
                SetCell(*OnCourseGrid, row, GapColumn, QString());
            }
        }
    }

    // The list is matched to the ticker without rebuilding it. Surplus rows go from the end;
    // takeItem hands the item over, so it must be deleted here. With 5 rows and 3 events rows 4
    // and 3 go, then rows 0 to 2 are rewritten where their text differs.
    const auto& ticker = announcer_.Ticker();
    while (TickerList->count() > static_cast<int>(ticker.size()))
        delete TickerList->takeItem(TickerList->count() - 1);
    int i = 0;
    for (const AnnouncerEvent& event : ticker) {
        const QString text = Q(TickerText(event));
        if (i < TickerList->count()) {
            if (TickerList->item(i)->text() != text)
                TickerList->item(i)->setText(text);
        } else {
            TickerList->addItem(text);
        }
        ++i;
    }
    if (TickerList->count() > 0)
        TickerList->scrollToBottom();
}

void AnnouncerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyTypeSizes();
}

// Brings the window up to date as it appears, whatever changed while it was hidden.
void AnnouncerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
}

void AnnouncerWindow::ApplyTypeSizes()
{
    // Readable from a step back at any window size.
    const int body = std::clamp(height() / 34, 14, 48);
    QFont font = this->font();
    font.setPixelSize(body);
    for (QWidget* w : std::initializer_list<QWidget*>{FinisherBox, LeaderBox, OnCourseBox, TickerBox, FinisherTeam,
                                                     CombinedToBeat, OnCourseGrid, TickerList})
        w->setFont(font);
    QFont big = font;
    big.setPixelSize(body * 2);
    big.setBold(true);
    FinisherName->setFont(big);
    QFont result = font;
    // One and a half times the body size, in whole pixels: 22 gives 33, 15 gives 22.
    result.setPixelSize(body * 3 / 2);
    result.setBold(true);
    for (QLabel* label : {RunResult, RunGap, CombinedResult, CombinedGap})
        label->setFont(result);
    QFont leader = result;
    TimeToBeat->setFont(leader);
}
