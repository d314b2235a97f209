#include "ErrorBox.h"

#include "Abort.h"

#include <iostream>
#include <utility>

namespace {

// The one handler of the process; empty until a host installs one.
TErrorBoxHandler& InstalledHandler()
{
    static TErrorBoxHandler Handler;
    return Handler;
}

// The reason of the text being shown; boxes do not nest, but a handler may throw.
int GCause = 0;

class TCauseScope {
public:
    explicit TCauseScope(int Cause) noexcept : FPrevious(std::exchange(GCause, Cause)) {}
    ~TCauseScope() { GCause = FPrevious; }
    TCauseScope(const TCauseScope&) = delete;
    TCauseScope& operator=(const TCauseScope&) = delete;

private:
    int FPrevious;
};

}  // namespace

TErrorBoxHandler SetErrorBoxHandler(TErrorBoxHandler Handler)
{
    return std::exchange(InstalledHandler(), std::move(Handler));
}

void ShowErrorBox(const std::string& Text)
{
    // A copy: the handler may install another one while it runs.
    const TErrorBoxHandler Handler = InstalledHandler();
    if (Handler) {
        Handler(Text);
        return;
    }
    std::cerr << Text << '\n' << std::flush;
}

void ErrorAbort(const std::string& Text)
{
    ShowErrorBox(Text);
    Abort();
}

void ShowErrorBox(const std::string& Text, int Cause)
{
    const TCauseScope Shown(Cause);
    ShowErrorBox(Text);
}

void ErrorAbort(const std::string& Text, int Cause)
{
    ShowErrorBox(Text, Cause);
    Abort();
}

int ErrorBoxCause() noexcept
{
    return GCause;
}

TErrorBoxScope::TErrorBoxScope(TErrorBoxHandler Handler)
    : FPrevious(SetErrorBoxHandler(std::move(Handler)))
{
}

TErrorBoxScope::~TErrorBoxScope()
{
    SetErrorBoxHandler(std::move(FPrevious));
}
