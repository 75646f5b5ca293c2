#pragma once
// The voice behind the spoken call-outs, behind a seam so tests read the
// texts handed to it instead of listening.

#include <QString>
#include <QStringList>
#include <memory>

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // False when this computer has no speech engine to speak with.
    virtual bool available() const = 0;
    virtual void say(const QString& text) = 0;
};

// Qt TextToSpeech with its default engine (flite or speech-dispatcher on
// Linux); unavailable when none is installed or the program was built without it.
std::unique_ptr<SpeechEngine> MakeSystemSpeechEngine();

// Keeps what it is asked to say.
class RecordingSpeechEngine : public SpeechEngine {
public:
    explicit RecordingSpeechEngine(bool available = true) : available_(available) {}
    bool available() const override { return available_; }
    void say(const QString& text) override { said.append(text); }
    QStringList said;

private:
    bool available_;
};
