#include "session/PollSession.h"

#include <utility>

#include "session/TimingClient.h"
#include "stream/SequenceNumber.h"

PollSession::PollSession(TimingClient& client, int64_t& lastSequence, LogLineFn logLine,
                         ApplyReplyFn applyReply, QObject* parent)
    : QObject(parent), client_(client), lastSequence_(lastSequence), logLine_(std::move(logLine)),
      applyReply_(std::move(applyReply))
{
    connect(&client_, &TimingClient::readable, this, &PollSession::pump);
}

void PollSession::start()
{
    if (running_)
        return;
    running_ = true;
    ++serial_;
    try {
        client_.writeLine(RequestLine(lastSequence_));
    } catch (...) {
        end(std::current_exception());
        return;
    }
    // A line that came before the request answers it, as a blocking read would take it.
    pump();
}

void PollSession::cancel()
{
    running_ = false;
    ++serial_;
}

void PollSession::pump()
{
    if (handling_)
        return;
    while (running_) {
        const unsigned serial = serial_;
        try {
            const std::optional<std::string> line = client_.takeLine();
            if (!line)
                return;
            handling_ = true;
            const bool newer = handleLine(*line);
            handling_ = false;
            // A poll cancelled meanwhile has no outcome; one started since goes on here.
            if (!newer && serial == serial_) {
                end(nullptr);
                return;
            }
        } catch (...) {
            handling_ = false;
            if (serial == serial_) {
                end(std::current_exception());
                return;
            }
        }
    }
}

bool PollSession::handleLine(const std::string& line)
{
    const Text text = BytesToText(line);
    logLine_(text);
    SplitReply(text, reply_);
    const int64_t sequence = ReplySequence(reply_.ReplyFields(1));
    if (sequence > lastSequence_) {
        lastSequence_ = sequence;
        // A connection that has ended still has this reply applied; its error comes after.
        std::exception_ptr writeError;
        try {
            client_.writeLine(RequestLine(lastSequence_));
        } catch (...) {
            writeError = std::current_exception();
        }
        apply(!writeError);
        if (writeError)
            std::rethrow_exception(writeError);
        return true;
    }
    if (text.size() > ShortReplyLength)
        apply(false);
    return false;
}

void PollSession::apply(bool answerOwed)
{
    const unsigned serial = serial_;
    try {
        applyReply_(reply_);
    } catch (...) {
        // The poll ends here, so its early answer is nobody's. A cancelled poll's
        // connection is going away with it.
        if (answerOwed && serial == serial_)
            client_.discardNextLine();
        throw;
    }
}

void PollSession::end(std::exception_ptr error)
{
    running_ = false;
    const unsigned serial = serial_;
    // Reported from the event loop: the receiver may open windows and boxes,
    // which must not run inside the socket's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, serial, error] {
            if (serial != serial_)
                return;
            if (error)
                emit failed(error);
            else
                emit finished();
        },
        Qt::QueuedConnection);
}
