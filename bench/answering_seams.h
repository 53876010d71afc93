#pragma once

#include "platform/ui/seams.h"

#include <QString>

#include <optional>
#include <utility>

namespace bench {

// Answers every window a benchmark's actions open, so that nothing waits for
// a user: questions yes, the open-file chooser cancelled, the save chooser
// answered with save_path (cancelled while it is empty), a masked input with
// the password given (empty by default), integer_answer (none by default).
// The last message is kept for the benchmark to check.
class AnsweringSeams : public ui::Seams {
public:
    explicit AnsweringSeams(QString password = {}) : password_(std::move(password)) {}
    void message(QWidget*, const QString& text, ui::Icon) override { last_message = text; }
    bool question(QWidget*, const QString&) override { return true; }
    QString open_file_name(QWidget*, const QString&, const QString&) override { return {}; }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return save_path; }
    QString masked_input(QWidget*, const QString&, const QString&) override { return password_; }
    std::optional<int> integer_input(QWidget*, const QString&, const QString&, const QString&) override {
        return integer_answer;
    }
    void open_url(const QString&) override {}
    void exit_program(int) override {}

    QString last_message;
    QString save_path;
    std::optional<int> integer_answer;

private:
    QString password_;
};

}  // namespace bench
