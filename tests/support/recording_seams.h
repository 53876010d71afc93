#pragma once

#include "platform/ui/seams.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace testing_support {

// Stands in for every dialog and for the shell: records what the program
// shows and answers from queues the test fills. Installed on construction,
// removed on destruction.
class RecordingSeams : public ui::Seams {
public:
    struct Message {
        QString text;
        ui::Icon icon;
    };
    struct IntegerBox {
        QString title;
        QString prompt;
        QString initial_text;
        int minimum = std::numeric_limits<int>::min();
        int maximum = std::numeric_limits<int>::max();
    };

    RecordingSeams();
    ~RecordingSeams() override;

    void message(QWidget* parent, const QString& text, ui::Icon icon) override;
    bool question(QWidget* parent, const QString& text) override;
    QString open_file_name(QWidget* parent, const QString& title, const QString& filter) override;
    QString save_file_name(QWidget* parent, const QString& title, const QString& filter,
                           const QString& suggested_name) override;
    QString masked_input(QWidget* parent, const QString& title, const QString& prompt) override;
    std::optional<int> integer_input(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial_text) override;
    // Queued values outside the range are refused as the box refuses them
    // (kept in refused_integers); the next one is what the user types next.
    std::optional<int> integer_input_in_range(QWidget* parent, const QString& title, const QString& prompt,
                                              const QString& initial_text, int minimum, int maximum) override;
    void open_url(const QString& url) override;
    void exit_program(int code) override;

    // Texts of every message shown, in order.
    QStringList message_texts() const;
    QString last_message() const { return messages.empty() ? QString() : messages.back().text; }

    std::vector<Message> messages;
    QStringList questions;           // texts of the questions asked
    std::deque<bool> answers;        // answers to questions; OK when empty
    QStringList file_filters;        // filters of the file dialogs shown
    std::deque<QString> file_names;  // names picked in file dialogs; cancel when empty
    QStringList input_prompts;
    std::deque<QString> inputs;      // texts typed into input boxes; cancel when empty
    std::vector<IntegerBox> integer_boxes;     // integer input boxes shown
    std::deque<int> integer_inputs;            // integers typed; cancel when empty
    std::vector<int> refused_integers;         // typed outside a box's range
    QStringList opened_urls;
    std::vector<int> exit_codes;
};

}  // namespace testing_support
