#include "GUI/HUD/QHUD.h"

IMPLEMENT_CLASS(AQHUD, "/Script/RKGame", CLASS_None)

void AQHUD::ShowGenericMessage(const FText& caption, const FText& message, float timeSeconds, uint8 type)
{
    m_genericMessages.Add(FQHUDGenericMessage{caption, message, timeSeconds, type});
}

void AQHUD::ShowToasterMessage(float timeSeconds, const FText& caption, const FText& message, const FText& subMessage, uint8 type, uint8 image, FName questId)
{
    m_toasterMessages.Add(FQHUDToasterMessage{timeSeconds, caption, message, subMessage, type, image, questId});
}
