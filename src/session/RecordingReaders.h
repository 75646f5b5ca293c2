#pragma once
// The two readers of a recording on disk, fed a piece at a time so a file
// of any size plays in bounded memory: the log's lines, cut as the live poll
// cuts them, and the pace file's marks, read overflow-free.

#include <QByteArray>
#include <QtGlobal>
#include <deque>
#include <optional>

// Cuts the log into lines: bytes up to LF, a CR right before it dropped. A
// line longer than the live poll takes (16,384 bytes before its LF) is never
// held whole: it is passed over and counted as refused. A last line without
// its LF was cut off while it was written and is never handed out.
class RecordingLines {
public:
    struct Line {
        QByteArray bytes;
        // Longer than the poll takes: its bytes are left out.
        bool refused = false;
    };

    void feed(const char* data, qsizetype size);
    std::optional<Line> take();
    // Bytes held for a line not yet whole.
    qsizetype heldBytes() const { return open_.size(); }

private:
    QByteArray open_;       // the line being read
    bool skipping_ = false; // inside a refused line, until its LF
    std::deque<Line> ready_;
};

// Reads "<line> <ms>" marks (line numbers from 0, times in milliseconds):
// a mark is taken when both are numbers, the line is not negative and
// neither goes back from the mark before; anything else is passed over. The
// time a line is due, after the first mark, never overflows: a mark whose
// distance from the first does not fit is passed over too.
class PaceMarks {
public:
    void feed(const char* data, qsizetype size);
    // The end of the pace file: a last row without its LF is read as well.
    void finish();
    // A mark has been read and not yet taken.
    bool hasMark() const { return !marks_.empty(); }
    // The line the next mark is for; only while hasMark().
    qint64 nextLine() const { return marks_.front().line; }
    // Takes the next mark: milliseconds after the first mark.
    qint64 takeDue();
    // Bytes held for a row not yet whole.
    qsizetype heldBytes() const { return row_.size(); }

    // Rows longer than this are not marks and are passed over unheld.
    static constexpr qsizetype MaxRowLength = 64;

private:
    struct Mark {
        qint64 line = 0;
        qint64 due = 0;
    };
    void readRow(const QByteArray& row);

    QByteArray row_;
    bool rowTooLong_ = false;
    std::optional<qint64> firstMs_;
    qint64 lastLine_ = -1;
    qint64 lastMs_ = 0;
    std::deque<Mark> marks_;
};
