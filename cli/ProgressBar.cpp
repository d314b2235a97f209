#include "ProgressBar.h"

#include <algorithm>
#include <iomanip>
#include <string>
#include <utility>

namespace {

constexpr std::int32_t BarWidth = 40;

}  // namespace

TProgressBar::TProgressBar(std::ostream& Out, TClock Clock) : FOut(Out), FClock(std::move(Clock)) {}

void TProgressBar::Begin()
{
    FTaking = true;
    FLineOpen = true;
    FPercent = 0;
    Draw(0);
}

void TProgressBar::Update(std::int32_t Position)
{
    if (!FTaking)
        return;
    FPercent = std::clamp(Position, 0, 100);
    if (FPercent != FDrawnPercent && FClock() - FLastDrawing >= RedrawInterval)
        Draw(FPercent);
}

void TProgressBar::Hold()
{
    FTaking = false;
}

void TProgressBar::End(std::optional<std::int32_t> FinalPosition)
{
    FTaking = false;
    if (!FLineOpen)
        return;
    const std::int32_t Final = FinalPosition ? std::clamp(*FinalPosition, 0, 100) : FPercent;
    if (Final != FDrawnPercent)
        Draw(Final);
    FOut << '\n' << std::flush;
    FLineOpen = false;
}

void TProgressBar::Draw(std::int32_t Percent)
{
    const std::int32_t Filled = Percent * BarWidth / 100;
    FOut << "\r[" << std::string(static_cast<std::size_t>(Filled), '#')
         << std::string(static_cast<std::size_t>(BarWidth - Filled), '.') << "] "
         << std::setw(3) << Percent << '%' << std::flush;
    FDrawnPercent = Percent;
    FLastDrawing = FClock();
}
