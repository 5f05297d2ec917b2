/*
 * Turns a ledge's transform and chunk states into collision boxes, side heights and navigation
 * links. Rebuild drives the work: in auto mode it tests chunks with world queries, then it
 * measures both sides, lays the links and ends in RebuildPhysicsState, where UpdateBodySetup makes
 * the boxes that GetSimpleCollision hands out as hulls. InitializeComponent lays boxes from the
 * stored states instead and signs the ledge up with the AI world. GetInteractionState is consulted
 * for links and boxes alike. m_numChunks and m_validationStateArray have to stay in step, since
 * positions come from one and validity from the other.
 */
#include "AI/Navigation/QLedgeTaggingComponent.h"

#include "Actor/QNavRelevantActor.h"
#include "AI/Pathfinding/QNavAreaDefinitions.h"
#include "AI/World/QAIWorld.h"
#include "Actor/QStaticMeshActor.h"
#include "Core/Console/SelfRegisteringExec.h"
#include "Core/Misc/Parse.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/World.h"
#include "Navigation/NavigationSystem.h"
#include "Net/UnrealNetwork.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"

IMPLEMENT_ENUM(EQInteractionValidation, "/Script/RKGame", QIV_Auto, QIV_Enabled, QIV_Disabled)
IMPLEMENT_CLASS(UQLedgeTaggingComponent, "/Script/RKGame", CLASS_None)

namespace
{
const FName LedgeValidationTraceTag("LedgeValidation");
const FName LedgeTraceCheckTag("LedgeTraceCheck");
constexpr float LedgeChunkHalfThickness = 5.0f;
constexpr float LedgeBoundsHalfHeight = 120.0f;
// The cosine of the allowed tilt: 0.95 accepts a ledge leaning up to about 18 degrees from
// upright.
constexpr float LedgeMinUpDot = 0.95f;
constexpr int32 LedgeMinBoxRunChunks = 4;  // a stretch needs more chunks than this for a box

bool IsChunkValid(const TArray<uint8>& states, int32 index)
{
    return states.IsValidIndex(index) && states[index] != 0;
}
void SetChunkValid(TArray<uint8>& states, int32 index, bool valid)
{
    if (states.IsValidIndex(index)) states[index] = valid ? 1 : 0;
}

// "LEDGES REBUILD": every ledge of the world the line is typed in.
class FLedgeConsoleExec : public FSelfRegisteringExec
{
public:
    bool Exec(UWorld* world, const char* cmd, FOutputDevice& ar) override
    {
        const char* stream = cmd;
        if (!FParse::Command(&stream, "LEDGES") || !FParse::Command(&stream, "REBUILD")) return false;
        UQLedgeTaggingComponent::RebuildAllLedges(world);
        return true;
    }
};
FLedgeConsoleExec GLedgeConsoleExec;
}

UQLedgeTaggingComponent::UQLedgeTaggingComponent(const FObjectInitializer& init) : Super(init)
{
    // Without this flag the engine does not call InitializeComponent, and the ledge would get
    // neither its boxes nor its place in the AI world at startup.
    bWantsInitializeComponent = true;
    // Starts out hidden from queries; addBox in UpdateBodySetup switches on query collision and
    // the ledge channel once there is a valid stretch to find.
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetCollisionObjectType(ECC_WorldStatic);
    SetCollisionResponseToAllChannels(ECR_Ignore);
    m_validationStateArray.Init(0, m_numChunks);
}

void UQLedgeTaggingComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQLedgeTaggingComponent;
    c.Property("m_isEnabled", &T::m_isEnabled, CPF_Edit);
    c.Property("m_ignoreInteraction", &T::m_ignoreInteraction, CPF_Net);
    c.Property("m_numTraces", &T::m_numTraces, CPF_Edit);
    c.Property("m_numChunks", &T::m_numChunks, CPF_Edit);
    c.Property("m_heightPrimaryLedgeSide", &T::m_heightPrimaryLedgeSide);
    c.Property("m_heightSecondaryLedgeSide", &T::m_heightSecondaryLedgeSide);
    c.Property("m_validationStateArray", &T::m_validationStateArray, CPF_Edit);
    c.Property("m_isIgnoredByAI", &T::m_isIgnoredByAI);
    c.Property("m_isIgnoredByPlayer", &T::m_isIgnoredByPlayer);
    c.Property("m_isBidirectional", &T::m_isBidirectional);
    c.Property("m_navAreaDefinition", &T::m_navAreaDefinition);
    c.Property("m_isValidated", &T::m_isValidated);
    c.Property("m_ledgeClimbHeightLimitForAI", &T::m_ledgeClimbHeightLimitForAI, CPF_Edit);
}

void UQLedgeTaggingComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQLedgeTaggingComponent, m_ignoreInteraction);
}

// ---------------------------------------------------------------------------------------------
// geometry

float UQLedgeTaggingComponent::GetHalfLength() const
{
    // Keeps the sign of the scale: a Y scale of 2 gives 100, a mirrored -2 gives -100, so
    // ValidateChunk, Rebuild and addBox take the absolute value where they need a size.
    return 50.0f * GetComponentTransform().GetScale3D().Y;
}

FVector UQLedgeTaggingComponent::GetExtent() const
{
    return FVector(LedgeChunkHalfThickness, GetHalfLength(), LedgeChunkHalfThickness);
}

FVector UQLedgeTaggingComponent::GetChunkCenter(int32 chunkIndex) const
{
    const float h = GetHalfLength();
    const int32 chunks = FMath::Max(m_numChunks, 1);
    // Chunks are counted from the +Y end down. With a half length of 100 and 4 chunks the centres
    // lie at 75, 25, -25 and -75.
    const float y = h - static_cast<float>(2 * chunkIndex + 1) * h / static_cast<float>(chunks);
    return GetComponentLocation() + GetComponentQuat().RotateVector(FVector(0.0f, y, 0.0f));
}

FVector UQLedgeTaggingComponent::GetTraceOffset(int32 traceIndex) const
{
    if (m_numTraces <= 0) return FVector::ZeroVector;
    const float g = 0.9f * GetHalfLength() / static_cast<float>(FMath::Max(m_numChunks, 1));
    // Spreads the traces evenly over 90 percent of the chunk's width; a single trace runs through
    // the middle, which also avoids dividing by zero. Half length 100, one chunk and 3 traces give
    // 90, 0 and -90; with 20 chunks they give 4.5, 0 and -4.5.
    const float y = m_numTraces > 1 ? g * (1.0f - 2.0f * static_cast<float>(traceIndex) / static_cast<float>(m_numTraces - 1)) : 0.0f;
    return FVector(-25.0f, y, 10.0f);
}

FBoxSphereBounds UQLedgeTaggingComponent::CalcBounds(const FTransform& localToWorld) const
{
    // the extent is in world units already: the transform places it but does not scale it again
    const FVector extent(LedgeChunkHalfThickness, FMath::Abs(50.0f * localToWorld.GetScale3D().Y), LedgeBoundsHalfHeight);
    const FTransform placement(localToWorld.GetRotation(), localToWorld.GetLocation());
    return FBoxSphereBounds(FVector::ZeroVector, extent, extent.Size()).TransformBy(placement);
}

bool UQLedgeTaggingComponent::GetSimpleCollision(FKAggregateGeom& outGeom) const
{
    // each box goes to the body as the hull of its corners, placed where it is in the component:
    // a lone offset box then needs no compound body, which the world's box queries miss
    outGeom.EmptyElements();
    for (const FKBoxElem& box : m_ledgeGeom.BoxElems)
    {
        FKConvexElem& hull = outGeom.ConvexElems.Emplace_GetRef();
        const FVector half(box.X * 0.5f, box.Y * 0.5f, box.Z * 0.5f);
        for (int32 corner = 0; corner < 8; ++corner)
        {
            // The three low bits of corner choose the signs, so 0 to 7 visit all eight corners: 5
            // is binary 101 and gives (+, -, +).
            const FVector sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
            hull.VertexData.Add(box.Center + half * sign);
        }
    }
    return !outGeom.IsEmpty();
}

// ---------------------------------------------------------------------------------------------
// what climbers ask

void UQLedgeTaggingComponent::SetChunksNumber(int32 count)
{
    m_numChunks = count <= 0 ? 1 : count;
    m_validationStateArray.Init(0, m_numChunks);
}

void UQLedgeTaggingComponent::SetIgnoreInteraction(bool value)
{
    // A call that changes nothing stops here and does not switch the ledge to replication.
    if (value == m_ignoreInteraction) return;
    SetIsReplicated(true);
    m_ignoreInteraction = value;
}

// The owner's setting outranks the component's: a static mesh or nav-relevant actor set to all
// enabled or all disabled decides at once. Other owners, or none, leave it to m_isEnabled, and
// only QIV_Auto looks at m_isValidated.
int32 UQLedgeTaggingComponent::GetInteractionState() const
{
    const AActor* owner = GetOwner();
    EQInteractionActorValidation actorValidation = QIAV_ComponentBased;
    if (const AQStaticMeshActor* mesh = Cast<AQStaticMeshActor>(owner))
        actorValidation = mesh->m_interactionValidation;
    else if (const AQNavRelevantActor* relevant = Cast<AQNavRelevantActor>(owner))
        actorValidation = relevant->m_interactionValidation;
    if (actorValidation == QIAV_AllEnabled) return QLIS_ActorEnabled;
    if (actorValidation == QIAV_AllDisabled) return QLIS_ActorDisabled;
    switch (m_isEnabled)
    {
    case QIV_Auto: return m_isValidated ? QLIS_AutoValidated : QLIS_AutoNotValidated;
    case QIV_Enabled: return QLIS_ForcedEnabled;
    case QIV_Disabled: return QLIS_ForcedDisabled;
    default: return QLIS_Unknown;
    }
}

bool UQLedgeTaggingComponent::IsInteractionEnabled() const
{
    const int32 state = GetInteractionState();
    return state == QLIS_ActorEnabled || state == QLIS_ForcedEnabled || state == QLIS_AutoValidated;
}

bool UQLedgeTaggingComponent::IsOnPrimarySide(const FVector& location) const
{
    if (!m_isBidirectional) return true;
    // The vector runs from the climber to the ledge. For a ledge at the origin facing +X, a
    // climber at (-40, 0, 0) gives 40 and is on the primary side; one exactly in the ledge's plane
    // gives 0 and counts as secondary.
    return FVector::DotProduct(GetForwardVector(), GetComponentLocation() - location) > 0.0f;
}

bool UQLedgeTaggingComponent::GetHeightsForClimber(const FVector& location, float& outNearHeight, float& outFarHeight) const
{
    const bool primary = IsOnPrimarySide(location);
    outNearHeight = primary ? m_heightPrimaryLedgeSide : m_heightSecondaryLedgeSide;
    outFarHeight = primary ? m_heightSecondaryLedgeSide : m_heightPrimaryLedgeSide;
    return primary;
}

FRotator UQLedgeTaggingComponent::DetermineClimbDirection(const FVector& location) const
{
    if (m_isBidirectional && !IsOnPrimarySide(location)) return (-GetForwardVector()).Rotation();
    return GetComponentRotation();
}

// ---------------------------------------------------------------------------------------------
// building

bool UQLedgeTaggingComponent::ValidateChunk(int32 chunkIndex) const
{
    const UWorld* world = GetWorld();
    if (!world) return false;
    // Leaves the owner out, so the actor the ledge belongs to cannot block its own validation.
    const FCollisionQueryParams params(LedgeValidationTraceTag, false, GetOwner());
    const FQuat rotation = GetComponentQuat();
    const FVector centre = GetChunkCenter(chunkIndex);
    const float chunkHalfLength = FMath::Abs(GetHalfLength() / static_cast<float>(FMath::Max(m_numChunks, 1)));
    const FCollisionShape box = FCollisionShape::MakeBox(FVector(LedgeChunkHalfThickness, chunkHalfLength, LedgeChunkHalfThickness));
    if (world->OverlapBlockingTestByChannel(centre, rotation, ECC_Pawn, box, params)) return false;
    for (int32 t = 0; t < m_numTraces; ++t)
    {
        if (FVector::DotProduct(rotation.GetUpVector(), FVector::UpVector) < LedgeMinUpDot) return false;
        const float y = GetTraceOffset(t).Y;
        // Each trace crosses the edge 10 above it, from 25 in front to 25 behind; only the Y of
        // GetTraceOffset is used, turned with the ledge and added to this chunk's centre.
        const FVector start = centre + rotation.RotateVector(FVector(25.0f, y, 10.0f));
        const FVector end = centre + rotation.RotateVector(FVector(-25.0f, y, 10.0f));
        if (world->LineTraceTestByChannel(start, end, ECC_Pawn, params)) return false;
    }
    return true;
}

bool UQLedgeTaggingComponent::ValidateChunks(int32 count)
{
    // a ledge too short for its chunks has none to validate
    if (count <= 0) return false;
    // Set before the loop because ValidateChunk takes chunk size and position from m_numChunks. A
    // failed pass leaves the new count beside the old states, so the caller has to try again or
    // reset, as Rebuild does with SetChunksNumber.
    m_numChunks = count;
    TArray<uint8> states;
    states.Init(0, count);
    bool anyValid = false;
    for (int32 i = 0; i < count; ++i)
    {
        const bool valid = ValidateChunk(i);
        SetChunkValid(states, i, valid);
        anyValid = anyValid || valid;
    }
    if (!anyValid) return false;
    m_validationStateArray = std::move(states);
    return true;
}

float UQLedgeTaggingComponent::MeasureLedgeSide(bool primary) const
{
    const UWorld* world = GetWorld();
    if (!world) return 0.0f;
    const FVector forward = GetForwardVector();
    // Looks down from 50 out on the chosen side; the primary side lies behind the ledge. With the
    // default limit of 250, ground 180 below gives 180 and ground 300 below gives 0. No actor is
    // ignored here, so the owner's own geometry can count as ground.
    const FVector start = GetComponentLocation() + (primary ? -forward : forward) * 50.0f;
    const FVector end = start - FVector(0.0f, 0.0f, m_ledgeClimbHeightLimitForAI);
    FHitResult hit;
    const FCollisionQueryParams params(LedgeTraceCheckTag, false);
    if (!world->LineTraceSingleByChannel(hit, start, end, ECC_WorldStatic, params)) return 0.0f;
    return FVector::Dist(start, hit.ImpactPoint);
}

void UQLedgeTaggingComponent::Rebuild()
{
    if (m_isEnabled == QIV_Auto)
    {
        // Tries the whole ledge as one chunk first and splits it only if that fails. The split
        // makes chunks about 10 long: half length 100 gives 20 of them, while half length 4 gives
        // 0, which ValidateChunks refuses.
        bool ok = ValidateChunks(1);
        if (!ok) ok = ValidateChunks(FMath::FloorToInt(FMath::Abs(GetHalfLength()) * 0.2f));
        if (!ok) SetChunksNumber(1);
        // Has to be set before the links and the body, since both go through GetInteractionState.
        m_isValidated = ok;
    }
    m_navLinks.Empty();
    m_heightPrimaryLedgeSide = MeasureLedgeSide(true);
    m_heightSecondaryLedgeSide = MeasureLedgeSide(false);
    // The AI needs ground within the limit on both sides, since its links cross the ledge; a
    // single 0 rules it out.
    m_isIgnoredByAI = !(m_heightPrimaryLedgeSide > 0.0f && m_heightSecondaryLedgeSide > 0.0f);
    if (IsInteractionEnabled() && !m_isIgnoredByAI)
    {
        for (int32 t = 0; t < m_numTraces; ++t)
        {
            const float y = GetTraceOffset(t).Y;
            FNavigationLink& link = m_navLinks.Emplace_GetRef(FVector(-100.0f, y, 10.0f), FVector(100.0f, y, 10.0f));
            link.LeftProjectHeight = NavLinkLeftProjectHeight;
            link.AreaId = UQNavAreaDefinitionLedge::AreaId;
        }
    }
    RebuildPhysicsState();
    if (UNavigationSystem* navigation = UNavigationSystem::GetNavigationSystem(this)) navigation->MarkNavigationDirty();
}

void UQLedgeTaggingComponent::UpdateBodySetup()
{
    const int32 state = GetInteractionState();
    if (state == QLIS_ActorDisabled || state == QLIS_ForcedDisabled)
    {
        // forced off: no box of an earlier build may stay for climb detection to find
        m_ledgeGeom.EmptyElements();
        return;
    }
    // Forced on means one box over the full length, whatever the world queries found; an earlier
    // split into chunks is given up.
    if (state == QLIS_ActorEnabled || state == QLIS_ForcedEnabled)
    {
        SetChunksNumber(1);
        SetChunkValid(m_validationStateArray, 0, true);
    }
    m_hasBodySetup = true;
    // every build starts from no boxes, so rebuilding never piles them up
    m_ledgeGeom.EmptyElements();
    const int32 chunks = FMath::Max(m_numChunks, 1);
    if (m_validationStateArray.Num() != chunks) m_validationStateArray.SetNum(chunks);
    const float h = GetHalfLength();
    const float chunkLength = h / static_cast<float>(chunks);
    auto addBox = [&](int32 first, int32 end) {
        // chunkLength is half a chunk, because h is half the ledge, hence the factor 2. With h 100
        // and 20 chunks, addBox(3, 9) makes a box 60 long centred at y = 100 - 12 * 5 = 40, which
        // covers 70 down to 10.
        FKBoxElem box(10.0f, 2.0f * FMath::Abs(chunkLength) * static_cast<float>(end - first), 240.0f);
        box.Center = FVector(-1.25f, h - static_cast<float>(first + end) * chunkLength, -30.0f);
        m_ledgeGeom.BoxElems.Add(box);
        SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        SetCollisionResponseToChannel(LedgeTraceChannel, ECR_Block);
    };
    // A single chunk is laid whatever its length, as the minimum run below would never let it
    // through.
    if (chunks == 1)
    {
        if (IsChunkValid(m_validationStateArray, 0)) addBox(0, 1);
        return;
    }
    for (int32 i = 0; i < chunks;)
    {
        if (!IsChunkValid(m_validationStateArray, i))
        {
            ++i;
            continue;
        }
        int32 k = i;
        while (k < chunks && IsChunkValid(m_validationStateArray, k)) ++k;
        // With 20 chunks of which 0 to 3 and 6 to 11 are valid, the first run has 4 and is
        // dropped, the second has 6 and becomes addBox(6, 12).
        if (k - i > LedgeMinBoxRunChunks) addBox(i, k);
        i = k;
    }
}

void UQLedgeTaggingComponent::RebuildPhysicsState()
{
    // Does nothing for an unregistered ledge. Otherwise the boxes come first, because
    // GetSimpleCollision describes the body from them.
    if (!IsRegistered()) return;
    UpdateBodySetup();
    RecreatePhysicsState();
}

int32 UQLedgeTaggingComponent::RebuildAllLedges(UWorld* world)
{
    if (!world) return 0;
    TArray<UQLedgeTaggingComponent*> ledges;
    for (TObjectIterator<UQLedgeTaggingComponent> it; it; ++it)
    {
        UQLedgeTaggingComponent* ledge = *it;
        if (ledge && !ledge->IsPendingKill() && ledge->GetWorld() == world) ledges.Add(ledge);
    }
    // collected first: a rebuild makes bodies, which must not disturb the walk over the objects
    for (UQLedgeTaggingComponent* ledge : ledges) ledge->Rebuild();
    return ledges.Num();
}

// ---------------------------------------------------------------------------------------------
// life cycle

void UQLedgeTaggingComponent::InitializeComponent()
{
    Super::InitializeComponent();
    const int32 state = GetInteractionState();
    if (m_numChunks <= 0)
    {
        SetChunksNumber(1);
        if (state == QLIS_AutoValidated || state == QLIS_ActorEnabled || state == QLIS_ForcedEnabled) SetChunkValid(m_validationStateArray, 0, true);
    }
    // states saved with another chunk count than the ledge now has: the missing ones count invalid
    if (m_validationStateArray.Num() != m_numChunks) m_validationStateArray.SetNum(m_numChunks);
    // Forced and owner settings overrule the stored states; in auto mode the stored states stand,
    // and no validation is run here.
    if (state == QLIS_ActorEnabled || state == QLIS_ForcedEnabled)
        m_validationStateArray.Init(1, m_numChunks);
    else if (state == QLIS_ActorDisabled || state == QLIS_ForcedDisabled)
        m_validationStateArray.Init(0, m_numChunks);
    RebuildPhysicsState();
    if (!m_isIgnoredByAI)
    {
        if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this))
        {
            aiWorld->AddInteractionCollisionComponent(this);
            // Remembered so that OnUnregister removes only what was added here.
            m_registeredWithAIWorld = true;
        }
    }
}

void UQLedgeTaggingComponent::OnUnregister()
{
    Super::OnUnregister();
    if (!m_registeredWithAIWorld) return;
    m_registeredWithAIWorld = false;
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RemoveInteractionCollisionComponent(this);
}

// ---------------------------------------------------------------------------------------------
// navigation

void UQLedgeTaggingComponent::GetNavigationData(FNavigationRelevantData& data) const
{
    if (!m_exportsNavLinks) return;
    // The transform leaves out the scale, because the links are laid in world units and would
    // otherwise be stretched with the ledge.
    data.AddLinks(m_navLinks, FTransform(GetComponentQuat(), GetComponentLocation()), UQNavAreaDefinitionLedge::StaticClass());
}
