#include "model/password.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace model {

namespace {

const QString kHashPrefix = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

void init_sodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    });
}

}  // namespace

QString hash_password(const QString& plain) {
    init_sodium();
    QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    bool ok = crypto_pwhash_str_alg(out, bytes.constData(), (unsigned long long)bytes.size(),
                                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                    crypto_pwhash_ALG_ARGON2ID13) == 0;
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok ? QString::fromLatin1(out) : QString();
}

bool is_password_hash(const QString& stored) { return stored.startsWith(kHashPrefix); }

PasswordCheck verify_password(const QString& plain, const QString& stored) {
    if (!is_password_hash(stored)) return plain == stored ? PasswordCheck::MatchNeedsRehash : PasswordCheck::Mismatch;
    init_sodium();
    QByteArray hash = stored.toLatin1();
    QByteArray bytes = plain.toUtf8();
    bool ok = crypto_pwhash_str_verify(hash.constData(), bytes.constData(), (unsigned long long)bytes.size()) == 0;
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok ? PasswordCheck::Match : PasswordCheck::Mismatch;
}

}  // namespace model
