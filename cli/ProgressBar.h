#pragma once
// A progress bar with percentage on one terminal line, redrawn in place and
// at most a few dozen times a second.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

class TProgressBar {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds RedrawInterval{30};

    explicit TProgressBar(std::ostream& Out, TClock Clock = &std::chrono::steady_clock::now);

    // Opens the bar line at 0 % and takes positions from now on.
    void Begin();
    // Takes a position (shown clamped to 0 to 100); redraws only when the
    // percentage changed and RedrawInterval has passed since the last drawing.
    void Update(std::int32_t Position);
    // Takes no more positions; the line stays open for End.
    void Hold();
    // Draws FinalPosition, or else the last position taken, and ends the line.
    void End(std::optional<std::int32_t> FinalPosition = std::nullopt);

private:
    void Draw(std::int32_t Percent);

    std::ostream& FOut;
    TClock FClock;
    bool FTaking = false;
    bool FLineOpen = false;
    std::int32_t FPercent = 0;
    std::int32_t FDrawnPercent = 0;
    std::chrono::steady_clock::time_point FLastDrawing{};
};
