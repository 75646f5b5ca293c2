#include "session/RaceDayRecorder.h"

#include <QDateTime>
#include <QDir>

namespace {
// Opens file to append, first cutting off a last line a crash left without
// its LF: its end is lost, and a line cut short must never be taken for whole.
bool OpenAfterLastWholeLine(QFile& file)
{
    if (!file.open(QIODevice::ReadWrite))
        return false;
    qint64 end = file.size();
    while (end > 0) {
        char c = 0;
        if (!file.seek(end - 1) || !file.getChar(&c))
            return false;
        if (c == '\n')
            break;
        --end;
    }
    return (end == file.size() || file.resize(end)) && file.seek(end);
}
} // namespace

RaceDayRecorder::RaceDayRecorder(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder), clock_([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("raceDayRecorder"));
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &RaceDayRecorder::flush);
}

RaceDayRecorder::~RaceDayRecorder()
{
    flush();
}

void RaceDayRecorder::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    if (!on) {
        flush();
        log_.close();
        pace_.close();
        day_ = QDate();
    }
    enabled_ = on;
}

QString RaceDayRecorder::logPath(const QDate& day) const
{
    return QDir(folder_).filePath(QStringLiteral("raceday-%1.log").arg(day.toString(Qt::ISODate)));
}

QString RaceDayRecorder::pacePath(const QString& logPath)
{
    return logPath + QStringLiteral(".pace");
}

void RaceDayRecorder::appendLine(const QString& line)
{
    if (!enabled_)
        return;
    const QDateTime now = clock_();
    if (now.date() != day_) {
        // A new day gets a file of its own, from its first line on.
        flush();
        if (!openDay(now.date()))
            return;
    }
    const qint64 ms = now.toMSecsSinceEpoch();
    if (lastMark_ < 0 || ms - lastMark_ >= PaceStepMs) {
        lastMark_ = ms;
        pendingPace_ += QByteArray::number(lineCount_) + ' ' + QByteArray::number(ms) + '\n';
    }
    // The log holds the bytes as received: one character per byte.
    pending_ += line.toLatin1();
    pending_ += '\n';
    ++lineCount_;
    if (pending_.size() >= FlushBytes)
        flush();
    else if (!flushTimer_.isActive())
        flushTimer_.start();
}

void RaceDayRecorder::flush()
{
    flushTimer_.stop();
    if (pending_.isEmpty() || !log_.isOpen())
        return;
    // Marks only ever name lines that are already in the log.
    const bool written = log_.write(pending_) == pending_.size() && log_.flush()
        && pace_.write(pendingPace_) == pendingPace_.size() && pace_.flush();
    pending_.clear();
    pendingPace_.clear();
    if (!written)
        fail(log_.errorString());
}

bool RaceDayRecorder::openDay(const QDate& day)
{
    log_.close();
    pace_.close();
    day_ = day;
    lastMark_ = -1;
    if (!QDir().mkpath(folder_)) {
        fail(QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder_)));
        return false;
    }
    log_.setFileName(logPath(day));
    pace_.setFileName(pacePath(log_.fileName()));
    if (!OpenAfterLastWholeLine(log_) || !OpenAfterLastWholeLine(pace_)) {
        fail(log_.isOpen() ? pace_.errorString() : log_.errorString());
        return false;
    }
    // Line numbers carry on after the day's earlier sessions.
    lineCount_ = 0;
    log_.seek(0);
    while (!log_.atEnd()) {
        const QByteArray chunk = log_.read(1 << 20);
        lineCount_ += chunk.count('\n');
    }
    return true;
}

void RaceDayRecorder::fail(const QString& message)
{
    pending_.clear();
    pendingPace_.clear();
    setEnabled(false);
    emit failed(message);
}
