#include "session/RaceDayRecorder.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/DiskSync.h"

namespace {
// Opens file to append, first cutting off a last line a crash left without
// its LF: its end is lost, and a line cut short must never be taken for
// whole. The last LF is looked for from the end a piece at a time, so a long
// cut tail costs a few reads. Unbuffered, so a failed write can be cut back.
bool OpenAfterLastWholeLine(QFile& file)
{
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    qint64 end = size;
    constexpr qint64 Piece = 64 * 1024;
    std::vector<char> piece(Piece);
    while (end > 0) {
        const qint64 from = std::max<qint64>(0, end - Piece);
        const qint64 length = end - from;
        if (!file.seek(from) || file.read(piece.data(), length) != length)
            return false;
        const auto last = std::find(std::make_reverse_iterator(piece.begin() + length),
                                    std::make_reverse_iterator(piece.begin()), '\n');
        if (last != std::make_reverse_iterator(piece.begin())) {
            end = from + (last.base() - piece.begin());
            break;
        }
        end = from;
    }
    if (end == size && file.pos() == end)
        return true;
    return (end == size || file.resize(end)) && file.seek(end);
}

bool WriteAll(QFile& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size() && SyncToDisk(file);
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

    thread_ = new QThread;
    writer_ = new RecordingWriter;
    writer_->moveToThread(thread_);
    connect(thread_, &QThread::finished, writer_, &QObject::deleteLater);
    connect(writer_, &RecordingWriter::failed, this, &RaceDayRecorder::onWriteFailed);
    thread_->setObjectName(QStringLiteral("raceDayWriter"));
    thread_->start();
}

RaceDayRecorder::~RaceDayRecorder()
{
    // A writer that close() gave up on is left to the end of the program.
    if (!closed_)
        close();
    if (thread_->isFinished())
        delete thread_;
}

bool RaceDayRecorder::close(QDeadlineTimer deadline)
{
    if (!closed_) {
        closed_ = true;
        flush();
        // Stopped from inside, after every write handed on before: quitting
        // from here would drop the writes still queued.
        QMetaObject::invokeMethod(writer_, [thread = thread_] { thread->quit(); });
    }
    return thread_->wait(deadline);
}

void RaceDayRecorder::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    if (!on)
        flush();
    else
        ++generation_;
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
    if (!enabled_ || closed_)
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
                                        lines = std::move(pending_), marks = std::move(pendingMarks_),
                                        generation = generation_] {
        writer->write(folder, path, lines, marks, generation);
    });
    pending_ = QByteArray();
    pendingMarks_.clear();
    pendingLines_ = 0;
}

void RaceDayRecorder::finishWrites()
{
    if (closed_)
        return;
    flush();
    QMetaObject::invokeMethod(writer_, [] {}, Qt::BlockingQueuedConnection);
}

void RaceDayRecorder::onWriteFailed(const QString& message)
{
    // Several queued batches may fail; the first failure turns recording off and later ones stop
    // here.
    if (!enabled_)
        return;
    pending_.clear();
    pendingMarks_.clear();
    pendingLines_ = 0;
    enabled_ = false;
    emit failed(message);
}

void RecordingWriter::write(const QString& folder, const QString& logPath, const QByteArray& lines,
                            const RaceDayRecorder::PaceMarks& marks, unsigned generation)
{
    if (failedGeneration_ && generation <= *failedGeneration_)
        return;
    if (logPath != path_ && !open(folder, logPath)) {
        failedGeneration_ = generation;
        return;
    }
    // Marks only ever name lines that are already in the log.
    QByteArray pace;
    for (const auto& [line, ms] : marks)
        pace += QByteArray::number(lineCount_ + line) + ' ' + QByteArray::number(ms) + '\n';
    QFile& log = files_->log;
    QFile& paceFile = files_->pace;
    const qint64 logEnd = log.pos();
    const qint64 paceEnd = paceFile.pos();
    const bool logWritten = WriteAll(log, lines);
    if (!logWritten || !WriteAll(paceFile, pace)) {
        const int error = errno;
        QFile& failing = logWritten ? paceFile : log;
        QString message;
        if (error == ENOSPC || failing.error() == QFileDevice::ResourceError)
            message = tr("the disk is full");
        else if (failing.error() != QFileDevice::NoError)
            message = failing.errorString();
        else
            message = QString::fromLocal8Bit(std::strerror(error));
        // Only whole lines stay: what part of this write got to the disk goes.
        log.resize(logEnd);
        paceFile.resize(paceEnd);
        close();
        failedGeneration_ = generation;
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
    if (files_->log.size() > 0 && files_->log.seek(0)) {
        while (!files_->log.atEnd())
            lineCount_ += files_->log.read(1 << 20).count('\n');
    }
    path_ = logPath;
    return true;
}

void RecordingWriter::close()
{
    files_.reset();
    path_.clear();
}
