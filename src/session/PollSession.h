#pragma once
// One poll of the timing program, as a state machine on the client's
// signals: send LastSequence, take one reply line, log it, split it, and
// while its sequence number is newer store the number, ask again at once and
// apply the reply while the timing program looks up the next one. The first
// reply that is not newer ends the poll; it is applied too when its line is
// longer than 20 characters. A reply whose applying fails leaves the answer
// to that early request unread by any poll. The windows go on painting and
// reacting while a reply is awaited, however long it takes.

#include <QObject>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "stream/Reply.h"
#include "base/Text.h"

class TimingClient;

class PollSession : public QObject {
    Q_OBJECT
public:
    using LogLineFn = std::function<void(const Text& line)>;
    using ApplyReplyFn = std::function<void(const SplitReplyType& reply)>;

    // A not-newer reply longer than this is still applied.
    static constexpr size_t ShortReplyLength = 20;

    PollSession(TimingClient& client, int64_t& lastSequence, LogLineFn logLine,
                ApplyReplyFn applyReply, QObject* parent = nullptr);

    // Starts one poll. Its end is reported by finished() or failed(), always
    // from the event loop and never from within start().
    void start();
    // Drops a running poll without an outcome: the connection is going away.
    void cancel();
    bool isRunning() const { return running_; }

signals:
    void finished();
    // Any error of the poll: the connection's, the line length, or one
    // raised while a reply was applied. Nothing after it is done.
    void failed(std::exception_ptr error);

private:
    void pump();
    // True when the reply was newer, so the poll has asked again.
    bool handleLine(const std::string& line);
    // answerOwed: a request has gone out after this reply.
    void apply(bool answerOwed);
    void end(std::exception_ptr error);

    TimingClient& client_;
    int64_t& lastSequence_;
    LogLineFn logLine_;
    ApplyReplyFn applyReply_;
    SplitReplyType reply_;
    bool running_ = false;
    // A line is being handled: applying it may run a nested event loop (an
    // error box), and the lines that arrive meanwhile wait their turn.
    bool handling_ = false;
    unsigned serial_ = 0; // tells a poll's late outcome from the next poll's
};
