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

// The detail of the text being shown; boxes do not nest, but a handler may throw.
const TErrorDetail NoDetail;
const TErrorDetail* GDetail = &NoDetail;

class TDetailScope {
public:
    explicit TDetailScope(const TErrorDetail& Detail) noexcept : FPrevious(std::exchange(GDetail, &Detail)) {}
    ~TDetailScope() { GDetail = FPrevious; }
    TDetailScope(const TDetailScope&) = delete;
    TDetailScope& operator=(const TDetailScope&) = delete;

private:
    const TErrorDetail* FPrevious;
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

void ShowErrorBox(const std::string& Text, const TErrorDetail& Detail)
{
    const TDetailScope Shown(Detail);
    ShowErrorBox(Text);
}

void ErrorAbort(const std::string& Text, const TErrorDetail& Detail)
{
    ShowErrorBox(Text, Detail);
    Abort();
}

void ShowErrorBox(const std::string& Text, int Cause)
{
    ShowErrorBox(Text, TErrorDetail{.Cause = Cause});
}

void ErrorAbort(const std::string& Text, int Cause)
{
    ShowErrorBox(Text, Cause);
    Abort();
}

const TErrorDetail& ErrorBoxDetail() noexcept
{
    return *GDetail;
}

int ErrorBoxCause() noexcept
{
    return GDetail->Cause;
}

TErrorBoxScope::TErrorBoxScope(TErrorBoxHandler Handler)
    : FPrevious(SetErrorBoxHandler(std::move(Handler)))
{
}

TErrorBoxScope::~TErrorBoxScope()
{
    SetErrorBoxHandler(std::move(FPrevious));
}
