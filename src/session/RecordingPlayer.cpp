/*
 * Replays a saved file of reply lines into the race session. play() loads the whole file into
 * memory, gives each line a due time and arms a single-shot timer. Each tick applies the lines
 * that are due, one burst at most, and then arms the timer for the next one until none is left.
 * Control returns to the event loop between bursts, so signal receivers can call stop() or play()
 * at any time. A serial number raised by stop() tells a running burst that it has been overtaken.
 */
#include "session/RecordingPlayer.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>

#include "base/Errors.h"
#include "session/PollSession.h"
#include "session/RaceDayRecorder.h"
#include "session/RaceSession.h"
#include "stream/NumberReaders.h"
#include "stream/Reply.h"

RecordingPlayer::RecordingPlayer(RaceSession& session, QObject* parent) : QObject(parent), session_(session)
{
    setObjectName(QStringLiteral("recordingPlayer"));
    timer_.setObjectName(QStringLiteral("playbackTimer"));
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RecordingPlayer::onTimer);
}

bool RecordingPlayer::hasPace(const QString& path)
{
    return QFileInfo::exists(RaceDayRecorder::pacePath(path));
}

void RecordingPlayer::play(const QString& path, Pace pace)
{
    // Comes before the file is opened, so a play under way ends even when the new recording cannot
    // be read.
    stop();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw GlidepaneError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw GlidepaneError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());

    path_ = path;
    lines_.clear();
    qsizetype from = 0;
    // A last line without its LF was cut off while it was written: left out.
    for (qsizetype lf = data.indexOf('\n'); lf >= 0; lf = data.indexOf('\n', from)) {
        // Lines may end in CR LF or LF: for "abc\r\n" from is 0, lf is 4 and end becomes 3. The
        // test against from keeps an empty line from looking at the byte before it.
        qsizetype end = lf;
        if (end > from && data[end - 1] == '\r')
            --end;
        lines_.push_back({data.mid(from, end - from), 0});
        from = lf + 1;
    }
    pace_ = pace == Pace::Recorded && hasPace(path) ? Pace::Recorded : Pace::FullSpeed;
    if (pace_ == Pace::Recorded)
        readPace(RaceDayRecorder::pacePath(path));

    next_ = 0;
    lastSequence_ = 0;
    broken_ = false;
    // A recording starts from an empty race, as a connection does.
    ResetRaceData(session_.state().RaceData());
    clock_.start();
    playing_ = true;
    scheduleNext();
}

void RecordingPlayer::readPace(const QString& path)
{
    QFile file(path);
    // Not an error: every line keeps its due time of 0 and is played at once.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // "<line> <ms>" marks in rising order; anything else is passed over.
    std::vector<std::pair<qint64, qint64>> marks;
    const QList<QByteArray> rows = file.readAll().split('\n');
    for (const QByteArray& row : rows) {
        const QList<QByteArray> parts = row.split(' ');
        bool lineOk = false;
        bool msOk = false;
        if (parts.size() != 2)
            continue;
        const qint64 line = parts[0].toLongLong(&lineOk);
        const qint64 ms = parts[1].toLongLong(&msOk);
        if (lineOk && msOk && line >= 0 && (marks.empty() || (line >= marks.back().first && ms >= marks.back().second)))
            marks.emplace_back(line, ms);
    }
    if (marks.empty())
        return;
    size_t m = 0;
    qint64 due = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        while (m < marks.size() && marks[m].first <= static_cast<qint64>(i))
            due = marks[m++].second - marks.front().second;
        lines_[i].dueMs = due;
    }
}

void RecordingPlayer::stop()
{
    ++serial_;
    playing_ = false;
    timer_.stop();
}

void RecordingPlayer::scheduleNext()
{
    if (next_ >= lineCount()) {
        // Cleared before the signal, so a receiver sees the play as ended and may start another.
        // For a recording without lines this happens inside play() itself.
        playing_ = false;
        emit finished();
        return;
    }
    // A line already overdue gives a negative wait, which becomes 0. A wait over an hour is cut to
    // one: the timer then finds nothing due and is armed again for the remainder.
    const qint64 wait = pace_ == Pace::Recorded ? lines_[static_cast<size_t>(next_)].dueMs - clock_.elapsed() : 0;
    timer_.start(static_cast<int>(std::clamp<qint64>(wait, 0, 60 * 60 * 1000)));
}

void RecordingPlayer::onTimer()
{
    // Read once for the burst: a line that falls due meanwhile waits for the next tick.
    const qint64 now = clock_.elapsed();
    for (int burst = 0; burst < BurstLines && next_ < lineCount(); ++burst) {
        const Line& line = lines_[static_cast<size_t>(next_)];
        if (pace_ == Pace::Recorded && line.dueMs > now)
            break;
        ++next_;
        const unsigned serial = serial_;
        applyLine(line.bytes);
        // A receiver of the signals may have stopped or restarted the play.
        if (serial != serial_)
            return;
    }
    scheduleNext();
}

void RecordingPlayer::applyLine(const QByteArray& bytes)
{
    const Text text = BytesToText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // Sent before the checks below, so the log also shows lines that are not applied.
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
        if (sequence > lastSequence_) {
            lastSequence_ = sequence;
            session_.applyReply(reply);
        } else if (text.size() > PollSession::ShortReplyLength) {
            // lastSequence_ stays as it is: after 7, a long reply numbered 5 is applied, and the
            // next short one still needs 8 or more.
            session_.applyReply(reply);
        }
    } catch (const std::exception&) {
        // The live poll stopped at this line; what follows until the next
        // connection was never received.
        broken_ = true;
    }
}
