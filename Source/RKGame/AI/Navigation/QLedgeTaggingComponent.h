// UQLedgeTaggingComponent: a thin marker a level designer lays along an edge pawns may climb. Its
// length runs along its local Y axis (half length 50 x the Y scale), its X axis is the way a climber
// faces when it climbs, and a two-sided ledge may be climbed from either side. Rebuild validates the
// edge in chunks (an overlap and a few line traces each, for the pawn channel), measures how deep the
// ground lies on both sides, lays collision boxes on the ledge trace channel over the valid stretches
// (what the players' climb detection finds) and lays navigation links across the ledge for the AI.
// Unless ignored by the AI it registers with the AI world, so the AI's interaction sensors find it.
// The console line "LEDGES REBUILD" rebuilds every ledge of the world it is typed in.
#pragma once

#include "Components/ShapeComponent.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/SubclassOf.h"
#include "Navigation/NavRelevantInterface.h"
#include "Navigation/NavigationLink.h"

class AQPawn;
class UNavArea;

enum EQInteractionValidation : uint8
{
    QIV_Auto,      // decided by the last validation
    QIV_Enabled,   // forced on
    QIV_Disabled,  // forced off
};
DECLARE_ENUM(EQInteractionValidation)

class UQLedgeTaggingComponent : public UShapeComponent, public INavRelevantInterface
{
    DECLARE_CLASS(UQLedgeTaggingComponent, UShapeComponent)

public:
    explicit UQLedgeTaggingComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The interaction states GetInteractionState answers.
    enum EInteractionState : int32
    {
        QLIS_Unknown = 0,
        QLIS_AutoValidated = 1,
        QLIS_AutoNotValidated = 2,
        QLIS_ActorDisabled = 3,
        QLIS_ActorEnabled = 4,
        QLIS_ForcedEnabled = 5,
        QLIS_ForcedDisabled = 6,
    };

    // ---- virtual operations ----
    // n chunks (1 for n <= 0), all invalid.
    virtual void SetChunksNumber(int32 count);
    // The climb trait's notifications; nothing for a plain ledge.
    virtual void OnStartClimbing(AQPawn* pawn) {}
    virtual void OnStopClimbing(AQPawn* pawn) {}
    // A change makes the component replicate it.
    virtual void SetIgnoreInteraction(bool value);
    virtual bool IsUsableByPlayer() const { return !m_isIgnoredByPlayer && !m_ignoreInteraction; }
    virtual bool IsUsableByAI() const { return !m_isIgnoredByAI; }

    // ---- geometry ----
    float GetHalfLength() const;
    // (5, half length, 5).
    FVector GetExtent() const;
    FVector GetChunkCenter(int32 chunkIndex) const;
    // Where trace t runs across a chunk, in the ledge's space.
    FVector GetTraceOffset(int32 traceIndex) const;

    // ---- what climbers ask ----
    int32 GetInteractionState() const;
    bool IsInteractionEnabled() const;
    // Always true for a one-sided ledge; else whether location lies behind the ledge (against its X axis).
    bool IsOnPrimarySide(const FVector& location) const;
    // The depth of the climber's side and of the other side; the result is the primary-side test.
    bool GetHeightsForClimber(const FVector& location, float& outNearHeight, float& outFarHeight) const;
    FRotator DetermineClimbDirection(const FVector& location) const;

    // ---- building ----
    // Validation, heights, links and collision anew (the body of "LEDGES REBUILD").
    void Rebuild();
    // Validates n chunks; stores the states only when one is valid.
    bool ValidateChunks(int32 count);
    bool ValidateChunk(int32 chunkIndex) const;
    // Depth of the ground on one side (0: none within m_ledgeClimbHeightLimitForAI).
    float MeasureLedgeSide(bool primary) const;
    // Collision boxes over the valid stretches (runs of more than 4 chunks, or the one valid chunk).
    void UpdateBodySetup();
    // Rebuilds every ledge of the world; the number rebuilt.
    static int32 RebuildAllLedges(UWorld* world);

    const TArray<FNavigationLink>& GetNavLinks() const { return m_navLinks; }
    bool HasBodySetup() const { return m_hasBodySetup; }
    const FKAggregateGeom& GetLedgeGeometry() const { return m_ledgeGeom; }

    // ---- overrides ----
    void InitializeComponent() override;
    void OnUnregister() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;
    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override;
    // The boxes are laid out in world units already.
    FVector GetBodyScale3D() const override { return FVector::OneVector; }
    void GetNavigationData(FNavigationRelevantData& data) const override;
    bool IsNavigationRelevant() const override { return m_exportsNavLinks; }

    static constexpr ECollisionChannel LedgeTraceChannel = ECC_GameTraceChannel6;  // channel 19
    static constexpr float NavLinkLeftProjectHeight = 300.0f;

    EQInteractionValidation m_isEnabled = QIV_Auto;
    bool m_ignoreInteraction = false;  // replicated
    int32 m_numTraces = 3;
    int32 m_numChunks = 1;
    float m_heightPrimaryLedgeSide = 0.0f;
    float m_heightSecondaryLedgeSide = 0.0f;
    TArray<uint8> m_validationStateArray;  // per chunk: 1 valid, 0 not
    bool m_isIgnoredByAI = false;
    bool m_isIgnoredByPlayer = true;
    bool m_isBidirectional = false;
    TSubclassOf<UNavArea> m_navAreaDefinition;
    bool m_isValidated = false;
    float m_ledgeClimbHeightLimitForAI = 250.0f;

protected:
    // Physics state made again around UpdateBodySetup, when registered.
    void RebuildPhysicsState();

    TArray<FNavigationLink> m_navLinks;  // component space
    bool m_exportsNavLinks = false;
    bool m_registeredWithAIWorld = false;

private:
    FKAggregateGeom m_ledgeGeom;
    bool m_hasBodySetup = false;
};
