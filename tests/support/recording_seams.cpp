/*
 * Answers the program's dialogs without a user, so a test never blocks on one. Each call first
 * records what was shown, then takes the front entry of the matching queue, so answers must be
 * queued in the order the dialogs appear. With an empty queue a question is answered yes, while
 * file and input boxes count as cancelled.
 */
#include "support/recording_seams.h"

namespace testing_support {

RecordingSeams::RecordingSeams() { ui::install_seams(this); }
// Leaves no seams installed, not the earlier ones, so two of these objects cannot be nested.
RecordingSeams::~RecordingSeams() { ui::install_seams(nullptr); }

void RecordingSeams::message(QWidget*, const QString& text, ui::Icon icon) { messages.push_back({text, icon}); }

bool RecordingSeams::question(QWidget*, const QString& text) {
    questions << text;
    if (answers.empty()) return true;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

QString RecordingSeams::open_file_name(QWidget*, const QString&, const QString& filter) {
    file_filters << filter;
    if (file_names.empty()) return {};
    QString n = file_names.front();
    file_names.pop_front();
    return n;
}

QString RecordingSeams::save_file_name(QWidget* parent, const QString& title, const QString& filter,
                                       const QString&) {
    // Save and open dialogs share one queue of names and one list of filters.
    return open_file_name(parent, title, filter);
}

QString RecordingSeams::masked_input(QWidget*, const QString&, const QString& prompt) {
    input_prompts << prompt;
    if (inputs.empty()) return {};
    QString t = inputs.front();
    inputs.pop_front();
    return t;
}

std::optional<int> RecordingSeams::integer_input(QWidget*, const QString& title, const QString& prompt,
                                                const QString& initial_text) {
    integer_boxes.push_back({title, prompt, initial_text});
    if (integer_inputs.empty()) return std::nullopt;
    int v = integer_inputs.front();
    integer_inputs.pop_front();
    return v;
}

std::optional<int> RecordingSeams::integer_input_in_range(QWidget*, const QString& title, const QString& prompt,
                                                         const QString& initial_text, int minimum, int maximum) {
    integer_boxes.push_back({title, prompt, initial_text, minimum, maximum});
    // With a range of 1 to 9 and 0, 5 queued, 0 goes to refused_integers and 5 is returned. If
    // only 0 were queued, the loop would run dry and the box count as cancelled.
    while (!integer_inputs.empty()) {
        int v = integer_inputs.front();
        integer_inputs.pop_front();
        if (v >= minimum && v <= maximum) return v;
        refused_integers.push_back(v);
    }
    return std::nullopt;
}

void RecordingSeams::open_url(const QString& url) { opened_urls << url; }
void RecordingSeams::exit_program(int code) { exit_codes.push_back(code); }

QStringList RecordingSeams::message_texts() const {
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

}  // namespace testing_support
