// UQKismetFunctionLibrary: the game's script function library. So far the team questions pawns and
// the AI ask: who controls a pawn, an actor's team, and how two teams treat each other; the meshes of
// an actor, a damage type's switches and swarm attractors for effect scripts.
#pragma once

#include "CoreGame/QRuleOfEngagement.h"
#include "Actor/QSwarmAttractor.h"
#include "CoreGame/QTeamIndex.h"

class AActor;
class APawn;
class UDamageType;
class UQDamageType;
class USkeletalMeshComponent;
class UStaticMeshComponent;

class UQKismetFunctionLibrary : public UObject
{
    DECLARE_CLASS(UQKismetFunctionLibrary, UObject)

public:
    using Super::Super;

    // True when a player controller controls the pawn [opt].
    static bool IsPawnHumanControlled(const APawn* pawn);
    // The team of the actor [opt]: a game pawn's own, else QTI_NoTeam.
    static QE_TeamIndex GetTeamIndex(const AActor* actor);
    // The rule the own team follows toward the other team. The player teams 0 to 12 share one row and
    // column; indexes beyond the table are treated as QTI_NoTeam.
    static QE_RuleOfEngagement GetRulesOfEngagement(uint8 ownTeam, uint8 otherTeam);

    // [out] components: the actor's own skeletal (static) mesh components, emptied first. A missing
    // actor logs an error and leaves the array as it was.
    static void GetAllSkeletalMeshComponents(AActor* actor, TArray<USkeletalMeshComponent*>& components);
    static void GetAllStaticMeshComponents(AActor* actor, TArray<UStaticMeshComponent*>& components);
    // The default object of a game damage type class; null for other classes and for none.
    static const UQDamageType* GetDefaultDamageType(TSubclassOf<UDamageType> damageTypeClass);
    static FQSwarmAttractor CreateSwarmAttractor(AActor* InActor, float InAttractionAmount, QE_ATTRACTION_FALLOFF InFalloff);
};
