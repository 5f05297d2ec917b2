#include "DialogueSystem/QDialogueManager.h"

#include "Content/AssetPaths.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QInterface_Dialogue.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

DEFINE_LOG_CATEGORY(LogQDialogue);

IMPLEMENT_CLASS(UQDialogueManager, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQDialogueContext, "/Script/RKGame")

void FQDialogueContext::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dialogue", &FQDialogueContext::m_dialogue, CPF_Transient);
}

namespace
{
FString NameOrNone(const UObject* object)
{
    return object ? object->GetName() : FString("None");
}
}  // namespace

bool UQDialogueManager::StartDialogue(const FQDialogueContext& context, const FString& caller, bool enterDialogeMode)
{
    const UWorld* world = GetWorld();
    const FString dialogueName = NameOrNone(context.m_dialogue);
    if (!world)
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: Dialogue manager does not belong to any world. Dialogue=%s. Called from Actor: %s",
               *dialogueName, *caller);
        return false;
    }
    if (m_lastStartTime > 0.0f && world->GetTimeSeconds() - m_lastStartTime < RestartGuardSeconds) return false;
    if (m_dialogueState != QDMS_Idle)
    {
        UE_LOG(LogQDialogue, Warning, "Unable to start Dialogue: %s. Another dialogue is already running: Dialogue=%s. Called from Actor: %s",
               *dialogueName, *NameOrNone(m_currentContext.m_dialogue), *caller);
        return false;
    }
    if (!context.m_dialogue)
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: Dialogue asset missing. Called from Actor: %s", *caller);
        return false;
    }
    if (!context.m_player.IsValid())
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: Dialogue player missing. Dialogue=%s. Called from Actor: %s", *dialogueName, *caller);
        return false;
    }
    if (!context.m_character1.IsValid() && !context.m_character2.IsValid() && !context.m_character3.IsValid() && !context.m_character4.IsValid())
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: No other dialogue partner specified. Dialogue=%s. Called from Actor: %s", *dialogueName,
               *caller);
        return false;
    }
    m_lastStartTime = world->GetTimeSeconds();
    m_currentContext = context;
    // the scene (restrictions, key bindings) and the graph come with the dialogue system
    m_dialogueState = QDMS_Scene;
    return true;
}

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
