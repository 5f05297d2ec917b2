/*
 * Checks which particles, decal and sound a contact manager gives for a contact name, a physical
 * material and a context value, and which manager a world answers with. The fixture builds a table
 * of effects and a manager by hand, outside any world, and its tests query that manager directly.
 * Each kind of effect is looked up on its own, so one contact can take particles from the
 * material's own entry and its decal from an ancestor. Some tests change the manager or the parent
 * links, which is harmless to the others because SetUp builds new objects for each test. The last
 * test needs real worlds and spawned actors, so it does without the fixture.
 */
#include "PhysContact/QPhysContactManager.h"

#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GameFramework/QEngineDamageType.h"
#include "Materials/MaterialInterface.h"
#include "Particles/ParticleSystem.h"
#include "PhysContact/QEnginePhysicalMaterial.h"
#include "QEngine/TestSupport/QEngineTestSupport.h"

#include <gtest/gtest.h>

// Contact data for "Impact" and "Footstep" over a small material family:
//   concrete <- wetConcrete <- puddle (a chain),  metal (no parent),  plain (an engine material).
class QPhysContactManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data = NewObject<UQPhysContactData>(GetTransientPackage());
        // The collector does not see the fixture's raw pointers, so the root set holds the object
        // until TearDown takes it out.
        m_data->AddToRoot();
        m_concrete = Material("Concrete", nullptr);
        // A parent has to exist before its child, because Material stores the pointer it is given
        // at once.
        m_wetConcrete = Material("WetConcrete", m_concrete);
        m_puddle = Material("Puddle", m_wetConcrete);
        m_metal = Material("Metal", nullptr);
        m_plain = NewObject<UPhysicalMaterial>(m_data, FName("Plain"));
        m_dust = NewObject<UParticleSystem>(m_data, FName("Dust"));
        m_splash = NewObject<UParticleSystem>(m_data, FName("Splash"));
        m_sparks = NewObject<UParticleSystem>(m_data, FName("Sparks"));
        m_bigSparks = NewObject<UParticleSystem>(m_data, FName("BigSparks"));
        m_crack = NewObject<UMaterialInterface>(m_data, FName("Crack"));
        m_thud = NewObject<UQEngineTestAsset>(m_data, FName("Thud"));  // any object: sound cells hold what their users expect

        FQPhysContactTypeData& impact = m_data->m_contactTypes.Emplace_GetRef();
        impact.m_contactTypeName = FName("Impact");
        impact.m_effects.Add(Entry(m_concrete, 0.0f, m_dust, m_crack, m_thud));
        // The null decal and sound do not end the search: for those two kinds the lookup goes on
        // to the entry of m_concrete.
        impact.m_effects.Add(Entry(m_wetConcrete, 0.0f, m_splash, nullptr, nullptr));
        impact.m_effects.Add(Entry(m_metal, 0.0f, m_sparks, nullptr, nullptr));
        // Metal has two rows that differ in their threshold. A value of 100 reaches only the row
        // at 0 and gives m_sparks; 800 reaches both, and the row at 500 wins with m_bigSparks.
        impact.m_effects.Add(Entry(m_metal, 500.0f, m_bigSparks, nullptr, nullptr));
        impact.m_effects.Add(Entry(m_plain, 0.0f, m_dust, nullptr, nullptr));
        // Adding an element may move the array's storage, so the reference impact must not be used
        // from here on.
        FQPhysContactTypeData& footstep = m_data->m_contactTypes.Emplace_GetRef();
        footstep.m_contactTypeName = FName("Footstep");
        footstep.m_effects.Add(Entry(m_metal, 0.0f, nullptr, nullptr, m_thud));

        m_manager = NewObject<AQPhysContactManager>(GetTransientPackage());
        m_manager->AddToRoot();
        m_manager->m_physContactData = m_data;
    }

    void TearDown() override
    {
        // Both objects must leave the root set before the collection, or they would live on into
        // later tests.
        m_manager->RemoveFromRoot();
        m_data->RemoveFromRoot();
        CollectGarbage();
    }

    UQEnginePhysicalMaterial* Material(const char* name, UPhysicalMaterial* parent)
    {
        UQEnginePhysicalMaterial* material = NewObject<UQEnginePhysicalMaterial>(m_data, FName(name));
        material->m_parentMaterial = parent;
        return material;
    }

    // A null effect means that the entry has nothing to say for that kind, not that the kind is to
    // be silenced.
    static FQPhysContactFX Entry(UPhysicalMaterial* material, float minValue, UParticleSystem* particles, UMaterialInterface* decal, UObject* sound)
    {
        FQPhysContactFX entry;
        entry.m_physicalMaterial = material;
        entry.m_minContextValue = minValue;
        entry.m_particles = particles;
        entry.m_decal = decal;
        entry.m_sound = sound;
        return entry;
    }

    UQPhysContactData* m_data = nullptr;
    AQPhysContactManager* m_manager = nullptr;
    UQEnginePhysicalMaterial* m_concrete = nullptr;
    UQEnginePhysicalMaterial* m_wetConcrete = nullptr;
    // Has no entry under either contact type, so whatever is found for it comes from an ancestor.
    UQEnginePhysicalMaterial* m_puddle = nullptr;
    UQEnginePhysicalMaterial* m_metal = nullptr;
    // Not a UQEnginePhysicalMaterial, so it has no m_parentMaterial to follow and only its own
    // entry can answer.
    UPhysicalMaterial* m_plain = nullptr;
    UParticleSystem* m_dust = nullptr;
    UParticleSystem* m_splash = nullptr;
    UParticleSystem* m_sparks = nullptr;
    UParticleSystem* m_bigSparks = nullptr;
    UMaterialInterface* m_crack = nullptr;
    UObject* m_thud = nullptr;
};

TEST_F(QPhysContactManagerTest, LookupsWalkTheParentChainPerKindOfEffect)
{
    const FName impact("Impact");
    struct FCase
    {
        const char* Label;
        const UPhysicalMaterial* Material;
        // Compared with the m_minContextValue of the entries; it matters here only for metal, the
        // one material with more than one row.
        float Value;
        UParticleSystem* Particles;
        UMaterialInterface* Decal;
        UObject* Sound;
    };
    const FCase cases[] = {
        {"own entry for every kind", m_concrete, 0.0f, m_dust, m_crack, m_thud},
        {"own particles, decal and sound from the parent", m_wetConcrete, 0.0f, m_splash, m_crack, m_thud},
        {"no entry: two steps up for decal and sound, one for particles", m_puddle, 0.0f, m_splash, m_crack, m_thud},
        {"light impact takes the base entry", m_metal, 100.0f, m_sparks, nullptr, nullptr},
        {"hard impact takes the strongest entry it reaches", m_metal, 800.0f, m_bigSparks, nullptr, nullptr},
        {"an engine material has no chain but its own entry", m_plain, 0.0f, m_dust, nullptr, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Label);
        // The damage type may be null as long as a contact name is given.
        EXPECT_EQ(m_manager->GetPhysContactFX_Particles(nullptr, impact, c.Material, c.Value), c.Particles);
        EXPECT_EQ(m_manager->GetPhysContactFX_Decals(nullptr, impact, c.Material, c.Value), c.Decal);
        EXPECT_EQ(m_manager->GetPhysContactFX_Sounds(nullptr, impact, c.Material, c.Value), c.Sound);
    }
    // With the value left out, a row whose threshold is 0 still answers.
    EXPECT_EQ(m_manager->GetPhysContactFX_Sounds(nullptr, FName("Footstep"), m_metal), m_thud);
    EXPECT_EQ(m_manager->GetPhysContactFX_Particles(nullptr, FName("Footstep"), m_metal), nullptr);

    // no name: the damage type's contact type
    UQEngineDamageType* damageType = NewObject<UQEngineDamageType>(m_data);
    damageType->m_physContactTypeName = FName("Footstep");
    EXPECT_EQ(m_manager->GetPhysContactFX_Sounds(damageType, NAME_None, m_metal), m_thud);
    // Footstep has no particles for metal, so m_sparks can only have come from Impact.
    EXPECT_EQ(m_manager->GetPhysContactFX_Particles(damageType, impact, m_metal), m_sparks);  // a given name wins
}

TEST_F(QPhysContactManagerTest, MissingDataGivesNoneAndSaysSo)
{
    FLogCapture capture;
    const FName impact("Impact");
    // Concrete does have particles under Impact, so this null is due to the name alone.
    EXPECT_EQ(m_manager->GetPhysContactFX_Particles(nullptr, FName("Unknown"), m_concrete), nullptr);
    EXPECT_EQ(m_manager->GetPhysContactFX_Particles(nullptr, NAME_None, m_concrete), nullptr);
    EXPECT_EQ(m_manager->GetPhysContactFX_Particles(nullptr, impact, nullptr), nullptr);
    UQEnginePhysicalMaterial* stranger = Material("Stranger", nullptr);
    // The first argument is a particle system, which is no damage type; the lookup has to cope
    // with any object there. The material has neither an entry nor a parent, so the search ends
    // with null.
    EXPECT_EQ(m_manager->GetPhysContactFX_Decals(m_dust, impact, stranger), nullptr);

    // Leaves only sounds switched on. Concrete has both particles and a sound under Impact, so the
    // null and the m_thud below show the switch at work and not a gap in the table.
    m_manager->m_enabledContactFX = QE_PCF_Sounds;
    EXPECT_EQ(m_manager->GetPhysContactFX_Particles(nullptr, impact, m_concrete), nullptr);
    EXPECT_EQ(m_manager->GetPhysContactFX_Sounds(nullptr, impact, m_concrete), m_thud);

    // Comes last because no lookup can find anything afterwards. The two calls that follow must
    // leave one warning between them.
    m_manager->m_physContactData = nullptr;
    EXPECT_EQ(m_manager->GetPhysContactFX_Sounds(nullptr, impact, m_concrete), nullptr);
    EXPECT_EQ(m_manager->GetPhysContactFX_Sounds(nullptr, impact, m_concrete), nullptr);
    EXPECT_EQ(capture.Count("has no physical-contact data", "LogQPhysContact", ELogVerbosity::Warning), 1);  // once, not per impact
}

TEST_F(QPhysContactManagerTest, AMaterialChainThatLoopsEndsWithAWarning)
{
    UQEnginePhysicalMaterial* first = Material("LoopA", nullptr);
    UQEnginePhysicalMaterial* second = Material("LoopB", first);
    // Closes the loop LoopA, LoopB, LoopA. Neither has an entry that would stop the walk, so only
    // the manager's limit on the chain's length ends it, and the warning names the material the
    // lookup began with.
    first->m_parentMaterial = second;
    FLogCapture capture;
    EXPECT_EQ(m_manager->GetPhysContactFX_Particles(nullptr, FName("Impact"), first), nullptr);
    EXPECT_EQ(capture.Count("material chain of LoopA is longer than", "LogQPhysContact", ELogVerbosity::Warning), 1);
    // a loop above an entry is never reached
    second->m_parentMaterial = m_concrete;
    first->m_parentMaterial = second;
    // The chain is now LoopA, LoopB, Concrete and back to LoopA. The walk finds m_dust at its
    // third material and stops before it comes round.
    m_concrete->m_parentMaterial = first;
    EXPECT_EQ(m_manager->GetPhysContactFX_Particles(nullptr, FName("Impact"), first), m_dust);
    m_concrete->m_parentMaterial = nullptr;
}

TEST(QPhysContactManagerWorldTest, EachWorldAnswersWithItsOwnManagerUntilItGoes)
{
    UWorld* first = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ContactWorldA");
    UWorld* second = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ContactWorldB");
    EXPECT_EQ(AQPhysContactManager::GetPhysContactManager(first), nullptr);
    EXPECT_EQ(AQPhysContactManager::GetPhysContactManager(nullptr), nullptr);

    AQPhysContactManager* a = first->SpawnActor<AQPhysContactManager>(AQPhysContactManager::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    AQPhysContactManager* b = second->SpawnActor<AQPhysContactManager>(AQPhysContactManager::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    // A second manager in the same world does not displace the first, but takes over once that one
    // is destroyed.
    AQPhysContactManager* spare = first->SpawnActor<AQPhysContactManager>(AQPhysContactManager::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    EXPECT_EQ(AQPhysContactManager::GetPhysContactManager(first), a) << "the first one placed";
    EXPECT_EQ(AQPhysContactManager::GetPhysContactManager(second), b);

    a->Destroy();
    EXPECT_EQ(AQPhysContactManager::GetPhysContactManager(first), spare);
    spare->Destroy();
    EXPECT_EQ(AQPhysContactManager::GetPhysContactManager(first), nullptr);
    EXPECT_EQ(AQPhysContactManager::GetPhysContactManager(second), b);

    second->DestroyWorld();
    first->DestroyWorld();
    // Frees the old worlds. A new world may then be given the address of a freed one, so a record
    // left under the old pointer could wrongly answer for it.
    CollectGarbage();
    // a new world is not answered for by a manager of a world that went
    UWorld* third = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ContactWorldC");
    EXPECT_EQ(AQPhysContactManager::GetPhysContactManager(third), nullptr);
    third->DestroyWorld();
}
