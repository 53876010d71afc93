#pragma once

#include "platform/db/session.h"
#include "support/test_db.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

// A test suite on one fresh database built from schema/wq.sql; each suite's
// SetUpTestSuite calls make_database. Every test gets its own session.
class DatabaseFixture : public ::testing::Test {
protected:
    static void make_database(const QString& name) { settings_ = testing_support::fresh_database(name); }
    static void TearDownTestSuite() { settings_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(settings_) << "no database";
        ASSERT_TRUE(session.connect(*settings_)) << session.connect_error().toStdString();
    }

    // A statement that must succeed.
    db::Rows query(const db::Statement& st) {
        db::Rows rows = session.query(st);
        EXPECT_TRUE(rows.ok()) << st.sql().toStdString() << ": " << rows.error().toStdString();
        return rows;
    }

    // The column of every row of a result, in row order.
    static QStringList column_values(db::Rows rows, const QString& column) {
        QStringList out;
        for (const db::Row& r : rows) out << r.text(column);
        return out;
    }

    static inline std::optional<db::ConnectionSettings> settings_;
    db::Session session;
};
