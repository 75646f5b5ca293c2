#pragma once
// Plays a recorded race day (a saved raw data log or a day recorded by
// RaceDayRecorder) into the race session, without a timing program: each
// line as the poll took it, through the same message processor. Lines come
// at full speed (a burst at a time, so the windows keep up) or at the pace
// they were recorded at, where the recording's pace file tells it.
//
// The recording is read from disk a piece at a time, never whole, so a file
// of any size plays in bounded memory and no turn of the event loop waits
// long for it. Only a plain file plays: a pipe or a device could block the
// event loop until something writes into it.
//
// What the live program did with each line is done again: "connected"
// empties the race database and starts the sequence numbers over; a reply
// is applied when its number is newer, and a closing answer longer than 20
// characters too; a line the poll would have refused (longer than it takes,
// or one the processor cannot apply) ends that connection's use, as it
// ended the live poll, until the next "connected".

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include "session/RecordingReaders.h"

class RaceSession;

class RecordingPlayer : public QObject {
    Q_OBJECT
public:
    enum class Pace { FullSpeed, Recorded };
    // Lines applied in one go at full speed before the windows get a turn,
    // and the longest such a turn may take.
    static constexpr int BurstLines = 2000;
    static constexpr qint64 BurstMs = 15;
    // Bytes read from the recording in one turn at most.
    static constexpr qint64 BurstBytes = 256 * 1024;
    // A pause in the recording longer than this is shown as a wait that can be skipped.
    static constexpr qint64 LongWaitMs = 3000;

    explicit RecordingPlayer(RaceSession& session, QObject* parent = nullptr);

    // Opens the recording and starts playing it from an empty race.
    // Throws GlidepaneError when it is not a plain file or cannot be read.
    void play(const QString& path, Pace pace);
    // Stops where it is; the race stays as far as it was played.
    void stop();
    // Plays the next line now instead of after the recorded pause.
    void skipWait();

    bool isPlaying() const { return playing_; }
    // A long recorded pause is being waited out.
    bool isWaiting() const { return waitingMs_ > 0; }
    QString path() const { return path_; }
    qint64 linesPlayed() const { return played_; }
    // The recording at path has a pace file to play at.
    static bool hasPace(const QString& path);
    // Throws GlidepaneError unless path is a plain file that can be read.
    static void checkPlainFile(const QString& path);

signals:
    // Each line played, as the raw data log shows it.
    void lineReceived(const QString& line);
    // Every line has been played.
    void finished();
    // A long recorded pause began (ms until the next line) or ended (0).
    void waitChanged(qint64 ms);

private:
    void onTimer();
    // The next line, read from disk as needed; nothing at the end or when
    // this turn's reading is used up (atEnd_ tells which).
    std::optional<RecordingLines::Line> nextLine(qint64& budget);
    // When the line at index is due, the pace file read as far as needed.
    qint64 dueOf(qint64 index, qint64& budget);
    void applyLine(const QByteArray& bytes);
    void scheduleNext();
    void setWaiting(qint64 ms);
    void finish();

    RaceSession& session_;
    QString path_;
    QFile log_;
    QFile paceFile_;
    RecordingLines lines_;
    PaceMarks marks_;
    std::optional<RecordingLines::Line> pendingLine_; // read, not yet due
    qint64 pendingDue_ = 0;
    qint64 index_ = 0;  // the next line's number from 0
    qint64 played_ = 0;
    qint64 due_ = 0;    // the due time of the last mark reached
    qint64 skippedMs_ = 0;
    qint64 waitingMs_ = 0;
    bool atEnd_ = false;
    bool paceAtEnd_ = true;
    int64_t lastSequence_ = 0;
    bool broken_ = false;
    bool playing_ = false;
    unsigned serial_ = 0;
    Pace pace_ = Pace::FullSpeed;
    QElapsedTimer clock_;
    QTimer timer_;
};
