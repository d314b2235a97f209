#pragma once
// The driver's host services on a console: each error box becomes one line
// on the error stream, progress a bar while that stream is a terminal.

#include <optional>
#include <ostream>
#include <string>

#include "ConversionDriver.h"
#include "ProgressBar.h"

class TConsoleHost {
public:
    TConsoleHost(std::ostream& Errors, bool ShowProgress);
    TConsoleHost(const TConsoleHost&) = delete;
    TConsoleHost& operator=(const TConsoleHost&) = delete;

    // The services for a driver; they refer to this host, which must outlive it.
    THostServices Services();

    // A failure while Record loads FileName is shown with the file name and
    // the number of the failing line: "in.sre:1234: Check sum error.".
    void NameLoadFailures(const TSRecord& Record, std::string FileName);

    void ShowError(const std::string& Text);

    // Closes the progress line: full when the conversion succeeded, where it
    // stopped otherwise.
    void ConversionEnded(bool Succeeded);

private:
    std::ostream& FErrors;
    std::optional<TProgressBar> FBar;
    const TSRecord* FLoadingRecord = nullptr;
    std::string FLoadingFileName;
};
