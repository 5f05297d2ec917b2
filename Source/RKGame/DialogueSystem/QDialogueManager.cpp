#include "DialogueSystem/QDialogueManager.h"

#include "CoreGame/QGameReplicationInfo.h"

IMPLEMENT_CLASS(UQDialogueManager, "/Script/RKGame", CLASS_None)

void UQDialogueManager::SetDefaultText(const FString& text, bool bReplicate)
{
    m_defaultText = text;
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(GetOwner());
    if (bReplicate && gameState && gameState->HasAuthority()) gameState->MulticastSetDialogueManagerDefaultText(text);
}
