// UQAISensorVisionComponent: decides, for every candidate target of its AI, whether the AI sees it:
// close by distance and a navigation-mesh ray, otherwise inside a view cone and a range with a clear
// line of sight (a visibility trace from the eyes). A seen target is created in or refreshed in the
// target list; one no longer seen is told so. It does not tick: the AI world's global query component
// updates a few sensors per frame in turn. It also answers single visibility questions and takes
// targets that nearby AI share. Server game thread only.
#pragma once

#include "AI/Sensors/QAISensorComponent.h"
#include "Core/Math/Vector.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Physics/CollisionQueryParams.h"

class AActor;
class APawn;
class AQAIController;
class AQPawn;
struct FQAITarget;

// What one vision update sees with.
struct FQAIVisionData
{
    FVector m_eyeLocation = FVector::ZeroVector;
    FVector m_viewDirection = FVector::ZeroVector;  // unit
    float m_visionRange = 0.0f;
    float m_visionAngle = 0.0f;  // degrees, full opening of the cone
    float m_closeRange = 0.0f;
    float m_closeAngle = 0.0f;   // degrees off the view direction
};

class UQAISensorVisionComponent : public UQAISensorComponent
{
    DECLARE_CLASS(UQAISensorVisionComponent, UQAISensorComponent)

public:
    explicit UQAISensorVisionComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void Activate(bool bReset = false) override;
    void Deactivate() override;
    virtual void CacheOwnerData();
    virtual void ClearOwnerData();

    // One vision update against the zone's targets hostile to the AI's team; nothing before the AI
    // pawn finished spawning.
    void UpdateVision();
    // Whether the AI sees actor now (cone, range, trace); the target list is left alone.
    bool DoVisionCheck(AActor* actor);
    // A nearby AI shares target: marked seen when sharer stands within range of the AI.
    void ReceiveSharedTarget(AQPawn* sharer, float range, AActor* target);

    // The eye point of pawn: its "Head" bone, or its location raised by its capsule's half height.
    static FVector GetVisionTargetPoint(const APawn* pawn);

    // The vision debug drawing (the cheat ToggleDebugAIVision), off at start.
    static bool s_debugVision;
    // Line traces vision made since the process started (the benchmarks report them per frame).
    static uint64 s_traceCount;

    float m_maxFallbackDistForDotCheck2D = 150.0f;  // closer than this the cone ignores height
    AQAIController* m_controller = nullptr;
    FVector m_visionOffset = FVector::ZeroVector;   // added to the eye point (looking out of cover)

    // ---- the steps of an update (each works on its own copy of the data) ----
    bool GetVisionData(FQAIVisionData& outData) const;
    bool VisionCloseCheck(FQAIVisionData data, AActor* actor) const;
    bool DoVisionTraceInternal(FQAIVisionData data, AActor* actor) const;

protected:
    void OnRegister() override;
    void OnUnregister() override;

private:
    // the line-of-sight trace's parameters, kept for the pawn they ignore
    mutable FCollisionQueryParams m_lineOfSightParams;
    mutable const APawn* m_lineOfSightParamsPawn = nullptr;
    mutable bool m_hasLineOfSightParams = false;

    void UpdateHostileTargets(const TArray<TWeakObjectPtr<AActor>>& candidates, bool onlyPlayerTargets, const FQAIVisionData& data);
    void UpdateVisionResult(AActor* actor, FQAITarget* target, bool& inOutOnlyPlayerTargets);
};
