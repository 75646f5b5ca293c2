#include "ui/announcer/SpeechEngine.h"

#ifdef GLIDEPANE_SPEECH
#include <QTextToSpeech>
#endif

namespace {

#ifdef GLIDEPANE_SPEECH
class QtSpeechEngine : public SpeechEngine {
public:
    QtSpeechEngine()
    {
        if (!QTextToSpeech::availableEngines().isEmpty())
            speech_ = std::make_unique<QTextToSpeech>();
    }
    bool available() const override { return speech_ && speech_->state() != QTextToSpeech::Error; }
    // A call-out waits for the one before to end rather than cutting it off.
    void say(const QString& text) override
    {
        if (!available())
            return;
        if (speech_->state() == QTextToSpeech::Speaking) {
            queue_.append(text);
            return;
        }
        speak(text);
    }

private:
    void speak(const QString& text)
    {
        if (!connected_) {
            connected_ = true;
            QObject::connect(speech_.get(), &QTextToSpeech::stateChanged, speech_.get(), [this](QTextToSpeech::State state) {
                if (state == QTextToSpeech::Ready && !queue_.isEmpty())
                    speak(queue_.takeFirst());
            });
        }
        speech_->say(text);
    }

    std::unique_ptr<QTextToSpeech> speech_;
    QStringList queue_;
    bool connected_ = false;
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
