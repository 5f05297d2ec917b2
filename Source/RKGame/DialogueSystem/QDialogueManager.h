// UQDialogueManager: runs dialogue sequences for the players. It lives on the game state; so far it
// holds the default text that dialogue shows when a line has none, which the server may share with
// every client through the game state's multicast.
#pragma once

#include "Engine/ActorComponent.h"

class AQPlayerController;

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

private:
    FString m_defaultText;
};
