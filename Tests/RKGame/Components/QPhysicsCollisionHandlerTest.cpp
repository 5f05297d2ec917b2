// The game's collision handler: which impacts between game materials produce their contact effects,
// the re-fire delay, and a pawn that stops reporting its mesh's collisions after bumping into a prop.
#include <gtest/gtest.h>

#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/QPhysicalMaterial.h"
#include "Components/QPhysicsCollisionHandler.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QWorldSettings.h"
#include "Particles/ParticleSystem.h"
#include "PhysContact/QPhysContactData.h"
#include "PhysContact/QPhysContactManager.h"
#include "Physics/CollisionProfile.h"
#include "RKGame/Pawn/QPawnTestSupport.h"

namespace
{
// Records the particle systems the handler picks, so a test can check the choice itself. The
// record and GetNumContactEffects measure different things: an impact can count while nothing is
// recorded, as the wood on wood impact at the end of ImpactsThatProduceNothing shows.
class UQTestContactHandler : public UQPhysicsCollisionHandler
{
    DECLARE_CLASS(UQTestContactHandler, UQPhysicsCollisionHandler)

public:
    using Super::Super;
    // In the order they were handed over, repeats included. Nothing here empties it, so a check
    // sees the sum of all batches the test has handled so far.
    TArray<UParticleSystem*> m_particles;

protected:
    // Does not call the base method, and drops the actor, position and rotation. A null system
    // would be recorded too, so an empty list means the handler never got as far as this call.
    void SpawnContactParticles(AActor*, UParticleSystem* particles, const FVector&, const FRotator&) override { m_particles.Add(particles); }
};

// The non-pawn partner in a bump: a bare actor whose one component supplies both the component and
// the body of its side.
class AQTestProp : public AActor
{
    DECLARE_CLASS(AQTestProp, AActor)

public:
    explicit AQTestProp(const FObjectInitializer& init) : Super(init)
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Box");
        // With the box as root, the actor's location is the box's centre, which the height sums in
        // the physics step test rely on.
        RootComponent = Box;
    }
    UBoxComponent* Box = nullptr;
};
}

IMPLEMENT_CLASS(UQTestContactHandler, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestProp, "/Script/RKGameTests", CLASS_None)

class QPhysicsCollisionHandlerTest : public FQPawnTest
{
protected:
    // Only stores the hook. The world starts in StartWorld, so a test that needs no world can
    // leave that call out.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        // There is no world yet whose settings could be changed directly. If the class did not
        // take effect, the cast in StartWorld would yield null and its assertion would fail.
        m_setUpWorldSettings = [](AQWorldSettings& settings) { settings.PhysicsCollisionHandlerClass = UQTestContactHandler::StaticClass(); };
    }
    // Every test that handles impacts calls this first. It builds a table with a single contact
    // type, Flesh, which shows m_splinters against wood and against flesh. Wood has a type name
    // but no entry, so flesh on wood gives splinters and wood on wood gives nothing.
    void StartWorld()
    {
        StartServer(0);
        m_flesh = NewObject<UQPhysicalMaterial>(ServerWorld());
        m_flesh->m_collisionContactType = FName("Flesh");
        m_wood = NewObject<UQPhysicalMaterial>(ServerWorld());
        m_wood->m_collisionContactType = FName("Wood");
        m_splinters = NewObject<UParticleSystem>(ServerWorld());
        UQPhysContactData* data = NewObject<UQPhysContactData>(ServerWorld());
        FQPhysContactTypeData flesh;
        // The entry is found by the contact type name of one material, while the effects inside it
        // are told apart by the other material itself. The name must therefore match
        // m_flesh->m_collisionContactType exactly.
        flesh.m_contactTypeName = FName("Flesh");
        FQPhysContactFX onWood;
        onWood.m_physicalMaterial = m_wood;
        onWood.m_particles = m_splinters;
        flesh.m_effects.Add(onWood);
        FQPhysContactFX onFlesh = onWood;
        onFlesh.m_physicalMaterial = m_flesh;
        flesh.m_effects.Add(onFlesh);
        // Add stores a copy, so both effects have to be in the entry before this line.
        data->m_contactTypes.Add(flesh);
        AQPhysContactManager* manager = ServerWorld()->SpawnActor<AQPhysContactManager>(AQPhysContactManager::StaticClass(), FVector::ZeroVector,
                                                                                       FRotator::ZeroRotator, FActorSpawnParameters());
        manager->m_physContactData = data;
        m_handler = Cast<UQTestContactHandler>(ServerWorld()->GetPhysicsCollisionHandler());
        ASSERT_NE(m_handler, nullptr);
        AdvanceSeconds(1.0f);  // the world clock past the first re-fire delay
    }
    // Does not switch on simulation, so the prop stays where it is put unless a test asks for
    // more.
    AQTestProp* SpawnProp(const FVector& location)
    {
        AQTestProp* prop = ServerWorld()->SpawnActor<AQTestProp>(AQTestProp::StaticClass(), location, FRotator::ZeroRotator, FActorSpawnParameters());
        // Extents are half sizes, so this is a cube with 40 cm edges. Spawned at x = 60 it reaches
        // from x = 40 to x = 80.
        prop->Box->SetBoxExtent(FVector(20, 20, 20));
        prop->Box->SetCollisionProfileName(UCollisionProfile::PhysicsActor_ProfileName);
        return prop;
    }
    // One side: the pawn's mesh (or the prop's box) with the body the world has for it, meeting at
    // the given velocity.
    static FRigidBodyCollisionInfo Side(AActor* actor, UPrimitiveComponent* component, UPrimitiveComponent* bodyOf, const FVector& velocity)
    {
        FRigidBodyCollisionInfo info;
        info.Actor = actor;
        info.Component = component;
        // Component and body are passed separately because they differ for a pawn: its side names
        // the mesh but carries the capsule's body.
        info.Body = bodyOf->GetBodyHandle();
        // These notifications are made by hand without a physics step, so the velocity has to be
        // supplied here.
        info.bHasImpactVelocity = true;
        info.ImpactLinearVelocity = velocity;
        return info;
    }
    // The mesh is the component because its notification flag is what the tests watch. The default
    // 300 cm/s is far above the threshold of 20, so a test that is not about speed need not
    // mention it.
    static FRigidBodyCollisionInfo PawnSide(AQPawn* pawn, const FVector& velocity = FVector(300, 0, 0))
    {
        return Side(pawn, pawn->GetMesh(), pawn->GetCapsuleComponent(), velocity);
    }
    // At rest by default, so the whole closing speed comes from the other side: 300 against 0 is
    // 300.
    static FRigidBodyCollisionInfo PropSide(AQTestProp* prop, const FVector& velocity = FVector::ZeroVector)
    {
        return Side(prop, prop->Box, prop->Box, velocity);
    }
    // Material 0 goes with side 0 and material 1 with side 1, by index only. Nothing ties them to
    // what the components really carry, so a test can pair any material with any side.
    FCollisionNotifyInfo Notify(const FRigidBodyCollisionInfo& side0, const FRigidBodyCollisionInfo& side1, UPhysicalMaterial* material0,
                                UPhysicalMaterial* material1) const
    {
        FCollisionNotifyInfo notify;
        notify.Info0 = side0;
        notify.Info1 = side1;
        FRigidBodyContactInfo contact;
        // Any position will do, since the recording override ignores it.
        contact.ContactPosition = FVector(50, 0, 50);
        contact.PhysMaterial[0] = material0;
        contact.PhysMaterial[1] = material1;
        notify.RigidCollisionData.ContactInfos.Add(contact);
        return notify;
    }
    // One call is one batch. Taking it by value lets a test write a braced list and still hand the
    // handler a named array.
    void Handle(TArray<FCollisionNotifyInfo> batch) { m_handler->HandlePhysicsCollisions(batch); }

    UQPhysicalMaterial* m_flesh = nullptr;
    UQPhysicalMaterial* m_wood = nullptr;
    UParticleSystem* m_splinters = nullptr;
    // The world's own handler, not a separate instance; null until StartWorld has run.
    UQTestContactHandler* m_handler = nullptr;
};

// Reads the class default objects, so it needs no world and does not call StartWorld.
TEST_F(QPhysicsCollisionHandlerTest, TheGamesDefaultsAndANewMaterialWithoutContactType)
{
    const UQPhysicsCollisionHandler* handler = Cast<UQPhysicsCollisionHandler>(UQPhysicsCollisionHandler::StaticClass()->GetDefaultObject());
    EXPECT_FLOAT_EQ(handler->ImpactThreshold, 20.0f);
    EXPECT_FLOAT_EQ(handler->ImpactReFireDelay, 0.05f);
    const UQPhysicalMaterial* material = Cast<UQPhysicalMaterial>(UQPhysicalMaterial::StaticClass()->GetDefaultObject());
    EXPECT_FLOAT_EQ(material->m_burnMultipy, 1.0f);
    EXPECT_EQ(material->m_audioPriority, 0);
    EXPECT_EQ(material->m_defaultReactionType, QPRT_Attach);
    EXPECT_TRUE(material->m_collisionContactType.IsNone());
}

TEST_F(QPhysicsCollisionHandlerTest, APawnBumpingIntoAPropGivesOneEffectAndThenReportsNoMoreCollisions)
{
    StartWorld();
    AQTestPawn* pawn = SpawnPawn(FVector(0, 0, 100));
    AQTestProp* prop = SpawnProp(FVector(60, 0, 100));
    // Switched on explicitly, so that finding it off below proves the bump changed it.
    pawn->GetMesh()->SetNotifyRigidBodyCollision(true);

    // two contacts of the same bump in one batch: the second falls within the re-fire delay
    Handle({Notify(PawnSide(pawn), PropSide(prop), m_flesh, m_wood), Notify(PawnSide(pawn), PropSide(prop), m_flesh, m_wood)});
    EXPECT_EQ(m_handler->m_particles, TArray<UParticleSystem*>{m_splinters});
    EXPECT_EQ(m_handler->GetNumContactEffects(), 1);
    EXPECT_FLOAT_EQ(m_handler->LastImpactSoundTime, ServerWorld()->GetTimeSeconds());
    EXPECT_FALSE(pawn->GetMesh()->IsNotifyRigidBodyCollision());

    // within 0.05 s a whole batch waits; after it, the next impact counts again
    AdvanceSeconds(0.02f);
    // The roles are swapped: now the prop moves, downwards at 500, and the pawn rests. Side 0
    // still gets the flesh material, so the effect lookup is the same as before and only the delay
    // can hold this impact back.
    Handle({Notify(PropSide(prop, FVector(0, 0, -500)), PawnSide(pawn, FVector::ZeroVector), m_flesh, m_wood)});
    EXPECT_EQ(m_handler->GetNumContactEffects(), 1);
    // About 0.07 s have now passed since the counted impact. The mesh no longer reports
    // collisions, but Handle calls the handler directly, so the next batch still arrives.
    AdvanceSeconds(0.05f);
    Handle({Notify(PropSide(prop, FVector(0, 0, -500)), PawnSide(pawn, FVector::ZeroVector), m_flesh, m_wood)});
    EXPECT_EQ(m_handler->GetNumContactEffects(), 2);
}

TEST_F(QPhysicsCollisionHandlerTest, TwoPawnsCollidingKeepTheirNotifications)
{
    StartWorld();
    AQTestPawn* first = SpawnPawn(FVector(0, 0, 100));
    AQTestPawn* second = SpawnPawn(FVector(200, 0, 100));
    // The flag is on before the impact as in the prop test; the only relevant change is that the
    // other side is a pawn too, and here the flag must survive.
    first->GetMesh()->SetNotifyRigidBodyCollision(true);
    Handle({Notify(PawnSide(first), PawnSide(second, FVector::ZeroVector), m_flesh, m_flesh)});
    EXPECT_EQ(m_handler->GetNumContactEffects(), 1);
    EXPECT_TRUE(first->GetMesh()->IsNotifyRigidBodyCollision());
}

TEST_F(QPhysicsCollisionHandlerTest, ImpactsThatProduceNothing)
{
    StartWorld();
    AQTestPawn* pawn = SpawnPawn(FVector(0, 0, 100));
    AQTestProp* prop = SpawnProp(FVector(60, 0, 100));
    UPhysicalMaterial* plain = NewObject<UPhysicalMaterial>(ServerWorld());
    UQPhysicalMaterial* mute = NewObject<UQPhysicalMaterial>(ServerWorld());  // no contact type
    struct FCase
    {
        const char* what;
        FCollisionNotifyInfo notify;
    };
    // The three broken notifications start as a valid flesh on wood impact and lose one thing
    // each, so nothing else can explain the rejection.
    FCollisionNotifyInfo noContacts = Notify(PawnSide(pawn), PropSide(prop), m_flesh, m_wood);
    noContacts.RigidCollisionData.ContactInfos.Reset();
    FCollisionNotifyInfo noComponent = Notify(PawnSide(pawn), PropSide(prop), m_flesh, m_wood);
    // The actor and the body stay set; only the component reference is cleared.
    noComponent.Info1.Component.Reset();
    FCollisionNotifyInfo noBody = Notify(PawnSide(pawn), PropSide(prop), m_flesh, m_wood);
    noBody.Info1.Body = FPhysicsBodyHandle();
    // The speed must exceed 20, so exactly 20 is rejected. In the one-actor case the second side
    // borrows the prop's body, so the two bodies differ and the shared actor is the only reason
    // left.
    const FCase cases[] = {
        {"two bodies of one actor", Notify(PawnSide(pawn), Side(pawn, pawn->GetCapsuleComponent(), prop->Box, FVector::ZeroVector), m_flesh, m_wood)},
        {"exactly the threshold speed", Notify(PawnSide(pawn, FVector(20, 0, 0)), PropSide(prop), m_flesh, m_wood)},
        {"below the threshold", Notify(PawnSide(pawn, FVector(0, 19, 0)), PropSide(prop), m_flesh, m_wood)},
        {"first material without contact type", Notify(PawnSide(pawn), PropSide(prop), mute, m_wood)},
        {"first material not the game's", Notify(PawnSide(pawn), PropSide(prop), plain, m_wood)},
        {"second material not the game's", Notify(PawnSide(pawn), PropSide(prop), m_flesh, plain)},
        {"no material", Notify(PawnSide(pawn), PropSide(prop), m_flesh, nullptr)},
        {"no contact point", noContacts},
        {"a side without component", noComponent},
        {"a side without body", noBody},
    };
    for (const FCase& c : cases)
    {
        // The clock does not advance between cases. That works because a rejected impact must
        // leave LastImpactSoundTime at 0, so no case can block the next one through the delay.
        Handle({c.notify});
        EXPECT_EQ(m_handler->GetNumContactEffects(), 0) << c.what;
        EXPECT_FLOAT_EQ(m_handler->LastImpactSoundTime, 0.0f) << c.what;
    }
    // just above the threshold it counts, also when the level has nothing to show for the pair
    Handle({Notify(PawnSide(pawn, FVector(20.01f, 0, 0)), PropSide(prop), m_wood, m_wood)});
    // The counter counts accepted impacts, not spawned particles: 20.01 passes the threshold, but
    // Wood has no entry in the table.
    EXPECT_EQ(m_handler->GetNumContactEffects(), 1);
    EXPECT_TRUE(m_handler->m_particles.IsEmpty());
}

TEST_F(QPhysicsCollisionHandlerTest, ThePhysicsStepReachesTheGamesHandler)
{
    StartWorld();
    AQTestProp* floor = ServerWorld()->SpawnActor<AQTestProp>(AQTestProp::StaticClass(), FVector(0, 0, -50), FRotator::ZeroRotator,
                                                             FActorSpawnParameters());
    // Half sizes again: centred at z = -50 with a half height of 50, the floor's top lies at z =
    // 0.
    floor->Box->SetBoxExtent(FVector(1000, 1000, 50));
    floor->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    floor->Box->SetPhysMaterialOverride(m_wood);
    AQTestProp* crate = SpawnProp(FVector(0, 0, 300));
    crate->Box->SetPhysMaterialOverride(m_flesh);
    // Without this flag the physics scene would not report the crate's hits, and the handler would
    // get nothing.
    crate->Box->SetNotifyRigidBodyCollision(true);
    // Comes last, so the crate starts to fall with its material and notification already set.
    crate->Box->SetSimulatePhysics(true);
    // The crate's underside starts at 280 cm. Under the engine's usual gravity of 980 cm/s² it
    // lands after about 0.76 s at roughly 740 cm/s, so two seconds are ample. It may bounce, hence
    // at least one effect and not exactly one.
    AdvanceSeconds(2.0f);
    // the crate's contact type on the floor's wood (side order is the physics scene's)
    EXPECT_GE(m_handler->GetNumContactEffects(), 1);
    EXPECT_GT(m_handler->LastImpactSoundTime, 0.0f);
}

TEST_F(QPhysicsCollisionHandlerTest, AMaterialAnswersItsSettingsToScriptsAndFallsBackToItsParentForContacts)
{
    StartWorld();
    // what designers set, read back the way scripts and content read it
    UQPhysicalMaterial* glass = NewObject<UQPhysicalMaterial>(ServerWorld());
    // All four values differ from the class defaults checked in the first test, so a read that
    // returned a default would fail.
    glass->m_burnMultipy = 0.25f;
    glass->m_audioPriority = 7;
    glass->m_defaultReactionType = QPRT_PassThrough;
    glass->m_collisionContactType = FName("Glass");
    UClass* cls = UQPhysicalMaterial::StaticClass();
    for (const char* name : {"m_burnMultipy", "m_audioPriority", "m_defaultReactionType", "m_collisionContactType"})
    {
        const FProperty* property = cls->FindPropertyByName(FName(name));
        // Must stop the test here, because the next line and the reads after the loop dereference
        // the property.
        ASSERT_NE(property, nullptr) << name;
        EXPECT_TRUE(property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)) << name;
    }
    // The pointer is not checked against the property's type, so the template argument has to
    // match the declared member type.
    EXPECT_FLOAT_EQ(*cls->FindPropertyByName(FName("m_burnMultipy"))->ContainerPtrToValuePtr<float>(glass), 0.25f);
    EXPECT_EQ(*cls->FindPropertyByName(FName("m_audioPriority"))->ContainerPtrToValuePtr<int32>(glass), 7);
    EXPECT_EQ(*cls->FindPropertyByName(FName("m_defaultReactionType"))->ContainerPtrToValuePtr<EQWeaponPhysicalReactionType>(glass), QPRT_PassThrough);
    EXPECT_EQ(*cls->FindPropertyByName(FName("m_collisionContactType"))->ContainerPtrToValuePtr<FName>(glass), FName("Glass"));
    EXPECT_NE(cls->FindPropertyByName(FName("m_parentMaterial")), nullptr) << "the parent comes from the gameplay-data layer";

    // wet wood has no effects of its own for flesh: the lookup falls back to its parent, wood
    UQPhysicalMaterial* wetWood = NewObject<UQPhysicalMaterial>(ServerWorld());
    wetWood->m_collisionContactType = FName("WetWood");
    wetWood->m_parentMaterial = m_wood;
    UQPhysicalMaterial* orphan = NewObject<UQPhysicalMaterial>(ServerWorld());  // no parent, no entry
    AQTestPawn* pawn = SpawnPawn(FVector(0, 0, 100));
    AQTestProp* prop = SpawnProp(FVector(60, 0, 100));
    // The orphan goes first, while the list is still empty, so an unwanted fallback would show at
    // once.
    Handle({Notify(PawnSide(pawn), PropSide(prop), m_flesh, orphan)});
    EXPECT_TRUE(m_handler->m_particles.IsEmpty());
    // Longer than the 0.05 s delay, so whatever the orphan impact did to the clock, the next one
    // is not held back.
    AdvanceSeconds(0.1f);
    Handle({Notify(PawnSide(pawn), PropSide(prop), m_flesh, wetWood)});
    // Asserted before the element is read, since indexing an empty array is not allowed.
    ASSERT_EQ(m_handler->m_particles.Num(), 1);
    EXPECT_EQ(m_handler->m_particles[0], m_splinters);
}
