// UQAIBlockingComponent: a box that AI movement treats as an obstacle while blocking is active (a
// closed door, a barricade), without physics or a navigation-mesh rebuild. It registers with the game
// state while it is registered, so the AI movement finds the ones near it through the game state's
// blocking-component tree and tests its position against the component's collision circles.
//
// The circles are a row of equal circles along the box's longer horizontal axis, made by
// GenerateCollisionPoints (on registration, and by the owner whenever it moves or resizes the box):
// a moved box keeps its old circles until they are generated again.
#pragma once

#include "AI/PawnComponent/QS_CollisionPoint.h"
#include "CoreTypes/QEnemyType.h"
#include "Components/BoxComponent.h"

class UQAIBlockingComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAIBlockingComponent, UBoxComponent)

public:
    explicit UQAIBlockingComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script functions ----
    void ActivateBlocking() { m_isBlockingActive = true; }
    void DeactivateBlocking() { m_isBlockingActive = false; }
    // Rebuilds m_collisionPoints from the box as it stands now: circles of the smaller scaled
    // horizontal half-size r, as many as the larger half-size L holds (L / r rounded down, plus one),
    // from end to end of the long axis, raised by half the box's scaled height. A box without a
    // usable size (r of 0, sizes not finite, or absurdly many circles) is logged and gets none.
    void GenerateCollisionPoints();

    bool IsBlockingActive() const { return m_isBlockingActive; }
    // Appends the collision circles to outPoints (the game state's debug display).
    void AppendCollisionPoints(TArray<FQS_CollisionPoint>& outPoints) const;
    const TArray<FQS_CollisionPoint>& GetCollisionPoints() const { return m_collisionPoints; }
    // Whether the horizontal position lies strictly within some circle widened by margin.
    bool IsInsideCollisionPoint(const FVector& point, float margin) const;
    // An enemy type the component lets pass.
    bool IsEnemyTypeIgnored(QE_EnemyType enemyType) const { return m_enemyTypeToIgnore.Contains(enemyType); }

    bool ShouldCreatePhysicsState() const override { return false; }

    // More circles than this come only from a broken box (a sliver kilometres long).
    static constexpr int32 MaxCollisionPoints = 4096;

    TArray<QE_EnemyType> m_enemyTypeToIgnore;  // edit
    bool m_isBlockingActive = true;

protected:
    void OnRegister() override;
    void OnUnregister() override;

private:
    TArray<FQS_CollisionPoint> m_collisionPoints;  // world space, as of the last GenerateCollisionPoints
};
