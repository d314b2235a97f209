#pragma once
// The process's own standard input and output under file names, for the
// command line's "-". TFile opens these names as the streams the process was
// given, shared with it and never reopened or truncated, so that pipes,
// terminals and redirections (">>" included) work as the shell set them up.

#include <optional>
#include <string>

#include "FileAccess.h"

// Stands for standard input when a file is opened for reading.
const std::string& StandardInputName();
// Stands for standard output when a file is opened for writing.
const std::string& StandardOutputName();

// Whether FileName is a stream rather than a file: a pipe, terminal, socket or
// device, whose length says nothing and which can be read only once. False for
// regular files, folders and names that do not exist.
bool IsStream(const std::string& FileName) noexcept;

// The standard stream that FileName stands for when opened in Mode: standard
// input for ReadOnly, standard output for the writing-only modes.
std::optional<TStandardStream> StandardStreamFor(const std::string& FileName, TFileMode Mode) noexcept;
