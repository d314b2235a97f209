#pragma once
// Where the main window stood when the program last ended: the left and top
// edges of its frame, kept per user as decimal text in the section "Position"
// of the program's settings: Qt's native per-user store for the organisation
// "Tarnwick" (~/.config/Tarnwick.conf). The Windows window keeps its own in
// the registry.

#include <QSettings>
#include <QString>

#include <cstdint>

class TPositionSettings {
public:
    TPositionSettings();

    // Default when the value is missing, is not text, or is not an integer.
    std::int32_t ReadInteger(const QString& Section, const QString& Name,
                             std::int32_t Default) const;
    // Stores decimal text. A store that cannot be written is ignored.
    void WriteInteger(const QString& Section, const QString& Name, std::int32_t Value);

private:
    QSettings FStore;
};

