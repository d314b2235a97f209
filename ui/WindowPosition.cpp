#include "WindowPosition.h"

#include <QPoint>
#include <QVariant>
#include <QWidget>

namespace {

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

void MoveFrame(QWidget& Window, std::optional<std::int32_t> Left, std::optional<std::int32_t> Top)
{
    const QPoint Current = Window.pos();
    Window.move(Left.value_or(Current.x()), Top.value_or(Current.y()));
}

QPoint FramePosition(const QWidget& Window)
{
    // pos() of a top-level widget is its frame's top-left corner.
    return Window.pos();
}
