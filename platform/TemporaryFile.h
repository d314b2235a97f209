#pragma once
// A new, empty file of a unique name in the system's temporary folder, created
// exclusively (no one else's file or link is ever opened under that name) and
// removed with its owner.

#include <string>

class TTemporaryFile {
public:
    // Throws std::system_error when no file can be created.
    TTemporaryFile();
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const std::string& Name() const noexcept { return FName; }

private:
    std::string FName;
};
