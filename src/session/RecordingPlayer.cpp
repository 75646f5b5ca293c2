/*
 * Playback runs as a chain of single-shot timer turns: play() resets the state and arms timer_,
 * onTimer() takes lines from the log and hands them to applyLine(), and scheduleNext() arms the
 * next turn or finishes. At most one line is held in pendingLine_, read but not yet due, so a turn
 * can end on it and a later one resumes there. Due times are milliseconds on clock_, brought
 * forward by skippedMs_.
 */
#include "session/RecordingPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/Errors.h"
#include "session/PollSession.h"
#include "session/RaceDayRecorder.h"
#include "session/RaceSession.h"
#include "stream/NumberReaders.h"
#include "stream/Reply.h"

namespace {
constexpr qint64 ReadPiece = 64 * 1024;

// Opens a plain file to read; false for anything else, which is left unopened.
bool OpenPlain(QFile& file, const QString& path)
{
    file.close();
    file.setFileName(path);
    // Checked before opening: opening a pipe waits for a writer.
    if (!QFileInfo(path).isFile())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.isSequential()) {
        file.close();
        return false;
    }
    return true;
}
} // namespace

RecordingPlayer::RecordingPlayer(RaceSession& session, QObject* parent) : QObject(parent), session_(session)
{
    setObjectName(QStringLiteral("recordingPlayer"));
    timer_.setObjectName(QStringLiteral("playbackTimer"));
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RecordingPlayer::onTimer);
}

bool RecordingPlayer::hasPace(const QString& path)
{
    return QFileInfo(RaceDayRecorder::pacePath(path)).isFile();
}

void RecordingPlayer::checkPlainFile(const QString& path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    // A path that does not exist passes this test and is reported by the next one as unreadable.
    if (info.exists() && !info.isFile())
        throw GlidepaneError(tr("%1 is not a recording: only a plain file can be played.").arg(shown).toStdString());
    if (!info.isReadable())
        throw GlidepaneError(tr("%1 cannot be read.").arg(shown).toStdString());
}

void RecordingPlayer::play(const QString& path, Pace pace)
{
    // Comes first, so a path that then fails the checks leaves the player stopped and the earlier
    // play ended.
    stop();
    checkPlainFile(path);
    if (!OpenPlain(log_, path))
        throw GlidepaneError(
            tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), log_.errorString()).toStdString());

    path_ = path;
    lines_ = RecordingLines();
    marks_ = PaceMarks();
    pendingLine_.reset();
    // Without a pace file that opens, a Recorded request falls back to full speed and no error is
    // raised.
    pace_ = pace == Pace::Recorded && OpenPlain(paceFile_, RaceDayRecorder::pacePath(path)) ? Pace::Recorded
                                                                                              : Pace::FullSpeed;
    paceAtEnd_ = pace_ != Pace::Recorded;
    atEnd_ = false;
    index_ = 0;
    played_ = 0;
    due_ = 0;
    skippedMs_ = 0;
    setWaiting(0);
    lastSequence_ = 0;
    broken_ = false;
    // A recording starts from an empty race, as a connection does.
    ResetRaceData(session_.state().RaceData());
    clock_.start();
    playing_ = true;
    timer_.start(0);
}

void RecordingPlayer::stop()
{
    // play() changes it too, through its call of stop(); onTimer() compares it after each line to
    // see whether its own play is over.
    ++serial_;
    playing_ = false;
    timer_.stop();
    log_.close();
    paceFile_.close();
    pendingLine_.reset();
    setWaiting(0);
}

void RecordingPlayer::skipWait()
{
    if (!playing_ || !pendingLine_)
        return;
    // Brings the whole remaining schedule forward, not just this line: due at 20000 with 5000
    // elapsed, 15000 is skipped, and a line due at 21000 then plays at 6000, still one second
    // later.
    const qint64 left = pendingDue_ - skippedMs_ - clock_.elapsed();
    if (left > 0)
        skippedMs_ += left;
    timer_.start(0);
}

std::optional<RecordingLines::Line> RecordingPlayer::nextLine(qint64& budget)
{
    for (;;) {
        if (auto line = lines_.take())
            return line;
        // atEnd_ is set only after take() came back empty, so no complete line is still queued
        // when the player finishes.
        if (atEnd_ || budget <= 0)
            return std::nullopt;
        char piece[ReadPiece];
        const qint64 got = log_.read(piece, std::min(ReadPiece, budget));
        if (got <= 0) {
            // The end, or a read that failed: what was read has been played.
            atEnd_ = true;
            return std::nullopt;
        }
        budget -= got;
        lines_.feed(piece, got);
    }
}

qint64 RecordingPlayer::dueOf(qint64 index, qint64& budget)
{
    for (;;) {
        while (marks_.hasMark() && marks_.nextLine() <= index)
            due_ = marks_.takeDue();
        // Marks come in line order, so one beyond index settles the answer and no more needs
        // reading.
        if (marks_.hasMark() || paceAtEnd_ || budget <= 0)
            return due_;
        char piece[4096];
        const qint64 got = paceFile_.read(piece, sizeof piece);
        if (got <= 0) {
            marks_.finish();
            paceAtEnd_ = true;
        } else {
            budget -= got;
            marks_.feed(piece, got);
        }
    }
}

void RecordingPlayer::onTimer()
{
    qint64 budget = BurstBytes;
    qint64 paceBudget = BurstBytes;
    QElapsedTimer turn;
    turn.start();
    for (int burst = 0; burst < BurstLines && turn.elapsed() < BurstMs; ++burst) {
        if (!pendingLine_) {
            pendingLine_ = nextLine(budget);
            if (!pendingLine_)
                break;
            pendingDue_ = pace_ == Pace::Recorded ? dueOf(index_, paceBudget) : 0;
            // Refused lines count too, so index_ stays the line's position in the log.
            ++index_;
        }
        if (pace_ == Pace::Recorded && pendingDue_ - skippedMs_ > clock_.elapsed())
            break;
        setWaiting(0);
        const RecordingLines::Line line = std::move(*pendingLine_);
        pendingLine_.reset();
        if (line.refused) {
            // The live poll stopped at such a line; it was never shown.
            broken_ = true;
            continue;
        }
        ++played_;
        const unsigned serial = serial_;
        applyLine(line.bytes);
        // A receiver of the signals may have stopped or restarted the play.
        if (serial != serial_)
            return;
    }
    scheduleNext();
}

void RecordingPlayer::scheduleNext()
{
    if (!pendingLine_ && atEnd_) {
        finish();
        return;
    }
    if (!pendingLine_) {
        // This turn's reading is used up: the next turn reads on.
        timer_.start(0);
        return;
    }
    const qint64 wait = pace_ == Pace::Recorded ? pendingDue_ - skippedMs_ - clock_.elapsed() : 0;
    if (wait > LongWaitMs)
        setWaiting(wait);
    // A pause over a minute takes several turns: each finds the line not yet due and arms the
    // timer again.
    timer_.start(static_cast<int>(std::clamp<qint64>(wait, 0, 60 * 1000)));
}

void RecordingPlayer::setWaiting(qint64 ms)
{
    // Only the change between waiting and not waiting is told, so arming the timer again within
    // one pause emits nothing more.
    if ((ms > 0) == (waitingMs_ > 0))
        return;
    waitingMs_ = ms;
    emit waitChanged(ms);
}

void RecordingPlayer::finish()
{
    playing_ = false;
    log_.close();
    paceFile_.close();
    // Emitted last, when this turn has nothing left to change, so a play started by a receiver is
    // not disturbed.
    emit finished();
}

void RecordingPlayer::applyLine(const QByteArray& bytes)
{
    const Text text = BytesToText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    emit lineReceived(QString::fromStdU16String(text));
    if (text == u"connected") {
        ResetRaceData(session_.state().RaceData());
        lastSequence_ = 0;
        broken_ = false;
        return;
    }
    if (broken_ || text == u"disconnected")
        return;
    try {
        SplitReplyType reply;
        SplitReply(text, reply);
        const int64_t sequence = TextToInt64(reply.ReplyFields(1));
        // After sequence 41 a reply numbered 42 is applied and remembered; a second 42 is applied
        // only if it is longer than ShortReplyLength, and lastSequence_ stays at 42.
        if (sequence > lastSequence_) {
            lastSequence_ = sequence;
            session_.applyReply(reply);
        } else if (text.size() > PollSession::ShortReplyLength) {
            session_.applyReply(reply);
        }
    } catch (const std::exception&) {
        // The live poll stopped at this line; what follows until the next
        // connection was never received.
        broken_ = true;
    }
}
