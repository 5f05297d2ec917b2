/*
 * Keeps one weakly held occupant per ledge: a start sets it, a stop clears it, and IsFree, asked
 * by both usability tests, drops one that no longer climbs here, so a missed stop does not block
 * the ledge for good.
 */
#include "AI/Navigation/QWindowLedge.h"

#include "Pawn/QPawn.h"
#include "Trait/QTrait_ClimbLedge.h"

IMPLEMENT_CLASS(UQWindowLedge, "/Script/RKGame", CLASS_None)

UQWindowLedge::UQWindowLedge(const FObjectInitializer& init) : Super(init)
{
    m_exportsNavLinks = true;
}

void UQWindowLedge::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_occupyingPawn", &UQWindowLedge::m_occupyingPawn);
}

void UQWindowLedge::SetOccupyingPawn(APawn* pawn)
{
    // A pawn that is not an AQPawn casts to null, which leaves the ledge without an occupant.
    m_occupyingPawn = Cast<AQPawn>(pawn);
}

bool UQWindowLedge::IsFree() const
{
    AQPawn* occupant = m_occupyingPawn.Get();
    if (!occupant)
    {
        m_occupyingPawn.Reset();
        return true;
    }
    const UQTrait_ClimbLedge* climbLedgeTrait = occupant->GetClimbLedgeTrait();
    ensureMsgf(climbLedgeTrait != nullptr, "climbLedgeTrait");
    // Only a climb on this very ledge counts; an occupant climbing elsewhere is dropped.
    if (climbLedgeTrait && climbLedgeTrait->IsClimbingLedge(this)) return false;
    UE_LOG(LogQLedgeClimb, Warning, "Occupying Pawn is not using the ledge anymore: %s. But didnt inform the ledge component about it.",
           *occupant->GetName());
    m_occupyingPawn.Reset();
    return true;
}

void UQWindowLedge::OnStartClimbing(AQPawn* pawn)
{
    // The newcomer is logged, not refused: it replaces the occupant, whose later stop then fails
    // the test in OnStopClimbing and clears nothing.
    if (AQPawn* occupant = m_occupyingPawn.Get())
    {
        UE_LOG(LogQLedgeClimb, Warning, "Ledge is occupied by : %s. But this pawn is starting to climb as well: %s", *occupant->GetName(),
               pawn ? *pawn->GetName() : "None");
    }
    m_occupyingPawn = pawn;
}

void UQWindowLedge::OnStopClimbing(AQPawn* pawn)
{
    AQPawn* occupant = m_occupyingPawn.Get();
    if (occupant && occupant == pawn)
    {
        m_occupyingPawn.Reset();
        return;
    }
    UE_LOG(LogQLedgeClimb, Warning, "Ledge is occupied by : %s. But this pawn has stopped to climb: %s", occupant ? *occupant->GetName() : "None",
           pawn ? *pawn->GetName() : "None");
}

bool UQWindowLedge::IsUsableByPlayer() const
{
    return Super::IsUsableByPlayer() && IsFree();
}

bool UQWindowLedge::IsUsableByAI() const
{
    return Super::IsUsableByAI() && IsFree();
}
