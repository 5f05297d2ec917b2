// UQWindowLedge: a ledge of a window an AI climbs through; it knows the pawn assigned to it (none
// when free). So far what the players' window-ledge debug view reads.
#pragma once

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "CoreUObject/WeakObjectPtr.h"

class APawn;

class UQWindowLedge : public UQLedgeTaggingComponent
{
    DECLARE_CLASS(UQWindowLedge, UQLedgeTaggingComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    APawn* GetOccupyingPawn() const { return m_occupyingPawn.Get(); }
    void SetOccupyingPawn(APawn* pawn) { m_occupyingPawn = pawn; }

private:
    TWeakObjectPtr<APawn> m_occupyingPawn;
};
