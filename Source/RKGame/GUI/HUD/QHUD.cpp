#include "GUI/HUD/QHUD.h"

IMPLEMENT_CLASS(AQHUD, "/Script/RKGame", CLASS_None)

namespace
{
template <typename T>
void AddKept(TArray<T>& entries, T&& entry)
{
    // the drawing fades the oldest out; keep no more than a screen shows
    if (entries.Num() >= AQHUD::MaxKeptEntries) entries.RemoveAt(0);
    entries.Add(std::move(entry));
}
}  // namespace

void AQHUD::AddDamageText(const FVector& displayPosition, int32 damage, EQDamageFeedbackType type)
{
    AddKept(m_damageTexts, FQHUDDamageText{displayPosition, damage, type});
}

void AQHUD::ShowGenericMessage(const FText& caption, const FText& message, float timeSeconds, uint8 type)
{
    AddKept(m_genericMessages, FQHUDGenericMessage{caption, message, timeSeconds, type});
}

void AQHUD::ShowToasterMessage(float timeSeconds, const FText& caption, const FText& message, const FText& subMessage, uint8 type, uint8 image, FName questId)
{
    AddKept(m_toasterMessages, FQHUDToasterMessage{timeSeconds, caption, message, subMessage, type, image, questId});
}
