/*
 * Covers the whole life of a stored password: hashing, verifying, the move from old plain values
 * to hashes, and the command-line tool that prints a hash. verify_password first has to tell what
 * kind of text is stored. A hash is verified through libsodium, a plain value is compared exactly
 * and answered with MatchNeedsRehash, and a text that only looks like a hash matches nothing. The
 * tool is tied to the same function by verifying what it prints.
 */
#include "model/password.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <sodium.h>

using model::hash_password;
using model::PasswordCheck;
using model::verify_password;

TEST(Password, HashVerifiesOnlyTheSamePassword) {
    struct Case {
        const char* plain;
        const char* wrong;
    } cases[] = {
        {"admin123", "admin124"},
        {"運動會", "运动会"},       // traditional and simplified differ
        {"密码 with blank", "密码 with blank "},
        {"Abc", "abc"},
        {"x", ""},
    };
    for (const auto& c : cases) {
        QString plain = QString::fromUtf8(c.plain);
        QString hash = hash_password(plain);
        SCOPED_TRACE(c.plain);
        ASSERT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
        EXPECT_TRUE(model::is_password_hash(hash));
        // Match, not MatchNeedsRehash: a hash made just now must not ask to be replaced.
        EXPECT_EQ(verify_password(plain, hash), PasswordCheck::Match);
        EXPECT_EQ(verify_password(QString::fromUtf8(c.wrong), hash), PasswordCheck::Mismatch);
        // Made with the interactive limits, so a login stays quick.
        QByteArray h = hash.toLatin1();
        // Returns 0 only when the hash carries exactly these limits, so raising or lowering them
        // in hash_password fails here.
        EXPECT_EQ(crypto_pwhash_str_needs_rehash(h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                 crypto_pwhash_MEMLIMIT_INTERACTIVE),
                  0);
    }
    // A fresh salt each time.
    EXPECT_NE(hash_password("same"), hash_password("same"));
}

// A plain match is reported apart from Match so that the caller knows to store a hash in its
// place. Case and trailing blanks count, and an empty stored value matches no typed text here, "x"
// included.
TEST(Password, OldPlainValueMatchesOnlyExactlyAndAsksForTheHash) {
    struct Case {
        const char* typed;
        const char* stored;
        PasswordCheck result;
    } cases[] = {
        {"abc123", "abc123", PasswordCheck::MatchNeedsRehash},
        {"運", "運", PasswordCheck::MatchNeedsRehash},
        {"abc123", "ABC123", PasswordCheck::Mismatch},
        {"abc123 ", "abc123", PasswordCheck::Mismatch},
        {"abc", "abc123", PasswordCheck::Mismatch},
        {"x", "", PasswordCheck::Mismatch},
        // Something that looks like a hash but is none is never compared as text.
        {"$argon2id$broken", "$argon2id$broken", PasswordCheck::Mismatch},
        // The same for every format libsodium verifies: typing the stored
        // hash text itself never logs in.
        {"$argon2i$x", "$argon2i$x", PasswordCheck::Mismatch},
        {"$7$x", "$7$x", PasswordCheck::Mismatch},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verify_password(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.result)
            << c.typed << " / " << c.stored;
}

// Hashes in libsodium's other formats (made by another client or an older
// tool) are verified as hashes.
TEST(Password, OtherLibsodiumHashFormatsAreVerifiedAsHashes) {
    QByteArray plain = "demo123";
    // Both hashes are made by libsodium directly, because hash_password yields argon2id only.
    char argon2i[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str_alg(argon2i, plain.constData(), plain.size(), crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                    crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2I13),
              0);
    char scrypt[crypto_pwhash_scryptsalsa208sha256_STRBYTES];
    ASSERT_EQ(crypto_pwhash_scryptsalsa208sha256_str(scrypt, plain.constData(), plain.size(),
                                                      crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_INTERACTIVE,
                                                      crypto_pwhash_scryptsalsa208sha256_MEMLIMIT_INTERACTIVE),
              0);
    for (const char* stored : {static_cast<const char*>(argon2i), static_cast<const char*>(scrypt)}) {
        QString hash = QString::fromLatin1(stored);
        SCOPED_TRACE(stored);
        EXPECT_TRUE(model::is_password_hash(hash));
        EXPECT_EQ(verify_password("demo123", hash), PasswordCheck::Match);
        EXPECT_EQ(verify_password("demo124", hash), PasswordCheck::Mismatch);
        // Typing the stored text itself must fail for genuine hashes too, not just for the broken
        // ones above.
        EXPECT_EQ(verify_password(hash, hash), PasswordCheck::Mismatch);
    }
}

TEST(Password, HashToolPrintsAHashOfTheLineOnItsInput) {
    QProcess tool;
    tool.start(QStringLiteral(QELVANT_HASH_PASSWORD_TOOL), QStringList());
    ASSERT_TRUE(tool.waitForStarted());
    // The line carries a non-ASCII character and a line end: the tool must read its input as UTF-8
    // and leave the newline out of the password, or the check below fails.
    tool.write(QString::fromUtf8("demo運123\n").toUtf8());
    // Signals the end of input, so a tool that reads on past the line does not wait for more.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // Takes off the line end after the printed hash, which is no part of it.
    QString hash = QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    EXPECT_EQ(verify_password(QString::fromUtf8("demo運123"), hash), PasswordCheck::Match) << hash.toStdString();

    QProcess empty;
    empty.start(QStringLiteral(QELVANT_HASH_PASSWORD_TOOL), QStringList());
    ASSERT_TRUE(empty.waitForStarted());
    // Closed with nothing written, so the tool meets the end of input before any line. It must
    // then exit with an error and print nothing, or a script could store the hash of an empty
    // password.
    empty.closeWriteChannel();
    ASSERT_TRUE(empty.waitForFinished(30000));
    EXPECT_NE(empty.exitCode(), 0);
    EXPECT_TRUE(empty.readAllStandardOutput().isEmpty());
}
