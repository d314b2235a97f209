#pragma once
// The modal error message box (title "Error", error icon, one OK button).
// The host installs what it means: the window shows a real box, the
// command-line tool prints to stderr, tests record the text.

#include <functional>
#include <string>

using TErrorBoxHandler = std::function<void(const std::string& Text)>;

// Installs Handler and returns the one it replaces. With no handler installed,
// ShowErrorBox writes the text to stderr.
TErrorBoxHandler SetErrorBoxHandler(TErrorBoxHandler Handler);

// Shows Text and returns when the user has closed the box.
void ShowErrorBox(const std::string& Text);

// Shows Text, then aborts silently (EAbort).
[[noreturn]] void ErrorAbort(const std::string& Text);

// What a host may say beside a text (the command-line tool does; the windows
// show the text alone).
struct TErrorDetail {
    std::string FileName{};  // the file the text is about, when the one at work is not
    int Cause = 0;           // the system's reason, an errno; 0 for none
    std::string Reason{};    // why, in words of our own; empty for none
};

// The same, with the detail of the failure, which a handler reads through
// ErrorBoxDetail (and ErrorBoxCause).
void ShowErrorBox(const std::string& Text, const TErrorDetail& Detail);
[[noreturn]] void ErrorAbort(const std::string& Text, const TErrorDetail& Detail);
// For a failure the system gave a reason for (an errno).
void ShowErrorBox(const std::string& Text, int Cause);
[[noreturn]] void ErrorAbort(const std::string& Text, int Cause);
// While a handler shows a text: the detail given with it, else an empty one.
const TErrorDetail& ErrorBoxDetail() noexcept;
int ErrorBoxCause() noexcept;

// Installs a handler for the lifetime of the scope and restores the previous one.
class TErrorBoxScope {
public:
    explicit TErrorBoxScope(TErrorBoxHandler Handler);
    ~TErrorBoxScope();
    TErrorBoxScope(const TErrorBoxScope&) = delete;
    TErrorBoxScope& operator=(const TErrorBoxScope&) = delete;

private:
    TErrorBoxHandler FPrevious;
};
