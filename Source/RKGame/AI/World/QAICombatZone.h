// AQAICombatZone: a volume where the AI fights, with the cover points inside it. The AI world hands
// each zone a copy of every cover point its volume encompasses; the AI's take-cover components rate
// and claim the zone's copies. What the players' debug view reads: the active flag and each cover
// point with its location and occupant.
#pragma once

#include "AI/Covers/QAICoverType.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "GameFramework/Volume.h"

class AQPawnAI;
class AQAICombatZone;

// One cover point of a zone: where it is and where it faces, and the AI pawn using it (none when free).
struct FQAICoverPoint
{
    FVector m_location = FVector::ZeroVector;
    FRotator m_rotation = FRotator::ZeroRotator;
    QE_AICoverType m_coverType = QE_AICoverType::CoverHorizontal;
    float m_occupiedSinceTime = 0.0f;  // world seconds
    TWeakObjectPtr<AQPawnAI> m_occupant;
    bool m_isUnusable = false;
};

// A cover point of a zone by its place in the zone's list, which only grows: the reference stays
// good while the zone exists, however many points the zone gains meanwhile.
struct FQAICoverPointRef
{
    FQAICoverPointRef() = default;
    FQAICoverPointRef(AQAICombatZone* zone, int32 index) : m_zone(zone), m_index(index) {}
    // The record, or null for none, a zone that went away or an index the zone does not hold.
    FQAICoverPoint* Get() const;
    bool IsSet() const { return Get() != nullptr; }
    void Reset() { *this = FQAICoverPointRef(); }
    bool operator==(const FQAICoverPointRef& other) const { return m_zone == other.m_zone && m_index == other.m_index; }

    TWeakObjectPtr<AQAICombatZone> m_zone;
    int32 m_index = -1;
};

// A place of a zone the AI holds or aims for; its hazard count is the number of live hazards whose
// box strictly holds the cube of half size 64 around it (kept by the threat manager).
struct FQS_AIActiveInteractionPoint
{
    FVector m_location = FVector::ZeroVector;
    int32 m_hazardCount = 0;
};

class AQAICombatZone : public AVolume
{
    DECLARE_CLASS(AQAICombatZone, AVolume)

public:
    explicit AQAICombatZone(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // The zone joins the AI world's combat zones (on the server, when there is one), and leaves them
    // when it leaves the world.
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    int32 GetCoverPointCount() const { return m_coverPoints.Num(); }
    FQAICoverPointRef GetCoverPointRef(int32 index) { return FQAICoverPointRef(this, index); }

    bool m_isActive = true;
    TArray<FQAICoverPoint> m_coverPoints;  // appended only
    TArray<FQS_AIActiveInteractionPoint> m_strategicPoints;
};
