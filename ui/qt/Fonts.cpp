#include "Fonts.h"

#include <QStringList>

QFont TahomaFont(int PixelSize, bool Bold)
{
    static const bool Substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("DejaVu Sans Condensed"),
                                    QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)Substituted;
    QFont Font(QStringLiteral("Tahoma"));
    Font.setPixelSize(PixelSize);
    Font.setBold(Bold);
    return Font;
}
