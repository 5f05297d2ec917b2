// The melee component: the weapon row name, and a swing of a player's client that hits AI pawns on
// the server (damage reduced for each further hit of the swing), tells the other client, and leaves
// the wielder alone; a report the server cannot believe is refused.
#include "RKGame/Weapons/InstantShotTestSupport.h"
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Content/NativeScriptClassRegistry.h"
#include "Engine/Curves/CurveFloat.h"
#include "Inventory/QInventory.h"
#include "Net/NetLogLimiter.h"
#include "Weapons/QMeleeAttack.h"
#include "Pawn/Component/QHealthComponent.h"
#include "TestUtilities/NetRefusalWindows.h"
#include "Net/UnrealNetwork.h"

namespace
{
// A swing whose hits the test chooses: its first step reports them, and the swing then ends.
class UQTestScriptedSwing : public UQMeleeAttack
{
    DECLARE_CLASS(UQTestScriptedSwing, UQMeleeAttack)
public:
    using Super::Super;
    // All the chosen hits leave in a single tick, as if one trace had met them all. Returning true
    // ends the swing in that same tick, so a test must fill m_hits before it begins the swing.
    bool TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits) override
    {
        outHits = m_hits;
        // Emptying the list means a second swing of the same attack object reports nothing unless
        // the test fills it again.
        m_hits.Reset();
        return true;
    }
    TArray<FHitResult> m_hits;
};

// A swing whose clock and retrigger time the test sets; it never ends by itself.
class UQTestTimedSwing : public UQMeleeAttack
{
    DECLARE_CLASS(UQTestTimedSwing, UQMeleeAttack)
public:
    using Super::Super;
    // This override leaves the clock alone, so ticking the world does not move the swing's time.
    // SetClock is the one place where it moves, which lets a test hold an attack at an exact
    // moment.
    bool TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits) override { return false; }
    float GetRetriggerTime() const override { return m_testRetriggerTime; }
    // Sets an absolute time by ticking the difference: with the clock at 0.1, asking for 0.5
    // advances it by 0.4. The tick is called through Super because the override in this class
    // would not move the clock.
    void SetClock(float elapsed, float retriggerTime)
    {
        m_testRetriggerTime = retriggerTime;
        // without a pawn the attack's own tick only moves its clock
        TArray<FHitResult> hits;
        Super::TickAttack(elapsed - GetElapsedTime(), nullptr, hits);
    }
    float m_testRetriggerTime = 0.0f;
};

// A linear swing over the seconds given, then a short tail.
UCurveFloat* MeleeLoopTestCurve(UObject* outer, float seconds)
{
    // For 0.5 seconds the keys are (0, 0), (0.5, 1) and (0.7, 1). The value stops rising at 0.5,
    // so the swing's end is found there and not at the last key. The loop test asserts that length
    // before relying on it.
    UCurveFloat* curve = NewObject<UCurveFloat>(outer);
    curve->FloatCurve.AddKey(0.0f, 0.0f);
    curve->FloatCurve.AddKey(seconds, 1.0f);
    curve->FloatCurve.AddKey(seconds + 0.2f, 1.0f);
    return curve;
}

class AQTestMeleeWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestMeleeWeapon, AQWeapon)
public:
    explicit AQTestMeleeWeapon(const FObjectInitializer& init) : Super(init)
    {
        m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
        // Both damage values are the same and critical hits are off, so equal hits cost equal
        // health. The tests compare one hit with another and would fail at random if chance played
        // a part.
        m_damageSettings->m_damage = 40.0f;
        m_damageSettings->m_damagePlayerVsAI = 40.0f;
        m_damageSettings->m_criticalHitChance = 0.0f;
        m_durability = CreateDefaultSubobject<UQWeaponComponentDurability>("Durability");
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
        FQMeleeAttackDefinition swing;
        swing.m_meleeAttackBlueprint = UQTestScriptedSwing::StaticClass();
        swing.m_meleeAttackName = FName("Swing");
        m_melee->m_meleeAttackDefinitions.Add(swing);
    }
    void OnWeaponActivated() override
    {
        // Drawing the weapon makes the built-in component the active one. A test that wants
        // another component on the same weapon must therefore activate it after ActivateItem, as
        // ComboOnAI does.
        if (GetActiveMeleeComponent() != m_melee) ActivateComponentMelee(m_melee);
    }
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
    UQWeaponComponentDurability* m_durability = nullptr;
};
}
IMPLEMENT_CLASS(UQTestScriptedSwing, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestMeleeWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestTimedSwing, "/Script/RKGameTests", CLASS_None)

class QWeaponComponentMeleeTest : public FWeaponNetTest
{
protected:
    // The pawn of a client as that same client sees it. The server's pawn is looked up first and
    // then matched to its copy, so the copy must already have been replicated.
    AQPawn* ClientPawn(int32 client) const { return FindClientCopy(client, static_cast<AQPawn*>(ServerPawn(client))); }
    // A blocking hit at the actor's location, as a client's swing reports it.
    static FHitResult HitOn(AActor* actor)
    {
        // The location is read once, when the hit is built. If the actor moves afterwards the hit
        // still points at the old place, so tests that reuse a hit stop their pawns from moving.
        // Callers may also overwrite the point, as the level tests do.
        FHitResult hit;
        hit.bBlockingHit = true;
        hit.Actor = actor;
        hit.ImpactPoint = actor->GetActorLocation();
        hit.Location = hit.ImpactPoint;
        return hit;
    }
    // A melee weapon the holder has drawn in its main hand on the server; null when it could not draw it.
    AQTestMeleeWeapon* DrawMeleeWeapon(AQPawn* holder)
    {
        if (!holder->GetInventory()) holder->SpawnInventory();
        AQTestMeleeWeapon* weapon = SpawnWeapon<AQTestMeleeWeapon>(holder);
        GiveWeaponItem(holder->GetInventory(), weapon, 0);
        // Activation happens on the server alone. A test that needs the client's copy drawn as
        // well has to activate that copy itself.
        return weapon->ActivateItem(holder, QIST_MainHand, true) ? weapon : nullptr;
    }

    // An AI pawn on the server holding a drawn weapon whose melee component has the attacks A, B, C
    // (timed swings) in the chain "Combo".
    UQWeaponComponentMelee* ComboOnAI()
    {
        AQPawnAI* ai = SpawnAIWithRow(nullptr);
        if (!ai->GetInventory()) ai->SpawnInventory();
        AQTestMeleeWeapon* weapon = SpawnWeapon<AQTestMeleeWeapon>(ai);
        UQWeaponComponentMelee* melee = AddMelee(weapon, {FName("A"), FName("B"), FName("C")}, UQTestTimedSwing::StaticClass());
        FQS_MeleeAttackChain chain;
        // The chain refers to attacks by name, so these names must match the ones given to
        // AddMelee. Their order in the list is the order of the combo: A, B, C and then A again.
        chain.m_AttackChainName = FName("Combo");
        chain.m_meleeAttackNames = {FName("A"), FName("B"), FName("C")};
        melee->m_meleeAttackChains.Add(chain);
        GiveWeaponItem(ai->GetInventory(), weapon, 0);
        EXPECT_TRUE(weapon->ActivateItem(ai, QIST_MainHand, true));
        // This must follow ActivateItem, which activates the weapon's built-in component first.
        // Done the other way round, the combo component would be replaced.
        weapon->ActivateComponentMelee(melee);
        GiveMeleeTrait(ai);
        return melee;
    }
    // Begins the named attack and sets its clock (retrigger ignore time 0.25 by default).
    static UQTestTimedSwing* Run(UQWeaponComponentMelee* melee, FName name, float elapsed, float retriggerTime = 0.75f)
    {
        // Cancelling first clears what an earlier case left running, so each run begins from an
        // idle component. The request then selects the attack that BeginMelee starts. The result
        // is null when the request is refused or when the running attack is not a timed swing, so
        // callers assert on it.
        melee->CancelMelee();
        if (!melee->RequestAttackByName(name, nullptr, true)) return nullptr;
        melee->BeginMelee(QFT_Primary);
        UQTestTimedSwing* attack = Cast<UQTestTimedSwing>(melee->GetCurrentAttack());
        if (attack) attack->SetClock(elapsed, retriggerTime);
        return attack;
    }
};

// The row name comes from the class name with its leading WP_ and trailing _BP removed, whatever
// their case. Underscores further inside stay: WP_Big_Club_BP gives Big_Club. Stripping at the
// wrong underscore would look up a different data row.
TEST_F(QWeaponComponentMeleeTest, TheWeaponRowNameDropsThePrefixesAndOnlyTheClassSuffix)
{
    StartServer(0);
    const struct
    {
        const char* Path;
        const char* Expected;
    } cases[] = {
        {"/Game/Test/WP_Club_BP", "Club"},
        {"/Game/Test/WP_Big_Club_BP", "Big_Club"},
        {"/Game/Test/wp_Cleaver_bp", "Cleaver"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Path);
        // One native class is registered under several asset paths, so that LoadClass returns a
        // class bearing each name without an asset on disk. The registration is undone at the end
        // of the case, after the weapon made from it is destroyed.
        FNativeScriptClassRegistry::Register(c.Path, &AQTestMeleeWeapon::StaticClass);
        UClass* cls = LoadClass<AQWeapon>(nullptr, c.Path);
        ASSERT_NE(cls, nullptr);
        AQTestMeleeWeapon* weapon = SpawnWeapon<AQTestMeleeWeapon>(nullptr, cls);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->m_melee->GetMeleeWeaponRowName(), FName(c.Expected));
        weapon->Destroy();
        FNativeScriptClassRegistry::Unregister(c.Path);
    }
}

// The whole path is run here: the client's swing reports its hits, the server judges each one, and
// the results come back to both clients through replication. Hits that must be refused are mixed
// with good ones in a single swing, so a refusal must not spoil the rest.
TEST_F(QWeaponComponentMeleeTest, AClientsSwingDamagesAIPawnsOnTheServerAndTheOtherClientHearsOfIt)
{
    StartServer(2);
    AQPawn* holder = ServerPawn(0);
    AQTestMeleeWeapon* weapon = DrawMeleeWeapon(holder);
    ASSERT_NE(weapon, nullptr);
    // the server's tuning: two hits of one swing, the second 25% weaker; a long enough blade
    weapon->m_melee->m_weaponDataTableRow.m_stopOnFirstHit = false;
    // The reduction applies from the second accepted hit on, so that hit does 1 - 0.25 = 0.75 of
    // the first one's damage.
    weapon->m_melee->m_weaponDataTableRow.m_damageReductionPerHit = 0.25f;
    weapon->m_melee->m_weaponDataTableRow.m_weaponLength = 120.0f;
    const FVector at = holder->GetActorLocation();
    // The first pawn stands 100 units away and the second about 117, the root of 100² + 60². The
    // third, at 3000, is the one the server must turn down.
    AQPawnAI* first = SpawnAIWithRow(nullptr, at + FVector(100.0f, 0.0f, 0.0f));
    AQPawnAI* second = SpawnAIWithRow(nullptr, at + FVector(100.0f, 60.0f, 0.0f));
    AQPawnAI* far = SpawnAIWithRow(nullptr, at + FVector(3000.0f, 0.0f, 0.0f));
    // The copies exist on the clients only after some frames of replication. FindClientCopy below
    // would otherwise have nothing to return.
    TickFrames(5);
    AQTestMeleeWeapon* own = FindClientCopy(0, weapon);
    AQTestMeleeWeapon* other = FindClientCopy(1, weapon);
    ASSERT_TRUE(own && other);
    AQPawnAI* firstCopy = FindClientCopy(0, first);
    AQPawnAI* secondCopy = FindClientCopy(0, second);
    AQPawnAI* farCopy = FindClientCopy(0, far);
    ASSERT_TRUE(firstCopy && secondCopy && farCopy);
    // the holder's client draws its copy itself, as its inventory does in play
    AQPawn* clientHolder = ClientPawn(0);
    ASSERT_TRUE(clientHolder && clientHolder->GetInventory());
    GiveWeaponItem(clientHolder->GetInventory(), own, 0);
    // The client runs its own swing through BeginMelee, so its copy of the weapon must be drawn
    // too. The server's activation in DrawMeleeWeapon does not stand in for this.
    ASSERT_TRUE(own->ActivateItem(clientHolder, QIST_MainHand, true));
    GiveMeleeTrait(clientHolder);
    int32 othersStarts = 0, othersImpacts = 0;
    // The counters hang on the second client's copy. They rise only when the server passes the
    // swing on, since that client takes no part in it.
    other->m_melee->OnMeleeStarted.AddLambda([&](FName) { ++othersStarts; });
    other->m_melee->OnMeleeImpacted.AddLambda([&](const FHitResult&) { ++othersImpacts; });

    // The attack object belongs to the client's component. Filling the hits of the server's
    // instance instead would have no effect on what the client reports.
    UQTestScriptedSwing* swing = Cast<UQTestScriptedSwing>(own->m_melee->GetMeleeAttackByName(FName("Swing")));
    ASSERT_NE(swing, nullptr);
    // the own pawn, two AI pawns within reach, one beyond it, and the first one again
    for (AActor* actor : {static_cast<AActor*>(ClientPawn(0)), static_cast<AActor*>(firstCopy), static_cast<AActor*>(secondCopy),
                          static_cast<AActor*>(farCopy), static_cast<AActor*>(firstCopy)})
        swing->m_hits.Add(HitOn(actor));
    const float holderHealth = holder->GetHealth();
    const float firstHealth = first->GetHealth();
    const float secondHealth = second->GetHealth();
    const float farHealth = far->GetHealth();
    // Wear is compared on the server's weapon. Two accepted hits cost 2 in all, whereas the
    // client's setting of 50 a hit would have cost 100 had the server used it.
    const float durability = weapon->m_durability->CalcCurrentDurability();
    own->m_durability->m_durabilityUsedOnHit = 50.0f;  // the client's own settings count for nothing
    own->m_melee->BeginMelee(QFT_Primary);
    ASSERT_EQ(own->m_melee->GetCurrentAttack(), swing);
    TickFrames(6);

    // the second hit of the swing loses a quarter of what the first one did
    const float firstDamage = firstHealth - first->GetHealth();
    EXPECT_GT(firstDamage, 0.0f);
    // The check is on the ratio and not on fixed damage, so it holds whatever else scales both
    // hits. If the first pawn lost 40, the second must lose 30.
    EXPECT_NEAR(secondHealth - second->GetHealth(), firstDamage * 0.75f, 1e-3f);
    EXPECT_FLOAT_EQ(weapon->m_durability->CalcCurrentDurability(), durability - 2.0f) << "one server-computed wear per accepted hit";
    EXPECT_FLOAT_EQ(far->GetHealth(), farHealth) << "beyond reach: refused";
    EXPECT_FLOAT_EQ(holder->GetHealth(), holderHealth) << "a swing never hurts its wielder";
    EXPECT_GE(m_log.Count("beyond reach"), 1);
    EXPECT_GE(m_log.Count("already hit by this swing"), 1);
    // A swing starts once, so the count is exact. Impacts share one replicated record, so two in
    // the same frame may arrive as one, and at least one is all that can be asked.
    EXPECT_EQ(othersStarts, 1);
    EXPECT_GE(othersImpacts, 1);
    EXPECT_EQ(other->m_melee->m_meleeImpactedData.m_attackIndex, 0);
}

// The level's own actor does not lie where its walls are. Reach measured to that actor's location
// would refuse hits on walls far from the origin, so the reported impact point has to be what
// counts.
TEST_F(QWeaponComponentMeleeTest, AClientsHitOnTheLevelFarFromTheMapsOriginIsTakenByItsPoint)
{
    StartServer(1);
    AQPawn* holder = ServerPawn(0);
    AQTestMeleeWeapon* weapon = DrawMeleeWeapon(holder);
    ASSERT_NE(weapon, nullptr);
    // At 9000 units from the origin, a check against the actor's location fails by a wide margin.
    // The height is kept so that the pawn stays on its ground.
    holder->SetActorLocation(FVector(9000.0f, 0.0f, holder->GetActorLocation().Z));
    TickFrames(5);
    AQTestMeleeWeapon* own = FindClientCopy(0, weapon);
    ASSERT_NE(own, nullptr);
    // the client's copy of the level's own actor (the server's world settings)
    AActor* level = FindClientCopy(0, static_cast<AActor*>(ServerWorld()->GetWorldSettings()));
    ASSERT_NE(level, nullptr);
    ServerDriver()->MaxRefusedCalls = 0;  // any counted refusal closes the connection
    m_log.Clear();
    // The server calls are made directly, without a client swing, so the test controls the exact
    // hit that is sent. The start has to come first, because a hit with no running attack is
    // refused.
    own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
    TickFrames(3);
    // the blade meets a wall beside the holder: the level's geometry, hit through its own actor
    FHitResult hit = HitOn(level);
    // HitOn placed the point at the level actor's own location, which is not where the blade met
    // the wall. It is replaced by a point 60 units beside the holder.
    hit.ImpactPoint = holder->GetActorLocation() + FVector(60.0f, 0.0f, 0.0f);
    hit.Location = hit.ImpactPoint;
    // A time of -1 marks the record as untouched. Any impact the server writes carries a time of
    // zero or more, so the check below can tell that this very hit was recorded.
    weapon->m_melee->m_meleeImpactedData.m_eventTimestamp = -1.0f;
    own->m_melee->ServerProcessHitResult(hit, 0);
    TickFrames(3);
    EXPECT_EQ(m_log.Count("beyond reach"), 0) << *WarningText("LogQMelee");
    EXPECT_GE(weapon->m_melee->m_meleeImpactedData.m_eventTimestamp, 0.0f) << "the impact is the server's to show the others";
    ASSERT_NE(ServerConnectionOf(0), nullptr);
    // a point out of reach on the level is still refused, and counted
    AdvanceSeconds(2.0f);
    // The two seconds waited above let this start count as a new swing. Were it refused as too
    // early, the refusal could not be put down to the hit's distance.
    own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
    TickFrames(3);
    OpenFreshRefusalWindows(ServerDriver());
    hit.ImpactPoint = holder->GetActorLocation() + FVector(2000.0f, 0.0f, 0.0f);
    hit.Location = hit.ImpactPoint;
    own->m_melee->ServerProcessHitResult(hit, 0);
    TickFrames(3);
    EXPECT_EQ(m_log.Count("beyond reach"), 1) << *WarningText("LogQMelee");
    // With no refusals allowed, the one counted refusal is enough to close the connection. That
    // also shows the accepted hit earlier was not counted, as the connection was still there after
    // it.
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}

// Each call breaks one rule and is otherwise believable, so the logged reason shows which check
// stopped it. The order matters: the hit is sent while no start has been accepted, and the weapon
// is put away last.
TEST_F(QWeaponComponentMeleeTest, TheServerRefusesMeleeCallsItCannotBelieve)
{
    StartServer(2);
    AQPawn* holder = ServerPawn(0);
    AQTestMeleeWeapon* weapon = DrawMeleeWeapon(holder);
    ASSERT_NE(weapon, nullptr);
    AQPawnAI* victim = SpawnAIWithRow(nullptr, holder->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f));
    TickFrames(5);
    AQTestMeleeWeapon* own = FindClientCopy(0, weapon);
    AQPawnAI* victimCopy = FindClientCopy(0, victim);
    ASSERT_TRUE(own && victimCopy);
    FHitResult hit;
    hit.bBlockingHit = true;
    hit.Actor = victimCopy;
    hit.ImpactPoint = victimCopy->GetActorLocation();
    const float health = victim->GetHealth();
    // what a refused call must leave alone: the server's records and what the other client sees
    AQTestMeleeWeapon* seen = FindClientCopy(1, weapon);
    AQPawnAI* seenVictim = FindClientCopy(1, victim);
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(seenVictim, nullptr);
    // These are copies taken before the first bad call. The lambda compares against them after
    // each call, on the server and on the second client, so a change that was undone on only one
    // side would still show.
    const FQMeleeStartedRepData started = weapon->m_melee->m_meleeStartedData;
    const FQMeleeImpactedRepData impacted = weapon->m_melee->m_meleeImpactedData;
    auto expectNoSwing = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(weapon->m_melee->m_meleeStartedData.m_eventTimestamp, started.m_eventTimestamp);
        EXPECT_EQ(weapon->m_melee->m_meleeStartedData.m_attackIndex, started.m_attackIndex);
        EXPECT_EQ(weapon->m_melee->m_meleeImpactedData.m_eventTimestamp, impacted.m_eventTimestamp);
        EXPECT_EQ(seen->m_melee->m_meleeStartedData.m_eventTimestamp, started.m_eventTimestamp);
        EXPECT_EQ(seen->m_melee->m_meleeImpactedData.m_eventTimestamp, impacted.m_eventTimestamp);
        EXPECT_FLOAT_EQ(victim->GetHealth(), health);
        EXPECT_FLOAT_EQ(seenVictim->GetHealth(), health);
    };

    // The weapon has a single attack, so index 0 is the only valid one. A refused start must leave
    // no running attack behind, and the next call depends on that.
    own->m_melee->ServerOnMeleeStarted(5, QFT_Primary);  // no such attack
    TickFrames(3);
    EXPECT_EQ(m_log.Count("attack index 5 out of range"), 1);
    expectNoSwing("an attack index out of range");
    // The index is valid and the victim is within reach, so all that is missing is a started
    // swing.
    own->m_melee->ServerProcessHitResult(hit, 0);  // no swing started
    TickFrames(3);
    EXPECT_EQ(m_log.Count("is not the running attack"), 1);
    EXPECT_FLOAT_EQ(victim->GetHealth(), health);
    expectNoSwing("a hit without a swing");
    OpenFreshRefusalWindows(ServerDriver());

    // The weapon is put away on the server. The client's call names a valid attack and is refused
    // because the server goes by its own state of the weapon.
    weapon->DeactivateItem();
    own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
    TickFrames(3);
    EXPECT_EQ(m_log.Count("is not drawn"), 1);
    expectNoSwing("a swing of a holstered weapon");
}

// Attack indices travel as a signed byte, so 0 to 127 can be sent. The 129th attack has index 128,
// which wraps to -128 and must not be looked up as if it were valid.
TEST_F(QWeaponComponentMeleeTest, MoreThanAByteOfAttacksIsReportedOnceAndTheLastCannotTravel)
{
    StartServer(0);
    AQTestMeleeWeapon* weapon = SpawnWeapon<AQTestMeleeWeapon>(nullptr);
    ASSERT_NE(weapon, nullptr);
    const int32 failuresBefore = FDebug::GetEnsureFailureCount();
    TArray<UQWeaponComponentMelee*> components;
    for (int32 round = 0; round < 2; ++round)
    {
        // The two components share one outer, so they need different names: Big0 and Big1.
        UQWeaponComponentMelee* melee = NewObject<UQWeaponComponentMelee>(weapon, UQWeaponComponentMelee::StaticClass(), FName(*FString::Printf("Big%d", round)));
        for (int32 i = 0; i < 129; ++i)
        {
            FQMeleeAttackDefinition definition;
            definition.m_meleeAttackBlueprint = UQMeleeAttack::StaticClass();
            definition.m_meleeAttackName = FName(*FString::Printf("Attack%d", i));
            melee->m_meleeAttackDefinitions.Add(definition);
        }
        // Registration creates the attack objects from the definitions, so the list must be full
        // by now. The size check also runs here, once for each component.
        melee->RegisterComponent();
        components.Add(melee);
    }
    // Two registrations raise the failure count by two while the message is logged once. The count
    // is taken as a difference, because earlier tests in the same process may have raised it.
    EXPECT_EQ(FDebug::GetEnsureFailureCount() - failuresBefore, 2) << "the check fails at each registration";
    EXPECT_EQ(m_log.Count("More melee attacks than supported!"), 1) << "and is logged once";
    UQWeaponComponentMelee* melee = components[0];
    // Going over the limit does not stop the component from making its attacks: all 129 exist on
    // this machine, even the one whose index cannot be sent.
    for (const FQMeleeAttackDefinition& definition : melee->m_meleeAttackDefinitions) EXPECT_NE(definition.m_meleeAttack, nullptr);
    UQMeleeAttackBase* last = melee->m_meleeAttackDefinitions.Last().m_meleeAttack;
    EXPECT_EQ(melee->GetAttackIndex(last), -128);
    EXPECT_EQ(melee->GetAttackByIndex(-128), nullptr);
    // 127 is the highest index that survives the trip, so it must still resolve to its own attack.
    EXPECT_EQ(melee->GetAttackByIndex(127), melee->m_meleeAttackDefinitions[127].m_meleeAttack);
}

// Outside the span in which a follow-up counts, the chain answers with its first attack. An
// unknown chain gives no name at all, which callers must tell apart from a restart.
TEST_F(QWeaponComponentMeleeTest, AChainStartsOverOutsideTheInterruptSpan)
{
    StartServer(0);
    UQWeaponComponentMelee* melee = ComboOnAI();
    EXPECT_EQ(melee->GetNextAttackInChainName(FName("Combo")), FName("A")) << "no attack yet";
    EXPECT_EQ(melee->GetNextAttackInChain(FName("Combo")), UQTestTimedSwing::StaticClass());
    EXPECT_EQ(melee->GetNextAttackInChainName(FName("NoSuchChain")), NAME_None);
    const struct
    {
        const char* Current;
        float Elapsed;
    } cases[] = {
        {"A", 0.1f},  // before the retrigger ignore time (0.25)
        {"C", 5.0f},  // past the interrupt end
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Current << " at " << c.Elapsed);
        UQTestTimedSwing* attack = Run(melee, FName(c.Current), c.Elapsed);
        ASSERT_NE(attack, nullptr);
        attack->m_arcName = FName(c.Current);
        // For C the answer A would also be the regular next attack, as the chain wraps round. The
        // IsChainActive check is what shows that the chain really started over.
        EXPECT_EQ(melee->GetNextAttackInChainName(FName("Combo")), FName("A"));
        EXPECT_FALSE(melee->IsChainActive(FName("Combo")));
        EXPECT_TRUE(melee->IsAttackActive(FName(c.Current)) || melee->IsAttackRequested()) << "the attack is under way";
    }
}

TEST_F(QWeaponComponentMeleeTest, AnAIsSwingCutShortAfterItsWeaponWasPutAwayEndsOnTheServerWithoutARefusal)
{
    StartServer(0);
    UQWeaponComponentMelee* melee = ComboOnAI();
    const struct
    {
        const char* what;
        bool bPutAway;
    } cases[] = {{"drawn", false}, {"put away mid-swing", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first case leaves the weapon drawn and the second puts it away. Both lines are
        // repeated for each case so that every swing starts from a drawn weapon with the combo
        // component active.
        ASSERT_TRUE(melee->GetOwningWeapon()->ActivateItem(melee->GetOwningWeapon()->GetOwnerPawn(), QIST_MainHand, true));
        melee->GetOwningWeapon()->ActivateComponentMelee(melee);
        ASSERT_NE(Run(melee, FName("A"), 0.1f), nullptr) << "the swing is under way";
        ASSERT_TRUE(melee->IsBusy());
        // The end of an earlier swing may already be in the record. Resetting the time to -1 makes
        // sure the check below sees the end of this one.
        melee->m_meleeEndedData.m_eventTimestamp = -1.0f;
        m_log.Clear();
        // the server puts the weapon away (a horde AI's switch or death), then the swing is cut short
        if (c.bPutAway) melee->GetOwningWeapon()->DeactivateItem();
        // Cancelling ends the swing on the server itself. The check that the weapon is drawn is
        // meant for calls from clients. Applied here, it would refuse the second case and the
        // others would never learn that the swing ended.
        melee->CancelMelee();
        EXPECT_FALSE(melee->IsBusy());
        EXPECT_EQ(m_log.Count("Rejected RPC ServerOnMeleeEnded"), 0) << "the server's own end is no client's call";
        EXPECT_GE(melee->m_meleeEndedData.m_eventTimestamp, 0.0f) << "the end reached the replicated record";
    }
}

// An AI's swing has no client behind it, so its start and hits must reach the replicated records
// without the checks made on client calls. The repeat rule still applies: one swing takes the same
// actor once.
TEST_F(QWeaponComponentMeleeTest, AnAIsOwnSwingStartsAndHitsTheLevelOnTheServerWithoutAClientCallsChecks)
{
    StartServer(0);
    UQWeaponComponentMelee* melee = ComboOnAI();
    AQPawn* ai = melee->GetOwningWeapon()->GetOwnerPawn();
    ASSERT_NE(ai, nullptr);
    // far from the map's origin, where the level's own actor (its world settings) lies
    ai->SetActorLocation(FVector(9000.0f, 0.0f, ai->GetActorLocation().Z));
    m_log.Clear();
    // The reset must come before Run, since BeginMelee inside it writes the start.
    melee->m_meleeStartedData.m_eventTimestamp = -1.0f;
    ASSERT_NE(Run(melee, FName("A"), 0.1f), nullptr);
    EXPECT_GE(melee->m_meleeStartedData.m_eventTimestamp, 0.0f) << "the start reached the replicated record";
    // the blade meets the level's geometry beside the AI
    FHitResult hit = HitOn(ServerWorld()->GetWorldSettings());
    hit.ImpactPoint = ai->GetActorLocation() + FVector(60.0f, 0.0f, 0.0f);
    hit.Location = hit.ImpactPoint;
    melee->m_meleeImpactedData.m_eventTimestamp = -1.0f;
    // The hit is handed straight to the component, as a running attack would do it. The attack's
    // name must be that of the swing begun above.
    melee->HandleAttackHit(hit, FName("A"));
    EXPECT_GE(melee->m_meleeImpactedData.m_eventTimestamp, 0.0f) << "the impact reached the replicated record";
    // the same actor again in this swing is dropped, quietly
    melee->m_meleeImpactedData.m_eventTimestamp = -1.0f;
    melee->HandleAttackHit(hit, FName("A"));
    // The record still holds -1, so the second hit wrote nothing. An AI that sweeps through a wall
    // for several frames would otherwise send a new impact for each trace.
    EXPECT_LT(melee->m_meleeImpactedData.m_eventTimestamp, 0.0f);
    EXPECT_EQ(m_log.Count("Rejected RPC"), 0) << *WarningText("LogQMelee");
}

// The answers are 0 for run now, 1 for keep it until later and 2 for refuse. Which one comes back
// depends on where the clock stands between the retrigger ignore time and the retrigger time.
TEST_F(QWeaponComponentMeleeTest, AMeleeInputDuringASwingIsRefusedThenKeptThenRun)
{
    StartServer(0);
    UQWeaponComponentMelee* melee = ComboOnAI();
    FQQueuedAction input;
    input.m_type = QQA_Melee;
    input.m_param1 = QFT_Primary;
    // No swing has begun yet, so there is nothing to wait for. This has to be asked before the
    // first Run.
    EXPECT_EQ(melee->EvaluateQueuedAction(input), 0) << "idle: at once";
    const struct
    {
        float Elapsed;
        int32 Answer;
    } cases[] = {
        {0.1f, 2},  // before the retrigger ignore time (0.25)
        {0.5f, 1},  // inside the window up to the retrigger time (0.75)
        {0.9f, 0},  // after it: the new attack runs, the old one is not ended
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Elapsed);
        ASSERT_NE(Run(melee, FName("A"), c.Elapsed), nullptr);
        EXPECT_EQ(melee->EvaluateQueuedAction(input), c.Answer);
        // Evaluating a melee input never ends the running attack, not even when the answer is 0.
        // The next attack takes over when it begins.
        EXPECT_TRUE(melee->IsBusy());
    }
    FQQueuedAction repair;
    repair.m_type = QQA_Repair;
    // The swing from the last case is still running at 0.9 seconds. A new melee input would be let
    // through at that point, but a repair is refused.
    EXPECT_EQ(melee->EvaluateQueuedAction(repair), 2);
    FQQueuedAction contextAttack;
    contextAttack.m_type = QQA_ContextAttack;
    // This comes after the repair check because it has a side effect: the evaluation itself
    // cancels the swing. Asked the other way round, the repair would meet an idle component.
    EXPECT_EQ(melee->EvaluateQueuedAction(contextAttack), 0);
    EXPECT_FALSE(melee->IsBusy()) << "a context attack cancels the swing";
    EXPECT_FALSE(melee->CancelMelee()) << "nothing left to cancel";
}

// The dodge test reads the replicated start record, so it can be driven by writing that record
// without running a swing. An index of -1 means that no attack has started, and the first check
// covers that state.
TEST_F(QWeaponComponentMeleeTest, TheDodgeTestNeedsAStartedAttackAndWorksWithoutACurve)
{
    StartServer(0);
    UQWeaponComponentMelee* melee = ComboOnAI();
    EXPECT_EQ(melee->m_meleeStartedData.m_attackIndex, -1);
    EXPECT_EQ(melee->m_meleeImpactedData.m_attackIndex, -1);
    EXPECT_FALSE(melee->CheckAIDodge(1.0f)) << "no attack started";
    // an attack index the server wrote half a second from now (its curve-less swing moves at once)
    melee->m_meleeStartedData.m_attackIndex = 1;
    // The start is set half a second ahead. A window of 1 second includes it and one of 0.25 does
    // not.
    melee->m_meleeStartedData.m_eventTimestamp = ServerWorld()->GetTimeSeconds() + 0.5f;
    EXPECT_TRUE(melee->CheckAIDodge(1.0f));
    EXPECT_FALSE(melee->CheckAIDodge(0.25f)) << "beyond the window";
    // The component has three attacks, so 9 lies outside the list. The time is still within the
    // window, which leaves the index as the one reason to answer no.
    melee->m_meleeStartedData.m_attackIndex = 9;
    EXPECT_FALSE(melee->CheckAIDodge(1.0f)) << "no such attack";
}

// The server limits damage by time: a start that comes too soon is refused and does not clear the
// list of actors already hit. Without that, a client could hit the same pawn as often as it can
// send calls.
TEST_F(QWeaponComponentMeleeTest, SwingStartsFasterThanTheWeaponCanAreRefusedAndHitOnlyAsOftenAsHonestSwings)
{
    StartServer(1);
    AQPawn* holder = ServerPawn(0);
    AQTestMeleeWeapon* weapon = DrawMeleeWeapon(holder);
    ASSERT_NE(weapon, nullptr);
    AQPawnAI* victim = SpawnAIWithRow(nullptr, holder->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f));
    // no floor: both stay where they are over the seconds the test waits
    holder->GetCharacterMovement()->SetMovementMode(MOVE_None);
    victim->GetCharacterMovement()->SetMovementMode(MOVE_None);
    TickFrames(5);
    AQTestMeleeWeapon* own = FindClientCopy(0, weapon);
    AQPawnAI* victimCopy = FindClientCopy(0, victim);
    ASSERT_TRUE(own && victimCopy);
    const FHitResult hit = HitOn(victimCopy);
    // The wait is read from the server's own attack, so the test follows its value and does not
    // repeat a number.
    const UQMeleeAttackBase* serverSwing = weapon->m_melee->GetAttackByIndex(0);
    ASSERT_NE(serverSwing, nullptr);
    float health = victim->GetHealth();

    // a rogue client: a start and a hit every frame, as if each were a new swing
    for (int32 round = 0; round < 5; ++round)
    {
        // The first of the five starts is accepted. The later ones are refused, so their hits
        // count towards the swing still running and find the victim already on its list.
        own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
        own->m_melee->ServerProcessHitResult(hit, 0);
        TickFrames(2);
    }
    // This is the loss over all five rounds. That it amounts to one hit is proved further down,
    // where a single honest swing must cost the same.
    const float oneHit = health - victim->GetHealth();
    EXPECT_GT(oneHit, 0.0f) << "the first swing lands";
    const float interval = serverSwing->GetRetriggerTime();
    // If the tolerance were as long as the wait, an early start could not be told from a timely
    // one and the refusals checked here would mean nothing.
    EXPECT_GT(interval, weapon->m_melee->m_swingStartTolerance) << "the swing needs its time";
    EXPECT_GE(m_log.Count("sooner than"), 1);
    EXPECT_GE(m_log.Count("already hit by this swing"), 1) << "the refused starts left the swing's hit list alone";

    // an honest swing after the retrigger time lands once more; an ended swing restarts no sooner
    AdvanceSeconds(interval);
    health = victim->GetHealth();
    own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
    own->m_melee->ServerProcessHitResult(hit, 0);
    TickFrames(2);
    EXPECT_NEAR(health - victim->GetHealth(), oneHit, 1e-3f);
    health = victim->GetHealth();
    // The end is sent just before a new start, in the same frame. The wait runs from the last
    // accepted start, so ending the swing must not open the way for another hit.
    own->m_melee->ServerOnMeleeEnded();
    own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
    own->m_melee->ServerProcessHitResult(hit, 0);
    TickFrames(2);
    EXPECT_FLOAT_EQ(victim->GetHealth(), health) << "ending a swing does not shorten the wait";

    // a tolerance that swallows the attack's own wait still leaves the server's least interval
    weapon->m_melee->m_swingStartTolerance = 100.0f;
    // With a tolerance of 100 seconds, the wait worked out from the attack would be nothing or
    // less. The server's least interval is then the one limit left.
    AdvanceSeconds(interval);
    victim->m_maxHealth = 1000.0f;  // two more hits must not kill it
    // The property is replicated by push model, so a direct write reaches the clients only once it
    // has been marked dirty. The same goes for the health below.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_maxHealth, victim);
    victim->m_pawnHealth->m_health = 1000.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, victim->m_pawnHealth);
    health = victim->GetHealth();
    // No frame passes between the two rounds, so both starts reach the server together. Only one
    // may count, and the victim loses a single hit.
    for (int32 round = 0; round < 2; ++round)
    {
        own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
        own->m_melee->ServerProcessHitResult(hit, 0);
    }
    TickFrames(2);
    EXPECT_NEAR(health - victim->GetHealth(), oneHit, 1e-3f) << "two starts in one frame are one swing";
}

// The server traces the line to the victim itself. Solid level geometry in between refuses the
// hit, while another pawn does not, since a swing may pass through one body to reach the next.
TEST_F(QWeaponComponentMeleeTest, AHitThroughAWallTheServerSeesIsRefusedAndAPawnInTheWayShieldsNothing)
{
    StartServer(1);
    AQPawn* holder = ServerPawn(0);
    AQTestMeleeWeapon* weapon = DrawMeleeWeapon(holder);
    ASSERT_NE(weapon, nullptr);
    holder->GetCharacterMovement()->SetMovementMode(MOVE_None);
    weapon->m_melee->m_weaponDataTableRow.m_weaponLength = 120.0f;
    const FVector at = holder->GetActorLocation();
    const struct
    {
        const char* Name;
        bool Wall;  // else another pawn with a weapon-channel body stands between
        bool Lands;
        FVector Target;
    } cases[] = {
        {"wall", true, false, FVector(100.0f, 0.0f, 0.0f)},
        {"pawn", false, true, FVector(200.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQPawnAI* victim = SpawnAIWithRow(nullptr, at + c.Target);
        victim->GetCharacterMovement()->SetMovementMode(MOVE_None);
        // The obstacle stands halfway: at 50 units for the wall case and at 100 for the pawn case.
        // The pawn case has its target further off, which leaves room for a body in between.
        const FVector between = at + FVector(c.Target.X * 0.5f, c.Target.Y * 0.5f, 0.0f);
        FActorSpawnParameters params;
        // Spawning so close to the other pawns could be refused because of overlap. AlwaysSpawn
        // puts the obstacle at the exact spot the case needs.
        params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        // the server's own: the client never learns of it
        AActor* obstacle = c.Wall ? static_cast<AActor*>(ServerWorld()->SpawnActor<AQTestShotSlab>(AQTestShotSlab::StaticClass(), between, FRotator::ZeroRotator, params))
                                  : static_cast<AActor*>(ServerWorld()->SpawnActor<AQTestShotTarget>(AQTestShotTarget::StaticClass(), between, FRotator::ZeroRotator, params));
        ASSERT_NE(obstacle, nullptr);
        // A pawn could fall or be pushed out of the line during the frames that follow. The slab
        // is not a pawn and needs no such step.
        if (AQPawn* pawn = Cast<AQPawn>(obstacle)) pawn->GetCharacterMovement()->SetMovementMode(MOVE_None);
        TickFrames(5);
        AQTestMeleeWeapon* own = FindClientCopy(0, weapon);
        AQPawnAI* victimCopy = FindClientCopy(0, victim);
        ASSERT_TRUE(own && victimCopy);
        const FHitResult hit = HitOn(victimCopy);
        const float health = victim->GetHealth();
        own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
        own->m_melee->ServerProcessHitResult(hit, 0);
        TickFrames(3);
        EXPECT_EQ(victim->GetHealth() < health, c.Lands);
        // The log is cleared at the end of each case, so an exact count is possible. It also shows
        // that the wall was the reason for the refusal, and not the reach or the swing's timing.
        EXPECT_EQ(m_log.Count("out of sight behind"), c.Lands ? 0 : 1);
        m_log.Clear();
        obstacle->Destroy();
        victim->Destroy();
        // past the swing's retrigger time and the refusal log's interval
        AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));
    }
}

// Each attack leads to the next while its clock is inside the span, and C leads back to A. Outside
// it the answer is A again.
TEST_F(QWeaponComponentMeleeTest, InsideTheFollowUpSpanEachChainAttackLeadsToTheNextUpToTheRealInterruptEnd)
{
    StartServer(0);
    UQWeaponComponentMelee* melee = ComboOnAI();
    const struct
    {
        const char* Current;
        const char* Next;
    } cases[] = {{"A", "B"}, {"B", "C"}, {"C", "A"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Current);
        UQTestTimedSwing* attack = Run(melee, FName(c.Current), 0.0f);
        ASSERT_NE(attack, nullptr);
        attack->m_arcName = FName(c.Current);
        // the span runs from the retrigger ignore time to the interrupt end the attack computed
        const float begin = attack->m_retriggerIgnoreTime;
        // Both ends are read from the attack, so the test stays right if its timing changes.
        const float end = attack->GetInterruptEndTime();
        ASSERT_GT(end, begin);
        const struct
        {
            float Elapsed;
            // The start of the span is included, and 0.01 seconds on either side pins down its
            // end. The times rise, so the clock moves forward within each attack.
            bool Inside;
        } times[] = {{begin, true}, {(begin + end) * 0.5f, true}, {end - 0.01f, true}, {end + 0.01f, false}};
        for (const auto& t : times)
        {
            SCOPED_TRACE(t.Elapsed);
            // The retrigger time is passed back unchanged. A different one could shift the span
            // while it is being measured.
            attack->SetClock(t.Elapsed, attack->m_testRetriggerTime);
            EXPECT_EQ(melee->GetNextAttackInChainName(FName("Combo")), FName(t.Inside ? c.Next : "A"));
            // For C the name is A both inside and outside the span. This check is the one that
            // tells the two apart.
            EXPECT_EQ(melee->IsChainActive(FName("Combo")), t.Inside);
        }
    }
}

// The server finds the zone from the reported point on its own copy of the victim. The bone sent
// by the client must change neither the damage nor the impact passed on to others.
TEST_F(QWeaponComponentMeleeTest, TheHitZoneOfAReportedHitIsTheServersOwnNeverTheBoneTheClientNames)
{
    StartServer(1);
    AQPawn* holder = ServerPawn(0);
    AQTestMeleeWeapon* weapon = DrawMeleeWeapon(holder);
    ASSERT_NE(weapon, nullptr);
    holder->GetCharacterMovement()->SetMovementMode(MOVE_None);
    weapon->m_melee->m_weaponDataTableRow.m_weaponLength = 120.0f;
    // a head hit counts double: a wrong zone shows in the damage
    ASSERT_GE(holder->GetGameplayAttributeComponent()->AddAttributeModifier("AM(PawnDamageBonus +100% | CC(HitZones&Head))", FName("Test")), 0);
    const struct
    {
        const char* Name;
        const char* PointBone;  // where the reported point lies on the victim
        const char* ReportedBone;
        bool HeadDamage;
    } cases[] = {
        {"a torso point, no bone named", "Neck", "None", false},
        {"a torso point named the head", "Neck", "Head", false},
        {"a head point named the torso", "Head", "Spine", true},
    };
    // A negative value means not measured yet. The first case fills it and is a torso hit, so the
    // order of the cases matters: a head case in front would set a doubled base.
    float torsoDamage = -1.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestDamagePawn* victim = SpawnVictim(holder->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f));
        victim->GetCharacterMovement()->SetMovementMode(MOVE_None);
        // With 1000 health the victim survives a doubled hit, and the damage can be read as 1000
        // minus what is left.
        victim->m_maxHealth = 1000.0f;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_maxHealth, victim);
        victim->m_pawnHealth->m_health = 1000.0f;
        MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, victim->m_pawnHealth);
        TickFrames(5);
        AQTestMeleeWeapon* own = FindClientCopy(0, weapon);
        AQTestDamagePawn* victimCopy = FindClientCopy(0, victim);
        ASSERT_TRUE(own && victimCopy);
        FHitResult hit = HitOn(victimCopy);
        // The victim stands 100 units along X from the holder, so taking 10 off X puts the point
        // in front of the bone, on the side the blade comes from.
        hit.ImpactPoint = hit.Location = victim->GetBoneLocation(FName(c.PointBone)) - FVector(10.0f, 0.0f, 0.0f);
        // The text None becomes the empty name, so the first case reports no bone at all.
        hit.BoneName = FName(c.ReportedBone);
        hit.Component = victimCopy->GetMesh();
        hit.ImpactNormal = hit.Normal = FVector(0.0f, 0.0f, 1.0f);
        own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
        own->m_melee->ServerProcessHitResult(hit, 0);
        TickFrames(3);
        const float damage = 1000.0f - victim->GetHealth();
        ASSERT_GT(damage, 0.0f);
        if (torsoDamage < 0.0f) torsoDamage = damage;
        // If a torso hit costs 40, the head case must cost 80, even though its report names the
        // spine.
        EXPECT_NEAR(damage, c.HeadDamage ? 2.0f * torsoDamage : torsoDamage, 1e-3f);
        // Turning one side into an FString compares the texts; two plain char pointers would
        // compare addresses. The expected bone follows the point and not the reported name.
        EXPECT_EQ(weapon->m_melee->m_meleeImpactedData.m_hitResult.BoneName, FName(c.PointBone == FString("Head") ? "Head" : "Neck"));
        EXPECT_EQ(victim->CountEvents("Dismembered"), 0);
        victim->Destroy();
        // past the swing's retrigger time and the refusal log's interval
        AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));
    }
    // No report in this test is refused: a wrong bone is replaced by the server's own and the hit
    // still counts.
    EXPECT_EQ(m_log.Count("Rejected RPC ServerProcessHitResult"), 0);
}

// A held attack has one start and then loops, so its list of actors hit has to begin anew with
// each loop. Repeats within a loop are normal for an honest client and must not count against its
// connection.
TEST_F(QWeaponComponentMeleeTest, AHeldRepeatingAttackHitsEachActorOnceALoopAndItsRepeatsWithinALoopCloseNothing)
{
    StartServer(1);
    AQPawn* holder = ServerPawn(0);
    AQTestMeleeWeapon* weapon = DrawMeleeWeapon(holder);
    ASSERT_NE(weapon, nullptr);
    holder->GetCharacterMovement()->SetMovementMode(MOVE_None);
    // the server's attack loops every 0.5 s (at the holder's play rate of 1)
    UQMeleeAttack* serverSwing = Cast<UQMeleeAttack>(weapon->m_melee->GetAttackByIndex(0));
    ASSERT_NE(serverSwing, nullptr);
    serverSwing->m_repeatingAttack = true;
    serverSwing->m_numberOfSegments = 10;
    serverSwing->m_velocityCurve = MeleeLoopTestCurve(serverSwing, 0.5f);
    // The swing times are derived from the curve and the segments, so both must be set before this
    // call. The assert below confirms that one loop takes 0.5 seconds.
    serverSwing->InitializeAttack(weapon);
    ASSERT_FLOAT_EQ(serverSwing->GetSwingEndTime() - serverSwing->GetCurveStartTime(), 0.5f);
    AQPawnAI* victim = SpawnAIWithRow(nullptr, holder->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f));
    victim->GetCharacterMovement()->SetMovementMode(MOVE_None);
    // Six loops of damage and the plain swing at the end must not kill the victim, hence the very
    // large health.
    victim->m_maxHealth = 100000.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_maxHealth, victim);
    victim->m_pawnHealth->m_health = 100000.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, victim->m_pawnHealth);
    TickFrames(5);
    AQTestMeleeWeapon* own = FindClientCopy(0, weapon);
    AQPawnAI* victimCopy = FindClientCopy(0, victim);
    ASSERT_TRUE(own && victimCopy);
    const FHitResult hit = HitOn(victimCopy);
    // few refusals allowed: a counted one per loop would soon close the connection
    ServerDriver()->MaxRefusedCalls = 3;

    own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
    constexpr int32 Loops = 6;
    int32 loopsThatHit = 0;
    for (int32 loop = 0; loop < Loops; ++loop)
    {
        SCOPED_TRACE(loop);
        const float before = victim->GetHealth();
        // the blade crosses the victim in three traces of the loop
        for (int32 trace = 0; trace < 3; ++trace)
        {
            // The first of the three reports does the damage and the other two are dropped. A
            // frame passes after each one, so the server handles them at different times within
            // the loop.
            own->m_melee->ServerProcessHitResult(hit, 0);
            TickFrames(1);
        }
        if (victim->GetHealth() < before) ++loopsThatHit;
        // Half a second is one full loop. The next round's reports therefore fall into a later
        // loop, where the victim may be hit again.
        AdvanceSeconds(0.5f);
    }
    EXPECT_EQ(loopsThatHit, Loops) << "one hit each loop";
    EXPECT_GE(m_log.Count("already hit in this loop"), 1);
    // Two repeats in each of six loops make up to twelve dropped reports, well above the three
    // refusals allowed. The connection is still open because these repeats are not counted.
    EXPECT_NE(ServerConnectionOf(0), nullptr);

    // a plain swing still hits an actor once
    serverSwing->m_repeatingAttack = false;
    // The flag was changed on the server's attack alone, so the client has no say in it. The old
    // swing is ended and the wait lets the next start through as a new one.
    own->m_melee->ServerOnMeleeEnded();
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));  // past the refusal log's interval
    own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
    own->m_melee->ServerProcessHitResult(hit, 0);
    TickFrames(2);
    const float afterFirst = victim->GetHealth();
    // Half a second opened a new loop before. With the flag off it opens nothing, so the same hit
    // must leave the health as it was.
    AdvanceSeconds(0.5f);
    own->m_melee->ServerProcessHitResult(hit, 0);
    TickFrames(2);
    EXPECT_FLOAT_EQ(victim->GetHealth(), afterFirst);
    EXPECT_EQ(m_log.Count("already hit by this swing"), 1);
}
