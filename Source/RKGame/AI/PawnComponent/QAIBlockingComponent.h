// UQAIBlockingComponent: a box that AI movement treats as an obstacle (a barricade, a parked car),
// without a navigation-mesh rebuild. It registers with the game state while it is registered, so the
// character movement finds the ones near it through the game state's blocking-component tree.
// So far what the game state needs: the registration, the blocking switch and the collision points;
// how the AI steers around them comes with the AI agents' issue.
#pragma once

#include "AI/PawnComponent/QS_CollisionPoint.h"
#include "AI/Pawns/QEnemyType.h"
#include "Components/BoxComponent.h"

class UQAIBlockingComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAIBlockingComponent, UBoxComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool IsBlockingActive() const { return m_isBlockingActive; }
    void SetBlockingActive(bool active) { m_isBlockingActive = active; }
    // Appends the obstacle circles of the box: one around its centre, as wide as the box's larger
    // scaled horizontal half-size.
    void AppendCollisionPoints(TArray<FQS_CollisionPoint>& outPoints) const;
    // Whether the horizontal position lies strictly within a collision circle widened by margin.
    bool IsInsideCollisionPoint(const FVector& point, float margin) const;
    // An enemy type the component lets pass.
    bool IsEnemyTypeIgnored(QE_EnemyType enemyType) const { return m_enemyTypeToIgnore.Contains(enemyType); }

    TArray<QE_EnemyType> m_enemyTypeToIgnore;
    bool m_isBlockingActive = true;

protected:
    void OnRegister() override;
    void OnUnregister() override;
};
