/*
 * Keeps the password key in the system keyring through QtKeychain and caches it once it has been
 * read or written. Both lookups use readKey, where runJob turns an asynchronous job into a
 * blocking call; only sealingKey goes on to create a key when none is stored. A read that finds
 * the keyring unreachable sets m_unreachable, so later calls return at once instead of waiting for
 * the time-out again.
 */
#include <pelkologin/keychainkeyprovider.h>

#include <pelkologin/passwordcipher.h>

#include <qt5keychain/keychain.h>

#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace PELKOLOGIN {

namespace {

// A keyring that does not answer within this time counts as unreachable, so a
// stuck session bus never freezes the login dialog.
constexpr int KeyringTimeoutMs = 10000;

// Runs a job to its end (or the time-out) in a local event loop; false on time-out.
bool runJob(QKeychain::Job *job)
{
    QPointer<QKeychain::Job> guard(job);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(KeyringTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(); its quit would then come before exec, and the loop would
    // run on until the time-out.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

} // namespace

KeychainKeyProvider::KeychainKeyProvider(const QString &service, const QString &key)
    : m_service(service), m_keyName(key)
{
}

KeychainKeyProvider::Lookup KeychainKeyProvider::readKey()
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    // The results are read after runJob returns, so the job must not delete itself on finishing.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(m_keyName);
    if (!runJob(job)) {
        // Still running: let it delete itself when it ends.
        job->setAutoDelete(true);
        qDebug() << Q_FUNC_INFO << "keyring did not answer";
        return Lookup::Unreachable;
    }
    const QKeychain::Error error = job->error();
    const QByteArray data = job->binaryData();
    const QString errorText = job->errorString();
    job->deleteLater();
    if (error == QKeychain::EntryNotFound)
        return Lookup::Missing;
    if (error != QKeychain::NoError) {
        qDebug() << Q_FUNC_INFO << "keyring unavailable:" << errorText;
        return Lookup::Unreachable;
    }
    // An entry that is not 32 bytes long counts as missing, so sealingKey replaces it with a new
    // key.
    if (data.size() != PasswordCipher::KeySize)
        return Lookup::Missing;
    m_key = data;
    return Lookup::Found;
}

bool KeychainKeyProvider::writeKey(const QByteArray &key)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(m_keyName);
    job->setBinaryData(key);
    if (!runJob(job)) {
        job->setAutoDelete(true);
        qDebug() << Q_FUNC_INFO << "keyring did not answer";
        return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    if (!ok)
        qDebug() << Q_FUNC_INFO << "keyring refused the key:" << job->errorString();
    job->deleteLater();
    return ok;
}

QByteArray KeychainKeyProvider::openingKey()
{
    // A missing entry does not set m_unreachable, so the keyring is asked again next time.
    if (m_key.isEmpty() && !m_unreachable && readKey() == Lookup::Unreachable)
        m_unreachable = true;
    return m_key;
}

QByteArray KeychainKeyProvider::sealingKey()
{
    if (!m_key.isEmpty() || m_unreachable)
        return m_key;
    switch (readKey()) {
    case Lookup::Found:
        return m_key;
    case Lookup::Unreachable:
        m_unreachable = true;
        return {};
    case Lookup::Missing:
        break;
    }
    const QByteArray key = PasswordCipher::newKey();
    // The key is used only once it is stored; passwords sealed with a key that is lost at exit
    // could not be opened again.
    if (key.isEmpty() || !writeKey(key))
        return {};
    m_key = key;
    return m_key;
}

} // namespace PELKOLOGIN
