#include "GUI/HUD/QHUD.h"

IMPLEMENT_CLASS(AQHUD, "/Script/RKGame", CLASS_None)

void AQHUD::AddDamageText(const FVector& displayPosition, int32 damage, EQDamageFeedbackType type)
{
    // the drawing fades the oldest out; keep no more than a screen shows
    constexpr int32 MaxDamageTexts = 64;
    if (m_damageTexts.Num() >= MaxDamageTexts) m_damageTexts.RemoveAt(0);
    m_damageTexts.Add({displayPosition, damage, type});
}
