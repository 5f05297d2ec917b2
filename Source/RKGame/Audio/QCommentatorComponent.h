// UQCommentatorComponent: the player's commentator, the radio voice that remarks on the player's
// play. The world's commentator voices (voice-line components placed by the level) register with the
// game state, which hands each to the commentator of every local player.
// So far what the game framework needs: the radioman it speaks through; what it says, and when,
// comes with the pawn feedback issue.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class UQPlayVoiceLinesComponent;

class UQCommentatorComponent : public UActorComponent
{
    DECLARE_CLASS(UQCommentatorComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The voice component becomes the commentator's voice (the last one registered speaks).
    void RegisterRadioman(UQPlayVoiceLinesComponent* voiceComponent);
    UQPlayVoiceLinesComponent* GetRadioman() const;

private:
    TWeakObjectPtr<UQPlayVoiceLinesComponent> m_radioman;
};
