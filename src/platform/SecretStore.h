#pragma once
// Where a secret (the broker's password) is kept: never in the settings
// file, but in the system keyring. The keyring answers later, so reads and
// writes hand their outcome to a callback on the caller's thread; a
// callback whose context object is gone is not called.

#include <QObject>
#include <QString>
#include <functional>

class SecretStore {
public:
    enum class Outcome {
        Done,      // read: found; write: kept
        NotFound,  // read only: nothing is kept under that name
        NoKeyring, // no keyring answered (none running, locked, refused)
    };
    using ReadDone = std::function<void(Outcome, const QString& secret)>;
    using WriteDone = std::function<void(Outcome)>;

    virtual ~SecretStore() = default;
    virtual void readSecret(const QString& name, QObject* context, ReadDone done) = 0;
    // An empty secret removes what is kept under name.
    virtual void writeSecret(const QString& name, const QString& secret, QObject* context, WriteDone done) = 0;
};

// The system keyring through QtKeychain (the Secret Service or KWallet on
// Linux, the Credential Manager on Windows, the Keychain on macOS). Never
// falls back to a plain file.
class KeyringSecretStore : public SecretStore {
public:
    void readSecret(const QString& name, QObject* context, ReadDone done) override;
    void writeSecret(const QString& name, const QString& secret, QObject* context, WriteDone done) override;
};
