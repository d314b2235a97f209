#include "WindowPosition.h"

#include <QPoint>
#include <QVariant>
#include <QWidget>

namespace {

const QString PositionSection = QStringLiteral("Position");
const QString TopName = QStringLiteral("Top");
const QString LeftName = QStringLiteral("Left");

QString KeyOf(const QString& Section, const QString& Name)
{
    return Section + QLatin1Char('/') + Name;
}

}  // namespace

#ifdef Q_OS_WIN
TPositionSettings::TPositionSettings()
    : FStore(QStringLiteral("HKEY_CURRENT_USER\\Software\\Tarnwick"), QSettings::NativeFormat)
{
}
#else
TPositionSettings::TPositionSettings()
    : FStore(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarnwick"))
{
}
#endif

std::int32_t TPositionSettings::ReadInteger(const QString& Section, const QString& Name,
                                            std::int32_t Default) const
{
    const QVariant Value = FStore.value(KeyOf(Section, Name));
    if (Value.typeId() != QMetaType::QString)
        return Default;
    bool IsInteger = false;
    const std::int32_t Number = Value.toString().toInt(&IsInteger, 10);
    return IsInteger ? Number : Default;
}

void TPositionSettings::WriteInteger(const QString& Section, const QString& Name,
                                     std::int32_t Value)
{
    FStore.setValue(KeyOf(Section, Name), QString::number(Value));
}

void ApplyStoredPosition(QWidget& Window, const TPositionSettings& Settings)
{
    // Both are read before either is applied; 0 means "nothing stored".
    const std::int32_t Top = Settings.ReadInteger(PositionSection, TopName, 0);
    const std::int32_t Left = Settings.ReadInteger(PositionSection, LeftName, 0);
    const QPoint Current = Window.pos();
    Window.move(Left != 0 ? Left : Current.x(), Top != 0 ? Top : Current.y());
}

void StorePosition(const QWidget& Window, TPositionSettings& Settings)
{
    // pos() of a top-level widget is its frame's top-left corner.
    Settings.WriteInteger(PositionSection, TopName, Window.pos().y());
    Settings.WriteInteger(PositionSection, LeftName, Window.pos().x());
}
