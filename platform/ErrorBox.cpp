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

TErrorBoxScope::TErrorBoxScope(TErrorBoxHandler Handler)
    : FPrevious(SetErrorBoxHandler(std::move(Handler)))
{
}

TErrorBoxScope::~TErrorBoxScope()
{
    SetErrorBoxHandler(std::move(FPrevious));
}
