// Fury items of the fury slot: the dead-eye's fan of extra traces, its attack on the owning client
// (magic weapon, aim, controls held and given back when fury mode or the aim ends); the speeder's
// execution trait; the support's bottle throw with the previous hands and the bottle coming back.
#include "RKGame/RPG/FeatTestSupport.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "RKGame/Weapons/InstantShotTestSupport.h"
#include "RKGame/Inventory/FurySupportTestSupport.h"

#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QEquippableActor_FurySpeeder.h"
#include "Inventory/QEquippableActor_FurySupport.h"
#include "Inventory/QEquippableActor_FuryVuroRiz.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "Trait/QTrait_AimAssistRanged.h"
#include "Trait/QTrait_FuryExecution.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace
{
// GiveFuryPawnFeatRows spells these two names again as plain strings in its table rows, while the
// dead-eye takes them from here. Rename both places together, or the pawn's feat tables no longer
// list the feat that the item asks for.
const FName FuryTestMultiShotFeat("MultiShot");
const FName FuryTestAttackFeat("DeadEyeFocus");

// The damage pawn's bones with sockets 60 and 80 above the root, as aim assist looks for them.
USkeletalMesh* FuryTargetMesh()
{
    // Built on the first call and shared by each target after it, on the server and on the
    // clients. The pointer is a plain static that garbage collection does not see, so AddToRoot
    // keeps the mesh alive between tests.
    static USkeletalMesh* mesh = nullptr;
    if (mesh) return mesh;
    mesh = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SKM_FuryTarget"));
    mesh->AddToRoot();
    const FReferenceSkeleton& bones = AQTestDamagePawn::TestMesh()->GetRefSkeleton();
    // Bones are copied in index order with their parent indices unchanged. Those indices point
    // into the same array, so leaving out or reordering a bone would attach later bones to the
    // wrong parent.
    for (int32 bone = 0; bone < bones.GetNum(); ++bone)
        mesh->GetRefSkeleton().AddBone(bones.GetBoneName(bone), bones.GetParentIndex(bone), bones.GetRefBonePose()[bone]);
    // The offsets are relative to the Root bone, so the head socket sits 20 units above the body
    // socket (80 - 60). SpawnTarget places a target by the head-shot socket, so a renamed socket
    // would put the targets somewhere else.
    const std::pair<const char*, float> sockets[] = {{"AimAssistSocket", 60.0f}, {"AimAssistSocketHeadShot", 80.0f}};
    for (const auto& [name, height] : sockets)
    {
        FMeshSocket socket;
        socket.SocketName = FName(name);
        socket.BoneName = FName("Root");
        socket.RelativeLocation = FVector(0.0f, 0.0f, height);
        mesh->Sockets.Add(socket);
    }
    return mesh;
}

// A zombie with a hit box and the aim-assist sockets.
class AQFuryItemTestTarget : public AQTestShotTarget
{
    DECLARE_CLASS(AQFuryItemTestTarget, AQTestShotTarget)
public:
    using Super::Super;
    void PostInitializeComponents() override
    {
        // The mesh goes in first, and then AQPawnAI's version is called by name instead of
        // Super's. Whatever a class between the two does in its own override is therefore left out
        // for this target and has to be repeated here if a test comes to need it.
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetSkeletalMesh(FuryTargetMesh());
        // past the damage pawn's own choice of mesh, which has no sockets
        AQPawnAI::PostInitializeComponents();
    }
};

// A player of a class without fury skills (every fury is allowed), with aim assist and the
// execution trait.
class AQFuryItemTestPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQFuryItemTestPawn, AQPawnPlayer)
public:
    // Runs for each pawn of this class, client copies included, so each copy takes the feat tables
    // in force at that moment. The rows therefore have to be handed out before the first pawn is
    // spawned. The aim-assist name has to match the trait made from the blueprint list, because
    // AimAssist looks the trait up by it.
    explicit AQFuryItemTestPawn(const FObjectInitializer& init) : Super(init)
    {
        TakeTestFeatTables(m_featsComponent);
        m_classComponent = CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClass");
        m_traitBlueprints = {UQTrait_AimAssistRanged::StaticClass(), UQTrait_FuryExecution::StaticClass()};
        m_traitRangedAimAssistName = FName("QTrait_AimAssistRanged");
    }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_classComponent", &AQFuryItemTestPawn::m_classComponent, CPF_InstancedReference); }
    void PostInitializeComponents() override
    {
        Super::PostInitializeComponents();
        // The reference points into the array and is good only until the array grows, so it is
        // filled in at once. The entry and the applied class carry the same name, which lets a
        // lookup of the applied class find an entry.
        FQPlayerCharacterClassData& data = m_classComponent->m_classMeshes.Emplace_GetRef();
        data.m_className = FName("Hunter");
        m_classComponent->m_appliedClass = FName("Hunter");
    }
    QE_TeamIndex GetTeamIndex() const override { return QTI_TeamPlayers; }
    // Gives null when the pawn has no trait of that name or the trait is of another type. The
    // tests use the result without a check, so the aim-assist trait has to stay in the
    // constructor's list.
    UQTrait_AimAssistRanged* AimAssist() const { return Cast<UQTrait_AimAssistRanged>(GetTraitByName(m_traitRangedAimAssistName)); }
    UQPlayerCharacterClassComponent* m_classComponent = nullptr;
};

// A main-hand weapon item whose actor is the instant-hit test rifle. The dead-eye tests use it as
// the magic weapon; the support test uses it as the ordinary weapon that has to come back to the
// hand after the throw.
class UQTestMagicWeaponItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestMagicWeaponItem, UQInventoryItem_Weapon)
public:
    explicit UQTestMagicWeaponItem(const FObjectInitializer& init) : Super(init)
    {
        m_activeItemActor = AQTestInstantRifle::StaticClass();
        m_slotType = QIST_MainHand;
    }
};

// The dead-eye with the test's magic weapon and feat; it records its cosmetic events.
class AQTestDeadEye : public AQEquippableActor_FuryVuroRiz
{
    DECLARE_CLASS(AQTestDeadEye, AQEquippableActor_FuryVuroRiz)
public:
    // Both feat names and the weapon item class are set here, so the class defaults carry them and
    // the server's and the clients' copies agree without anything being sent.
    explicit AQTestDeadEye(const FObjectInitializer& init) : Super(init)
    {
        m_magicWeaponBP = UQTestMagicWeaponItem::StaticClass();
        m_multiShotFeatName = FuryTestMultiShotFeat;
        m_featToAddDuringAttack = FuryTestAttackFeat;
    }
    // The server's copy may be told an attack runs (the attack itself runs on the owning client).
    bool IsFuryAttackOccurring() const override { return m_attackOccurring || Super::IsFuryAttackOccurring(); }
    // Only remembers the last target handed over, null included, and does not call the base. A
    // test can then compare it with GetCurrentTarget.
    void DisplayTargetOnPawn(AQPawn* newTarget) override { m_displayed = newTarget; }
    // Adds one entry for each trace shown and keeps only its end point. A full fan with three
    // traces to each side therefore shows up as 6 entries, and an empty array means that this copy
    // showed no fan.
    void OnMultiShot(const FVector& traceStart, const FVector& traceEnd) override { m_played.Add(traceEnd); }
    // The target the tick would have found (set between ticks).
    void AimAt(AQPawn* target) { m_currentTarget = target; }
    AQPawn* m_displayed = nullptr;
    TArray<FVector> m_played;
    // Set only by the refusal test, on the server's copy. It can turn the answer of
    // IsFuryAttackOccurring to true but cannot hide an attack that the base class reports.
    bool m_attackOccurring = false;
};

// Puts the test dead-eye in the fury slot, apart from the main hand, so the dead-eye and the magic
// weapon can be active at the same time.
class UQTestDeadEyeItem : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQTestDeadEyeItem, UQInventoryItem_Equippable)
public:
    explicit UQTestDeadEyeItem(const FObjectInitializer& init) : Super(init)
    {
        m_activeItemActor = AQTestDeadEye::StaticClass();
        m_slotType = QIST_Fury;
    }
};

// A speeder that records the states it hears.
class AQTestSpeeder : public AQEquippableActor_FurySpeeder
{
    DECLARE_CLASS(AQTestSpeeder, AQEquippableActor_FurySpeeder)
public:
    using Super::Super;
    // The state is noted before the base handles it. If the base's handling leads to another
    // announced state, that one is listed after this one, so the array keeps the order in which
    // the changes began.
    void OnItemEquipStateChanged(EQItemEquipState state) override
    {
        m_heard.Add(state);
        Super::OnItemEquipStateChanged(state);
    }
    TArray<EQItemEquipState> m_heard;
};

// Gives the unsigned angle in degrees, from 0 to 180. Rounding can push the dot product of two
// unit vectors slightly past 1, where acos returns NaN, hence the clamp. The sign is lost, so the
// fan test works out the side separately.
float AngleBetween(const FVector& a, const FVector& b)
{
    return FMath::RadiansToDegrees(std::acos(FMath::Clamp(FVector::DotProduct(a.GetSafeNormal(), b.GetSafeNormal()), -1.0f, 1.0f)));
}
}  // namespace

IMPLEMENT_CLASS(AQFuryItemTestTarget, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQFuryItemTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestMagicWeaponItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDeadEye, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDeadEyeItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBottle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestBottleItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestSupport, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestSupportItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestSpeeder, "/Script/RKGameTests", CLASS_None)

// ---- the fan -----------------------------------------------------------------------------------------

TEST(QEquippableActorFuryVuroRizTest, TheFanTurnsTheAimedShotSidewaysByEqualStepsUpToTheArcAtTheAimedLength)
{
    struct FCase
    {
        const char* name;
        FVector start;
        FVector end;
        int32 sides;
        float arc;
        // Positive means that the cross product of aim and trace points up: for a shot along +X,
        // that is the side towards +Y. The order counts too, since entry i is compared with end
        // point i.
        TArray<float> expectedAngles;  // per end point, signed about the world's up for level shots
    };
    // The step is the arc divided by the traces per side: 45 / 3 gives 15, 30 and 45 degrees, each
    // as a left and right pair. The upward case tells a turn within the tilted plane from a plain
    // yaw. Its aim rises by about 18.4 degrees, so a yaw of 40 would part the two directions by
    // only about 37.9 degrees, far outside the tolerance of 0.05.
    const FCase cases[] = {
        {"the defaults along +X", FVector(0.0f, 0.0f, 150.0f), FVector(5000.0f, 0.0f, 150.0f), 3, 45.0f, {15.0f, -15.0f, 30.0f, -30.0f, 45.0f, -45.0f}},
        {"one to each side", FVector(100.0f, 100.0f, 0.0f), FVector(100.0f, 1100.0f, 0.0f), 1, 20.0f, {20.0f, -20.0f}},
        {"a shot aimed upward", FVector::ZeroVector, FVector(3000.0f, 0.0f, 1000.0f), 2, 40.0f, {20.0f, -20.0f, 40.0f, -40.0f}},
        {"no side traces", FVector::ZeroVector, FVector(1000.0f, 0.0f, 0.0f), 0, 45.0f, {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TArray<FVector> ends = {FVector(1.0f, 2.0f, 3.0f)};  // emptied first
        AQEquippableActor_FuryVuroRiz::ComputeMultiShotEnds(c.start, c.end, c.sides, c.arc, ends);
        // Has to be an ASSERT: the loop below indexes expectedAngles by the number of ends, and a
        // surplus end would read past the array. It also covers the case with no sides, where the
        // entry put in beforehand has to be gone.
        ASSERT_EQ(ends.Num(), c.expectedAngles.Num());
        const FVector aimed = c.end - c.start;
        for (int32 i = 0; i < ends.Num(); ++i)
        {
            const FVector traced = ends[i] - c.start;
            EXPECT_NEAR(traced.Size(), aimed.Size(), 0.5f) << i;
            EXPECT_NEAR(AngleBetween(traced, aimed), std::fabs(c.expectedAngles[i]), 0.05f) << i;
            // sideways: the same height change per unit along the aim, the side given by the sign
            const float side = FVector::DotProduct(FVector::CrossProduct(aimed, traced), FVector(0.0f, 0.0f, 1.0f));
            // Compares two yes-or-no answers, not sizes. No case expects an angle of exactly zero,
            // which would count as the negative side here.
            EXPECT_EQ(side > 0.0f, c.expectedAngles[i] > 0.0f) << i;
        }
    }
}

// ---- one server, two clients ---------------------------------------------------------------------------

// The fury pawn's feats, as its class's content would list them, for the pawns made until the
// tables are released.
void GiveFuryPawnFeatRows(FQTestFeatTables& tables)
{
    // Only feat components made after this call see the rows. A pawn that already exists keeps
    // what it had, so both fixtures call this before they spawn theirs.
    tables.UseForNewComponents({tables.Make({{"MultiShot", "OnAcquire()", "", ""}, {"DeadEyeFocus", "OnAcquire()", "", ""}})});
}

// The same actor exists up to three times here. Plain names such as m_rifle are the server's, the
// m_own names are the copies on client 0, which controls the pawn, and m_otherDeadEye is the copy
// on client 1, which only watches. Input goes in through the m_own copies and damage is read on
// the server.
class QEquippableActorFuryNetTest : public FQPawnTest
{
protected:
    FQTestFeatTables m_featTables;
    // Client 0's fury player (in place of the game's pawn) at (0, 0, 100) looking along +X, holding the magic weapon item and the
    // dead-eye item (both spawned, the dead-eye drawn in the fury slot) in fury mode with rage; one
    // target straight ahead and one 30 degrees to the left. The owning client holds its own copies
    // of the items, as its records would give them.
    void SetUpDeadEye(bool multiShotFeat)
    {
        // Comes before the server starts, so the server's pawn and the copies that the clients
        // make of it later all find the same feat rows.
        GiveFuryPawnFeatRows(m_featTables);
        StartServer(2);
        TickFrames(3);
        FActorSpawnParameters params;
        params.bNoFail = true;
        // the game's own pawn of client 0 goes (a copy spawned on top of it would not fit)
        for (int32 client = 0; client < 2; ++client)
            if (APawn* previous = ServerControllerOf(client)->GetPawn()) previous->Destroy();
        // The loop above removes the pawns of both clients, though only client 0 gets a new one.
        // These frames let the removal settle before the fury pawn is spawned.
        TickFrames(2);
        m_pawn = ServerWorld()->SpawnActor<AQFuryItemTestPawn>(AQFuryItemTestPawn::StaticClass(), FVector(0.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
        // Without gravity the pawn stays at the height at which its eye point is measured below.
        // The targets are placed from that point, so a falling pawn would spoil the straight line
        // to the head.
        m_pawn->GetCharacterMovement()->GravityScale = 0.0f;
        // The client copies looked up further down exist only because the pawn replicates.
        // Possession by client 0's controller is what makes the copy there locally controlled,
        // which is asserted before the copy is used.
        m_pawn->SetReplicates(true);
        ServerControllerOf(0)->Possess(m_pawn);
        ServerControllerOf(0)->SetControlRotation(FRotator::ZeroRotator);
        m_pawn->SpawnInventory();
        AQInventory* inventory = m_pawn->GetInventory();
        ASSERT_NE(inventory, nullptr);
        m_magicItem = Cast<UQInventoryItem_Weapon>(inventory->AddInventoryItemFromClass(UQTestMagicWeaponItem::StaticClass(), 1, false, false, 0, false));
        m_furyItem = Cast<UQInventoryItem_Equippable>(inventory->AddInventoryItemFromClass(UQTestDeadEyeItem::StaticClass(), 1, false, false, 0, false));
        ASSERT_TRUE(m_magicItem && m_furyItem);
        m_rifle = Cast<AQTestInstantRifle>(m_magicItem->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
        m_deadEye = Cast<AQTestDeadEye>(m_furyItem->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
        ASSERT_TRUE(m_rifle && m_deadEye);
        m_rifle->ActivateComponentShooting(m_rifle->m_shooting);
        // The feat is given to the server's pawn here and to the owning client's copy by a second
        // call below. Both sides need it: the client to build a fan, the server to accept one.
        if (multiShotFeat) m_pawn->m_featsComponent->AddFeat(FuryTestMultiShotFeat);
        // Read after possession and after the control rotation is set to zero, so the eye point
        // belongs to a view straight along +X. Both targets are measured from it.
        m_pawn->GetActorEyesViewPoint(m_eyes, m_view);
        m_ahead = SpawnTarget(m_eyes + FVector(800.0f, 0.0f, 0.0f));
        const float side = FMath::DegreesToRadians(30.0f);
        // 700 units away at 30 degrees gives an offset of about (606, -350). This target is nearer
        // than the one at 800, so choosing by distance alone would pick the wrong one. The angle
        // equals the second step of a 15-degree fan, so a fan trace runs straight at it.
        m_left = SpawnTarget(m_eyes + FVector(700.0f * std::cos(side), -700.0f * std::sin(side), 0.0f));
        m_pawn->m_rageComponent->m_currentRage = 50.0f;
        ASSERT_TRUE(m_pawn->m_rageComponent->TryActivateFuryMode());
        // The client copies come into being over the network, so FindClientCopy can find them only
        // after some frames.
        TickFrames(5);

        m_own = FindClientCopy(0, m_pawn);
        ASSERT_NE(m_own, nullptr);
        ASSERT_TRUE(m_own->IsLocallyControlled());
        if (multiShotFeat) m_own->m_featsComponent->AddFeat(FuryTestMultiShotFeat);
        m_own->GetCharacterMovement()->GravityScale = 0.0f;
        // The client's copy is put exactly where the server's pawn stands, also without gravity,
        // so that an aim worked out on one side holds on the other.
        m_own->SetActorLocation(m_pawn->GetActorLocation());
        AQInventory* own = FindClientCopy(0, inventory);
        m_ownRifle = FindClientCopy(0, m_rifle);
        m_ownDeadEye = FindClientCopy(0, m_deadEye);
        m_otherDeadEye = FindClientCopy(1, m_deadEye);
        ASSERT_TRUE(own && m_ownRifle && m_ownDeadEye && m_otherDeadEye);
        // The client gets new item objects of the same classes, and the copied unique ID is what
        // ties each to the server's item. The rifle and the dead-eye are then given their items
        // through a lookup by that ID, so the records have to be in the client's inventory first.
        for (UQInventoryItem* item : TArray<UQInventoryItem*>{m_magicItem, m_furyItem})
        {
            UQInventoryItem* copy = NewObject<UQInventoryItem>(own, item->GetClass());
            copy->m_uniqueItemID = item->m_uniqueItemID;
            own->m_inventoryItems.Add(copy);
        }
        m_ownRifle->SetInventoryItem(own->GetInventoryItemByUniqueID(m_magicItem->m_uniqueItemID));
        m_ownDeadEye->SetInventoryItem(own->GetInventoryItemByUniqueID(m_furyItem->m_uniqueItemID));
        m_ownRifle->ActivateComponentShooting(m_ownRifle->m_shooting);
        ClientController(0)->SetControlRotation(FRotator::ZeroRotator);
        m_own->AimAssist()->m_cameraMoveSpeedHeadShot = 100000.0f;  // reaches the head in a frame

        // The dead-eye is drawn last, when the client's copies already have their items and the
        // rifle its shooting component. The asserts after the frames confirm that the equip state
        // and fury mode have reached the owning client.
        ASSERT_TRUE(inventory->SetActiveItem(m_furyItem, -1, true, false));
        TickFrames(5);
        ASSERT_EQ(m_ownDeadEye->GetCurrentItemEquipState(), IES_Activated);
        ASSERT_TRUE(m_own->m_rageComponent->IsFuryModeActive());
    }
    AQFuryItemTestTarget* SpawnTarget(const FVector& headAt)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQFuryItemTestTarget* target = ServerWorld()->SpawnActor<AQFuryItemTestTarget>(AQFuryItemTestTarget::StaticClass(), FVector(headAt.X, headAt.Y, 100.0f),
                                                                               FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(target);
        target->GetCharacterMovement()->GravityScale = 0.0f;
        const FVector head = target->GetMesh()->GetSocketLocation(FName("AimAssistSocketHeadShot"));
        // The head's offset from the pawn's origin is not assumed but measured, and the whole pawn
        // is moved by the difference. If the socket were at height 180 and headAt at 164, the pawn
        // would go down by 16. A level view along the line to the target then meets the head
        // exactly.
        target->SetActorLocation(target->GetActorLocation() + headAt - head);
        return target;
    }
    UQRageComponent* OwnRage() const { return m_own->m_rageComponent; }
    // The owning client's magic weapon holds a magazine (the test rifle has no ammunition of its own).
    void LoadOwnMagicWeapon() { m_ownRifle->m_shooting->m_localAmmo = 10; }
    // The owning client's fire input for the fury; ticks until the dead-eye is idle again (bounded).
    void RunDeadEyeAttack()
    {
        // The dead-eye has to be aiming as soon as this call returns, with no frame in between. A
        // failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        ASSERT_TRUE(OwnRage()->TryActivateFuryAttack());
        ASSERT_EQ(m_ownDeadEye->GetDeadEyeState(), EQDeadEyeState::Aiming);
        EXPECT_TRUE(OwnControlRestricted(QCR_Jump)) << "the controls are held while aiming";
        // The limit of 30 frames turns an attack that does not end into a failed assertion below
        // instead of a test that hangs.
        for (int32 frame = 0; frame < 30 && m_ownDeadEye->GetDeadEyeState() != EQDeadEyeState::Idle; ++frame) TickFrames(1);
        ASSERT_EQ(m_ownDeadEye->GetDeadEyeState(), EQDeadEyeState::Idle);
        TickFrames(5);  // the shot's reports reach the server, its results the clients
    }
    // Every control the dead-eye holds back is free.
    void ExpectControlsBack() const
    {
        for (EQPlayerControlRestriction restriction : {QCR_Jump, QCR_Sprint, QCR_Crouch, QCR_Aim, QCR_Reload, QCR_IngameMenu, QCR_CarryObject})
            EXPECT_FALSE(OwnControlRestricted(restriction)) << static_cast<int32>(restriction);
    }
    // The fan a faithful client sends for the server's view of the shooter's aim.
    void ServerAimedFan(FVector& r_start, TArray<FVector>& r_ends) const
    {
        // Everything comes from the server's copies: the shot origin and aim from the rifle, the
        // length from its adjusted range, the count and arc from the dead-eye. The refusal test
        // can therefore start from a fan that fits the server's state and spoil one thing at a
        // time.
        FRotator aim;
        r_start = m_pawn->GetActorLocation();
        m_rifle->GetShotOriginAndRotation(r_start, aim, 0);
        AQEquippableActor_FuryVuroRiz::ComputeMultiShotEnds(r_start, r_start + aim.Vector() * m_rifle->m_shooting->GetAdjustedRange(),
                                                            m_deadEye->m_numMultiShotProjectiles, m_deadEye->m_maxMultiShotArc, r_ends);
    }
    bool OwnControlRestricted(EQPlayerControlRestriction restriction) const
    {
        return Cast<AQPlayerController>(ClientController(0))->IsControlRestricted(restriction);
    }

    AQFuryItemTestPawn* m_pawn = nullptr;
    AQFuryItemTestPawn* m_own = nullptr;
    UQInventoryItem_Weapon* m_magicItem = nullptr;
    UQInventoryItem_Equippable* m_furyItem = nullptr;
    AQTestInstantRifle* m_rifle = nullptr;
    AQTestInstantRifle* m_ownRifle = nullptr;
    AQTestDeadEye* m_deadEye = nullptr;
    AQTestDeadEye* m_ownDeadEye = nullptr;
    AQTestDeadEye* m_otherDeadEye = nullptr;
    AQFuryItemTestTarget* m_ahead = nullptr;
    AQFuryItemTestTarget* m_left = nullptr;
    FVector m_eyes;
    FRotator m_view;
};

TEST_F(QEquippableActorFuryNetTest, FuryModeEndingWhileAimingEndsTheAttackAndGivesTheControlsBack)
{
    ASSERT_NO_FATAL_FAILURE(SetUpDeadEye(false));
    // With a camera speed of zero the view cannot reach the head, so the dead-eye stays in its
    // aiming state until the test ends the attack.
    m_own->AimAssist()->m_cameraMoveSpeedHeadShot = 0.0f;  // never reaches the head
    TickFrames(2);
    // Set after the last frame and directly before the attack, because the dead-eye's own tick
    // chooses the target and a frame in between could replace this one.
    m_ownDeadEye->AimAt(FindClientCopy(0, static_cast<AQPawn*>(m_ahead)));
    ASSERT_TRUE(OwnRage()->TryActivateFuryAttack());
    ASSERT_EQ(m_ownDeadEye->GetDeadEyeState(), EQDeadEyeState::Aiming);
    ASSERT_TRUE(OwnControlRestricted(QCR_Crouch));
    // The checks that follow come without a frame in between: leaving fury mode has to return the
    // dead-eye to idle, free the controls, stop the trait and take the attack's feat away within
    // this very call. The frames afterwards only show that no shot is requested late.
    OwnRage()->DeactivateFuryMode();
    EXPECT_EQ(m_ownDeadEye->GetDeadEyeState(), EQDeadEyeState::Idle);
    EXPECT_FALSE(OwnControlRestricted(QCR_Crouch));
    EXPECT_FALSE(m_own->AimAssist()->IsTraitRunning());
    EXPECT_FALSE(m_own->m_featsComponent->HasFeat(FuryTestAttackFeat));
    TickFrames(5);
    EXPECT_EQ(m_ownRifle->m_shooting->GetShotRequests(), 0);
}

TEST_F(QEquippableActorFuryNetTest, AnAimAssistThatEndsBeforeTheHeadIsReachedEndsTheAttack)
{
    ASSERT_NO_FATAL_FAILURE(SetUpDeadEye(false));
    m_own->AimAssist()->m_cameraMoveSpeedHeadShot = 0.0f;
    TickFrames(2);
    m_ownDeadEye->AimAt(FindClientCopy(0, static_cast<AQPawn*>(m_ahead)));
    ASSERT_TRUE(OwnRage()->TryActivateFuryAttack());
    ASSERT_EQ(m_ownDeadEye->GetDeadEyeState(), EQDeadEyeState::Aiming);
    // the view turns away: the trait stops following
    ClientController(0)->SetControlRotation(FRotator(0.0f, 180.0f, 0.0f));
    // Unlike the end of fury mode, which takes effect within the call, a view that turned away is
    // noticed only as frames run, so the attack gets three of them to end.
    TickFrames(3);
    EXPECT_EQ(m_ownDeadEye->GetDeadEyeState(), EQDeadEyeState::Idle);
    EXPECT_FALSE(OwnControlRestricted(QCR_Jump));
    EXPECT_FALSE(m_ownDeadEye->IsFuryAttackOccurring()) << "fury mode can end again";
}

// ---- the speeder ---------------------------------------------------------------------------------------

class QEquippableActorFuryTest : public FWeaponNetTest
{
protected:
    FQTestFeatTables m_featTables;
    AQFuryItemTestPawn* SpawnFuryPawn()
    {
        // The rows have to be in place before the spawn below, since the pawn's constructor takes
        // them. The pawn gets an inventory but no controller, which is enough for tests that run
        // on the server alone.
        GiveFuryPawnFeatRows(m_featTables);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQFuryItemTestPawn* pawn = ServerWorld()->SpawnActor<AQFuryItemTestPawn>(AQFuryItemTestPawn::StaticClass(), FVector(0.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
        pawn->GetCharacterMovement()->GravityScale = 0.0f;
        pawn->SpawnInventory();
        return pawn;
    }
};

TEST_F(QEquippableActorFuryTest, ASpeederFindsItsExecutionTraitAndWithoutAPawnDropsBackUnheard)
{
    StartServer(0);
    FActorSpawnParameters params;
    // Spawned without an owner, so the speeder has no pawn. Its activation is expected to fall
    // back to deactivated, while m_heard holds only the activation: the fall back is not announced
    // to the handler.
    AQTestSpeeder* alone = ServerWorld()->SpawnActor<AQTestSpeeder>(AQTestSpeeder::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    alone->SetCurrentItemEquipState(IES_Activated, true);
    EXPECT_EQ(alone->GetCurrentItemEquipState(), IES_Deactivated);
    EXPECT_EQ(alone->m_heard, (TArray<EQItemEquipState>{IES_Activated}));
    EXPECT_EQ(alone->GetExecutionTrait(), nullptr);

    AQFuryItemTestPawn* pawn = SpawnFuryPawn();
    // The owner is the only difference from the speeder above, and it is how the new one comes to
    // its pawn and so to the execution trait.
    params.Owner = pawn;
    AQTestSpeeder* speeder = ServerWorld()->SpawnActor<AQTestSpeeder>(AQTestSpeeder::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    speeder->SetCurrentItemEquipState(IES_Activated, true);
    UQTrait* execution = pawn->GetTraitByName(FName("QTrait_FuryExecution"));
    ASSERT_NE(execution, nullptr);
    EXPECT_EQ(speeder->GetExecutionTrait(), execution);
    EXPECT_FALSE(speeder->IsFuryAttackOccurring());
    // The trait's state is written directly instead of running an execution. This shows that the
    // speeder reads its attack from the trait: true in the foreground, false before that.
    execution->m_state = QTS_Foreground;
    EXPECT_TRUE(speeder->IsFuryAttackOccurring());
    execution->m_state = QTS_Stopped;
    // Putting the speeder away has to make it forget the trait, even though the pawn still has it.
    speeder->SetCurrentItemEquipState(IES_Deactivated, true);
    EXPECT_EQ(speeder->GetExecutionTrait(), nullptr);
}

// ---- the support ---------------------------------------------------------------------------------------

TEST_F(QEquippableActorFuryTest, ASupportThrowThrowsTheBottleThenGivesBackTheHandsAndOneMoreBottle)
{
    StartServer(0);
    AQFuryItemTestPawn* pawn = SpawnFuryPawn();
    AQInventory* inventory = pawn->GetInventory();
    UQInventoryItem* rifleItem = inventory->AddInventoryItemFromClass(UQTestMagicWeaponItem::StaticClass(), 1, false, false, 0, false);
    UQInventoryItem_Weapon* bottleItem = Cast<UQInventoryItem_Weapon>(inventory->AddInventoryItemFromClass(UQTestBottleItem::StaticClass(), 1, false, false, 0, false));
    UQInventoryItem_Equippable* supportItem =
        Cast<UQInventoryItem_Equippable>(inventory->AddInventoryItemFromClass(UQTestSupportItem::StaticClass(), 1, false, false, 0, false));
    ASSERT_TRUE(rifleItem && bottleItem && supportItem);
    AQTestBottle* bottle = Cast<AQTestBottle>(bottleItem->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
    ASSERT_NE(bottle, nullptr);
    bottle->ActivateComponentThrowing(bottle->m_throwing);
    // The rifle has to be in the main hand before the support item is drawn and fired, because the
    // test later expects it to be remembered and given back. The bottle's actor exists by now but
    // is not in hand, so the attack itself has to draw it.
    ASSERT_TRUE(inventory->SetActiveItem(rifleItem, -1, true, false));
    ASSERT_TRUE(inventory->SetActiveItem(supportItem, -1, true, false));
    AQTestSupport* support = Cast<AQTestSupport>(inventory->GetActiveItemActor(QIST_Fury));
    ASSERT_NE(support, nullptr);
    // The wait gets past the least delay between throws. After the throw the test waits 0.5
    // seconds, when another attack is still refused, and then 0.4 and 0.2 more. That makes about
    // 1.1 seconds again, after which an attack is possible.
    AdvanceSeconds(1.1f);
    ASSERT_TRUE(support->IsFuryAttackPossible());

    // Fury fire goes to the support, but the bottle is expected to receive primary fire. The two
    // frames give the support time to draw the bottle before it throws.
    ASSERT_TRUE(support->StartFire(QFT_Fury));
    TickFrames(2);
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), bottleItem);
    EXPECT_EQ(inventory->GetActiveItem(QIST_OffHand), nullptr);
    EXPECT_EQ(bottle->m_fired, (TArray<EQFireInputType>{QFT_Primary})) << "thrown once the bottle is drawn";
    EXPECT_TRUE(support->IsFuryAttackOccurring());
    EXPECT_EQ(support->GetPreviousMainHand(), rifleItem);
    AdvanceSeconds(0.5f);
    EXPECT_FALSE(support->IsFuryAttackPossible()) << "less than the least delay since the last throw";

    // the throw uses up what it throws; the count decides what comes back
    const int32 bottlesBefore = inventory->GetInventoryItemCountByClass(UQTestBottleItem::StaticClass());
    // Keeps the count from falling, as if the throw had used nothing up. A count of 1 becomes 2
    // here and has to be still 2 at the end; a bottle given back would make it 3.
    inventory->AddInventoryItemFromClass(UQTestBottleItem::StaticClass(), 1, false, false, 0, false);
    // The thrown event is sent by hand, with 0.3 seconds of throw animation still to go. The
    // attack therefore counts as running directly afterwards and has to be over once 0.4 seconds
    // have passed.
    bottle->m_throwing->OnWeaponThrown.Broadcast(bottle, nullptr, 0.3f);
    EXPECT_TRUE(support->IsFuryAttackOccurring()) << "until the throw animation ended";
    AdvanceSeconds(0.4f);
    EXPECT_FALSE(support->IsFuryAttackOccurring());
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), rifleItem);
    EXPECT_EQ(inventory->GetActiveItem(QIST_OffHand), nullptr);
    EXPECT_EQ(inventory->GetInventoryItemCountByClass(UQTestBottleItem::StaticClass()), bottlesBefore + 1)
        << "a throw that used no bottle up gives none back";
    // The remembered hand is cleared after it is given back, so a later throw cannot bring back an
    // item from this one.
    EXPECT_EQ(support->GetPreviousMainHand(), nullptr);
    AdvanceSeconds(0.2f);
    EXPECT_TRUE(support->IsFuryAttackPossible());
}

TEST_F(QEquippableActorFuryTest, ASupportWithoutItsBottleWarnsAndThrowsNothing)
{
    StartServer(0);
    AQFuryItemTestPawn* pawn = SpawnFuryPawn();
    FActorSpawnParameters params;
    params.Owner = pawn;
    AQTestSupport* support = ServerWorld()->SpawnActor<AQTestSupport>(AQTestSupport::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    support->SetCurrentItemEquipState(IES_Activated, false);
    // The same wait as in the throw test, so the delay between throws cannot be what forbids the
    // attack and only the absent bottle is left as the reason.
    AdvanceSeconds(1.1f);
    EXPECT_FALSE(support->IsFuryAttackPossible()) << "no bottle held";
    FLogCapture log;
    support->StartFire(QFT_Fury);
    EXPECT_EQ(log.Count("AQEquippableActor_FurySupport::StartFireInternal: bottle weapon doesn't exist", "LogQWeapon", ELogVerbosity::Warning), 1);
    EXPECT_FALSE(support->IsFuryAttackOccurring());
    // The second failure has its own message in another log category. First the blueprint is set
    // but the pawn holds no such item; now there is no blueprint at all. The capture spans both
    // calls, so each count of 1 also shows that neither call logs the other's line.
    support->m_bottleBlueprint = nullptr;
    support->StartFire(QFT_Fury);
    EXPECT_EQ(log.Count(FString::Printf("Support fury attack item blueprint missing for %s", *pawn->GetName()), "LogQSkill", ELogVerbosity::Warning), 1);
    EXPECT_FALSE(support->IsFuryAttackOccurring());
}

TEST_F(QEquippableActorFuryNetTest, TheOwningClientFindsTheTargetAimsAtTheHeadAndFiresOneShotTheServerDamagesWithItsOwnNumbers)
{
    ASSERT_NO_FATAL_FAILURE(SetUpDeadEye(false));
    LoadOwnMagicWeapon();
    // the player looks a little beside the head; the client's copy of the rifle claims a huge damage
    ClientController(0)->SetControlRotation(FRotator(0.0f, 2.0f, 0.0f));
    // Only the client's copy is changed. The server's rifle keeps its own numbers, and the damage
    // check further down is measured against those, so a hit worth 1000 would fail it.
    m_ownRifle->m_damage->m_damagePlayerVsAI = 1000.0f;
    m_ownRifle->m_damage->m_damage = 1000.0f;
    // The view is 2 degrees to the right, which at 800 units misses the head by about 28. That is
    // close enough for the tick to choose this target, yet it leaves the aim assist something to
    // correct.
    TickFrames(2);
    AQPawn* ownAhead = FindClientCopy(0, static_cast<AQPawn*>(m_ahead));
    ASSERT_NE(ownAhead, nullptr);
    EXPECT_EQ(m_ownDeadEye->GetCurrentTarget(), ownAhead) << "the nearest target in sight of the view, not the nearer one beside it";
    EXPECT_EQ(m_ownDeadEye->m_displayed, ownAhead);
    ASSERT_TRUE(m_ownDeadEye->IsFuryAttackPossible());

    ASSERT_NO_FATAL_FAILURE(RunDeadEyeAttack());
    EXPECT_EQ(m_pawn->GetInventory()->GetActiveItem(QIST_MainHand), m_magicItem) << "the server drew the magic weapon the client asked for";
    EXPECT_NEAR(FRotator::NormalizeAxis(ClientController(0)->GetControlRotation().Yaw), 0.0f, 0.05f) << "the view was pulled onto the head";
    EXPECT_NEAR(FRotator::NormalizeAxis(ClientController(0)->GetControlRotation().Pitch), 0.0f, 0.05f);
    // Requests and shots are counted apart: a request is counted even when the magazine is empty,
    // as the test of the empty shot shows. Both have to be 1 here for a single real shot.
    EXPECT_EQ(m_ownRifle->m_shooting->GetShotRequests(), 1);
    EXPECT_EQ(m_ownRifle->m_shooting->GetShotsFiredInSequence(), 1) << "exactly one shot";
    EXPECT_GE(m_rifle->m_shooting->GetServerLastShotTime(), 0.0f) << "the server took the shot";
    ASSERT_EQ(m_ahead->m_damageHandedIn.Num(), 1);
    EXPECT_GT(m_ahead->m_damageHandedIn[0], 0.0f);
    EXPECT_LE(m_ahead->m_damageHandedIn[0], m_rifle->m_damage->m_damagePlayerVsAI) << "the server's own damage, not the client's";
    EXPECT_GT(m_ahead->GetHealth(), 0.0f);
    EXPECT_LT(m_ahead->GetHealth(), 100.0f);
    EXPECT_TRUE(m_left->m_damageHandedIn.IsEmpty());
    EXPECT_TRUE(m_ownDeadEye->m_played.IsEmpty()) << "no fan without the feat";
    EXPECT_TRUE(m_otherDeadEye->m_played.IsEmpty());
    ExpectControlsBack();
    // the other player sees the hit
    const AQFuryItemTestTarget* seen = FindClientCopy(1, m_ahead);
    ASSERT_NE(seen, nullptr);
    EXPECT_FLOAT_EQ(seen->GetHealth(), m_ahead->GetHealth());
    EXPECT_EQ(FindClientCopy(1, m_rifle)->m_shooting->m_shotImpactedData.m_hitResult.GetActor(), seen);
}

TEST_F(QEquippableActorFuryNetTest, WithTheFeatTheShotFansOutAndTheServerTracesItsOwnFan)
{
    ASSERT_NO_FATAL_FAILURE(SetUpDeadEye(true));
    LoadOwnMagicWeapon();
    TickFrames(2);
    ASSERT_NE(m_ownDeadEye->GetCurrentTarget(), nullptr);
    ASSERT_NO_FATAL_FAILURE(RunDeadEyeAttack());
    EXPECT_EQ(m_ownRifle->m_shooting->GetShotsFiredInSequence(), 1);
    // At 800 units the first traces, 15 degrees off, pass about 207 units to the side, so only the
    // aimed shot counts for this target.
    ASSERT_EQ(m_ahead->m_damageHandedIn.Num(), 1) << "the aimed shot; the fan's nearest traces pass beside the target";
    // the target 30 degrees to the side stands in the fan: the server's trace hits it
    ASSERT_EQ(m_left->m_damageHandedIn.Num(), 1);
    EXPECT_LE(m_left->m_damageHandedIn[0], m_rifle->m_damage->m_damagePlayerVsAI);
    EXPECT_LT(m_left->GetHealth(), 100.0f);
    EXPECT_FLOAT_EQ(FindClientCopy(1, m_left)->GetHealth(), m_left->GetHealth()) << "the other player sees the fan's hit";
    // the shooter played its fan at once, the other player from the multicast
    EXPECT_EQ(m_ownDeadEye->m_played.Num(), 6);
    // Six is three traces to each side. The shooter's own count of exactly 6, not 12, shows that
    // the multicast does not play the fan a second time on the client that already showed it.
    EXPECT_EQ(m_otherDeadEye->m_played.Num(), 6);
    ExpectControlsBack();
}

TEST_F(QEquippableActorFuryNetTest, AFanTheServerCannotMatchToItsOwnStateIsRefusedLoggedAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(SetUpDeadEye(true));
    AQInventory* inventory = m_pawn->GetInventory();
    // No dead-eye attack runs in this test, so the magic weapon is drawn directly on the server.
    // Without it in hand each fan would be refused for that reason and hide the one under test.
    ASSERT_TRUE(inventory->SetActiveItem(m_magicItem, -1, true, false));
    TickFrames(3);
    ASSERT_EQ(m_rifle->GetCurrentItemEquipState(), IES_Activated);
    UQRageComponent* rage = m_pawn->m_rageComponent;
    // the client looks up, past every target: its own shots hit nothing
    ClientController(0)->SetControlRotation(FRotator(40.0f, 0.0f, 0.0f));
    TickFrames(3);
    // How long the server still accepts a fan for a shot. The case that waits 0.2 seconds longer
    // than this has to be refused as having no shot.
    const float latency = m_rifle->m_shooting->m_shotLatencyTolerance;

    struct FCase
    {
        const char* name;
        const char* reason;  // in the refusal line
        // Runs after the faithful fan is worked out and may alter either the points to be sent or
        // the server's own state. The undo step puts back only what the refresh before the next
        // case does not restore, which is why it is empty for the case that ends fury mode.
        std::function<void(FVector&, TArray<FVector>&)> change;
        std::function<void()> undo;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const FCase cases[] = {
        {"fury mode off", "fury mode is off", [&](FVector&, TArray<FVector>&) { rage->DeactivateFuryMode(); }, [] {}},
        {"no rage", "the server's rage is 0.00", [&](FVector&, TArray<FVector>&) {
             // spent during an attack, which holds fury mode up
             m_deadEye->m_attackOccurring = true;
             rage->m_currentRage = 0.0f;
         },
         [&] { m_deadEye->m_attackOccurring = false; }},
        {"no feat", "lacks the multi-shot feat", [&](FVector&, TArray<FVector>&) { m_pawn->m_featsComponent->RemoveFeat(FuryTestMultiShotFeat); },
         [&] { m_pawn->m_featsComponent->AddFeat(FuryTestMultiShotFeat); }},
        {"magic weapon put away", "the magic weapon is not in hand", [&](FVector&, TArray<FVector>&) { inventory->ActivateNoneInventoryItem(QIST_MainHand); },
         [&] { inventory->SetActiveItem(m_magicItem, -1, true, false); }},
        {"no shot for it lately", "no shot of the magic weapon for it", [&](FVector&, TArray<FVector>&) { AdvanceSeconds(latency + 0.2f); }, [] {}},
        {"no points", "0 trace ends (1 to 6)", [](FVector&, TArray<FVector>& ends) { ends.Reset(); }, [] {}},
        {"more points than the fan has", "7 trace ends (1 to 6)", [](FVector&, TArray<FVector>& ends) { ends.Add(ends[0]); }, [] {}},
        {"a start that is no number", "numbers that are not finite", [&](FVector& start, TArray<FVector>&) { start.X = nan; }, [] {}},
        {"an endless end", "numbers that are not finite", [&](FVector&, TArray<FVector>& ends) { ends[3].Y = inf; }, [] {}},
        {"a start away from the shooter", "units from the shooter's shot origin", [](FVector& start, TArray<FVector>&) { start.Y += 400.0f; }, [] {}},
        {"an end beyond the reach", "beyond the weapon's reach", [](FVector& start, TArray<FVector>& ends) { ends[0] = start + (ends[0] - start) * 2.0f; },
         [] {}},
        {"an end outside the arc", "degrees off the shooter's aim", [](FVector& start, TArray<FVector>& ends) { ends[1] = start + FVector(0.0f, 0.0f, -3000.0f); },
         [] {}},
    };
    // the log's room comes with time, which fury mode spends: each case starts in full fury again
    auto refresh = [&] {
        // Rage is filled up before each case. If fury mode has ended meanwhile, it is started
        // again and both items are drawn anew, so an earlier case cannot supply the reason for the
        // next refusal.
        rage->m_currentRage = 50.0f;
        if (rage->IsFuryModeActive()) return;
        ASSERT_TRUE(rage->TryActivateFuryMode());
        ASSERT_TRUE(inventory->SetActiveItem(m_furyItem, -1, true, false));
        ASSERT_TRUE(inventory->SetActiveItem(m_magicItem, -1, true, false));
        TickFrames(3);
    };
    auto changed = [&](float leftHealth, float aheadHealth, float rageBefore) {
        return m_left->GetHealth() != leftHealth || m_ahead->GetHealth() != aheadHealth || rage->GetCurrentRage() != rageBefore;
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(refresh());
        // Each case gets a fresh shot that the server has taken. Otherwise the fan would be
        // refused for want of a shot, whatever else was wrong with it.
        m_ownRifle->m_shooting->FireShots(1);  // a shot of the magic weapon the server takes
        TickFrames(3);
        ASSERT_GE(m_rifle->m_shooting->GetServerLastShotTime(), 0.0f);
        FVector start;
        TArray<FVector> ends;
        ServerAimedFan(start, ends);
        c.change(start, ends);
        // Read after the change, because a change may itself alter these values: the case without
        // rage sets it to 0. What is compared later is then the effect of the call alone.
        const float leftHealth = m_left->GetHealth(), aheadHealth = m_ahead->GetHealth(), rageBefore = rage->GetCurrentRage();
        // Called on the owning client's copy, so it travels to the server as a real request, and
        // the frames that follow let it arrive.
        m_ownDeadEye->ServerOnMultiShot(start, ends);
        TickFrames(4);
        EXPECT_EQ(CountRefusals("LogQWeapon", "ServerOnMultiShot", FString::Printf("%s: ", *m_pawn->PlayerState->GetHumanReadableName())), 1)
            << *WarningText("LogQWeapon");
        // The check before finds one refusal with the player's name and this one finds one with
        // the reason. Together they show that the fan was turned down once, and for the cause the
        // case set up rather than for another.
        EXPECT_EQ(CountRefusals("LogQWeapon", "ServerOnMultiShot", c.reason), 1) << *WarningText("LogQWeapon");
        EXPECT_FALSE(changed(leftHealth, aheadHealth, rageBefore));
        EXPECT_TRUE(m_otherDeadEye->m_played.IsEmpty()) << "nothing to show";
        c.undo();
        m_log.Clear();
        // Refusals are limited by time in the log. Without this wait the next case's line could be
        // held back and its count would be 0 instead of 1. Clearing the capture just before starts
        // that count from zero.
        AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));  // room in the log for the next line
    }

    // the faithful fan is taken once: the server traces it along its own aim and hits the target beside
    ASSERT_NO_FATAL_FAILURE(refresh());
    // Fired while the view still points up, so the shot itself hits nothing. The view is levelled
    // only afterwards, so the damage to the left target can come from the fan alone.
    m_ownRifle->m_shooting->FireShots(1);
    TickFrames(3);
    ClientController(0)->SetControlRotation(FRotator::ZeroRotator);
    TickFrames(3);
    FVector start;
    TArray<FVector> ends;
    ServerAimedFan(start, ends);
    m_ownDeadEye->ServerOnMultiShot(start, ends);
    TickFrames(4);
    EXPECT_EQ(CountRefusals("LogQWeapon", "ServerOnMultiShot", ""), 0) << *WarningText("LogQWeapon");
    EXPECT_EQ(m_left->m_damageHandedIn.Num(), 1);
    EXPECT_EQ(m_otherDeadEye->m_played.Num(), 6);
    // a second fan for the same shot
    const float leftHealth = m_left->GetHealth();
    // The very same points are sent again. They fitted a moment ago, so the refusal shows that the
    // accepted fan used up its shot, and one shot cannot pay for two fans.
    m_ownDeadEye->ServerOnMultiShot(start, ends);
    TickFrames(4);
    EXPECT_EQ(CountRefusals("LogQWeapon", "ServerOnMultiShot", "no shot of the magic weapon for it"), 1) << *WarningText("LogQWeapon");
    EXPECT_EQ(m_left->GetHealth(), leftHealth);
    EXPECT_EQ(m_otherDeadEye->m_played.Num(), 6);
}

TEST_F(QEquippableActorFuryNetTest, AFanForAnItemWithoutAPlayerIsRefusedAndAnotherPlayersFanNeverArrives)
{
    ASSERT_NO_FATAL_FAILURE(SetUpDeadEye(true));
    FActorSpawnParameters params;
    // Has no owner and therefore no pawn. The fan it is given is a faithful one for the real
    // shooter, so the item is the only thing left to refuse.
    AQTestDeadEye* loose = ServerWorld()->SpawnActor<AQTestDeadEye>(AQTestDeadEye::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    FVector start;
    TArray<FVector> ends;
    ServerAimedFan(start, ends);
    loose->ServerOnMultiShot(start, ends);  // made on the server, as a listen server's own call would be
    EXPECT_EQ(m_log.Count("Rejected RPC ServerOnMultiShot on ", "LogQWeapon", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("the item has no pawn"), 1);
    EXPECT_TRUE(loose->m_played.IsEmpty());

    // the other player's copy of the shooter's item: that client owns nothing to call it on
    m_otherDeadEye->ServerOnMultiShot(start, ends);
    // Client 1 does not own this actor, so the call is dropped before it reaches the server. After
    // the frames neither target is hurt, and neither the server's nor the owner's copy has shown a
    // trace.
    TickFrames(4);
    EXPECT_TRUE(m_left->m_damageHandedIn.IsEmpty());
    EXPECT_TRUE(m_ahead->m_damageHandedIn.IsEmpty());
    EXPECT_TRUE(m_deadEye->m_played.IsEmpty());
    EXPECT_TRUE(m_ownDeadEye->m_played.IsEmpty());
}

TEST_F(QEquippableActorFuryNetTest, ADeadEyeShotThatComesOutEmptyLeavesTheWeaponsNextShotWithoutAFan)
{
    ASSERT_NO_FATAL_FAILURE(SetUpDeadEye(true));
    TickFrames(2);
    ASSERT_NE(m_ownDeadEye->GetCurrentTarget(), nullptr);
    // LoadOwnMagicWeapon is left out on purpose. The attack still runs to its end and asks for its
    // one shot, but no shot comes out, and so no fan may be shown.
    ASSERT_NO_FATAL_FAILURE(RunDeadEyeAttack());  // the magazine is empty
    EXPECT_EQ(m_ownRifle->m_shooting->GetShotRequests(), 1);
    EXPECT_TRUE(m_ownDeadEye->m_played.IsEmpty());
    ExpectControlsBack();

    // loaded, the player's own shot with the magic weapon is an ordinary one
    LoadOwnMagicWeapon();
    // The pause separates the two shots, so the second is the player's own and not a late part of
    // the attack.
    AdvanceSeconds(1.0f);
    m_ownRifle->m_shooting->BeginShooting(5, 1, QFT_Primary);
    TickFrames(5);
    // Makes sure that a shot really came out this time. Without that, the absence of a fan below
    // would prove nothing, because the feat is still there and only the dead-eye's own shot may
    // fan out.
    EXPECT_EQ(m_ownRifle->m_shooting->GetShotsFiredInSequence(), 1);
    EXPECT_TRUE(m_ownDeadEye->m_played.IsEmpty()) << "no fan outside the dead-eye's own shot";
    EXPECT_TRUE(m_otherDeadEye->m_played.IsEmpty());
    EXPECT_TRUE(m_left->m_damageHandedIn.IsEmpty());
}
