// FQDialogueContext: the dialogue being run and who takes part: the player's controller and up to
// four partners, and the manager that runs it when that is not the world's (the server's run of a
// player's dialogue). Nodes that act later (queued actions, sequences) keep a copy; a copy is exactly
// these eight values, and the weak references let a partner, player or run vanish mid-dialogue.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Actor.h"

class UQDialogue;
class UQDialogueManager;

struct FQDialogueContext
{
    DECLARE_STRUCT(FQDialogueContext)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Whether one of the four partners is still there.
    bool HasAnyCharacter() const;
    // Partner 1 to 4; null for another number or a partner gone.
    AActor* GetCharacter(int32 number) const;
    // The dialogue asset's name, "None" without one (for messages).
    FString GetDialogueName() const;
    // The player's name, "None" without one (for messages).
    FString GetPlayerName() const;

    UQDialogue* m_dialogue = nullptr;  // transient
    TWeakObjectPtr<AActor> m_player;   // the player's controller (an AQPlayerController)
    TWeakObjectPtr<AActor> m_character1;
    TWeakObjectPtr<AActor> m_character2;
    TWeakObjectPtr<AActor> m_character3;
    TWeakObjectPtr<AActor> m_character4;
    TWeakObjectPtr<UQDialogueManager> m_manager;  // null: the world's dialogue manager
    bool m_startedByServer = false;  // a client's run of a dialogue the server started and runs beside
};
