#include "model/password.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace model {

namespace {

// Every hash format libsodium verifies; a stored value in any of them is a
// hash, never a plain password (else typing the hash text would log in).
const char* const kArgon2Prefixes[] = {crypto_pwhash_argon2id_STRPREFIX, crypto_pwhash_argon2i_STRPREFIX};
const char* const kScryptPrefix = crypto_pwhash_scryptsalsa208sha256_STRPREFIX;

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

bool is_password_hash(const QString& stored) {
    for (const char* prefix : kArgon2Prefixes)
        if (stored.startsWith(QLatin1String(prefix))) return true;
    return stored.startsWith(QLatin1String(kScryptPrefix));
}

namespace {

// Equal texts, in a time that does not depend on where they differ: both are
// reduced to a digest of fixed length first, so not even the length leaks.
bool same_in_constant_time(const QString& a, const QString& b) {
    unsigned char da[crypto_generichash_BYTES], db[crypto_generichash_BYTES];
    QByteArray ba = a.toUtf8(), bb = b.toUtf8();
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(ba.constData()), size_t(ba.size()), nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(bb.constData()), size_t(bb.size()), nullptr, 0);
    sodium_memzero(ba.data(), size_t(ba.size()));
    sodium_memzero(bb.data(), size_t(bb.size()));
    return sodium_memcmp(da, db, sizeof da) == 0;
}

}  // namespace

PasswordCheck verify_password(const QString& plain, const QString& stored) {
    init_sodium();
    if (!is_password_hash(stored))
        return same_in_constant_time(plain, stored) ? PasswordCheck::MatchNeedsRehash : PasswordCheck::Mismatch;
    QByteArray hash = stored.toLatin1();
    QByteArray bytes = plain.toUtf8();
    unsigned long long n = (unsigned long long)bytes.size();
    bool ok = stored.startsWith(QLatin1String(kScryptPrefix))
                  ? crypto_pwhash_scryptsalsa208sha256_str_verify(hash.constData(), bytes.constData(), n) == 0
                  : crypto_pwhash_str_verify(hash.constData(), bytes.constData(), n) == 0;
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok ? PasswordCheck::Match : PasswordCheck::Mismatch;
}

}  // namespace model
