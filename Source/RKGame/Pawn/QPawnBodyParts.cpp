// AQPawn: body parts. The server lowers a struck part's health and multicasts the part's record;
// every machine then reacts to health it has not acknowledged yet (break, dismember, down, arms).
#include "Pawn/QPawn.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Core/Stats/Stats.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Net/UnrealNetwork.h"


DECLARE_CYCLE_STAT(TEXT("QPawn UpdateBodyParts Time"), QSTAT_QPawn_UpdateBodyParts, STATGROUP_QPawn);

namespace
{
// Head is compared with a part's hit zone, whereas Neck and Hip are bone names. Changing one of
// them must follow the content it is matched against.
const FName NAME_Head("Head");
const FName NAME_Neck("Neck");
const FName NAME_Hip("Hip");

// The class default of a type class when it is the game's damage type, else of the game's type.
const UQDamageType* QDamageTypeOrDefault(UClass* typeClass)
{
    if (typeClass && typeClass->IsChildOf(UQDamageType::StaticClass())) return typeClass->GetDefaultObject<UQDamageType>();
    return UQDamageType::StaticClass()->GetDefaultObject<UQDamageType>();
}

// A head part yields to cutting or smashing, any other part only to bCanCutOffLimbs. A type that
// can only smash heads therefore never takes off an arm.
bool CanDismember(const FQS_BodyPartLocalData& part, const UQDamageType& type)
{
    return part.m_hitZone == NAME_Head ? (type.bCanCutOffHead || type.bCanSmashHead) : type.bCanCutOffLimbs;
}
}

// ---------------------------------------------------------------------------------------------
// set-up and queries

void AQPawn::InitializeBodyPartsData()
{
    // The records are rebuilt in the order of m_bodyPartsLocalData, so one index means the same
    // part in both arrays. The multicast sends only that index and relies on the shared order.
    m_bodyPartsReplicatedData.Empty();
    for (FQS_BodyPartLocalData& part : m_bodyPartsLocalData)
    {
        FQS_BodyPartReplicatedData record;
        // A part starts at its dismember threshold and counts down to 0: with a threshold of 50,
        // hits adding up to 50 use it up. The acknowledged health starts equal, so no reaction is
        // due.
        record.m_health = part.m_healthDismemberThreshold;
        m_bodyPartsReplicatedData.Add(record);
        part.m_healthAcknowledged = part.m_healthDismemberThreshold;
    }
    if (HasAuthority())
    {
        m_bodyPartsLateJoinData.Empty();
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_bodyPartsLateJoinData, this);
    }
    // Until this is set, incoming records are dropped, and UpdateBodyParts asserts on it.
    m_bodyPartsInitialized = true;
}

// The first matching part in array order wins, so the order matters where zones overlap. A part
// matches through its extended zone, its start bone or a bone below that one; no match gives
// INDEX_NONE.
int32 AQPawn::GetBodyPartData(FName boneName, bool& outInExtendedZone) const
{
    outInExtendedZone = false;
    const USkeletalMeshComponent* mesh = GetMesh();
    for (int32 index = 0; index < m_bodyPartsLocalData.Num(); ++index)
    {
        const FQS_BodyPartLocalData& part = m_bodyPartsLocalData[index];
        if (part.m_startBone.IsNone() || part.m_attachSocket.IsNone())
        {
            UE_LOG(LogQBodyParts, Error, "AQPawn::GetBodyPartData no m_startBone or m_attachSocket for body part: %d in pawn: %s", index, *GetName());
            continue;
        }
        UE_LOG(LogQBodyParts, Log, "  Test: is %s parent of %s or part of extended body zone", *part.m_startBone.ToString(), *boneName.ToString());
        if (part.m_extentedBodyZoneBones.Contains(boneName))
        {
            outInExtendedZone = true;
            UE_LOG(LogQBodyParts, Log, "  hit body part: %s in extended body zone: %s", *boneName.ToString(), *part.m_startBone.ToString());
            return index;
        }
        // The start bone is compared separately because a bone is not its own child. Without a
        // mesh this direct comparison still works, but the bones below are not recognised.
        if (boneName == part.m_startBone || (mesh && mesh->BoneIsChildOf(boneName, part.m_startBone))) return index;
    }
    UE_LOG(LogQBodyParts, Log, "AQPawn::GetBodyPartData  no associated body part for HitBone: %s in pawn: %s", *boneName.ToString(), *GetName());
    return INDEX_NONE;
}

// Only an exact start bone matches here, unlike in GetBodyPartData. When none does, hasBeenfound
// is the only output written, so callers must test it before reading the others.
void AQPawn::GetBodyPartDetails(FName boneName, bool& isBroken, bool& isDismembered, float& remainingHealth, FName& hitZone, bool& hasBeenfound) const
{
    hasBeenfound = false;
    for (const FQS_BodyPartLocalData& part : m_bodyPartsLocalData)
    {
        if (part.m_startBone != boneName) continue;
        GetBodyPartDetailsByData(part, isBroken, isDismembered, remainingHealth, hitZone);
        hasBeenfound = true;
        return;
    }
}

// The health given is the one this machine has reacted to, which can lag behind the replicated
// record until UpdateBodyParts has run.
void AQPawn::GetBodyPartDetailsByData(const FQS_BodyPartLocalData& bodyPart, bool& isBroken, bool& isDismembered, float& remainingHealth,
                                      FName& hitZone) const
{
    isBroken = bodyPart.m_isBodyPartBroken;
    isDismembered = bodyPart.m_isBodyPartDismembered;
    remainingHealth = bodyPart.m_healthAcknowledged;
    hitZone = bodyPart.m_hitZone;
}

// UpdateBodyParts does not set the broken flag on a head part, so after a hit it is the
// dismembered flag that answers here.
bool AQPawn::IsHeadRemoved() const
{
    for (const FQS_BodyPartLocalData& part : m_bodyPartsLocalData)
    {
        if (part.m_hitZone == NAME_Head && (part.m_isBodyPartDismembered || part.m_isBodyPartBroken)) return true;
    }
    return false;
}

// A part taken off by a hit without having been broken before does not count, because
// UpdateBodyParts sets the broken flag only when the part stays on.
bool AQPawn::IsAnyBodyPartBroken() const
{
    for (const FQS_BodyPartLocalData& part : m_bodyPartsLocalData)
    {
        if (part.m_isBodyPartBroken) return true;
    }
    return false;
}

// The pawn lies on its back when the hip bone's Y axis points below the horizon. This depends on
// how the skeleton orients that bone; a mesh without it gives false.
bool AQPawn::IsOnBack() const
{
    FTransform hip;
    if (!GetBoneTransformByName(NAME_Hip, hip)) return false;
    return hip.GetUnitAxis(EAxis::Y).Z < 0.0f;
}

// ---------------------------------------------------------------------------------------------
// bone queries

bool AQPawn::GetBoneTransformByName(FName boneName, FTransform& outTransform) const
{
    const USkeletalMeshComponent* mesh = GetMesh();
    const int32 bone = mesh ? mesh->GetBoneIndex(boneName) : INDEX_NONE;
    if (bone == INDEX_NONE) return false;
    outTransform = mesh->GetBoneTransform(bone);
    return true;
}

// A missing bone gives the world origin, which looks like a real location; use
// GetBoneTransformByName where the difference matters.
FVector AQPawn::GetBoneLocation(FName boneName) const
{
    FTransform transform;
    return GetBoneTransformByName(boneName, transform) ? transform.GetLocation() : FVector::ZeroVector;
}

// The offset keeps world axes and is not turned into the actor's space, so it changes when the
// pawn rotates.
FVector AQPawn::GetBoneLocationRelativeToActor(FName boneName) const
{
    FTransform transform;
    return GetBoneTransformByName(boneName, transform) ? transform.GetLocation() - GetActorLocation() : FVector::ZeroVector;
}

FRotator AQPawn::GetBoneRotation(FName boneName) const
{
    FTransform transform;
    return GetBoneTransformByName(boneName, transform) ? transform.Rotator() : FRotator::ZeroRotator;
}

FTransform AQPawn::GetBoneTransform(FName boneName) const
{
    FTransform transform;
    return GetBoneTransformByName(boneName, transform) ? transform : FTransform::Identity;
}

// ---------------------------------------------------------------------------------------------
// damage (server)

bool AQPawn::TakeDamageBodyParts(float damage, const FDamageEvent& damageEvent, AController* eventInstigator)
{
    UE_LOG(LogQBodyParts, Log, "AQPawn::TakeDamageBodyParts  Pawn    : %s", *GetName());
    // Cleared before the early returns, so the flag never carries over from an earlier hit.
    m_bodyPartDestroyedByLastHit = false;
    UClass* typeClass = damageEvent.DamageTypeClass.Get();
    if (!typeClass)
    {
        UE_LOG(LogQPawn, Warning, "AQPawn::TakeDamageBodyParts: No damage type class specified!");
        return false;
    }
    const UQDamageType* type = Cast<UQDamageType>(typeClass->GetDefaultObject());
    if (!type || !(type->bCanCutOffHead || type->bCanCutOffLimbs || type->bCanSmashHead || type->bCanBreakLimbs)) return false;
    // Only point damage carries a bone name, and the static_cast below is valid only after this
    // test.
    if (!damageEvent.IsOfType(FPointDamageEvent::ClassID)) return false;
    const FPointDamageEvent& pointEvent = static_cast<const FPointDamageEvent&>(damageEvent);
    const FName hitBone = pointEvent.HitInfo.BoneName;
    if (hitBone.IsNone()) return false;

    bool bExtended = false;
    const int32 index = GetBodyPartData(hitBone, bExtended);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQBodyParts, Log, "AQPawn::TakeDamageBodyParts  no associated body part for HitBone: %s in pawn: %s", *hitBone.ToString(), *GetName());
        return false;
    }
    if (!m_bodyPartsReplicatedData.IsValidIndex(index)) return false;
    const FQS_BodyPartLocalData& part = m_bodyPartsLocalData[index];
    if (part.m_isBodyPartDismembered) return false;
    // A type that can only cut off or smash heads leaves all other parts alone.
    if (!type->bCanCutOffLimbs && !type->bCanBreakLimbs && part.m_hitZone != NAME_Head) return false;

    FQS_BodyPartReplicatedData& record = m_bodyPartsReplicatedData[index];
    record.m_lastHitDamageAmount = damage;
    // Health is not clamped at 0. A part at 20 hit for 50 goes to -30, and a further hit still
    // lowers it, so UpdateBodyParts notices that one too.
    record.m_health -= damage;
    record.m_lastHitLocation = pointEvent.HitInfo.Location;
    record.m_lastHitMomentum = FVector(pointEvent.ShotDirection) * type->DamageImpulse;

    bool bKills = false;
    // A type that can only break limbs may bring the health below 0, but it neither destroys the
    // part nor kills the pawn here.
    if ((type->bCanCutOffHead || type->bCanCutOffLimbs || type->bCanSmashHead) && record.m_health <= 0.0f)
    {
        bKills = IsZombie() ? part.m_killPawnOnDismemberZombie : part.m_killPawnOnDismember;
        m_bodyPartDestroyedByLastHit = true;
    }
    // The neck part always reports the neck, and an extended zone hit reports the start bone,
    // since the struck bone need not belong to the part. Otherwise the struck bone is kept.
    if (part.m_startBone == NAME_Neck) record.m_lastHitBone = NAME_Neck;
    else if (bExtended) record.m_lastHitBone = part.m_startBone;
    else record.m_lastHitBone = hitBone;
    record.m_lastHitDamageTypeClass = typeClass;

    // The multicast also runs on the server, where the acknowledged health is still the old one.
    // That difference is what makes UpdateBodyParts react to the hit.
    MulticastUpdateBodyPartsData(index, record);
    return bKills;
}

// Takes a part off without a hit: its health goes to 0, this machine reacts directly through
// TickBodyParts, and the multicast follows. Only the exact start bone of a part still attached is
// accepted.
bool AQPawn::DismemberBodyPart(FName startBoneName, UDamageType* dmgType)
{
    int32 index = INDEX_NONE;
    for (int32 i = 0; i < m_bodyPartsLocalData.Num(); ++i)
    {
        if (!m_bodyPartsLocalData[i].m_isBodyPartDismembered && m_bodyPartsLocalData[i].m_startBone == startBoneName)
        {
            index = i;
            break;
        }
    }
    if (index == INDEX_NONE || !m_bodyPartsReplicatedData.IsValidIndex(index)) return false;
    FQS_BodyPartLocalData& part = m_bodyPartsLocalData[index];
    const UQDamageType* type = Cast<UQDamageType>(dmgType);
    // The other machines decide again in UpdateBodyParts from the record's damage type. With a
    // type that cannot dismember this part, they would see zero health but leave the part on.
    if (!type || !CanDismember(part, *type))
    {
        UE_LOG(LogQBodyParts, Warning,
               "Called AQPawn::DismemberBodyPart with a damage type that is not able to dismember. Thats required for proper replication though.");
        return false;
    }
    FQS_BodyPartReplicatedData& record = m_bodyPartsReplicatedData[index];
    const float healthBefore = record.m_health;
    record.m_health = 0.0f;
    if (!TickBodyParts(part, record, type, false, true))
    {
        record.m_health = healthBefore;
        return false;
    }
    // this machine has reacted already; the multicast only tells the others
    part.m_healthAcknowledged = 0.0f;
    record.m_lastHitDamageTypeClass = type->GetClass();
    // The health that was left is reported as the damage: a part at 35 is recorded as having taken
    // 35.
    record.m_lastHitDamageAmount = healthBefore;
    MulticastUpdateBodyPartsData(index, record);
    return true;
}

// ---------------------------------------------------------------------------------------------
// every machine

void AQPawn::MulticastUpdateBodyPartsData_Implementation(int32 bodyPartIndex, FQS_BodyPartReplicatedData bodyPartData)
{
    // The multicast can arrive before the parts are set up; without this return the assertion in
    // UpdateBodyParts would fire.
    if (!m_bodyPartsInitialized)
    {
        const UClass* typeClass = bodyPartData.m_lastHitDamageTypeClass.Get();
        UE_LOG(LogQPawn, Error, "Try to update unitialized body parts data on pawn: %s. Last hit dmg type class of hit: %s", *GetName(),
               typeClass ? *typeClass->GetName() : "None");
        return;
    }
    if (m_bodyPartsReplicatedData.IsValidIndex(bodyPartIndex)) m_bodyPartsReplicatedData[bodyPartIndex] = bodyPartData;
    // what a client opening this pawn later must see
    if (HasAuthority())
    {
        // The whole array is copied, not just the struck part, so a client that joins later gets
        // the last record of every part in one value.
        m_bodyPartsLateJoinData = m_bodyPartsReplicatedData;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_bodyPartsLateJoinData, this);
    }
    UpdateBodyParts();
}

void AQPawn::OnRep_BodyPartsLateJoinData()
{
    // A list of another length cannot be matched by index and is ignored, which also covers the
    // empty list left by the set-up of a pawn that has parts.
    if (!m_bodyPartsInitialized || m_bodyPartsLateJoinData.Num() != m_bodyPartsReplicatedData.Num()) return;
    m_bodyPartsReplicatedData = m_bodyPartsLateJoinData;
    UpdateBodyParts();
}

// A reaction is due when a record is below the health this machine acknowledged. With 50
// acknowledged and 30 in the record it reacts once and stores 30, so the late join data repeating
// that 30 causes no second reaction.
void AQPawn::UpdateBodyParts()
{
    SCOPE_CYCLE_COUNTER(QSTAT_QPawn_UpdateBodyParts);
    check(m_bodyPartsInitialized);
    const int32 count = FMath::Min(m_bodyPartsLocalData.Num(), m_bodyPartsReplicatedData.Num());
    for (int32 index = 0; index < count; ++index)
    {
        FQS_BodyPartLocalData& part = m_bodyPartsLocalData[index];
        const FQS_BodyPartReplicatedData& record = m_bodyPartsReplicatedData[index];
        // The comparison is negated so that a health that is not a number is skipped as well.
        if (part.m_isBodyPartDismembered || !(record.m_health < part.m_healthAcknowledged)) continue;
        // Stored before the reaction runs, so a reaction that fails is not tried again for the
        // same health.
        part.m_healthAcknowledged = record.m_health;
        const float health = record.m_health;
        const UQDamageType* type = QDamageTypeOrDefault(record.m_lastHitDamageTypeClass.Get());
        const bool bHead = part.m_hitZone == NAME_Head;
        // With a break threshold of 15, a limb at 12 breaks if the type can break limbs. A head
        // never breaks; it can only come off.
        bool bBreak = (health <= 0.0f || health <= part.m_healthBreakThreshold) && !bHead && type->bCanBreakLimbs;
        const bool bDismember = health <= 0.0f && CanDismember(part, *type);
        // A limb breaks once; later hits below the threshold pass false twice and count as plain
        // damage. If the part also comes off, bBreak stays true and both events follow.
        if (bBreak && !bDismember)
        {
            if (part.m_isBodyPartBroken) bBreak = false;
            else part.m_isBodyPartBroken = true;
        }
        TickBodyParts(part, record, type, bBreak, bDismember);
    }
}

// Carries out what the callers decided. False is returned only when the start bone is missing, and
// DismemberBodyPart then puts the part's old health back.
bool AQPawn::TickBodyParts(FQS_BodyPartLocalData& local, const FQS_BodyPartReplicatedData& replicated, const UQDamageType* damageType, bool doBreak,
                           bool doDismember)
{
    if (!doBreak && !doDismember)
    {
        OnBodyPartDamaged(local.m_startBone, replicated.m_health, replicated.m_lastHitDamageAmount, replicated.m_lastHitLocation,
                          replicated.m_lastHitMomentum, damageType);
        return true;
    }
    UE_LOG(LogQBodyParts, Log, "AQPawn::TickBodyParts  %s BodyPart part bone: %s", doDismember ? "dismembering" : "breaking",
           *local.m_startBone.ToString());
    if (doDismember) local.m_isBodyPartDismembered = true;
    // Breaking and dismembering share these effects: losing the use of a leg brings the pawn down
    // just as losing the leg does.
    if (local.m_neededForWalking) SetIsDown(true);
    if (local.m_neededForAttackingLeft) m_canAttackWithLeftArm = false;
    if (local.m_neededForAttackingRight) m_canAttackWithRightArm = false;

    USkeletalMeshComponent* mesh = GetMesh();
    const FString meshName = (mesh && mesh->GetSkeletalMesh()) ? mesh->GetSkeletalMesh()->GetName() : FString("None");
    // A missing socket is only logged and the reaction goes on, while a missing start bone ends it
    // below, since the events need its position. That return also covers a null mesh.
    if (!mesh || !mesh->DoesSocketExist(local.m_attachSocket))
    {
        UE_LOG(LogQBodyParts, Error, "AQPawn::TickBodyParts  socket %s not found in skeletalmesh: %s  pawn: %s", *local.m_attachSocket.ToString(), *meshName,
               *GetName());
    }
    FTransform bone;
    if (!GetBoneTransformByName(local.m_startBone, bone))
    {
        UE_LOG(LogQBodyParts, Error, "AQPawn::TickBodyParts could not find bodyPartLocalData.m_startBone: %s in pawn: %s", *local.m_startBone.ToString(),
               *GetName());
        return false;
    }
    const FVector bonePosition = bone.GetLocation();
    const FRotator boneRotation = bone.Rotator();

    // experience for the player who hurt the pawn last
    AQPawn* lastPawn = Cast<AQPawn>(m_lastDamagingActor.Get());
    AQPlayerController* player = lastPawn ? Cast<AQPlayerController>(lastPawn->GetController()) : nullptr;
    const AQGameReplicationInfo* gameState = GetWorld() ? Cast<AQGameReplicationInfo>(GetWorld()->GetGameState()) : nullptr;
    // Every machine runs this reaction, so the authority test keeps the experience from being
    // granted more than once for the same part.
    if (player && gameState && HasAuthority())
    {
        const int32 level = GetLevel(player);
        // With a base of 50 and a factor of 0.1, level 3 gives 50 * (1 + 2 * 0.1) = 60. Level 0
        // needs its own case, as the formula would lower it to 45.
        const float xp = level == 0 ? static_cast<float>(m_xpForDismemberment)
                                    : m_xpForDismemberment * (1.0f + static_cast<float>(level - 1) * gameState->m_xpLevelScalingFactor);
        player->GiveXPAtLocation(static_cast<int32>(xp), false, bonePosition, 0);
    }

    if (doBreak)
    {
        OnBodyPartBroken(local.m_startBone, local.m_brokenBoneMesh, local.m_brokenBoneAttachSocket, bonePosition, boneRotation,
                         replicated.m_lastHitLocation, replicated.m_lastHitMomentum, local.m_additionalMomentum, replicated.m_lastHitBone,
                         damageType, m_lastDamagingActor.Get());
    }
    if (doDismember)
    {
        UStaticMesh* stump = local.m_stumpMesh;
        if (const AQPawnAI* ai = Cast<AQPawnAI>(this))
        {
            // The special stump replaces the ordinary one only if it is set, so a part without it
            // keeps m_stumpMesh.
            if (ai->GetEnemyType() == QET_Shambler && local.m_stumpMeshShambler) stump = local.m_stumpMeshShambler;
        }
        OnBodyPartDismembered(local.m_startBone, local.m_attachSocket, bonePosition, boneRotation, replicated.m_lastHitLocation,
                              replicated.m_lastHitMomentum, local.m_additionalMomentum, damageType, local.m_spawnableBodyPartBP, stump,
                              m_lastDamagingActor.Get());
        // Hiding a bone hides the bones below it too, so the whole limb disappears. PBO_None
        // leaves the physics bodies as they are.
        mesh->HideBoneByName(local.m_startBone, PBO_None);
    }
    return true;
}
