#include "ui/board/TimingPage.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ErrorGuard.h"
#include "platform/PixelFont.h"
#include "platform/Settings.h"
#include "session/RaceViews.h"
#include "ui/board/BoardWindow.h"
#include "ui/common/PageParts.h"
#include "ui/board/TimingBoardView.h"

TimingPage::TimingPage(RaceViews& views, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent), boxes_(boxes)
{
    setObjectName(QStringLiteral("timingPage"));
    setAccessibleName(tr("Timing"));
    board_ = NewTextGrid(this, QStringLiteral("timingBoard"));
    board_->setAccessibleName(tr("Timing board"));
    board_->setFont(PixelFont(QStringLiteral("Arial"), 11, true));
    board_->setShowGrid(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(board_);

    dnfPanel_ = NewPlainLabel(this, QStringLiteral("dnfPanel"));
    dnfPanel_->setFont(PixelFont(QStringLiteral("Tahoma"), 13));
    dnfPanel_->setAlignment(Qt::AlignCenter);
    dnfPanel_->setFixedSize(273, 33);
    dnfPanel_->setAutoFillBackground(true);
    QPalette palette = dnfPanel_->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
    dnfPanel_->setPalette(palette);
    dnfPanel_->hide();

    view_ = new TimingBoardView(views, *board_, *dnfPanel_, *this);
    setHighContrast(views.settings().highContrast());

    connect(board_, &QTableWidget::itemSelectionChanged, this,
            [this] { RunGuarded(boxes_, window(), [this] { onBoardSelectionChanged(); }); });
    connect(&views.settings(), &Settings::highContrastChanged, this, &TimingPage::setHighContrast);
    // Seen before the layout fits the grid to the new size, as the board expects.
    installEventFilter(this);
}

TimingPage::~TimingPage() = default;

void TimingPage::showInitialState()
{
    view_->showInitialState();
}

void TimingPage::relayout()
{
    view_->relayout();
}

void TimingPage::setHighContrast(bool on)
{
    ApplyBoardContrast(*board_, *dnfPanel_, on);
    view_->markFollowed();
}

bool TimingPage::eventFilter(QObject* watched, QEvent* event)
{
    // The page also changes size without the window doing so, when the
    // connection banner comes or goes; the board must fill it still.
    if (watched == this && event->type() == QEvent::Resize)
        RunGuarded(boxes_, window(), [this] { relayout(); });
    return QWidget::eventFilter(watched, event);
}

void TimingPage::onBoardSelectionChanged()
{
    // Judged by the selection: a keyboard move selects the new row before it
    // becomes the current one.
    const QModelIndexList selected = board_->selectionModel()->selectedIndexes();
    const bool onlyFirstRow = !selected.isEmpty()
        && std::all_of(selected.begin(), selected.end(), [](const QModelIndex& index) { return index.row() == 0; });
    if (board_->rowCount() > 0 && !onlyFirstRow)
        view_->selectHeadingRow();
}


