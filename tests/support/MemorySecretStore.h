#pragma once
// A keyring in memory for tests: answers at once (on the next turn of the
// event loop, as a real keyring does), or, when told there is none, with
// NoKeyring to everything.

#include <QMap>
#include <QPointer>
#include <QTimer>

#include "platform/SecretStore.h"

class MemorySecretStore : public SecretStore {
public:
    bool keyringAnswers = true;
    QMap<QString, QString> kept;

    void readSecret(const QString& name, QObject* context, ReadDone done) override
    {
        const Outcome outcome = !keyringAnswers ? Outcome::NoKeyring : kept.contains(name) ? Outcome::Done : Outcome::NotFound;
        const QString secret = outcome == Outcome::Done ? kept.value(name) : QString();
        QTimer::singleShot(0, context, [done, outcome, secret] { done(outcome, secret); });
    }
    void writeSecret(const QString& name, const QString& secret, QObject* context, WriteDone done) override
    {
        Outcome outcome = Outcome::NoKeyring;
        if (keyringAnswers) {
            outcome = Outcome::Done;
            if (secret.isEmpty())
                kept.remove(name);
            else
                kept[name] = secret;
        }
        QTimer::singleShot(0, context, [done, outcome] { done(outcome); });
    }
};
