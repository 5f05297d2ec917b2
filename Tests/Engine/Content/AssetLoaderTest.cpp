/*
 * Drives the asset loader end to end: a test writes a small JSON asset under a /Game path, loads
 * it by path, then checks the class or object that comes back and the instances made from it.
 * Values are followed from the JSON to the class's default object and on to what NewObject builds,
 * with the native parent checked for leaks where it matters. Failure tests expect a null result or
 * a partly applied class together with warnings in LogContent, so the log capture has to exist
 * before the load that it watches. Loaded assets are found again in memory by path, which is why
 * asset paths differ from test to test.
 */
#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/ScriptSubobjects.h"
#include "Engine/Actor.h"
#include "Engine/SceneComponent.h"
#include "Engine/Content/ContentTestClasses.h"
#include "TestUtilities/ContentTestFixture.h"

#include <gtest/gtest.h>

// Adds nothing to the shared fixture; the separate type gives these tests a suite name of their
// own.
class FAssetLoaderTest : public FContentTestFixture
{
};

namespace
{
// The speed is given as a string on purpose, to cover conversion from text to a float property.
// The component entry has no "class" key, so it overrides the parent's existing Mesh instead of
// adding a component.
const char* DoorClassJson = R"({
    "type": "Class",
    "parent": "/Script/ContentTests.ContentTestActor",
    "defaults": {"m_health": 250, "m_tag": "Door", "m_speed": "2.5", "m_list": [3, 1, 2]},
    "components": {"Mesh": {"m_size": 9, "m_label": "Oak"}},
    "implements": ["ReceiveBeginPlay"]
})";
}

TEST_F(FAssetLoaderTest, ScriptClassDefaultsAndComponentOverridesShowOnNewInstances)
{
    WriteAsset("/Game/ClassTest/BP_Door", DoorClassJson);

    // The part before the dot is the package, which matches the path written above; the part after
    // it is the class, named after the asset with _C appended.
    UClass* cls = LoadClass<UContentTestActor>(nullptr, "/Game/ClassTest/BP_Door.BP_Door_C");
    // ASSERT_ checks end the test on failure, which is needed before a pointer is dereferenced;
    // EXPECT_ checks record the failure and carry on.
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->GetName().GetStd(), "BP_Door_C");
    EXPECT_EQ(cls->GetPathName().GetStd(), "/Game/ClassTest/BP_Door.BP_Door_C");
    EXPECT_FALSE(cls->IsNative());
    EXPECT_EQ(cls->GetSuperClass(), UContentTestActor::StaticClass());
    EXPECT_TRUE(cls->IsFunctionImplementedInScript("ReceiveBeginPlay"));
    // The parent must still answer false, which shows that the "implements" entry marks the script
    // class alone.
    EXPECT_FALSE(UContentTestActor::StaticClass()->IsFunctionImplementedInScript("ReceiveBeginPlay"));
    EXPECT_EQ(cls->GetDefaultObject()->GetName().GetStd(), "Default__BP_Door_C");

    UContentTestActor* door = NewObject<UContentTestActor>(GetTransientPackage(), cls);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->m_health, 250);
    EXPECT_EQ(door->m_tag.GetStd(), "Door");
    EXPECT_FLOAT_EQ(door->m_speed, 2.5f);
    ASSERT_EQ(door->m_list.Num(), 3);
    // The list [3, 1, 2] must keep its written order: a sorted one would give 1 at index 0 and 3
    // at index 2.
    EXPECT_EQ(door->m_list[0], 3);
    EXPECT_EQ(door->m_list[2], 2);
    // the instance has a component of its own, carrying the class's override
    ASSERT_NE(door->m_mesh, nullptr);
    EXPECT_EQ(door->m_mesh->GetOuter(), door);
    EXPECT_EQ(door->m_mesh->m_size, 9);
    EXPECT_EQ(door->m_mesh->m_label.GetStd(), "Oak");

    // the native class is untouched
    UContentTestActor* plain = NewObject<UContentTestActor>();
    // 100 and 1 are the native defaults. Had the load written 250 and 9 into the parent's default
    // object or its mesh template, a new native instance would show them.
    EXPECT_EQ(plain->m_health, 100);
    EXPECT_EQ(plain->m_mesh->m_size, 1);
}

TEST_F(FAssetLoaderTest, EveryFormOfAClassPathFindsTheSameClassWhichLoadsOnce)
{
    WriteAsset("/Game/ClassForms/BP_Lamp", R"({"type":"Class","parent":"ContentTestActor","defaults":{"m_health":5}})");

    UClass* byClassPath = StaticLoadClass(UObject::StaticClass(), nullptr, "/Game/ClassForms/BP_Lamp.BP_Lamp_C");
    ASSERT_NE(byClassPath, nullptr);
    // the file is gone now: everything below must come from memory
    RemoveAsset("/Game/ClassForms/BP_Lamp");
    // The short forms, a bare package path here and an object name without _C on the next line,
    // must lead to the class as well. Comparing pointers rules out a second class built under the
    // same name.
    EXPECT_EQ(StaticLoadClass(UObject::StaticClass(), nullptr, "/Game/ClassForms/BP_Lamp"), byClassPath);
    EXPECT_EQ(StaticLoadClass(UObject::StaticClass(), nullptr, "/Game/ClassForms/BP_Lamp.BP_Lamp"), byClassPath);
    EXPECT_EQ(FStringAssetReference("/Game/ClassForms/BP_Lamp.BP_Lamp_C").TryLoad(), byClassPath);
    EXPECT_EQ(FStringAssetReference("/Game/ClassForms/BP_Lamp.BP_Lamp_C").ResolveObject(), byClassPath);
    TAssetSubclassOf<UContentTestActor> soft(FStringAssetReference("/Game/ClassForms/BP_Lamp.BP_Lamp_C"));
    EXPECT_EQ(soft.LoadSynchronous(), byClassPath);
    EXPECT_EQ(FAssetLoader::FindLoadedAsset("/Game/ClassForms/BP_Lamp"), byClassPath);
}

TEST_F(FAssetLoaderTest, AChainOfScriptClassesLoadsParentsFirst)
{
    // Each class in the chain sets something different, so the origin of each final value is
    // clear: health 10 and mesh size 4 from the grandparent, the tag from the parent, speed 7 from
    // the child.
    WriteAsset("/Game/Chain/BP_Grand", R"({"type":"Class","parent":"/Script/ContentTests.ContentTestActor",
        "defaults":{"m_health":10},"components":{"Mesh":{"m_size":4}}})");
    WriteAsset("/Game/Chain/BP_Parent", R"({"type":"Class","parent":"/Game/Chain/BP_Grand.BP_Grand_C","defaults":{"m_tag":"Parent"}})");
    // The parent is named here by its bare package path, while BP_Parent names its own by the full
    // class path; both forms have to work in a "parent" entry.
    WriteAsset("/Game/Chain/BP_Child", R"({"type":"Class","parent":"/Game/Chain/BP_Parent","defaults":{"m_speed":7}})");

    // Only the child is requested. Its ancestors load because each "parent" entry needs its class
    // before the child's can be made.
    UClass* child = LoadClass<UContentTestActor>(nullptr, "/Game/Chain/BP_Child.BP_Child_C");
    ASSERT_NE(child, nullptr);
    UClass* parent = child->GetSuperClass();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetName().GetStd(), "BP_Parent_C");
    ASSERT_NE(parent->GetSuperClass(), nullptr);
    EXPECT_EQ(parent->GetSuperClass()->GetName().GetStd(), "BP_Grand_C");
    EXPECT_EQ(parent->GetSuperClass()->GetSuperClass(), UContentTestActor::StaticClass());
    // From the child this has to step over three script classes to arrive at the native one.
    EXPECT_EQ(child->GetNativeClass(), UContentTestActor::StaticClass());

    UContentTestActor* object = NewObject<UContentTestActor>(GetTransientPackage(), child);
    EXPECT_EQ(object->m_health, 10);
    EXPECT_EQ(object->m_tag.GetStd(), "Parent");
    EXPECT_FLOAT_EQ(object->m_speed, 7.0f);
    EXPECT_EQ(object->m_mesh->m_size, 4);

    // the parent's own objects do not see the child's defaults
    UContentTestActor* parentObject = NewObject<UContentTestActor>(GetTransientPackage(), parent);
    // 1.0 is the native speed. Seeing 7 here would mean that the child's default had been written
    // into its parent's.
    EXPECT_FLOAT_EQ(parentObject->m_speed, 1.0f);
    EXPECT_EQ(parentObject->m_tag.GetStd(), "Parent");
}

TEST_F(FAssetLoaderTest, ACycleOfParentsIsReportedNotFollowed)
{
    // Loading BP_A needs BP_B, which needs BP_A again while it is still being loaded. The loader
    // has to notice this instead of recursing without end.
    WriteAsset("/Game/Cycle/BP_A", R"({"type":"Class","parent":"/Game/Cycle/BP_B"})");
    WriteAsset("/Game/Cycle/BP_B", R"({"type":"Class","parent":"/Game/Cycle/BP_A"})");
    FLogCapture capture;
    EXPECT_EQ(FAssetLoader::LoadPackage("/Game/Cycle/BP_A"), nullptr);
    // Exactly one such warning is expected, although the failure passes back through both assets.
    EXPECT_EQ(capture.Count("refers back to itself", "LogContent", ELogVerbosity::Warning), 1);
}

TEST_F(FAssetLoaderTest, MissingAndBrokenFilesGiveOneWarningAndNull)
{
    // Each file fails at a different stage: text that stops before a value, valid JSON whose top
    // level is an array, and an object without a "type". The fourth case below has no file at all.
    WriteAsset("/Game/Broken/Truncated", R"({"type":"Class","parent":)");
    WriteAsset("/Game/Broken/NotAnObject", R"([1,2,3])");
    WriteAsset("/Game/Broken/NoType", R"({"rows":[]})");
    // Pairs a path with a fragment of the warning it must produce.
    struct FCase
    {
        const char* path;
        const char* message;
    };
    const FCase cases[] = {
        {"/Game/Broken/Missing.Missing", "No content file for package /Game/Broken/Missing"},
        {"/Game/Broken/Truncated.Truncated", "is malformed JSON"},
        {"/Game/Broken/NotAnObject.NotAnObject", "is not a JSON object"},
        {"/Game/Broken/NoType.NoType", "unknown asset type"},
    };
    for (const FCase& c : cases)
    {
        // A new capture for each case keeps the count at one; a shared one would add up the
        // warnings of earlier cases.
        FLogCapture capture;
        EXPECT_EQ(FAssetLoader::LoadObject(c.path, nullptr), nullptr) << c.path;
        EXPECT_EQ(capture.Count("", "LogContent", ELogVerbosity::Warning), 1) << c.path;
        EXPECT_TRUE(capture.Contains(c.message, "LogContent", ELogVerbosity::Warning)) << c.path;
    }
    // through the object model too
    EXPECT_EQ(LoadObject<UObject>(nullptr, "/Game/Broken/Missing.Missing"), nullptr);
}

TEST_F(FAssetLoaderTest, BadDefaultsAreReportedAndTheRestStillApplies)
{
    // Holds three separate mistakes: a property name that the class lacks, text where a number is
    // needed, and an override for a component that does not exist. The tag is the one good entry,
    // and it is listed after the two bad defaults.
    WriteAsset("/Game/BadDefaults/BP_Crate", R"({"type":"Class","parent":"ContentTestActor",
        "defaults":{"m_helth":3,"m_health":"lots","m_tag":"Crate"},"components":{"Nope":{"m_size":2}}})");
    FLogCapture capture;
    UClass* cls = LoadClass<UContentTestActor>(nullptr, "/Game/BadDefaults/BP_Crate.BP_Crate_C");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(capture.Contains("has no property 'm_helth'", "LogContent", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("'lots' is not a valid value", "LogContent", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("has no component 'Nope'", "LogContent", ELogVerbosity::Warning));
    UContentTestActor* defaults = cls->GetDefaultObject<UContentTestActor>();
    // The rejected "lots" leaves the inherited 100 in place, not zero or a half-converted value.
    EXPECT_EQ(defaults->m_health, 100);
    EXPECT_EQ(defaults->m_tag.GetStd(), "Crate");
}

TEST_F(FAssetLoaderTest, DataAssetsAreObjectsOfANativeClassWithTheirProperties)
{
    // Data assets name their class under "class" and their values under "properties", where script
    // classes use "parent" and "defaults".
    WriteAsset("/Game/Data/DA_Rule", R"({"type":"Object","class":"/Script/ContentTests.ContentTestDataAsset",
        "properties":{"m_weight":12,"m_id":"Ruby"}})");
    UContentTestDataAsset* asset = LoadObject<UContentTestDataAsset>(nullptr, "/Game/Data/DA_Rule.DA_Rule");
    ASSERT_NE(asset, nullptr);
    // The object carries the plain asset name, since the _C suffix belongs to classes.
    EXPECT_EQ(asset->GetPathName().GetStd(), "/Game/Data/DA_Rule.DA_Rule");
    EXPECT_EQ(asset->m_weight, 12);
    EXPECT_EQ(asset->m_id, FName("Ruby"));
    // Exactly one is expected, so a load that ran the post-load step twice would fail here.
    EXPECT_EQ(asset->m_postLoads, 1);
    EXPECT_TRUE(asset->HasAnyFlags(RF_WasLoaded));

    // a script class's default can name the asset; it loads along
    WriteAsset("/Game/Data/BP_User", R"({"type":"Class","parent":"ContentTestActor","defaults":{"m_asset":"/Game/Data/DA_Rule.DA_Rule"}})");
    UClass* user = LoadClass<UContentTestActor>(nullptr, "/Game/Data/BP_User.BP_User_C");
    ASSERT_NE(user, nullptr);
    // Matching pointers show that the path in the default resolved to the object loaded above and
    // not to a second copy.
    EXPECT_EQ(user->GetDefaultObject<UContentTestActor>()->m_asset, asset);

    // the wrong kind of object for the request is refused
    FLogCapture capture;
    // The asset exists and has already loaded, so the null comes from the type check: a data asset
    // is not a UClass.
    EXPECT_EQ(FAssetLoader::LoadObject("/Game/Data/DA_Rule.DA_Rule", UClass::StaticClass()), nullptr);
    EXPECT_TRUE(capture.Contains("not a Class", "LogContent", ELogVerbosity::Warning));
}

TEST_F(FAssetLoaderTest, ObjectsOfTypeClassesCanNotBeMadeFromContent)
{
    // Names the class of classes itself as the type to instantiate, which content may not do.
    WriteAsset("/Game/Data/DA_Sneaky", R"({"type":"Object","class":"/Script/CoreUObject.Class"})");
    FLogCapture capture;
    EXPECT_EQ(FAssetLoader::LoadPackage("/Game/Data/DA_Sneaky"), nullptr);
    EXPECT_TRUE(capture.Contains("can not be made from content", "LogContent", ELogVerbosity::Warning));
}

TEST_F(FAssetLoaderTest, AnUnreferencedAssetIsCollectedAndLoadsAgain)
{
    WriteAsset("/Game/Collect/DA_Temp", R"({"type":"Object","class":"ContentTestDataAsset","properties":{"m_weight":1}})");
    // The result is only compared with null and never stored in a referencing object, so the
    // collection that follows is free to take it.
    ASSERT_NE(FAssetLoader::LoadPackage("/Game/Collect/DA_Temp"), nullptr);
    CollectGarbage();
    // After the collection the lookup must give null, not a pointer to the destroyed object.
    EXPECT_EQ(FAssetLoader::FindLoadedAsset("/Game/Collect/DA_Temp"), nullptr);

    // The weight changes from 1 to 2 so that the check below can tell a fresh read of the file
    // from a leftover of the first load.
    WriteAsset("/Game/Collect/DA_Temp", R"({"type":"Object","class":"ContentTestDataAsset","properties":{"m_weight":2}})");
    // Cast gives null for an object of another class, so the assertion after it covers both a
    // failed load and a wrong type.
    UContentTestDataAsset* again = Cast<UContentTestDataAsset>(FAssetLoader::LoadPackage("/Game/Collect/DA_Temp"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_weight, 2);
    EXPECT_EQ(again->GetPathName().GetStd(), "/Game/Collect/DA_Temp.DA_Temp");
}

TEST_F(FAssetLoaderTest, ARegisteredNativeClassAnswersToItsAssetPathWithoutAFile)
{
    // No asset is written in this test, so the path can only be answered by a class registered for
    // it.
    UClass* cls = LoadClass<UContentTestActor>(nullptr, "/Game/NativeScripts/BP_NativeDoor.BP_NativeDoor_C");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->GetName().GetStd(), "BP_NativeDoor_C");
    // The class found is a subclass with the asset-style name, one level below the native script
    // class, not that class itself.
    EXPECT_EQ(cls->GetSuperClass(), UContentTestNativeScript::StaticClass());
    EXPECT_EQ(FStringAssetReference("/Game/NativeScripts/BP_NativeDoor.BP_NativeDoor_C").ResolveObject(), cls);
    EXPECT_EQ(StaticLoadClass(UObject::StaticClass(), nullptr, "/Game/NativeScripts/BP_NativeDoor"), cls);

    UContentTestActor* door = NewObject<UContentTestActor>(GetTransientPackage(), cls);
    ASSERT_NE(Cast<UContentTestNativeScript>(door), nullptr);
    // 7 differs from the 100 of a plain UContentTestActor, so the value shows that the native
    // script's own default is in effect.
    EXPECT_EQ(door->m_health, 7);
}

TEST_F(FAssetLoaderTest, PathsOutsideContentAreLeftToTheObjectModel)
{
    FLogCapture capture;
    EXPECT_EQ(FAssetLoader::LoadObject("/Script/ContentTests.NoSuchThing", nullptr), nullptr);
    // This has to be checked before the next load, whose warning goes into the same capture.
    EXPECT_EQ(capture.Count("", "LogContent"), 0);
    // The path begins under /Game but its ".." steps climb out of it. Unlike the /Script path, it
    // is refused with a warning.
    EXPECT_EQ(FAssetLoader::LoadObject("/Game/../../etc/passwd.passwd", nullptr), nullptr);
    EXPECT_EQ(capture.Count("Refusing asset path", "LogContent", ELogVerbosity::Warning), 1);
}

TEST_F(FAssetLoaderTest, AScriptClassAddsComponentsThatItsChildrenInheritAndItsActorsAttach)
{
    // The raw string needs the json delimiter: a location such as "(X=0,Y=0,Z=5)" ends in a
    // parenthesis followed by a quote, which would close a plain raw string early.
    WriteAsset("/Game/Added/BP_Mast", R"json({"type":"Class","parent":"/Script/Engine.Actor","components":{
        "Pivot": {"class": "/Script/Engine.SceneComponent", "RelativeLocation": "(X=0,Y=0,Z=5)"},
        "Flag": {"class": "/Script/Engine.SceneComponent", "RelativeLocation": "(X=1,Y=2,Z=3)"},
        "Counter": {"class": "/Script/ContentTests.ContentTestComponent", "m_size": 5}}})json");
    // Counter has no "class", so it overrides the inherited component; Pennant has one, so it is
    // added as new. Pivot and Flag are not mentioned and must arrive through inheritance.
    WriteAsset("/Game/Added/BP_TallMast", R"({"type":"Class","parent":"/Game/Added/BP_Mast","components":{
        "Counter": {"m_size": 8},
        "Pennant": {"class": "/Script/ContentTests.ContentTestComponent", "m_label": "Red"}}})");

    UClass* mast = LoadClass<AActor>(nullptr, "/Game/Added/BP_Mast.BP_Mast_C");
    UClass* tall = LoadClass<AActor>(nullptr, "/Game/Added/BP_TallMast.BP_TallMast_C");
    ASSERT_NE(mast, nullptr);
    ASSERT_NE(tall, nullptr);
    // the added components' templates outlive a collection, as their class does (a second map load
    // in the process makes its actors from them again)
    CollectGarbage();

    // What an actor of each class should show: the size of its Counter and whether it has a
    // Pennant.
    struct FCase
    {
        UClass* cls;
        int32 counterSize;
        bool hasPennant;
    };
    // The parent must still give 5 after the child, with its override of 8, has loaded; this
    // catches an override written into the parent's template.
    for (const FCase& c : {FCase{mast, 5, false}, FCase{tall, 8, true}})
    {
        AActor* actor = NewObject<AActor>(GetTransientPackage(), c.cls);
        ASSERT_NE(actor, nullptr);
        SCOPED_TRACE(c.cls->GetName().GetStd());
        // the first scene component is the root, the next hangs under it
        USceneComponent* pivot = Cast<USceneComponent>(StaticFindObjectFast(nullptr, actor, "Pivot"));
        // The search is by name directly inside the actor, so a template that belongs to the class
        // would not be found here.
        USceneComponent* flag = Cast<USceneComponent>(StaticFindObjectFast(nullptr, actor, "Flag"));
        ASSERT_NE(pivot, nullptr);
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(actor->GetRootComponent(), pivot);
        EXPECT_EQ(flag->GetAttachParent(), pivot);
        // Attaching must leave the relative location as written: (1, 2, 3), not (1, 2, 8) with the
        // pivot's offset added.
        EXPECT_EQ(flag->RelativeLocation, FVector(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(pivot->RelativeLocation, FVector(0.0f, 0.0f, 5.0f));
        // the instance's own objects, not the class defaults'
        EXPECT_FALSE(pivot->HasAnyFlags(RF_ArchetypeObject));
        UContentTestComponent* counter = Cast<UContentTestComponent>(StaticFindObjectFast(nullptr, actor, "Counter"));
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->GetOuter(), actor);
        EXPECT_EQ(counter->m_size, c.counterSize);
        UContentTestComponent* pennant = Cast<UContentTestComponent>(StaticFindObjectFast(nullptr, actor, "Pennant"));
        // Checks both directions: the child's actor must have the Pennant, and the parent's must
        // not.
        EXPECT_EQ(pennant != nullptr, c.hasPennant);
        if (c.hasPennant)
        {
            EXPECT_EQ(pennant->m_label.GetStd(), "Red");
        }
    }
    // a plain actor is untouched
    AActor* plain = NewObject<AActor>(GetTransientPackage(), AActor::StaticClass());
    // A native AActor has no root of its own, so the root seen in the loop can only have come from
    // the script class's components.
    EXPECT_EQ(plain->GetRootComponent(), nullptr);
    EXPECT_EQ(StaticFindObjectFast(nullptr, plain, "Pivot"), nullptr);
}

TEST_F(FAssetLoaderTest, AnAddedComponentOfAnUnknownOrAbstractClassIsReportedAndLeftOut)
{
    // Two entries that must fail surround nothing but themselves and are followed by a good one,
    // so its presence on the actor shows that the loader went on after each failure.
    WriteAsset("/Game/Added/BP_Odd", R"({"type":"Class","parent":"/Script/Engine.Actor","components":{
        "Ghost": {"class": "/Script/Engine.NoSuchComponent"},
        "Vague": {"class": "/Script/Engine.ActorComponent"},
        "Good": {"class": "/Script/Engine.SceneComponent"}}})");
    FLogCapture capture;
    UClass* cls = LoadClass<AActor>(nullptr, "/Game/Added/BP_Odd.BP_Odd_C");
    // A bad component costs only itself; the class must still load.
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(capture.Contains("component 'Ghost' names the class '/Script/Engine.NoSuchComponent', which is not found", "LogContent",
                                 ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("component 'Vague' names the abstract class", "LogContent", ELogVerbosity::Warning));
    // One warning for each rejected component and none for Good.
    EXPECT_EQ(capture.Count("", "LogContent", ELogVerbosity::Warning), 2);
    AActor* actor = NewObject<AActor>(GetTransientPackage(), cls);
    EXPECT_EQ(StaticFindObjectFast(nullptr, actor, "Ghost"), nullptr);
    EXPECT_EQ(StaticFindObjectFast(nullptr, actor, "Vague"), nullptr);
    EXPECT_NE(Cast<USceneComponent>(StaticFindObjectFast(nullptr, actor, "Good")), nullptr);
}

TEST_F(FAssetLoaderTest, AddedComponentsWithoutAUsableNameOrOfATypeClassAreRefusedAndTheRestAdded)
{
    // The first three names are empty or contain "." or ":", which separate the parts of an object
    // path, so a component with such a name could not be addressed. The next two have usable names
    // but name type classes. The package folder keeps this BP_Odd apart from the one under
    // /Game/Added.
    WriteAsset("/Game/Probe/BP_Odd", R"json({"type":"Class","parent":"/Script/Engine.Actor","components":{
        "": {"class": "/Script/Engine.SceneComponent"},
        "A.B": {"class": "/Script/Engine.SceneComponent"},
        "C:D": {"class": "/Script/Engine.SceneComponent"},
        "Klass": {"class": "/Script/CoreUObject.Class"},
        "Pack": {"class": "/Script/CoreUObject.Package"},
        "Counter": {"class": "/Script/ContentTests.ContentTestComponent", "m_size": 3}}})json");
    FLogCapture capture;
    UClass* cls = LoadClass<AActor>(nullptr, "/Game/Probe/BP_Odd.BP_Odd_C");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(capture.Count("can not be added", "LogContent", ELogVerbosity::Warning), 3);
    EXPECT_EQ(capture.Count("whose objects can not be made from content", "LogContent", ELogVerbosity::Warning), 2);
    // Of six entries, three are refused for their name and two for their class, which leaves
    // Counter alone in the class's record of added components.
    const TArray<TPair<FName, UClass*>> added = UE::ScriptSubobjects::GetOwn(cls);
    ASSERT_EQ(added.Num(), 1);
    EXPECT_EQ(added[0].Key, FName("Counter"));
    AActor* actor = NewObject<AActor>(GetTransientPackage(), cls);
    ASSERT_NE(actor, nullptr);
    UContentTestComponent* counter = Cast<UContentTestComponent>(StaticFindObjectFast(nullptr, actor, "Counter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->m_size, 3);
    // Looks at the actor as well as the record, so a refused component that was still created
    // would be noticed.
    EXPECT_EQ(StaticFindObjectFast(nullptr, actor, "Klass"), nullptr);
}
