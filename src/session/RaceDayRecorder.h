#pragma once
// Keeps the race day on disk as it arrives: every raw data log line is
// appended to the day's file in the recordings folder, in the form a saved
// raw data log has (the bytes as received, LF after each), so the simulator
// can replay it and Open Recording can play it. Lines wait in memory and go
// to a writer thread at least once a second, in whole lines, which writes
// them and has the system put them on the disk; the poll never waits for the
// disk, and a crash or a power cut loses about the last second at most, never
// leaving a line half written by this program. Beside the log a pace file
// notes when the lines came ("<line number from 0> <milliseconds since
// 1970>", a mark at most every PaceStepMs), for playing the day back at its
// own pace.
//
// At the end every line taken is written before the writer stops: close()
// waits a bounded time for it, and the owner may say so on screen meanwhile.
// A write that fails (a full disk, say) is cut back to the last whole line
// and turns recording off until it is turned on again.

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class RecordingWriter;

class RaceDayRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int FlushIntervalMs = 1000;
    static constexpr qint64 PaceStepMs = 100;
    // Handed on at once when this much waits, so a catch-up stays bounded in memory.
    static constexpr qsizetype FlushBytes = 1 << 20;

    using Clock = std::function<QDateTime()>;
    // A pace mark: a line's place among the lines handed on together, and its time.
    using PaceMarks = std::vector<std::pair<qint64, qint64>>;

    explicit RaceDayRecorder(const QString& folder, QObject* parent = nullptr);
    // Hands on what waits and lets the writer finish it (close() without a bound).
    ~RaceDayRecorder() override;

    // Off: lines are dropped.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Tests fix the date and time.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Takes one line of the raw data log; never waits for the disk.
    void appendLine(const QString& line);
    // Hands what waits to the writer now.
    void flush();
    // Waits until the writer has written everything handed to it (tests,
    // benchmarks).
    void finishWrites();
    // Hands on what waits and stops the writer once it has written all of
    // it. True when that was done before the deadline; otherwise the writer
    // is left to go on by itself for as long as the program runs, and no line
    // is taken any more. Closed once, after which appendLine takes nothing.
    bool close(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    bool isClosed() const { return closed_; }

    QString folder() const { return folder_; }
    // The day's log, "raceday-YYYY-MM-DD.log".
    QString logPath(const QDate& day) const;
    static QString pacePath(const QString& logPath);

signals:
    // Writing failed; recording is off until it is turned on again.
    void failed(const QString& message);

private:
    void onWriteFailed(const QString& message);

    QString folder_;
    bool enabled_ = false;
    bool closed_ = false;
    // Raised each time recording is turned on again after a failure: the
    // writer drops what was handed to it before that.
    unsigned generation_ = 0;
    Clock clock_;
    QDate day_;
    QByteArray pending_;
    PaceMarks pendingMarks_;
    qint64 pendingLines_ = 0;
    qint64 lastMark_ = -1;
    QTimer flushTimer_;
    QThread* thread_ = nullptr; // left running, not deleted, when close() gave up
    RecordingWriter* writer_ = nullptr;
};

// The writer thread's side: opens the day's files, carries on after the
// lines already there, writes and syncs. Used only through RaceDayRecorder.
class RecordingWriter : public QObject {
    Q_OBJECT
public:
    void write(const QString& folder, const QString& logPath, const QByteArray& lines,
               const RaceDayRecorder::PaceMarks& marks, unsigned generation);

signals:
    void failed(const QString& message);

private:
    bool open(const QString& folder, const QString& logPath);
    void close();

    QString path_;
    // Writes of this generation and before failed: dropped.
    std::optional<unsigned> failedGeneration_;
    class Files;
    std::shared_ptr<Files> files_;
    qint64 lineCount_ = 0;
};
