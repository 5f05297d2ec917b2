// The melee component: the weapon row name, and a swing of a player's client that hits AI pawns on
// the server (damage reduced for each further hit of the swing), tells the other client, and leaves
// the wielder alone; a report the server cannot believe is refused.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Content/NativeScriptClassRegistry.h"
#include "Net/NetLogLimiter.h"
#include "Weapons/QMeleeAttack.h"

namespace
{
// A swing whose hits the test chooses: its first step reports them, and the swing then ends.
class UQTestScriptedSwing : public UQMeleeAttack
{
    DECLARE_CLASS(UQTestScriptedSwing, UQMeleeAttack)
public:
    using Super::Super;
    bool TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits) override
    {
        outHits = m_hits;
        m_hits.Reset();
        return true;
    }
    TArray<FHitResult> m_hits;
};

class AQTestMeleeWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestMeleeWeapon, AQWeapon)
public:
    explicit AQTestMeleeWeapon(const FObjectInitializer& init) : Super(init)
    {
        m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
        m_damageSettings->m_damage = 40.0f;
        m_damageSettings->m_damagePlayerVsAI = 40.0f;
        m_damageSettings->m_criticalHitChance = 0.0f;
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
        FQMeleeAttackDefinition swing;
        swing.m_meleeAttackBlueprint = UQTestScriptedSwing::StaticClass();
        swing.m_meleeAttackName = FName("Swing");
        m_melee->m_meleeAttackDefinitions.Add(swing);
    }
    void OnWeaponActivated() override
    {
        if (GetActiveMeleeComponent() != m_melee) ActivateComponentMelee(m_melee);
    }
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
};
}
IMPLEMENT_CLASS(UQTestScriptedSwing, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestMeleeWeapon, "/Script/RKGameTests", CLASS_None)

class QWeaponComponentMeleeTest : public FWeaponNetTest
{
protected:
    AQPawn* ClientPawn(int32 client) const { return FindClientCopy(client, static_cast<AQPawn*>(ServerPawn(client))); }
};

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

TEST_F(QWeaponComponentMeleeTest, AClientsSwingDamagesAIPawnsOnTheServerAndTheOtherClientHearsOfIt)
{
    StartServer(2);
    AQPawn* holder = ServerPawn(0);
    if (!holder->GetInventory()) holder->SpawnInventory();
    AQTestMeleeWeapon* weapon = SpawnWeapon<AQTestMeleeWeapon>(holder);
    GiveWeaponItem(holder->GetInventory(), weapon, 0);
    ASSERT_TRUE(weapon->ActivateItem(holder, QIST_MainHand, true));
    // the server's tuning: two hits of one swing, the second 25% weaker; a long enough blade
    weapon->m_melee->m_weaponDataTableRow.m_stopOnFirstHit = false;
    weapon->m_melee->m_weaponDataTableRow.m_damageReductionPerHit = 0.25f;
    weapon->m_melee->m_weaponDataTableRow.m_weaponLength = 120.0f;
    const FVector at = holder->GetActorLocation();
    AQPawnAI* first = SpawnAIWithRow(nullptr, at + FVector(100.0f, 0.0f, 0.0f));
    AQPawnAI* second = SpawnAIWithRow(nullptr, at + FVector(100.0f, 60.0f, 0.0f));
    AQPawnAI* far = SpawnAIWithRow(nullptr, at + FVector(3000.0f, 0.0f, 0.0f));
    TickFrames(5);
    AQTestMeleeWeapon* own = FindClientCopy(0, weapon);
    AQTestMeleeWeapon* other = FindClientCopy(1, weapon);
    ASSERT_TRUE(own && other);
    AQPawnAI* firstCopy = FindClientCopy(0, first);
    AQPawnAI* secondCopy = FindClientCopy(0, second);
    AQPawnAI* farCopy = FindClientCopy(0, far);
    ASSERT_TRUE(firstCopy && secondCopy && farCopy);
    GiveMeleeTrait(ClientPawn(0));
    int32 othersStarts = 0, othersImpacts = 0;
    other->m_melee->OnMeleeStarted.AddLambda([&](FName) { ++othersStarts; });
    other->m_melee->OnMeleeImpacted.AddLambda([&](const FHitResult&) { ++othersImpacts; });

    auto hitOn = [](AActor* actor) {
        FHitResult hit;
        hit.bBlockingHit = true;
        hit.Actor = actor;
        hit.ImpactPoint = actor->GetActorLocation();
        hit.Location = actor->GetActorLocation();
        return hit;
    };
    UQTestScriptedSwing* swing = Cast<UQTestScriptedSwing>(own->m_melee->GetMeleeAttackByName(FName("Swing")));
    ASSERT_NE(swing, nullptr);
    // the own pawn, two AI pawns within reach, one beyond it, and the first one again
    for (AActor* actor : {static_cast<AActor*>(ClientPawn(0)), static_cast<AActor*>(firstCopy), static_cast<AActor*>(secondCopy),
                          static_cast<AActor*>(farCopy), static_cast<AActor*>(firstCopy)})
        swing->m_hits.Add(hitOn(actor));
    const float holderHealth = holder->GetHealth();
    const float firstHealth = first->GetHealth();
    const float secondHealth = second->GetHealth();
    const float farHealth = far->GetHealth();
    own->m_melee->BeginMelee(QFT_Primary);
    ASSERT_EQ(own->m_melee->GetCurrentAttack(), swing);
    TickFrames(6);

    EXPECT_FLOAT_EQ(firstHealth - first->GetHealth(), 40.0f);
    EXPECT_FLOAT_EQ(secondHealth - second->GetHealth(), 30.0f);
    EXPECT_FLOAT_EQ(far->GetHealth(), farHealth) << "beyond reach: refused";
    EXPECT_FLOAT_EQ(holder->GetHealth(), holderHealth) << "a swing never hurts its wielder";
    EXPECT_GE(m_log.Count("beyond reach"), 1);
    EXPECT_GE(m_log.Count("already hit by this swing"), 1);
    EXPECT_EQ(othersStarts, 1);
    EXPECT_GE(othersImpacts, 1);
    EXPECT_EQ(other->m_melee->m_meleeImpactedData.m_attackIndex, 0);
}

TEST_F(QWeaponComponentMeleeTest, TheServerRefusesMeleeCallsItCannotBelieve)
{
    StartServer(2);
    AQPawn* holder = ServerPawn(0);
    if (!holder->GetInventory()) holder->SpawnInventory();
    AQTestMeleeWeapon* weapon = SpawnWeapon<AQTestMeleeWeapon>(holder);
    GiveWeaponItem(holder->GetInventory(), weapon, 0);
    ASSERT_TRUE(weapon->ActivateItem(holder, QIST_MainHand, true));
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

    own->m_melee->ServerOnMeleeStarted(5, QFT_Primary);  // no such attack
    TickFrames(3);
    EXPECT_EQ(m_log.Count("attack index 5 out of range"), 1);
    own->m_melee->ServerProcessHitResult(hit, 0);  // no swing started
    TickFrames(3);
    EXPECT_EQ(m_log.Count("is not the running attack"), 1);
    EXPECT_FLOAT_EQ(victim->GetHealth(), health);
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));

    weapon->DeactivateItem();
    own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
    TickFrames(3);
    EXPECT_EQ(m_log.Count("is not drawn"), 1);
}
