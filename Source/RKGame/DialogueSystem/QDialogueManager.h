// UQDialogueManager: runs dialogue sequences for the players. It lives on the game state; so far it
// holds the default text that dialogue shows when a line has none, which the server may share with
// every client through the game state's multicast, and it takes a dialogue's start: one dialogue at a
// time, with its player and partners. Running the dialogue's graph comes with the dialogue system.
#pragma once

#include "Core/Logging/LogMacros.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQDialogue, Display, All);

class AActor;
class AQPlayerController;
class UQDialogue;

// The dialogue and who takes part: the player's controller and up to four partners.
struct FQDialogueContext
{
    DECLARE_STRUCT(FQDialogueContext)
public:
    static void DeclareReflection(FClassBuilder& c);

    UQDialogue* m_dialogue = nullptr;  // transient
    TWeakObjectPtr<AActor> m_player;
    TWeakObjectPtr<AActor> m_character1;
    TWeakObjectPtr<AActor> m_character2;
    TWeakObjectPtr<AActor> m_character3;
    TWeakObjectPtr<AActor> m_character4;
};

enum EQDialogueManagerState : int32
{
    QDMS_Idle = 0,
    QDMS_Scene = 1,
    QDMS_SceneLeft = 2,
    QDMS_Chatter = 3,
};

class UQDialogueManager : public UActorComponent
{
    DECLARE_CLASS(UQDialogueManager, UActorComponent)

public:
    using Super::Super;

    // Sets the text here; with bReplicate on the server, every client gets it through the game state.
    void SetDefaultText(const FString& text, bool bReplicate);
    const FString& GetDefaultText() const { return m_defaultText; }

    // The dialogue manager of the context's game state; null without a world or game state.
    static UQDialogueManager* GetDialogueManager(const UObject* worldContext);
    // The class a reference names when it is a dialogue actor class (an actor implementing the
    // dialogue interface) under the game's content root and already loaded; null otherwise. Nothing
    // is loaded: a class no actor of the world uses has no actor to tell.
    static UClass* FindDialogueActorClass(const FString& classReference);
    // The event for every actor of the world whose class is one of the references (each resolved as
    // above; the others are skipped) and that implements the dialogue interface.
    void TriggerDialogueSystemEventOnActors(AQPlayerController* player, const FString& id, const TArray<FString>& actorClasses);

    // Starts the dialogue of the context; false, logged, while another runs, without a dialogue, a
    // player or any partner, and (silently) within RestartGuardSeconds of the last start. The caller
    // is named in the messages only.
    bool StartDialogue(const FQDialogueContext& context, const FString& caller, bool enterDialogeMode);
    bool IsDialogueRunning() const { return m_dialogueState != QDMS_Idle; }
    const FQDialogueContext& GetCurrentContext() const { return m_currentContext; }
    static constexpr float RestartGuardSeconds = 2.0f;

private:
    FString m_defaultText;
    FQDialogueContext m_currentContext;
    int32 m_dialogueState = QDMS_Idle;  // EQDialogueManagerState
    float m_lastStartTime = 0.0f;       // world time of the last start; 0 until then
};
