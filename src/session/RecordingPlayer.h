#pragma once
// Plays a recorded race day (a saved raw data log or a day recorded by
// RaceDayRecorder) into the race session, without a timing program: each
// line as the poll took it, through the same message processor. Lines come
// at full speed (a burst at a time, so the windows keep up) or at the pace
// they were recorded at, where the recording's pace file tells it.
//
// What the live program did with each line is done again: "connected"
// empties the race database and starts the sequence numbers over; a reply
// is applied when its number is newer, and a closing answer longer than 20
// characters too; a line the processor refuses ends that connection's use,
// as it ended the live poll, until the next "connected".

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

class RaceSession;

class RecordingPlayer : public QObject {
    Q_OBJECT
public:
    enum class Pace { FullSpeed, Recorded };
    // Lines applied in one go at full speed before the windows get a turn.
    static constexpr int BurstLines = 2000;

    explicit RecordingPlayer(RaceSession& session, QObject* parent = nullptr);

    // Reads the recording and starts playing it from an empty race.
    // Throws GlidepaneError when the file cannot be read.
    void play(const QString& path, Pace pace);
    // Stops where it is; the race stays as far as it was played.
    void stop();

    bool isPlaying() const { return playing_; }
    QString path() const { return path_; }
    qsizetype linesPlayed() const { return next_; }
    qsizetype lineCount() const { return static_cast<qsizetype>(lines_.size()); }
    // The recording at path has a pace file to play at.
    static bool hasPace(const QString& path);

signals:
    // Each line played, as the raw data log shows it.
    void lineReceived(const QString& line);
    // Every line has been played.
    void finished();

private:
    struct Line {
        QByteArray bytes;
        qint64 dueMs = 0; // after the start
    };
    void onTimer();
    void applyLine(const QByteArray& bytes);
    void readPace(const QString& path);
    void scheduleNext();

    RaceSession& session_;
    QString path_;
    std::vector<Line> lines_;
    qsizetype next_ = 0;
    int64_t lastSequence_ = 0;
    bool broken_ = false;
    bool playing_ = false;
    unsigned serial_ = 0;
    Pace pace_ = Pace::FullSpeed;
    QElapsedTimer clock_;
    QTimer timer_;
};
