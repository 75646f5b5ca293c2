#include "session/RaceDayRecorder.h"

#include <QDir>
#include <QFile>

#include "platform/DiskSync.h"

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

class RecordingWriter::Files {
public:
    QFile log;
    QFile pace;
};

RaceDayRecorder::RaceDayRecorder(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder), clock_([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("raceDayRecorder"));
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &RaceDayRecorder::flush);

    writer_ = new RecordingWriter;
    writer_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, writer_, &QObject::deleteLater);
    connect(writer_, &RecordingWriter::failed, this, &RaceDayRecorder::onWriteFailed);
    thread_.setObjectName(QStringLiteral("raceDayWriter"));
    thread_.start();
}

RaceDayRecorder::~RaceDayRecorder()
{
    flush();
    thread_.quit();
    thread_.wait();
}

void RaceDayRecorder::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    if (!on)
        flush();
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
        day_ = now.date();
        lastMark_ = -1;
    }
    const qint64 ms = now.toMSecsSinceEpoch();
    if (lastMark_ < 0 || ms - lastMark_ >= PaceStepMs) {
        lastMark_ = ms;
        pendingMarks_.emplace_back(pendingLines_, ms);
    }
    // The log holds the bytes as received: one character per byte.
    pending_ += line.toLatin1();
    pending_ += '\n';
    ++pendingLines_;
    if (pending_.size() >= FlushBytes)
        flush();
    else if (!flushTimer_.isActive())
        flushTimer_.start();
}

void RaceDayRecorder::flush()
{
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    QMetaObject::invokeMethod(writer_, [writer = writer_, folder = folder_, path = logPath(day_),
                                        lines = std::move(pending_), marks = std::move(pendingMarks_)] {
        writer->write(folder, path, lines, marks);
    });
    pending_ = QByteArray();
    pendingMarks_.clear();
    pendingLines_ = 0;
}

void RaceDayRecorder::finishWrites()
{
    flush();
    QMetaObject::invokeMethod(writer_, [] {}, Qt::BlockingQueuedConnection);
}

void RaceDayRecorder::onWriteFailed(const QString& message)
{
    if (!enabled_)
        return;
    pending_.clear();
    pendingMarks_.clear();
    pendingLines_ = 0;
    enabled_ = false;
    emit failed(message);
}

void RecordingWriter::write(const QString& folder, const QString& logPath, const QByteArray& lines,
                            const RaceDayRecorder::PaceMarks& marks)
{
    if (logPath != path_ && !open(folder, logPath))
        return;
    // Marks only ever name lines that are already in the log.
    QByteArray pace;
    for (const auto& [line, ms] : marks)
        pace += QByteArray::number(lineCount_ + line) + ' ' + QByteArray::number(ms) + '\n';
    QFile& log = files_->log;
    QFile& paceFile = files_->pace;
    if (log.write(lines) != lines.size() || !SyncToDisk(log) || paceFile.write(pace) != pace.size() || !SyncToDisk(paceFile)) {
        const QString message = log.error() != QFileDevice::NoError ? log.errorString() : paceFile.errorString();
        close();
        emit failed(message);
        return;
    }
    lineCount_ += lines.count('\n');
}

bool RecordingWriter::open(const QString& folder, const QString& logPath)
{
    close();
    if (!QDir().mkpath(folder)) {
        emit failed(QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    files_ = std::make_shared<Files>();
    files_->log.setFileName(logPath);
    files_->pace.setFileName(RaceDayRecorder::pacePath(logPath));
    if (!OpenAfterLastWholeLine(files_->log) || !OpenAfterLastWholeLine(files_->pace)) {
        const QString message = files_->log.isOpen() ? files_->pace.errorString() : files_->log.errorString();
        close();
        emit failed(message);
        return false;
    }
    // Line numbers carry on after the day's earlier sessions.
    lineCount_ = 0;
    files_->log.seek(0);
    while (!files_->log.atEnd())
        lineCount_ += files_->log.read(1 << 20).count('\n');
    path_ = logPath;
    return true;
}

void RecordingWriter::close()
{
    files_.reset();
    path_.clear();
}
