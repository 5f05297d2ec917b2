// Property bags: typed reads and writes by name, and the comparison that decides whether a value is
// a change.
#include "Components/QReplicatedActorComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/World.h"
#include "RKGame/Components/ReplicatedComponentTestTypes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using UComp = UQReplicatedActorComponent;
const FName A("A");
const FName B("B");
}

TEST(QReplicatedActorDataTest, TheEmptyBagReadsAsEmptyValuesWithAWarningEach)
{
    FLogCapture log;
    // Filled first, so that the emptiness checked below comes from CreateRepActorData, which
    // clears the bag it is given.
    FQReplicatedActorData bag = UComp::SetIntVar({}, A, 1);
    UComp::CreateRepActorData(bag);
    EXPECT_TRUE(bag.IsEmpty());

    // Each output starts with a value other than its empty one. A getter that merely left its
    // output alone on an unknown name would pass with outputs that were empty from the start.
    bool b = true;
    uint8 by = 1;
    int32 i = 1;
    float f = 1.0f;
    FName n("x");
    FString s("x");
    FText t = FText::FromString("x");
    FVector v(1, 2, 3);
    FRotator r(1, 2, 3);
    FTransform tr(FVector(1, 2, 3));
    FHitResult hit(0.5f);
    hit.Distance = 3.0f;
    UComp::GetBoolVar(bag, A, b);
    UComp::GetByteVar(bag, A, by);
    UComp::GetIntVar(bag, A, i);
    UComp::GetFloatVar(bag, A, f);
    UComp::GetNameVar(bag, A, n);
    UComp::GetStringVar(bag, A, s);
    UComp::GetTextVar(bag, A, t);
    UComp::GetVectorVar(bag, A, v);
    UComp::GetRotatorVar(bag, A, r);
    UComp::GetTransformVar(bag, A, tr);
    UComp::GetHitResultVar(bag, A, hit);
    EXPECT_FALSE(b);
    EXPECT_EQ(by, 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(n.IsNone());
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(v, FVector::ZeroVector);
    EXPECT_EQ(r, FRotator::ZeroRotator);
    EXPECT_TRUE(tr.Equals(FTransform::Identity, 0.0f));
    // An empty hit result is not all zeros: its time is 1, the end of a trace that met nothing. So
    // 0.5 must go to 1 while the distance goes from 3 to 0.
    EXPECT_EQ(hit.Time, 1.0f);
    EXPECT_EQ(hit.Distance, 0.0f);
    // The eleven getters with an output each warn exactly once and name their own type, so a
    // getter that reports another's type shows as a count of 0 here and 2 there.
    const char* types[] = {"bool", "byte", "int", "float", "name", "string", "text", "vector", "rotator", "transform", "hit result"};
    for (const char* type : types)
    {
        EXPECT_EQ(log.Count(FString::Printf("UQReplicatedActorComponent: Unknown %s variable \"A\" in property.", type), "LogQReplicationManager",
                            ELogVerbosity::Warning),
                  1)
            << type;
    }
    // Cleared so that the last check covers just the two getters below. A null actor or object is
    // an ordinary answer and is given without a warning.
    log.Clear();
    EXPECT_EQ(UComp::GetActorVar(bag, A), nullptr);
    EXPECT_EQ(UComp::GetObjectVar(bag, A), nullptr);
    EXPECT_TRUE(log.Lines().IsEmpty());
}

TEST(QReplicatedActorDataTest, WritesOverwriteInPlaceOrAppendAndNeverChangeTheirInput)
{
    // The bag ends up with the ints B = 1 and A = 2, in that order, and the float A = 5. The name
    // A stands in both arrays, since a name is looked up within one type.
    FQReplicatedActorData bag = UComp::SetIntVar({}, B, 1);
    bag = UComp::SetIntVar(bag, A, 2);
    bag = UComp::SetFloatVar(bag, A, 5.0f);
    // A copy to compare with: the setters return a new bag, and the one passed in must still match
    // this after the write.
    const FQReplicatedActorData before = bag;

    const FQReplicatedActorData written = UComp::SetIntVar(bag, B, 7);
    EXPECT_TRUE(bag.Matches(before));
    // B keeps position 0 and takes the 7, so there are still two ints, and the float stored under
    // A is untouched.
    ASSERT_EQ(written.m_intVars.Num(), 2);
    EXPECT_EQ(written.m_intVars[0].m_name, B);
    EXPECT_EQ(written.m_intVars[0].m_value, 7);
    EXPECT_EQ(written.m_floatVars[0].m_value, 5.0f);

    // the same name twice: still one element
    const FQReplicatedActorData twice = UComp::SetStringVar(UComp::SetStringVar({}, A, "one"), A, "two");
    ASSERT_EQ(twice.m_stringVars.Num(), 1);
    FString s;
    UComp::GetStringVar(twice, A, s);
    EXPECT_EQ(s, FString("two"));

    // a new name goes to the end of its own array only
    const FQReplicatedActorData appended = UComp::SetIntVar(bag, FName("C"), 3);
    EXPECT_EQ(appended.m_intVars.Num(), 3);
    EXPECT_EQ(appended.m_intVars.Last().m_name, FName("C"));
    EXPECT_EQ(appended.m_floatVars.Num(), 1);
    EXPECT_TRUE(appended.m_stringVars.IsEmpty());
}

TEST(QReplicatedActorDataTest, ActorAndObjectVariablesDoNotKeepTheirObjects)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/RepDataMap");
    AActor* actor = world->SpawnActor<ARepTestActor>(ARepTestActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    ASSERT_NE(actor, nullptr);
    FQReplicatedActorData bag = UComp::SetActorVar({}, A, actor);
    bag = UComp::SetObjectVar(bag, A, actor->GetRootComponent());
    EXPECT_EQ(UComp::GetActorVar(bag, A), actor);
    EXPECT_EQ(UComp::GetObjectVar(bag, A), actor->GetRootComponent());
    // The bag refers to both objects weakly. Strong references would keep them through the
    // collection, and plain pointers would still hold their old addresses; both getters must
    // return null instead. The component goes together with its actor.
    actor->Destroy();
    CollectGarbage();
    EXPECT_EQ(UComp::GetActorVar(bag, A), nullptr);
    EXPECT_EQ(UComp::GetObjectVar(bag, A), nullptr);
    world->DestroyWorld();
}

TEST(QReplicatedActorDataTest, Comparison)
{
    // The two hits differ in ImpactPoint alone, so the last row of the table fails if the
    // comparison leaves that field out.
    FHitResult hit;
    hit.Location = FVector(1, 2, 3);
    hit.ImpactPoint = FVector(1, 2, 4);
    hit.ImpactNormal = FVector(0, 0, 1);
    FHitResult otherHit = hit;
    otherHit.ImpactPoint = FVector(9, 9, 9);
    using FMake = std::function<FQReplicatedActorData()>;
    struct FCase
    {
        const char* name;
        // The sides are functions, so each comparison gets freshly built bags and cannot succeed
        // because both sides are the same object.
        FMake a;
        FMake b;
        bool equal;
    };
    // The rows fix what counts as a change. Type, name and value do, the order of elements does
    // not. Strings and texts differ by letter case, and floats are compared without tolerance:
    // 1.0000001f is the next float above 1. Hit results are the exception for names: equal hits
    // match even under A and B.
    const FCase cases[] = {
        {"empty", [] { return FQReplicatedActorData(); }, [] { return FQReplicatedActorData(); }, true},
        {"same int", [] { return UComp::SetIntVar({}, A, 1); }, [] { return UComp::SetIntVar({}, A, 1); }, true},
        {"other int", [] { return UComp::SetIntVar({}, A, 1); }, [] { return UComp::SetIntVar({}, A, 2); }, false},
        {"other name", [] { return UComp::SetIntVar({}, A, 1); }, [] { return UComp::SetIntVar({}, B, 1); }, false},
        {"other type", [] { return UComp::SetIntVar({}, A, 1); }, [] { return UComp::SetByteVar({}, A, 1); }, false},
        {"order does not count", [] { return UComp::SetIntVar(UComp::SetIntVar({}, A, 1), B, 2); },
         [] { return UComp::SetIntVar(UComp::SetIntVar({}, B, 2), A, 1); }, true},
        {"one more element", [] { return UComp::SetIntVar({}, A, 1); }, [] { return UComp::SetIntVar(UComp::SetIntVar({}, A, 1), B, 1); }, false},
        {"string case", [] { return UComp::SetStringVar({}, A, "Open"); }, [] { return UComp::SetStringVar({}, A, "open"); }, false},
        {"same string", [] { return UComp::SetStringVar({}, A, "Open"); }, [] { return UComp::SetStringVar({}, A, "Open"); }, true},
        {"text case", [] { return UComp::SetTextVar({}, A, FText::FromString("Open")); }, [] { return UComp::SetTextVar({}, A, FText::FromString("OPEN")); },
         false},
        {"same text", [] { return UComp::SetTextVar({}, A, FText::FromString("Open")); }, [] { return UComp::SetTextVar({}, A, FText::FromString("Open")); },
         true},
        {"float exact", [] { return UComp::SetFloatVar({}, A, 1.0f); }, [] { return UComp::SetFloatVar({}, A, 1.0000001f); }, false},
        {"vector", [] { return UComp::SetVectorVar({}, A, FVector(1, 2, 3)); }, [] { return UComp::SetVectorVar({}, A, FVector(1, 2, 3.5f)); }, false},
        {"rotator", [] { return UComp::SetRotatorVar({}, A, FRotator(1, 2, 3)); }, [] { return UComp::SetRotatorVar({}, A, FRotator(1, 2, 3)); }, true},
        {"transform scale", [] { return UComp::SetTransformVar({}, A, FTransform::Identity); },
         [] {
             FTransform scaled;
             // Differs from the identity in its scale alone, so a comparison of place and rotation
             // would wrongly call the two equal.
             scaled.SetScale3D(FVector(2, 2, 2));
             return UComp::SetTransformVar({}, A, scaled);
         },
         false},
        {"name value", [] { return UComp::SetNameVar({}, A, FName("x")); }, [] { return UComp::SetNameVar({}, A, FName("y")); }, false},
        {"null actors", [] { return UComp::SetActorVar({}, A, nullptr); }, [] { return UComp::SetActorVar({}, A, nullptr); }, true},
        {"hits under other names", [&] { return UComp::SetHitResultVar({}, A, hit); }, [&] { return UComp::SetHitResultVar({}, B, hit); }, true},
        {"other hits", [&] { return UComp::SetHitResultVar({}, A, hit); }, [&] { return UComp::SetHitResultVar({}, A, otherHit); }, false},
    };
    for (const FCase& c : cases)
    {
        // Asked in both directions because a search for each element of one bag in the other is
        // one-sided: with {A} against {A, B} it finds everything one way and misses B the other
        // way.
        EXPECT_EQ(c.a().Matches(c.b()), c.equal) << c.name;
        EXPECT_EQ(c.b().Matches(c.a()), c.equal) << c.name;
    }
}

TEST(QReplicatedActorDataTest, TheComponentsOwnOperations)
{
    FLogCapture log;
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/RepDataMap");
    ARepTestActor* actor = world->SpawnActor<ARepTestActor>(ARepTestActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    UQReplicatedActorComponent* component = actor->m_repComponent;
    URepTestListener* listener = NewObject<URepTestListener>(GetTransientPackage());
    // Nothing else keeps the listener alive, so it is rooted for the length of the test and
    // released before the world goes.
    listener->AddToRoot();
    listener->Listen(component);

    // Health, Label and Quiet have the indices 0, 1 and 2. The loop below therefore tries one
    // below the range, one just past it and one far outside.
    EXPECT_EQ(component->FindPropertyIndex(FName("Label")), 1);
    EXPECT_EQ(component->FindPropertyIndex(FName("None")), INDEX_NONE);
    for (int32 index : {-1, 3, 100})
    {
        // An index outside the range is refused by each of the three calls in its own way: false,
        // null, and no notification.
        EXPECT_FALSE(component->SetDataIndex(index, 0)) << index;
        EXPECT_EQ(component->GetPropertyDefinition(index), nullptr) << index;
        component->NotifyPropertyChanged(index);
    }
    component->NotifyPropertyChanged(2);  // "Quiet" does not notify
    EXPECT_TRUE(listener->m_entries.IsEmpty());
    component->NotifyPropertyChanged(0);
    // The list holds this one entry, so the calls with bad indices and the one for index 2 left
    // nothing behind.
    EXPECT_EQ(listener->m_entries, TArray<FString>({"notify Health"}));

    // an unknown name reads as the empty bag, not as another property's default
    component->SetDefaultData(FName("Health"), UComp::SetIntVar({}, A, 5));
    EXPECT_TRUE(component->GetProperty(FName("Nope")).IsEmpty());
    EXPECT_TRUE(log.Contains("Component failed to construct replicated actor data", "LogQReplicationManager", ELogVerbosity::Warning));
    // no game state of the game here: the default
    EXPECT_TRUE(component->GetProperty(FName("Health")).Matches(UComp::SetIntVar({}, A, 5)));
    // Without a game state there is no place to store the 6. The write is dropped without harm and
    // the property goes on reading as its default of 5.
    component->SetProperty(FName("Health"), UComp::SetIntVar({}, A, 6));
    EXPECT_TRUE(component->GetProperty(FName("Health")).Matches(UComp::SetIntVar({}, A, 5)));

    listener->RemoveFromRoot();
    world->DestroyWorld();
}
