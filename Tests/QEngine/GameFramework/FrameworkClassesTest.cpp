// The first framework layer: the classes are found by name with their engine bases, and a pawn
// comes with its attribute component.
#include "TestUtilities/NetTestFixture.h"

#include "GameFramework/QEngineDamageType.h"
#include "GameFramework/QEngineGameMode.h"
#include "GameFramework/QEnginePawn.h"
#include "GameFramework/QEnginePlayerController.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"

namespace
{
TEST(QEngineFrameworkClassesTest, ClassesAreRegisteredOnTheirEngineBases)
{
    struct FCase
    {
        const char* name;
        UClass* expected;
        UClass* engineBase;
    };
    const FCase cases[] = {
        {"AQEngineGameMode", AQEngineGameMode::StaticClass(), AGameMode::StaticClass()},
        {"AQEnginePawn", AQEnginePawn::StaticClass(), ACharacter::StaticClass()},
        {"AQEnginePlayerController", AQEnginePlayerController::StaticClass(), APlayerController::StaticClass()},
        {"UQEngineDamageType", UQEngineDamageType::StaticClass(), UDamageType::StaticClass()},
        {"UQGameplayAttributeComponent", UQGameplayAttributeComponent::StaticClass(), UActorComponent::StaticClass()},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lookup name keeps its A or U prefix, as written in C++.
        EXPECT_EQ(FindClassByName(c.name), c.expected);
        // IsChildOf also accepts indirect bases, so a class inserted between the two would not
        // break this check.
        EXPECT_TRUE(c.expected->IsChildOf(c.engineBase));
    }
}

TEST(QEngineFrameworkClassesTest, DamageTypeCarriesTheEngineFieldsAndItsContactType)
{
    // The class default object holds the values that a new damage type starts from.
    const UQEngineDamageType* defaults = UQEngineDamageType::StaticClass()->GetDefaultObject<UQEngineDamageType>();
    EXPECT_TRUE(defaults->bCanKill);
    EXPECT_FALSE(defaults->m_canSetThingsonFire);
    EXPECT_TRUE(defaults->m_physContactTypeName.IsNone());
    // A plain C++ member would compile without being known to reflection; finding it by name shows
    // that it is a registered property.
    EXPECT_NE(UQEngineDamageType::StaticClass()->FindPropertyByName(FName("m_physContactTypeName")), nullptr);
}

class QEnginePawnTest : public FNetTestFixture
{
};

TEST_F(QEnginePawnTest, PawnCreatesItsAttributeComponentAsNamedSubobject)
{
    // The checks look only at the server's pawn, so no client is connected.
    StartServer(0);
    AQEnginePawn* pawn = SpawnReplicated<AQEnginePawn>();
    ASSERT_NE(pawn, nullptr);
    UQGameplayAttributeComponent* component = pawn->m_gameplayAttribComponent;
    ASSERT_NE(component, nullptr);
    // The subobject's name is pinned because Unreal identifies default subobjects by name, so
    // renaming one affects derived classes and saved data.
    EXPECT_EQ(component->GetFName(), FName("GameplayAttributeComponent"));
    EXPECT_EQ(component->GetOwner(), pawn);
    // each pawn has its own, not the class default's
    AQEnginePawn* other = SpawnReplicated<AQEnginePawn>();
    // A component shared through the class default object would let one pawn's modifiers change
    // another's values.
    EXPECT_NE(other->m_gameplayAttribComponent, component);
}
}
