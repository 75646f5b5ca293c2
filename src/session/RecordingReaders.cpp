/*
 * Cuts bytes that arrive in pieces of any size into log lines and into due times. Both feed()
 * methods keep an unfinished tail for the next call and queue what is complete, in order, until
 * the caller takes it. Overlong input is dropped up to its LF, so a tail cannot grow without end.
 */
#include "session/RecordingReaders.h"

#include <QList>
#include <cstring>

#include "stream/LineReader.h"

void RecordingLines::feed(const char* data, qsizetype size)
{
    constexpr auto MaxLine = static_cast<qsizetype>(LineReader::MaxLineLength);
    for (qsizetype at = 0; at < size;) {
        const auto* lf = static_cast<const char*>(memchr(data + at, '\n', static_cast<size_t>(size - at)));
        const qsizetype end = lf ? lf - data : size;
        if (!skipping_) {
            if (open_.size() + (end - at) > MaxLine) {
                // More than the poll takes before the LF: refused, whatever follows.
                open_.clear();
                // Queued at once, before the LF is seen: an overlong line gives exactly one
                // refused entry, in its place in the order.
                ready_.push_back({QByteArray(), true});
                skipping_ = true;
            } else {
                open_.append(data + at, end - at);
            }
        }
        if (lf) {
            if (!skipping_) {
                // Tested on the joined line, so a CR and LF that came in different pieces are both
                // removed.
                if (open_.endsWith('\r'))
                    open_.chop(1);
                ready_.push_back({open_, false});
            }
            open_.clear();
            skipping_ = false;
        }
        at = lf ? end + 1 : size;
    }
}

std::optional<RecordingLines::Line> RecordingLines::take()
{
    if (ready_.empty())
        return std::nullopt;
    Line line = std::move(ready_.front());
    ready_.pop_front();
    return line;
}

void PaceMarks::feed(const char* data, qsizetype size)
{
    for (qsizetype at = 0; at < size;) {
        const auto* lf = static_cast<const char*>(memchr(data + at, '\n', static_cast<size_t>(size - at)));
        const qsizetype end = lf ? lf - data : size;
        if (!rowTooLong_) {
            row_.append(data + at, end - at);
            if (row_.size() > MaxRowLength) {
                row_.clear();
                rowTooLong_ = true;
            }
        }
        if (lf) {
            if (!rowTooLong_)
                readRow(row_);
            row_.clear();
            rowTooLong_ = false;
        }
        at = lf ? end + 1 : size;
    }
}

void PaceMarks::finish()
{
    // A last row without an LF still counts.
    if (!rowTooLong_ && !row_.isEmpty())
        readRow(row_);
    row_.clear();
    rowTooLong_ = false;
}

void PaceMarks::readRow(const QByteArray& row)
{
    const QList<QByteArray> parts = row.split(' ');
    if (parts.size() != 2)
        return;
    bool lineOk = false;
    bool msOk = false;
    const qint64 line = parts[0].toLongLong(&lineOk);
    const qint64 ms = parts[1].toLongLong(&msOk);
    // Both numbers may repeat but not go back. A row turned down leaves lastLine_ and lastMs_
    // alone, so the next is measured against the last good one.
    if (!lineOk || !msOk || line < 0 || line < lastLine_ || (firstMs_ && ms < lastMs_))
        return;
    // Due times count from the first good row: "0 5000" and "3 5250" give 0 and 250.
    qint64 due = 0;
    if (firstMs_ && __builtin_sub_overflow(ms, *firstMs_, &due))
        return;
    if (!firstMs_)
        firstMs_ = ms;
    lastLine_ = line;
    lastMs_ = ms;
    marks_.push_back({line, due});
}

qint64 PaceMarks::takeDue()
{
    // Needs a queued mark; dueOf() asks hasMark() first.
    const qint64 due = marks_.front().due;
    marks_.pop_front();
    return due;
}
