/*
 * Carries out the File menu's race-day work: saving the raw log, playing a recording in place of
 * the live race, exporting and printing results, and switching the recorder on or off. Signals
 * from the session and the player change a few state fields, and updateBanner redraws the bar from
 * them. A recording starts in showRecording, stops feeding the race in onReconnectStarted and ends
 * in leaveRecording, once a new connection has taken over. The raw data window and the recorder
 * are set separately and may be null, so the handlers check for them.
 */
#include "app/RaceDayFiles.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <functional>

#include "base/Errors.h"
#include "display/ResultsTable.h"
#include "platform/Browser.h"
#include "platform/ErrorGuard.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/RaceDayRecorder.h"
#include "session/RaceSession.h"
#include "session/RecordingPlayer.h"
#include "ui/list/CompetitorsPage.h"
#include "ui/common/PageParts.h"
#include "ui/log/RawDataWindow.h"
#include "ui/results/ResultsPrint.h"

namespace {
const QString LogFilters = QStringLiteral("Raw data logs (*.log *.txt);;All files (*)");

void WriteWith(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    // Written beside the old file and moved over it, so a failed save
    // leaves the old one whole.
    QSaveFile file(path);
    // The order matters: commit, which replaces the old file, runs only if opening and writing
    // succeeded; otherwise QSaveFile drops its temporary file when it goes out of scope. Path and
    // error text go into one arg call, so a %2 in a file name is not mistaken for a placeholder.
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw GlidepaneError(
            QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString())
                .toStdString());
}

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    WriteWith(path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

// A recorded pause, to the minute once it is long.
QString WaitText(qint64 ms)
{
    // Rounded up, so a wait of 1 ms reads 1 s and not 0 s. 90,000 ms gives 90 s, 300,000 ms gives
    // 5 min, and 7,200,000 ms is 120 min and so gives 2 h.
    const qint64 seconds = (ms + 999) / 1000;
    if (seconds < 120)
        return RaceDayFiles::tr("%1 s").arg(seconds);
    const qint64 minutes = seconds / 60;
    if (minutes < 120)
        return RaceDayFiles::tr("%1 min").arg(minutes);
    return RaceDayFiles::tr("%1 h").arg(minutes / 60);
}

QString Documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
} // namespace

RaceDayFiles::RaceDayFiles(QMainWindow& window, MessageBoxes& boxes, RaceSession& session, Settings& settings,
                           CompetitorsPage& competitors)
    : QObject(&window), window_(window), boxes_(boxes), session_(session), settings_(settings),
      competitors_(competitors), ownDialogs_(std::make_unique<QtFileDialogs>()),
      ownBrowser_(std::make_unique<DesktopBrowser>())
{
    setObjectName(QStringLiteral("raceDayFiles"));
    dialogs_ = ownDialogs_.get();
    liveCaption_ = window_.windowTitle();
    browser_ = ownBrowser_.get();
    player_ = new RecordingPlayer(session_, this);

    bar_ = new QWidget;
    bar_->setObjectName(QStringLiteral("recordingBar"));
    bar_->setAutoFillBackground(true);
    bar_->setStyleSheet(QStringLiteral("#recordingBar { background: #1f4e8c; } #recordingBar QLabel { color: white; }"));
    banner_ = NewPlainLabel(bar_, QStringLiteral("recordingBanner"));
    banner_->setStyleSheet(QStringLiteral("QLabel { padding: 4px; }"));
    skipWaitButton_ = new QPushButton(tr("&Skip Wait"), bar_);
    skipWaitButton_->setObjectName(QStringLiteral("skipWaitButton"));
    skipWaitButton_->setAccessibleName(skipWaitButton_->text().remove(QLatin1Char('&')));
    skipWaitButton_->hide();
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(0, 0, 4, 0);
    barLayout->addWidget(banner_, 1);
    barLayout->addWidget(skipWaitButton_);
    // Hidden explicitly, so that putting the bar into a window already on screen does not show it;
    // updateBanner does that once a recording is shown.
    bar_->hide();

    // live_ marks a connection that opening a recording would close; only then does showRecording
    // ask first.
    connect(&session_, &RaceSession::caughtUp, this, [this] { live_ = true; });
    connect(&session_, &RaceSession::connectionLost, this, [this] { live_ = false; });
    // A connection made again takes over from the recording once its race
    // has replaced the recorded one; until then the recording is what shows.
    connect(&session_, &RaceSession::reconnectStarted, this, &RaceDayFiles::onReconnectStarted);
    connect(&session_, &RaceSession::reconnected, this, &RaceDayFiles::leaveRecording);
    connect(&session_, &RaceSession::reconnectFailed, this, &RaceDayFiles::onReconnectFailed);
    connect(player_, &RecordingPlayer::finished, this, [this] {
        playedToEnd_ = true;
        updateBanner();
    });
    connect(player_, &RecordingPlayer::waitChanged, this, [this](qint64 ms) {
        waitMs_ = ms;
        updateBanner();
    });
    connect(skipWaitButton_, &QPushButton::clicked, player_, &RecordingPlayer::skipWait);
    connect(&window_, &QWidget::windowTitleChanged, this, [this](const QString& title) {
        // setWindowTitle emits this signal before it returns. Without the flag, the recording's
        // own caption would be stored as the live one, and leaveRecording would put it back.
        if (settingCaption_)
            return;
        // A title set elsewhere while a recording shows is kept for later and covered again at
        // once, so the window does not look live.
        liveCaption_ = title;
        if (showingRecording_)
            updateCaption();
    });
}

RaceDayFiles::~RaceDayFiles() = default;

void RaceDayFiles::addMenuItems(QMenu& file)
{
    saveRawDataAction_ = file.addAction(tr("&Save Raw Data..."));
    saveRawDataAction_->setObjectName(QStringLiteral("saveRawDataAction"));
    openRecordingAction_ = file.addAction(tr("&Open Recording..."));
    openRecordingAction_->setObjectName(QStringLiteral("openRecordingAction"));
    recordingsFolderAction_ = file.addAction(tr("Recordings &Folder"));
    recordingsFolderAction_->setObjectName(QStringLiteral("recordingsFolderAction"));
    recordEveryRaceDayAction_ = file.addAction(tr("Record every race da&y"));
    recordEveryRaceDayAction_->setObjectName(QStringLiteral("recordEveryRaceDayAction"));
    recordEveryRaceDayAction_->setCheckable(true);
    // Set before toggled is connected, so showing the stored choice neither saves it again nor
    // reaches the recorder.
    recordEveryRaceDayAction_->setChecked(settings_.recordEveryRaceDay());
    file.addSeparator();
    exportResultsAction_ = file.addAction(tr("&Export Results..."));
    exportResultsAction_->setObjectName(QStringLiteral("exportResultsAction"));
    printAction_ = file.addAction(tr("&Print..."));
    printAction_->setObjectName(QStringLiteral("printAction"));
    printAction_->setShortcut(QKeySequence::Print);
    file.addSeparator();

    // Qt does not support exceptions leaving a slot, so each handler runs inside RunGuarded.
    // openRecording returns a bool and does not fit this pointer type, hence its own lambda.
    auto guarded = [this](void (RaceDayFiles::*handler)()) {
        return [this, handler] { RunGuarded(boxes_, &window_, [this, handler] { (this->*handler)(); }); };
    };
    connect(saveRawDataAction_, &QAction::triggered, this, guarded(&RaceDayFiles::saveRawData));
    connect(openRecordingAction_, &QAction::triggered, this,
            [this] { RunGuarded(boxes_, &window_, [this] { openRecording(); }); });
    connect(recordingsFolderAction_, &QAction::triggered, this, guarded(&RaceDayFiles::showRecordingsFolder));
    connect(recordEveryRaceDayAction_, &QAction::toggled, this,
            [this](bool on) { RunGuarded(boxes_, &window_, [this, on] { setRecordEveryRaceDay(on); }); });
    connect(exportResultsAction_, &QAction::triggered, this, guarded(&RaceDayFiles::exportResults));
    connect(printAction_, &QAction::triggered, this, guarded(&RaceDayFiles::print));
}

void RaceDayFiles::setRawDataWindow(RawDataWindow* window)
{
    // Cut first, so a replaced window gets no more lines and setting the same window twice does
    // not show each line twice.
    if (rawDataWindow_)
        disconnect(player_, nullptr, rawDataWindow_, nullptr);
    rawDataWindow_ = window;
    // A recording's lines show in the log; the recorder takes only live ones.
    if (rawDataWindow_)
        connect(player_, &RecordingPlayer::lineReceived, rawDataWindow_, &RawDataWindow::appendLine);
}

void RaceDayFiles::setRecorder(RaceDayRecorder* recorder)
{
    recorder_ = recorder;
    if (!recorder_)
        return;
    // Told after the poll that was writing, never inside it.
    connect(
        recorder_, &RaceDayRecorder::failed, this,
        [this](const QString& message) {
            // Recording has stopped: the menu says so, and a tick starts it
            // again. The setting stays as the user chose it.
            if (recordEveryRaceDayAction_) {
                // Unticking emits toggled, which would run setRecordEveryRaceDay(false) and save
                // that over the user's setting.
                const QSignalBlocker quiet(recordEveryRaceDayAction_);
                recordEveryRaceDayAction_->setChecked(false);
            }
            boxes_.show(&window_, MessageBoxes::Kind::Warning, ApplicationTitle,
                        tr("The race day is no longer recorded: %1").arg(message));
        },
        Qt::QueuedConnection);
}

void RaceDayFiles::saveRawData()
{
    if (!rawDataWindow_)
        return;
    // Down to the second, so two saves in a row suggest different names; the time has no colons,
    // which Windows does not allow in file names.
    const QString suggested = QDir(Documents()).filePath(
        QStringLiteral("rawdata-%1.log").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
    const QString path = dialogs_->saveFileName(&window_, tr("Save Raw Data"), suggested, LogFilters);
    if (path.isEmpty())
        return;
    // A piece at a time: a long day's log is never copied whole.
    WriteWith(path, [this](QIODevice& file) { return rawDataWindow_->writeRawData(file); });
}

bool RaceDayFiles::openRecording()
{
    const QString folder = recorder_ ? recorder_->folder() : Settings::recordingsFolder();
    const QString path = dialogs_->openFileName(&window_, tr("Open Recording"), folder, LogFilters);
    return !path.isEmpty() && showRecording(path);
}

// Returns false only if the user refuses to close a live connection, before anything is changed
// here. The pace question comes later, and a no there means full speed, not cancel.
bool RaceDayFiles::showRecording(const QString& path)
{
    // Checked before the live connection is given up for it.
    RecordingPlayer::checkPlainFile(path);
    if (live_ && !boxes_.ask(&window_, ApplicationTitle,
                             tr("Showing a recording closes the connection to the timing program. Go on?")))
        return false;
    live_ = false;
    // Also when the connection is already lost: a retry counting down or a
    // catch-up under way must not bring a live race back over the recording.
    session_.showRecording();
    RecordingPlayer::Pace pace = RecordingPlayer::Pace::FullSpeed;
    if (RecordingPlayer::hasPace(path)
        && boxes_.ask(&window_, ApplicationTitle, tr("Play the recording at the pace it was recorded at?")))
        pace = RecordingPlayer::Pace::Recorded;
    connecting_ = false;
    // Reset before play, so that a player which finishes within that call is not overruled
    // afterwards.
    playedToEnd_ = false;
    player_->play(path, pace);
    showingRecording_ = true;
    // Both updates come after showingRecording_ is set, since updateBanner returns at once without
    // it.
    updateBanner();
    updateCaption();
    return true;
}

void RaceDayFiles::onReconnectStarted()
{
    if (!showingRecording_)
        return;
    // The recording feeds the race no more: the catch-up is filling its own.
    player_->stop();
    // showingRecording_ stays true until leaveRecording, so the banner goes on saying that what
    // shows is not the live race.
    connecting_ = true;
    updateBanner();
}

void RaceDayFiles::onReconnectFailed()
{
    // A recording on show stays there with its player stopped, and the banner loses only its
    // connecting line. With none on show, updateBanner does nothing.
    connecting_ = false;
    updateBanner();
}

void RaceDayFiles::leaveRecording()
{
    connecting_ = false;
    // A reconnection with no recording on show also ends up here, and then caption and bar are
    // left alone.
    if (!showingRecording_)
        return;
    player_->stop();
    showingRecording_ = false;
    bar_->hide();
    settingCaption_ = true;
    window_.setWindowTitle(liveCaption_);
    settingCaption_ = false;
}

void RaceDayFiles::updateCaption()
{
    settingCaption_ = true;
    // Not the live caption: that names the connection, which is closed.
    window_.setWindowTitle(tr("Skarvin Glidepane - Recording %1 (not live)").arg(QFileInfo(player_->path()).fileName()));
    settingCaption_ = false;
}

void RaceDayFiles::updateBanner()
{
    if (!showingRecording_)
        return;
    const QString name = QDir::toNativeSeparators(player_->path());
    QString text = playedToEnd_ ? tr("Showing a recording, not the live race, played to its end: %1").arg(name)
                                : tr("Showing a recording, not the live race: %1").arg(name);
    // waitMs_ holds only the last wait reported, so the player is asked as well; otherwise the
    // Skip Wait button could outlast the playing.
    const bool waiting = player_->isPlaying() && waitMs_ > 0;
    if (connecting_)
        text += QLatin1Char('\n') + tr("Connecting to the timing program...");
    else if (waiting)
        text += QLatin1Char('\n') + tr("The next line was recorded %1 later: waiting for it.").arg(WaitText(waitMs_));
    banner_->setText(text);
    skipWaitButton_->setVisible(waiting);
    bar_->show();
}

ResultsTable RaceDayFiles::shownResults()
{
    // The list brought up to date first: what is exported is what shows now.
    competitors_.refresh();
    return ShownResults(session_.state(), competitors_.filter(), competitors_.sortedBy().toStdU16String());
}

void RaceDayFiles::exportResults()
{
    const QString suggested = QDir(Documents()).filePath(QStringLiteral("results.csv"));
    QString path = dialogs_->saveFileName(&window_, tr("Export Results"), suggested,
                                          tr("CSV files (*.csv);;PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    // A plain "results" becomes results.csv, while results.txt keeps its name and still gets CSV.
    // Results.PDF counts as PDF, because case is ignored below.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    // Taken after the dialog has closed, so the file holds the race as it stands then, not as it
    // was when the menu item was chosen.
    const ResultsTable table = shownResults();
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        ResultsPrint(table, QDateTime::currentDateTime()).writePdf(path);
        return;
    }
    const std::string csv = ResultsCsv(table);
    WriteWhole(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

void RaceDayFiles::print()
{
    const ResultsPrint layout(shownResults(), QDateTime::currentDateTime());
    auto* preview = new QPrintPreviewDialog(&window_);
    preview->setObjectName(QStringLiteral("printPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->printer()->setPageOrientation(QPageLayout::Landscape);
    // open returns at once, so the lambda holds its own copy of the layout: the local one is gone
    // by the time the preview is painted again, for example after a change of page setup. Each
    // painting thus shows the same results and the same time.
    connect(preview, &QPrintPreviewDialog::paintRequested, preview, [this, layout](QPrinter* printer) {
        RunGuarded(boxes_, &window_, [&layout, printer] { layout.paint(*printer); });
    });
    preview->open();
}

void RaceDayFiles::showRecordingsFolder()
{
    const QString folder = recorder_ ? recorder_->folder() : Settings::recordingsFolder();
    // mkpath also makes missing parent folders and succeeds if the folder is there already, so
    // this works before the first recording is made.
    if (!QDir().mkpath(folder))
        throw GlidepaneError(QStringLiteral("The folder %1 cannot be made").arg(QDir::toNativeSeparators(folder)).toStdString());
    browser_->open(QUrl::fromLocalFile(folder));
}

void RaceDayFiles::setRecordEveryRaceDay(bool on)
{
    // Stored first, so the choice is kept even with no recorder set. After a failure the tick is
    // off, so ticking it again comes here and enables the recorder anew.
    settings_.setRecordEveryRaceDay(on);
    if (recorder_)
        recorder_->setEnabled(on);
}
