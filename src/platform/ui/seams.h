#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace ui {

enum class Icon { None, Information, Error };

// Everything that would stop a headless run or leave the program: message
// boxes, file and input dialogs, the shell's open, ending the program. The
// program installs the desktop implementation; tests install a recorder.
// Seam methods are always called on the GUI thread.
class Seams {
public:
    virtual ~Seams() = default;
    virtual void message(QWidget* parent, const QString& text, Icon icon) = 0;
    // OK/Cancel question; true on OK.
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // Empty text when cancelled. filter as Qt writes it, e.g. "Excel 文件 (*.xls)".
    virtual QString open_file_name(QWidget* parent, const QString& title, const QString& filter) = 0;
    virtual QString save_file_name(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& suggested_name) = 0;
    // Masked entry; empty when closed without OK.
    virtual QString masked_input(QWidget* parent, const QString& title, const QString& prompt) = 0;
    // Entry of any integer, starting from initial_text; nullopt when cancelled.
    virtual std::optional<int> integer_input(QWidget* parent, const QString& title, const QString& prompt,
                                             const QString& initial_text) = 0;
    // Entry of an integer within minimum..maximum: the box refuses any other
    // value and stays open. By default the unbounded box is asked again until
    // it gives a value in range or is cancelled.
    virtual std::optional<int> integer_input_in_range(QWidget* parent, const QString& title, const QString& prompt,
                                                      const QString& initial_text, int minimum, int maximum);
    // Only ever called with an absolute http or https address.
    virtual void open_url(const QString& url) = 0;
    virtual void exit_program(int code) = 0;
};

// Installs the seams (not owned); nullptr restores the desktop ones.
void install_seams(Seams* seams);
Seams& seams();

// The calls the program makes. They may be called from any thread: from a
// worker they run on the GUI thread and wait for it.
void show_message(const QString& text, Icon icon = Icon::None, QWidget* parent = nullptr);
bool ask_ok_cancel(const QString& text, QWidget* parent = nullptr);
QString choose_open_file(const QString& title, const QString& filter, QWidget* parent = nullptr);
QString choose_save_file(const QString& title, const QString& filter, const QString& suggested_name = {},
                         QWidget* parent = nullptr);
QString ask_masked_text(const QString& title, const QString& prompt, QWidget* parent = nullptr);
// The typed integer, or nullopt when the box was cancelled.
std::optional<int> ask_integer(const QString& prompt, const QString& title, const QString& initial_text,
                               QWidget* parent = nullptr);
// The same within minimum..maximum; a value outside is never returned.
std::optional<int> ask_integer(const QString& prompt, const QString& title, const QString& initial_text,
                               int minimum, int maximum, QWidget* parent = nullptr);

// True for an absolute http or https address, the only kind the program opens.
bool is_web_address(const QString& url);
// Opens the address in the default browser when it is a web address; anything
// else does nothing. Returns whether it was handed on.
bool open_web_address(const QString& url);

// Ends the program with the code. It takes effect at once when the event loop
// runs, and also while windows are still being built: callers return right
// after calling it and check program_ending() before building further.
void end_program(int code);
bool program_ending();
int exit_code();

}  // namespace ui
