#include "ui/announcer/SpeechEngine.h"

#ifdef GLIDEPANE_SPEECH
#include <QTextToSpeech>
#endif

namespace {

#ifdef GLIDEPANE_SPEECH
// The engine starts with the first call-out: starting one loads its voices
// and opens the sound output, which a program that never speaks should not
// pay for (least of all during a catch-up).
class QtSpeechEngine : public SpeechEngine {
public:
    QtSpeechEngine() : installed_(!QTextToSpeech::availableEngines().isEmpty()) {}
    bool available() const override { return installed_ && (!speech_ || speech_->state() != QTextToSpeech::Error); }
    // A call-out waits for the one before to end rather than cutting it off.
    void say(const QString& text) override
    {
        if (!available())
            return;
        if (!speech_) {
            speech_ = std::make_unique<QTextToSpeech>();
            QObject::connect(speech_.get(), &QTextToSpeech::stateChanged, speech_.get(), [this](QTextToSpeech::State state) {
                if (state == QTextToSpeech::Ready && !queue_.isEmpty())
                    speech_->say(queue_.takeFirst());
            });
        }
        if (speech_->state() == QTextToSpeech::Speaking)
            queue_.append(text);
        else
            speech_->say(text);
    }

private:
    bool installed_;
    std::unique_ptr<QTextToSpeech> speech_;
    QStringList queue_;
};
#else
class NoSpeechEngine : public SpeechEngine {
public:
    bool available() const override { return false; }
    void say(const QString&) override {}
};
#endif

} // namespace

std::unique_ptr<SpeechEngine> MakeSystemSpeechEngine()
{
#ifdef GLIDEPANE_SPEECH
    return std::make_unique<QtSpeechEngine>();
#else
    return std::make_unique<NoSpeechEngine>();
#endif
}
