#include "ui/announcer/AnnouncerWindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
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

namespace {

const QColor Behind(198, 40, 40);
const QColor Ahead(46, 125, 50);

enum OnCourseColumn { BibColumn, NameColumn, SplitColumn, TimeColumn, RankColumn, GapColumn, OnCourseColumns };

QString toQString(const Text& text)
{
    return QString::fromStdU16String(text);
}

QLabel* newLabel(QWidget* parent, const QString& objectName, bool largeType = false)
{
    // The results are one line each in type large enough to need it.
    QLabel* label = largeType ? new LargeTypeLabel(parent) : new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString placeText(const AnnouncerResult& result)
{
    QString text = toQString(result.Shown);
    if (result.Rank > 0)
        text += QCoreApplication::translate("AnnouncerWindow", "   Rank %1").arg(result.Rank);
    return text;
}

void showGap(QLabel& label, const std::optional<int32_t>& gap)
{
    label.setText(gap ? toQString(FormatDifference(*gap)) : QString());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText,
                     AnnouncerWindow::gapColour(gap.value_or(0), label.parentWidget()->palette().color(QPalette::WindowText)));
    label.setPalette(palette);
}

void setCell(QTableWidget& grid, int row, int col, const QString& text, const QColor* colour = nullptr)
{
    QTableWidgetItem* item = grid.item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        grid.setItem(row, col, item);
    }
    if (item->text() != text)
        item->setText(text);
    if (colour)
        item->setForeground(*colour);
    else
        item->setData(Qt::ForegroundRole, QVariant());
    if (col >= TimeColumn)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString leaderText(const std::optional<AnnouncerLeader>& leader)
{
    if (!leader)
        return QString();
    return toQString(FormatAnnouncerTime(leader->Time)) + QLatin1Char('\n') + toQString(leader->Bib)
        + QStringLiteral("   ") + toQString(leader->Name);
}

} // namespace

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
    words_ = TranslateAnnouncerWords([](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    });
    setWindowTitle(tr("Announcer"));
    setAccessibleName(windowTitle());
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

    leaderBox_ = new QGroupBox(tr("Time to beat"), content);
    leaderBox_->setObjectName(QStringLiteral("leaderBox"));
    timeToBeat_ = newLabel(leaderBox_, QStringLiteral("timeToBeat"));
    timeToBeat_->setWordWrap(true);
    combinedToBeat_ = newLabel(leaderBox_, QStringLiteral("combinedToBeat"));
    combinedToBeat_->setWordWrap(true);

    onCourseBox_ = new QGroupBox(tr("On course"), content);
    onCourseBox_->setObjectName(QStringLiteral("onCourseBox"));
    onCourseGrid_ = new QTableWidget(0, OnCourseColumns, onCourseBox_);
    onCourseGrid_->setObjectName(QStringLiteral("onCourseGrid"));
    onCourseGrid_->setAccessibleName(tr("On course"));
    onCourseGrid_->setHorizontalHeaderLabels({tr("Bib"), tr("Name"), tr("Split"),
                                              tr("Time"), tr("Rank"), tr("Gap")});
    onCourseGrid_->verticalHeader()->hide();
    onCourseGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    onCourseGrid_->setSelectionMode(QAbstractItemView::NoSelection);
    // Nothing to pick here: a focus frame would only look like a choice.
    onCourseGrid_->setFocusPolicy(Qt::NoFocus);
    onCourseGrid_->setWordWrap(false);
    onCourseGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    onCourseGrid_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);

    followedOnCourse_ = newLabel(onCourseBox_, QStringLiteral("followedOnCourse"));
    followedOnCourse_->hide();
    runningTimes_ = newLabel(onCourseBox_, QStringLiteral("runningTimes"));
    runningTimes_->hide();
    runningTimer_ = new QTimer(this);
    runningTimer_->setObjectName(QStringLiteral("runningTimer"));
    runningTimer_->setInterval(100);
    connect(runningTimer_, &QTimer::timeout, this, &AnnouncerWindow::showRunningTimes);

    tickerBox_ = new QGroupBox(tr("Latest"), content);
    tickerBox_->setObjectName(QStringLiteral("tickerBox"));
    tickerList_ = new QListWidget(tickerBox_);
    tickerList_->setObjectName(QStringLiteral("tickerList"));
    tickerList_->setAccessibleName(tr("Latest events"));
    tickerList_->setSelectionMode(QAbstractItemView::NoSelection);
    tickerList_->setFocusPolicy(Qt::NoFocus);

    auto* finisherLayout = new QVBoxLayout(finisherBox_);
    finisherLayout->addWidget(finisherName_);
    finisherLayout->addWidget(finisherTeam_);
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

    auto* top = new QHBoxLayout;
    top->addWidget(finisherBox_, 3);
    top->addWidget(leaderBox_, 2);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(linkSign_);
    layout->addLayout(top, 3);
    layout->addWidget(onCourseBox_, 3);
    layout->addWidget(tickerBox_, 4);
    layout->addWidget(linkCorner_);

    applyTypeSizes();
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
    onCourse_ = screen.OnCourse;
    showRunningTimes();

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

    const QString run = tr("Run %1   ").arg(screen.Run);
    timeToBeat_->setText(screen.TimeToBeat ? run + leaderText(screen.TimeToBeat) : QString());
    combinedToBeat_->setText(screen.CombinedToBeat ? tr("Combined   ") + leaderText(screen.CombinedToBeat)
                                                   : QString());

    int rows = 0;
    for (const AnnouncerOnCourse& on : screen.OnCourse)
        rows += std::max<int>(1, static_cast<int>(on.Splits.size()));
    onCourseGrid_->setRowCount(rows);
    int row = 0;
    for (const AnnouncerOnCourse& on : screen.OnCourse) {
        const int lines = std::max<int>(1, static_cast<int>(on.Splits.size()));
        for (int line = 0; line < lines; ++line, ++row) {
            setCell(*onCourseGrid_, row, BibColumn, line == 0 ? toQString(on.Bib) : QString());
            setCell(*onCourseGrid_, row, NameColumn, line == 0 ? toQString(on.Name) : QString());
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
        QFont font = item->font();
        if (font.bold() != marked) {
            font.setBold(marked);
            item->setFont(font);
        }
        ++i;
    }
    if (tickerList_->count() > 0)
        tickerList_->scrollToBottom();
}

void AnnouncerWindow::showRunningTimes()
{
    QStringList lines;
    const qint64 now = QTime::currentTime().msecsSinceStartOfDay() * qint64{1000};
    if (const CourseClock* clock = views_.runningClock()) {
        for (const AnnouncerOnCourse& on : onCourse_) {
            const Text line = RunningTimeLine(on, *clock, now);
            if (!line.empty())
                lines << toQString(line);
        }
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (runningTimes_->text() != text)
        runningTimes_->setText(text);
    runningTimes_->setVisible(!lines.isEmpty());
}

void AnnouncerWindow::showLinkStatus(const LinkStatus& status)
{
    linkSign_->showStatus(status);
    linkCorner_->showStatus(status);
}

void AnnouncerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyTypeSizes();
}

void AnnouncerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void AnnouncerWindow::applyTypeSizes()
{
    // Readable from a step back at any window size.
    const int body = std::clamp(height() / 34, 14, 48);
    QFont font = this->font();
    font.setPixelSize(body);
    for (QWidget* w : std::initializer_list<QWidget*>{finisherBox_, leaderBox_, onCourseBox_, tickerBox_, finisherTeam_,
                                                     combinedToBeat_, onCourseGrid_, tickerList_})
        w->setFont(font);
    QFont followed = font;
    followed.setBold(true);
    followed.setPixelSize(body * 3 / 2);
    followedOnCourse_->setFont(followed);
    // Body size, so the split grid keeps its rows with three racers on course.
    QFont running = font;
    running.setBold(true);
    runningTimes_->setFont(running);
    QFont big = font;
    big.setPixelSize(body * 2);
    big.setBold(true);
    finisherName_->setFont(big);
    QFont result = font;
    result.setPixelSize(body * 3 / 2);
    result.setBold(true);
    for (QLabel* label : {runResult_, runGap_, combinedResult_, combinedGap_})
        label->setFont(result);
    QFont leader = result;
    timeToBeat_->setFont(leader);
    QFont sign = font;
    sign.setBold(true);
    linkSign_->setFont(sign);
}
