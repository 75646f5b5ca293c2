/*
 * Keeps secrets in the system's keyring through QtKeychain jobs. Each call starts a job and
 * returns at once; the outcome reaches the done callback later, when the job finishes. Jobs delete
 * themselves afterwards, so nothing here keeps them.
 */
#include "platform/SecretStore.h"

#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Glidepane");

SecretStore::Outcome OutcomeOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return SecretStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return SecretStore::Outcome::NotFound;
    // Every other error, a refused access included, is reported as NoKeyring.
    default:
        return SecretStore::Outcome::NoKeyring;
    }
}

} // namespace

void KeyringSecretStore::readSecret(const QString& name, QObject* context, ReadDone done)
{
    auto* job = new QKeychain::ReadPasswordJob(Service);
    job->setAutoDelete(true);
    // Without a keyring the job fails instead of falling back to unencrypted storage.
    job->setInsecureFallback(false);
    job->setKey(name);
    QPointer<QObject> alive(context);
    // With context as the receiver, Qt drops the connection when that object is destroyed, so done
    // is not called for a closed window. The secret is passed on only on success; otherwise done
    // gets an empty string.
    QObject::connect(job, &QKeychain::Job::finished, context, [job, alive, done = std::move(done)] {
        if (alive)
            done(OutcomeOf(job->error()), job->error() == QKeychain::NoError ? job->textData() : QString());
    });
    job->start();
}

void KeyringSecretStore::writeSecret(const QString& name, const QString& secret, QObject* context, WriteDone done)
{
    QPointer<QObject> alive(context);
    // Writing an empty secret removes the entry.
    if (secret.isEmpty()) {
        auto* job = new QKeychain::DeletePasswordJob(Service);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(name);
        QObject::connect(job, &QKeychain::Job::finished, context, [job, alive, done = std::move(done)] {
            // Nothing there to remove is as good as removed.
            if (alive)
                done(job->error() == QKeychain::EntryNotFound ? Outcome::Done : OutcomeOf(job->error()));
        });
        job->start();
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(Service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, context, [job, alive, done = std::move(done)] {
        if (alive)
            done(OutcomeOf(job->error()));
    });
    job->start();
}
