#pragma once
// Keeps the race day on disk as it arrives: every raw data log line is
// appended to the day's file in the recordings folder, in the form a saved
// raw data log has (the bytes as received, LF after each), so the simulator
// can replay it and Open Recording can play it. Lines wait in memory and
// are written at least once a second, in whole lines, so a crash or a power
// cut loses at most the last second and never leaves a line half written by
// this program. Beside the log a pace file notes when the lines came
// ("<line number> <milliseconds since 1970>", one mark at most every
// PaceStepMs), for playing the day back at its own pace.

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class RaceDayRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int FlushIntervalMs = 1000;
    static constexpr qint64 PaceStepMs = 100;
    // Written at once when this much waits, so a catch-up stays bounded in memory.
    static constexpr qsizetype FlushBytes = 1 << 20;

    using Clock = std::function<QDateTime()>;

    explicit RaceDayRecorder(const QString& folder, QObject* parent = nullptr);
    ~RaceDayRecorder() override;

    // Off: lines are dropped and the files closed.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Tests fix the date and time.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Takes one line of the raw data log; never waits for the disk.
    void appendLine(const QString& line);
    // Writes what waits now.
    void flush();

    QString folder() const { return folder_; }
    // The day's log, "raceday-YYYY-MM-DD.log".
    QString logPath(const QDate& day) const;
    static QString pacePath(const QString& logPath);

signals:
    // Writing failed; recording is off until it is turned on again.
    void failed(const QString& message);

private:
    bool openDay(const QDate& day);
    void fail(const QString& message);

    QString folder_;
    bool enabled_ = false;
    Clock clock_;
    QDate day_;
    QFile log_;
    QFile pace_;
    QByteArray pending_;
    QByteArray pendingPace_;
    qint64 lineCount_ = 0;
    qint64 lastMark_ = -1;
    QTimer flushTimer_;
};
