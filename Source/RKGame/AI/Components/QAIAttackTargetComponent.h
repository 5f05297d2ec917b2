// UQAIAttackTargetComponent: a box that makes its owner (a door, a barricade) something the AI may
// attack. It gives the owner a team, and while attackable the owner is a target of the AI world's
// zone. The AI aims at the point of the box nearest to it rather than at the owner's centre.
#pragma once

#include "Components/BoxComponent.h"
#include "CoreTypes/QTeamIndex.h"

class UQAIAttackTargetComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAIAttackTargetComponent, UBoxComponent)

public:
    explicit UQAIAttackTargetComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Adds the owner to the zone's targets (true) or removes it (false). An unchanged value, a
    // component without owner, or a world without our game mode, AI world and live zone change
    // nothing, not even the stored value.
    void SetIsAttackable(bool isAttackable);
    bool IsAttackable() const { return m_isAttackable; }
    // The point of the box nearest to fromLocation (fromLocation itself when it lies inside).
    void GetFocusLocation(const FVector& fromLocation, FVector& outFocusLocation) const;
    QE_TeamIndex GetTeamIndex() const { return m_teamIndex; }

    bool ShouldCreatePhysicsState() const override { return false; }

    QE_TeamIndex m_teamIndex = QTI_TeamDefenders;  // edit, script read and write

private:
    bool m_isAttackable = false;
};
