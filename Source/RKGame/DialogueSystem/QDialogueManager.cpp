#include "DialogueSystem/QDialogueManager.h"

#include "Content/AssetPaths.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DialogueSystem/QInterface_Dialogue.h"
#include "Engine/World.h"
#include "QPlayerController.h"

IMPLEMENT_CLASS(UQDialogueManager, "/Script/RKGame", CLASS_None)

void UQDialogueManager::SetDefaultText(const FString& text, bool bReplicate)
{
    m_defaultText = text;
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(GetOwner());
    if (bReplicate && gameState && gameState->HasAuthority()) gameState->MulticastSetDialogueManagerDefaultText(text);
}

UQDialogueManager* UQDialogueManager::GetDialogueManager(const UObject* worldContext)
{
    UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_dialogueManager : nullptr;
}

UClass* UQDialogueManager::FindDialogueActorClass(const FString& classReference)
{
    if (!classReference.StartsWith(FAssetPaths::GameRoot, ESearchCase::CaseSensitive)) return nullptr;
    UClass* cls = FindObject<UClass>(nullptr, *classReference);
    if (!cls || !cls->IsChildOf(AActor::StaticClass()) || !cls->ImplementsInterface(UQInterface_Dialogue::StaticClass())) return nullptr;
    return cls;
}

void UQDialogueManager::TriggerDialogueSystemEventOnActors(AQPlayerController* player, const FString& id, const TArray<FString>& actorClasses)
{
    UWorld* world = GetWorld();
    if (!world) return;
    TArray<UClass*> classes;
    for (const FString& reference : actorClasses)
    {
        if (UClass* cls = FindDialogueActorClass(reference)) classes.AddUnique(cls);
    }
    if (classes.IsEmpty()) return;
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        if (!actor || !classes.ContainsByPredicate([actor](const UClass* cls) { return actor->IsA(cls); })) continue;
        if (IQInterface_Dialogue* dialogue = Cast<IQInterface_Dialogue>(actor)) dialogue->OnDialogueSystemEvent(id, player);
    }
}
