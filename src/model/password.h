#pragma once

#include <QString>

namespace model {

// Passwords are stored as Argon2id hashes (libsodium's crypto_pwhash_str
// format, "$argon2id$..."), made with the interactive limits so that a login
// stays quick.

// The hash of a password (its UTF-8 bytes) with a fresh salt; empty text when
// the hash could not be made (out of memory).
QString hash_password(const QString& plain);

// True for a stored value in a hash format libsodium verifies (Argon2id,
// Argon2i, scrypt).
bool is_password_hash(const QString& stored);

enum class PasswordCheck {
    Mismatch,
    Match,
    // The stored value is an old plain password and equals the typed one
    // exactly: the caller must store hash_password(plain) in its place.
    MatchNeedsRehash,
};

// Checks a typed password against the stored value: a hash is verified; any
// other stored value is an old plain password, compared exactly.
PasswordCheck verify_password(const QString& plain, const QString& stored);

}  // namespace model
