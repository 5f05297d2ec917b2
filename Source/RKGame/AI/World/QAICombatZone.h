// AQAICombatZone: an area where the AI fights, with the cover points inside it. So far what the
// players' debug view reads: the active flag and each cover point with its location and occupant;
// the zone's volume, strategic points and the cover evaluation come with the AI world.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Actor.h"

class AQPawnAI;

// One cover point of a zone: where it is, and the AI pawn using it (none when free).
struct FQAICoverPoint
{
    FVector m_location = FVector::ZeroVector;
    TWeakObjectPtr<AQPawnAI> m_occupant;
};

class AQAICombatZone : public AActor
{
    DECLARE_CLASS(AQAICombatZone, AActor)

public:
    explicit AQAICombatZone(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // The zone joins the AI world's combat zones (on the server, when there is one), and leaves them
    // when it leaves the world.
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    bool m_isActive = true;
    TArray<FQAICoverPoint> m_coverPoints;
};
