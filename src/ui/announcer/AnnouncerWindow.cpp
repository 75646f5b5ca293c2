/*
 * Shows the announcer's live screen: the last finisher, the times to beat, the next starters, the
 * racers on course and a ticker of events. A change in the race views leads to refresh(), which
 * redraws everything from the current screen data, while a timer redraws just the running times
 * from the racers refresh() kept. Both paths end in a check whether the type still fits. Type size
 * follows the window: it starts from the height and shrinks until the laid-out boxes have room,
 * and the shape of the contents is noted so that a later change triggers a new fit. While hidden,
 * the window skips change signals and catches up when shown.
 */
#include "ui/announcer/AnnouncerWindow.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "display/Announcer.h"
#include "ui/common/BandedFirstPaint.h"
#include "ui/common/KeyboardParts.h"
#include "ui/common/LargeTypeLabel.h"
#include "display/CourseClock.h"
#include "session/FollowKeeper.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "ui/common/LinkSign.h"
#include "ui/announcer/NextStartersBox.h"

namespace {

// Red for time lost and green for time gained; the green is also the background of the new leader
// mark.
const QColor Behind(198, 40, 40);
const QColor Ahead(46, 125, 50);

// The order is relied on: the header labels follow it, setCell() aligns everything from TimeColumn
// on to the right, and the last entry is the number of columns.
enum OnCourseColumn { BibColumn, NameColumn, SplitColumn, TimeColumn, RankColumn, GapColumn, ProjectionColumn, OnCourseColumns };

QString toQString(const Text& text)
{
    return QString::fromStdU16String(text);
}

// Plain text keeps a name or team containing "<" or "&" from being read as markup.
QLabel* newLabel(QWidget* parent, const QString& objectName, bool largeType = false)
{
    // The results are one line each in type large enough to need it.
    QLabel* label = largeType ? new LargeTypeLabel(parent) : new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A rank of 0 or less means there is none to show, and the text is then the result alone.
QString placeText(const AnnouncerResult& result)
{
    QString text = toQString(result.Shown);
    if (result.Rank > 0)
        text += QCoreApplication::translate("AnnouncerWindow", "   Rank %1").arg(result.Rank);
    return text;
}

// The neutral colour comes from the parent's palette, not the label's own: the label still holds
// the colour of the previous gap, so a red one would otherwise stay red. Without a gap the text is
// emptied and the colour goes back to neutral.
void showGap(QLabel& label, const std::optional<int32_t>& gap)
{
    label.setText(gap ? toQString(FormatDifference(*gap)) : QString());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText,
                     AnnouncerWindow::gapColour(gap.value_or(0), label.parentWidget()->palette().color(QPalette::WindowText)));
    label.setPalette(palette);
}

// Cells are reused from one refresh to the next, so each call must set or clear everything the
// cell may still hold from another racer.
void setCell(QTableWidget& grid, int row, int col, const QString& text, const QColor* colour = nullptr)
{
    QTableWidgetItem* item = grid.item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        grid.setItem(row, col, item);
    }
    if (item->text() != text)
        item->setText(text);
    // With no colour given, the old one is removed, and the cell follows the grid's palette again.
    if (colour)
        item->setForeground(*colour);
    else
        item->setData(Qt::ForegroundRole, QVariant());
    if (col >= TimeColumn)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Gives two lines, the time above the bib and name, or an empty string without a leader. The
// longer line affects the width the leader box needs, which is part of the shape.
QString leaderText(const std::optional<AnnouncerLeader>& leader)
{
    if (!leader)
        return QString();
    return toQString(FormatAnnouncerTime(leader->Time)) + QLatin1Char('\n') + toQString(leader->Bib)
        + QStringLiteral("   ") + toQString(leader->Name);
}

} // namespace

// Takes milliseconds, positive for behind: 10 is red, 9 and -9 are neutral, -10 is green. The
// neutral colour is the caller's, since labels and grid cells take theirs from different palette
// roles.
QColor AnnouncerWindow::gapColour(int32_t ms, const QColor& neutral)
{
    // Gaps are whole hundredths; anything under one reads "+0.00".
    if (ms >= 10)
        return Behind;
    if (ms <= -10)
        return Ahead;
    return neutral;
}

AnnouncerWindow::AnnouncerWindow(RaceViews& views, QWidget* parent)
    : QWidget(parent, Qt::Window), views_(views)
{
    setObjectName(QStringLiteral("announcerWindow"));
    // The words are translated once per window; a language change later does not reach them.
    words_ = TranslateAnnouncerWords([](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    });
    projectionWords_ = TranslateProjectionWords([](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    });
    setWindowTitle(tr("Announcer"));
    setAccessibleName(windowTitle());
    // A hidden widget gets its resize event only when it is shown, so resizeEvent() does not run
    // here, before the boxes it measures exist.
    resize(1100, 760);
    QWidget* content = BandedFirstPaint::makeContent(*this);
    AddCloseKeys(*this);

    linkSign_ = new LinkSign(content);
    linkCorner_ = new LinkCorner(content);

    finisherBox_ = new QGroupBox(tr("Last finisher"), content);
    finisherBox_->setObjectName(QStringLiteral("finisherBox"));
    finisherName_ = newLabel(finisherBox_, QStringLiteral("finisherName"));
    finisherName_->setWordWrap(true);
    finisherTeam_ = newLabel(finisherBox_, QStringLiteral("finisherTeam"));
    runResult_ = newLabel(finisherBox_, QStringLiteral("runResult"), true);
    runGap_ = newLabel(finisherBox_, QStringLiteral("runGap"), true);
    combinedResult_ = newLabel(finisherBox_, QStringLiteral("combinedResult"), true);
    combinedGap_ = newLabel(finisherBox_, QStringLiteral("combinedGap"), true);
    newLeader_ = newLabel(finisherBox_, QStringLiteral("newLeader"));
    // The text stays set for good; refresh() only shows or hides the mark.
    newLeader_->setText(tr("NEW LEADER"));
    newLeader_->setAutoFillBackground(true);
    QPalette leaderColours = newLeader_->palette();
    leaderColours.setColor(QPalette::Window, Ahead);
    leaderColours.setColor(QPalette::WindowText, Qt::white);
    newLeader_->setPalette(leaderColours);
    newLeader_->hide();
    finisherContext_ = newLabel(finisherBox_, QStringLiteral("finisherContext"));
    finisherContext_->setWordWrap(true);
    startBox_ = new NextStartersBox(content);

    leaderBox_ = new QGroupBox(tr("Time to beat"), content);
    leaderBox_->setObjectName(QStringLiteral("leaderBox"));
    // Not wrapped: the time and the leader's name are read at a glance, and
    // the type is fitted so that the box has room for them.
    timeToBeat_ = newLabel(leaderBox_, QStringLiteral("timeToBeat"));
    combinedToBeat_ = newLabel(leaderBox_, QStringLiteral("combinedToBeat"));

    onCourseBox_ = new QGroupBox(tr("On course"), content);
    onCourseBox_->setObjectName(QStringLiteral("onCourseBox"));
    onCourseGrid_ = new QTableWidget(0, OnCourseColumns, onCourseBox_);
    onCourseGrid_->setObjectName(QStringLiteral("onCourseGrid"));
    onCourseGrid_->setAccessibleName(tr("On course"));
    onCourseGrid_->setHorizontalHeaderLabels({tr("Bib"), tr("Name"), tr("Split"),
                                              tr("Time"), tr("Rank"), tr("Gap"), tr("Projection")});
    onCourseGrid_->verticalHeader()->hide();
    onCourseGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    onCourseGrid_->setSelectionMode(QAbstractItemView::NoSelection);
    // Nothing to pick here: a focus frame would only look like a choice.
    onCourseGrid_->setFocusPolicy(Qt::NoFocus);
    onCourseGrid_->setWordWrap(false);
    onCourseGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The name column takes the width the others leave, as those are sized to their contents.
    onCourseGrid_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);

    followedOnCourse_ = newLabel(onCourseBox_, QStringLiteral("followedOnCourse"));
    // A long line is cut at the window's edge rather than widen the window.
    followedOnCourse_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    followedOnCourse_->hide();
    runningTimes_ = newLabel(onCourseBox_, QStringLiteral("runningTimes"));
    runningTimes_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    runningTimes_->hide();
    runningTimer_ = new QTimer(this);
    runningTimer_->setObjectName(QStringLiteral("runningTimer"));
    // Running times are redrawn ten times a second, independent of any change in the race data.
    runningTimer_->setInterval(100);
    connect(runningTimer_, &QTimer::timeout, this, &AnnouncerWindow::showRunningTimes);

    tickerBox_ = new QGroupBox(tr("Latest"), content);
    tickerBox_->setObjectName(QStringLiteral("tickerBox"));
    tickerList_ = new QListWidget(tickerBox_);
    tickerList_->setObjectName(QStringLiteral("tickerList"));
    tickerList_->setAccessibleName(tr("Latest events"));
    tickerList_->setSelectionMode(QAbstractItemView::NoSelection);
    tickerList_->setFocusPolicy(Qt::NoFocus);
    tickerList_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The newest line stays whole whatever changes the list's length: new
    // lines, a new type size, less room.
    QScrollBar* tickerScroll = tickerList_->verticalScrollBar();
    // The scroll bar is both sender and context, so the connection ends with it and the captured
    // pointer cannot outlive it.
    connect(tickerScroll, &QScrollBar::rangeChanged, tickerScroll,
            [tickerScroll](int, int maximum) { tickerScroll->setValue(maximum); });

    auto* finisherLayout = new QVBoxLayout(finisherBox_);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(finisherName_, 1);
    nameRow->addWidget(newLeader_, 0, Qt::AlignTop);
    finisherLayout->addLayout(nameRow);
    finisherLayout->addWidget(finisherTeam_);
    finisherLayout->addWidget(finisherContext_);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(runResult_);
    runRow->addSpacing(24);
    runRow->addWidget(runGap_);
    runRow->addStretch(1);
    finisherLayout->addLayout(runRow);
    auto* combinedRow = new QHBoxLayout;
    combinedRow->addWidget(combinedResult_);
    combinedRow->addSpacing(24);
    combinedRow->addWidget(combinedGap_);
    combinedRow->addStretch(1);
    finisherLayout->addLayout(combinedRow);
    finisherLayout->addStretch(1);

    auto* leaderLayout = new QVBoxLayout(leaderBox_);
    leaderLayout->addWidget(timeToBeat_);
    leaderLayout->addWidget(combinedToBeat_);
    leaderLayout->addStretch(1);

    auto* onCourseLayout = new QVBoxLayout(onCourseBox_);
    onCourseLayout->addWidget(followedOnCourse_);
    onCourseLayout->addWidget(runningTimes_);
    onCourseLayout->addWidget(onCourseGrid_);
    auto* tickerLayout = new QVBoxLayout(tickerBox_);
    tickerLayout->addWidget(tickerList_);

    // Close margins: the room goes to the type.
    for (QBoxLayout* box : {finisherLayout, leaderLayout, onCourseLayout, tickerLayout}) {
        box->setContentsMargins(6, 2, 6, 4);
        box->setSpacing(2);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(finisherBox_, 3);
    top->addWidget(leaderBox_, 2);
    top->addWidget(startBox_, 3);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(linkSign_);
    layout->addLayout(top, 3);
    layout->addWidget(onCourseBox_, 3);
    layout->addWidget(tickerBox_, 4);
    layout->addWidget(linkCorner_);
    // The type fits the window to what it shows, not the window to the type.
    this->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    // Every box must have its layout by now, because fitting measures all of them. This first fit
    // also notes a shape for refresh() to compare with. The signals are connected last, when the
    // window is ready to redraw.
    fitTypeToWindow();
    showLinkStatus(views_.session().linkStatus());
    refresh();
    runningTimer_->start();

    connect(&views_, &RaceViews::announcerChanged, this, &AnnouncerWindow::onAnnouncerChanged);
    connect(&views_.session(), &RaceSession::linkStatusChanged, this, &AnnouncerWindow::showLinkStatus);
}

void AnnouncerWindow::onAnnouncerChanged()
{
    // One hidden refreshes itself when it shows.
    if (isVisible())
        refresh();
}

// Works from the whole screen data each time rather than from what changed. Labels come first,
// then the number of grid rows and the fit, then the cells, the projections and the ticker.
void AnnouncerWindow::refresh()
{
    const AnnouncerScreen& screen = views_.announcerScreen();
    const FollowList& follow = views_.follow().list();

    QStringList followed;
    for (const AnnouncerOnCourse& on : screen.OnCourse)
        if (on.Followed)
            followed << tr("Followed: %1").arg(toQString(FollowedOnCourseText(on, words_)));
    const QString followedText = followed.join(QLatin1Char('\n'));
    if (followedOnCourse_->text() != followedText)
        followedOnCourse_->setText(followedText);
    followedOnCourse_->setVisible(!followed.isEmpty());
    // Kept for the timer, which redraws the running times between refreshes without asking for the
    // screen again.
    onCourse_ = screen.OnCourse;
    showRunningTimes();
    startBox_->showScreen(screen, words_);
    newLeader_->setVisible(screen.LastFinisher && screen.LastFinisher->NewLeader);
    finisherContext_->setText(screen.LastFinisher ? toQString(ContextText(screen.LastFinisher->Context, words_)) : QString());

    if (screen.LastFinisher) {
        const AnnouncerFinisher& f = *screen.LastFinisher;
        finisherName_->setText(toQString(f.Bib) + QStringLiteral("   ") + toQString(f.Name));
        finisherTeam_->setText(toQString(f.Team));
        runResult_->setText(tr("Run %1   ").arg(f.Run) + placeText(f.RunResult));
        showGap(*runGap_, f.RunResult.Difference);
        if (f.Combined) {
            combinedResult_->setText(tr("Combined   ") + placeText(*f.Combined));
            showGap(*combinedGap_, f.Combined->Difference);
        } else {
            // Emptied on purpose: the labels would otherwise go on showing the combined result of
            // the finisher before.
            combinedResult_->clear();
            showGap(*combinedGap_, std::nullopt);
        }
    } else {
        finisherName_->clear();
        finisherTeam_->clear();
        runResult_->clear();
        showGap(*runGap_, std::nullopt);
        combinedResult_->clear();
        showGap(*combinedGap_, std::nullopt);
    }

    // The run number stands before the time on the first line, as in "Run 2   " and then the time,
    // with the leader on the line below.
    const QString run = tr("Run %1   ").arg(screen.Run);
    timeToBeat_->setText(screen.TimeToBeat ? run + leaderText(screen.TimeToBeat) : QString());
    combinedToBeat_->setText(screen.CombinedToBeat ? tr("Combined   ") + leaderText(screen.CombinedToBeat)
                                                   : QString());

    int rows = 0;
    // Each racer takes one row per split, and one row even without any. Racers with 0, 2 and 3
    // splits give 1 + 2 + 3 = 6 rows.
    for (const AnnouncerOnCourse& on : screen.OnCourse)
        rows += std::max<int>(1, static_cast<int>(on.Splits.size()));
    onCourseGrid_->setRowCount(rows);
    // Comes after the row count is set, since the minimum height depends on it, and before the
    // fit, which measures against that height.
    keepOnCourseRows();
    fitWhenShapeChanged();
    int row = 0;
    for (const AnnouncerOnCourse& on : screen.OnCourse) {
        const int lines = std::max<int>(1, static_cast<int>(on.Splits.size()));
        for (int line = 0; line < lines; ++line, ++row) {
            // Bib and name stand on a racer's first row only; the rows of later splits leave them
            // blank.
            setCell(*onCourseGrid_, row, BibColumn, line == 0 ? toQString(on.Bib) : QString());
            setCell(*onCourseGrid_, row, NameColumn, line == 0 ? toQString(on.Name) : QString());
            // Reached only by a racer without splits, whose single row still needs its other
            // columns blanked, as the cells may hold an earlier racer's values.
            if (line >= static_cast<int>(on.Splits.size())) {
                for (int col = SplitColumn; col < OnCourseColumns; ++col)
                    setCell(*onCourseGrid_, row, col, QString());
                continue;
            }
            const AnnouncerSplit& split = on.Splits[static_cast<size_t>(line)];
            setCell(*onCourseGrid_, row, SplitColumn, QString::number(split.Intermediate));
            setCell(*onCourseGrid_, row, TimeColumn, toQString(FormatAnnouncerTime(split.Time)));
            setCell(*onCourseGrid_, row, RankColumn, split.Rank > 0 ? QString::number(split.Rank) : QString());
            if (split.Difference) {
                const QColor colour = gapColour(*split.Difference, palette().color(QPalette::Text));
                setCell(*onCourseGrid_, row, GapColumn, toQString(FormatDifference(*split.Difference)), &colour);
            } else {
                setCell(*onCourseGrid_, row, GapColumn, QString());
            }
        }
    }

    // Needs the rows set up above, and fills the one column the split loop leaves alone.
    showProjections(screen);

    // List items are reused by position: surplus ones are removed from the end, missing ones are
    // added, and the rest get new text where it differs.
    const auto& ticker = views_.session().announcer().Ticker();
    while (tickerList_->count() > static_cast<int>(ticker.size()))
        delete tickerList_->takeItem(tickerList_->count() - 1);
    int i = 0;
    for (const AnnouncerEvent& event : ticker) {
        const bool marked = FollowsCompID(views_.state(), follow, event.CompID);
        // A followed racer's events are called out: a star in front, bold.
        const QString text = (marked ? QStringLiteral("\u2605 ") : QString()) + toQString(TickerText(event, words_));
        if (i >= tickerList_->count())
            tickerList_->addItem(QString());
        QListWidgetItem* item = tickerList_->item(i);
        if (item->text() != text)
            item->setText(text);
        // Only the weight is set on the item, so its size goes on following the list's font when
        // the type is fitted again. An item reused for an unfollowed racer loses its bold here.
        QFont font = item->font();
        if (font.bold() != marked) {
            font.setBold(marked);
            item->setFont(font);
        }
        ++i;
    }
    // Replaced text may leave the scroll range as it was, and then the scroll bar's range signal
    // does not fire, so the list is scrolled here too.
    if (tickerList_->count() > 0)
        tickerList_->scrollToBottom();
}

// Counts rows exactly as refresh() does, and the two must stay in step or projections land beside
// the wrong racer. If the first racer has two splits, the projection goes in row 1; a second racer
// without splits has it in row 2.
void AnnouncerWindow::showProjections(const AnnouncerScreen& screen)
{
    // On the row of each racer's latest split, the finish it points to.
    int row = 0;
    for (const AnnouncerOnCourse& on : screen.OnCourse) {
        const int lines = std::max<int>(1, static_cast<int>(on.Splits.size()));
        for (int line = 0; line < lines; ++line, ++row) {
            const bool latest = line == lines - 1;
            if (latest && on.Projection) {
                const QColor colour = gapColour(on.Projection->Gap, palette().color(QPalette::Text));
                setCell(*onCourseGrid_, row, ProjectionColumn, toQString(ProjectionText(*on.Projection, projectionWords_)),
                        &colour);
            } else {
                setCell(*onCourseGrid_, row, ProjectionColumn, QString());
            }
        }
    }
}

// Runs on every timer tick and within each refresh. With no clock there are no lines, and the
// label is hidden so that the grid gets its room.
void AnnouncerWindow::showRunningTimes()
{
    QStringList lines;
    // Microseconds since local midnight; noon is 43,200,000 ms, so 43,200,000,000. The 64-bit
    // factor matters, as a 32-bit product would overflow within the first hour.
    const qint64 now = QTime::currentTime().msecsSinceStartOfDay() * qint64{1000};
    if (const CourseClock* clock = views_.runningClock()) {
        for (const AnnouncerOnCourse& on : onCourse_) {
            const Text line = RunningTimeLine(on, *clock, now, words_);
            if (!line.empty())
                lines << toQString(line);
        }
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (runningTimes_->text() != text)
        runningTimes_->setText(text);
    runningTimes_->setVisible(!lines.isEmpty());
    // A racer starting or finishing changes the number of lines, which may call for smaller type
    // or allow larger.
    fitWhenShapeChanged();
}

void AnnouncerWindow::showLinkStatus(const LinkStatus& status)
{
    linkSign_->showStatus(status);
    linkCorner_->showStatus(status);
}

// Sets the height the grid must not be squeezed below: header, kept rows and both frame edges.
// With a 32 pixel header, 30 pixel rows and a 1 pixel frame, eight rows count as six and give 32 +
// 180 + 2 = 214. An empty grid keeps room for one row.
void AnnouncerWindow::keepOnCourseRows()
{
    // Three racers with two splits each; more than that scroll.
    constexpr int RowsKept = 6;
    const int rows = std::clamp(onCourseGrid_->rowCount(), 1, RowsKept);
    const int rowHeight = onCourseGrid_->verticalHeader()->defaultSectionSize();
    const int height = onCourseGrid_->horizontalHeader()->sizeHint().height() + rows * rowHeight
        + 2 * onCourseGrid_->frameWidth();
    if (onCourseGrid_->minimumHeight() != height)
        onCourseGrid_->setMinimumHeight(height);
}

void AnnouncerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitTypeToWindow();
}

// The shape is compared first, and the costlier layout check runs only when it is unchanged.
// Contents that shrink within the same shape do not make the type grow again; that waits for the
// next change of shape or size.
void AnnouncerWindow::fitWhenShapeChanged()
{
    // Also when what came needs more room than the type was fitted to: a
    // finisher's mark and details, a longer list of next starters.
    if (shape() != fittedShape_ || !contentFits())
        fitTypeToWindow();
}

// Measures with the fonts now set, so those must be applied first. It relies on the window's
// layout holding the content widget as its first item, with a layout of its own.
bool AnnouncerWindow::contentFits()
{
    QLayout& outer = *layout();
    QLayout& contentLayout = *outer.itemAt(0)->widget()->layout();
    // Each box first, so the content's layout asks them afresh.
    for (QLayout* box : {finisherBox_->layout(), leaderBox_->layout(), startBox_->layout(), onCourseBox_->layout(),
                         tickerBox_->layout(), &contentLayout, &outer}) {
        // Cached size hints are dropped and the box is laid out at once, from the inner boxes
        // outwards. Otherwise the sizes read below could still belong to the previous type size.
        box->invalidate();
        box->activate();
    }
    // With the window's own margins; and a wrapped line (a long name in a
    // narrow box) needs the height its width gives it, which the plain
    // minimum does not count.
    const int needed = outer.hasHeightForWidth() ? outer.totalMinimumHeightForWidth(width())
                                                 : outer.totalMinimumSize().height();
    // No line may need more width than the window has either.
    if (needed > height() || outer.totalMinimumSize().width() > width())
        return false;
    // And as laid out: the boxes' own layouts may still squeeze the split
    // grid or the ticker below the rows they keep.
    const auto inside = [](const QWidget& child, const QWidget& box) {
        // The bottom edge is the last pixel inside, hence the strict comparison: in a box 200
        // high, a child at y 20 with height 180 ends at 199 and fits, while one of 181 ends at 200
        // and does not.
        return child.geometry().bottom() < box.height() && child.height() >= child.minimumHeight();
    };
    return inside(*onCourseGrid_, *onCourseBox_) && inside(*tickerList_, *tickerBox_);
}

// A height of 760 starts at 760 / 34 = 22 pixels, 2000 is held to 48, and 300 is raised to 9. From
// there the type goes down a pixel at a time until the contents fit. At the smallest size it
// stops, whether they fit or not.
void AnnouncerWindow::fitTypeToWindow()
{
    constexpr int Smallest = 9;
    // Readable from a step back at any window size.
    int body = std::clamp(height() / 34, Smallest, 48);
    applyTypeSizes(body);
    while (body > Smallest && !contentFits())
        applyTypeSizes(--body);
    // Noted after the last size is applied, because the shape holds minimum widths that change
    // with the font; noted earlier, it would differ at the next check and cause another fit.
    fittedShape_ = shape();
}

// Sums up what decides how much room the contents need: lines, rows and the widths of two boxes. A
// longer leader's name therefore counts as a change even when the number of lines is the same.
AnnouncerWindow::Shape AnnouncerWindow::shape() const
{
    // A hidden label counts as 0 lines and a shown one as its line breaks plus one. isHidden() is
    // asked rather than isVisible(), which would be false for every label until the window itself
    // is shown.
    const auto lines = [](const QLabel& label) {
        return label.isHidden() ? 0 : static_cast<int>(label.text().count(QLatin1Char('\n'))) + 1;
    };
    return {lines(*followedOnCourse_), lines(*runningTimes_), onCourseGrid_->rowCount(),
            leaderBox_->minimumSizeHint().width(), startBox_->minimumSizeHint().width()};
}

// Catches up on the changes that were skipped while the window was hidden.
void AnnouncerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

// Derives every size from the one body size: 22 gives 44 for the finisher's name and 33 for
// results and the time to beat. The window's own font is only copied, so repeated calls do not
// build on each other.
void AnnouncerWindow::applyTypeSizes(int body)
{
    QFont font = this->font();
    font.setPixelSize(body);
    // The boxes hand this font down to their children; labels that need another size or weight get
    // their own font further down.
    for (QWidget* w : std::initializer_list<QWidget*>{finisherBox_, leaderBox_, onCourseBox_, tickerBox_, finisherTeam_,
                                                     combinedToBeat_, onCourseGrid_, tickerList_, finisherContext_})
        w->setFont(font);
    startBox_->setBodyFont(font);
    QFont mark = font;
    mark.setBold(true);
    newLeader_->setFont(mark);
    // Bold at body size: with three racers on course the lines of their own
    // leave the split grid its rows.
    QFont own = font;
    own.setBold(true);
    followedOnCourse_->setFont(own);
    runningTimes_->setFont(own);
    QFont big = font;
    big.setPixelSize(body * 2);
    big.setBold(true);
    finisherName_->setFont(big);
    QFont result = font;
    // Multiplied before dividing, so that a body of 9 gives 13; 3 / 2 taken first would be 1 and
    // lose the enlargement.
    result.setPixelSize(body * 3 / 2);
    result.setBold(true);
    for (QLabel* label : {runResult_, runGap_, combinedResult_, combinedGap_})
        label->setFont(result);
    QFont leader = result;
    timeToBeat_->setFont(leader);
    QFont sign = font;
    sign.setBold(true);
    linkSign_->setFont(sign);
    // Rows as high as the new type needs, and as many kept in sight.
    onCourseGrid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 8);
    // Must follow the new row height and the grid's new font, as it reads both the row and the
    // header height.
    keepOnCourseRows();
    // Three lines of the ticker in sight at least.
    tickerList_->setMinimumHeight(3 * QFontMetrics(font).height() + 2 * tickerList_->frameWidth() + 8);
}
