#pragma once

#include "platform/ui/seams.h"

#include <QString>

#include <optional>
#include <utility>

namespace bench {

// Stands in for every dialog while a benchmark drives a page: questions are
// answered with OK, password boxes with the given password, and messages are
// kept (the last one) instead of shown.
class AnsweringSeams : public ui::Seams {
public:
    explicit AnsweringSeams(QString password = {}) : password_(std::move(password)) {}
    void message(QWidget*, const QString& text, ui::Icon) override { last_message = text; }
    bool question(QWidget*, const QString&) override { return true; }
    QString open_file_name(QWidget*, const QString&, const QString&) override { return {}; }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString masked_input(QWidget*, const QString&, const QString&) override { return password_; }
    std::optional<int> integer_input(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    void open_url(const QString&) override {}
    void exit_program(int) override {}

    QString last_message;

private:
    QString password_;
};

}  // namespace bench
