#include "GUI/HUD/QHUD.h"

#include "Pawn/QPawn.h"
#include "QPlayerController.h"

IMPLEMENT_CLASS(AQHUD, "/Script/RKGame", CLASS_None)

namespace
{
const FName NAME_LoadingScreenHolder("GRI_LoadingScreen");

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

void AQHUD::SetOwningPawn(APawn* pawn)
{
    m_owningPawn = Cast<AQPawn>(pawn);
}

AQPawn* AQHUD::GetOwningQPawn() const
{
    return m_owningPawn.Get();
}

int32 AQHUD::AddHUDMessage(const FQHUDMessage& message)
{
    const int32 id = m_nextHUDMessageId;
    // ids stay valid handles: after the largest the counter starts over
    m_nextHUDMessageId = m_nextHUDMessageId == MAX_int32 ? 0 : m_nextHUDMessageId + 1;
    FQHUDMessage& added = m_hudMessages.Add_GetRef(message);
    added.m_id = id;
    return id;
}

void AQHUD::RemoveHUDMessage(int32 id)
{
    if (id == -1) return;
    m_hudMessages.RemoveAll([id](const FQHUDMessage& message) { return message.m_id == id; });
}

const FQHUDMessage* AQHUD::FindHUDMessage(int32 id) const
{
    for (const FQHUDMessage& message : m_hudMessages)
    {
        if (message.m_id == id) return &message;
    }
    return nullptr;
}

void AQHUD::ShowLoadingScreen(bool bDisplay, float minDisplaySeconds)
{
    m_loadingScreenShown = bDisplay;
    m_loadingScreenMinDisplaySeconds = bDisplay ? minDisplaySeconds : 0.0f;
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwningPlayerController());
    if (!controller) return;
    if (!bDisplay)
    {
        controller->ClearControlRestrictions(NAME_LoadingScreenHolder);
        return;
    }
    for (uint8 kind = 0; kind < QCR_MAX; ++kind)
    {
        controller->SetSingleControlRestriction(static_cast<EQPlayerControlRestriction>(kind), NAME_LoadingScreenHolder);
    }
}

void AQHUD::ShowSubtitle(const FText& text, float durationSeconds)
{
    AddKept(m_subtitles, FQHUDSubtitle{text, durationSeconds});
}
