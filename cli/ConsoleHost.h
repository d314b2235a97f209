#pragma once
// The driver's host services on a console: each failure becomes one line on
// the error stream in the GNU form "tarnwick-cli: FILE: text" (with ":LINE"
// after FILE for a fault in S-record text), followed by the reason where the
// driver, the system or the engine gives one: "File not found. (Permission
// denied)". Progress is a bar while that stream is a terminal.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ConversionDriver.h"
#include "FileOperands.h"
#include "ProgressBar.h"

class TConsoleHost {
public:
    TConsoleHost(std::ostream& Errors, bool ShowProgress);
    TConsoleHost(const TConsoleHost&) = delete;
    TConsoleHost& operator=(const TConsoleHost&) = delete;

    // The services for a driver; they refer to this host, which must outlive it.
    THostServices Services();

    // A failure names its file as Files show it.
    void ShowFilesAs(std::vector<TFileOperand> Files);
    // The file that failures concern for now, whichever file they name
    // (detection); empty: the file each failure names, if any.
    void SetSubject(std::string Shown);

    // One message line: "tarnwick-cli: ", the file (and line) it concerns,
    // its text, and the reason behind it, if known.
    void ShowError(const TFailure& Failure);
    // One message line about the file shown as File: a warning, say.
    void ShowLine(const std::string& File, const std::string& Text);

    // Closes the progress line: full when the conversion succeeded, where it
    // stopped otherwise.
    void ConversionEnded(bool Succeeded);

private:
    std::string FailingFile(const TFailure& Failure) const;
    std::string Shown(const std::string& Name) const;

    std::ostream& FErrors;
    std::optional<TProgressBar> FBar;
    std::vector<TFileOperand> FFiles;
    std::string FSubject;
};
