#include "WindowPosition.h"

#include <QVariant>

namespace {

QString KeyOf(const QString& Section, const QString& Name)
{
    return Section + QLatin1Char('/') + Name;
}

}  // namespace

TPositionSettings::TPositionSettings()
    : FStore(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarnwick"))
{
}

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
