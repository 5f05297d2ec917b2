/*
 * Tests the object system through the classes of TestClasses.h and a deep class chain declared
 * further down. The tests start from a class or a fresh instance and check what the system derives
 * from it: names and paths, default values, subobjects, casts, calls by name, enum and property
 * text, bindings. Function calls go through a parameter frame that is created, filled, run, read
 * and destroyed in that order. The later tests concentrate on IsChildOf and IsA when classes are
 * created, moved or collected at run time. Tests run in one process share the class registry, the
 * default objects and the transient package, so classes made at run time carry names of their own
 * here.
 */
#include "TestClasses.h"

#include <gtest/gtest.h>

TEST(ObjectClassTest, HierarchyNamesAndDefaults)
{
    UClass* base = UTestObject::StaticClass();
    UClass* derived = UTestDerived::StaticClass();
    // The object name drops the U prefix, while GetNameCPP gives the name as written in the
    // source.
    EXPECT_EQ(base->GetName(), "TestObject");
    EXPECT_STREQ(*base->GetNameCPP(), "UTestObject");
    // A path is the package, a dot and the object name, so the prefix is missing here as well.
    EXPECT_STREQ(*base->GetPathName(), "/Script/Tests.TestObject");
    // A class is itself an object, and its class is UClass.
    EXPECT_EQ(base->GetClass(), UClass::StaticClass());
    EXPECT_TRUE(derived->IsChildOf(base));
    EXPECT_TRUE(derived->IsChildOf(UObject::StaticClass()));
    EXPECT_FALSE(base->IsChildOf(derived));
    EXPECT_EQ(derived->GetSuperClass(), base);
    // The root of the hierarchy has a null super, so a walk up the supers has to end on null.
    EXPECT_EQ(UObject::StaticClass()->GetSuperClass(), nullptr);

    UTestDerived* cdo = derived->GetDefaultObject<UTestDerived>();
    ASSERT_NE(cdo, nullptr);
    EXPECT_STREQ(*cdo->GetName(), "Default__TestDerived");
    EXPECT_TRUE(cdo->HasAnyFlags(RF_ClassDefaultObject));
    EXPECT_TRUE(cdo->IsTemplate());
    // Each class holds its own default object: 7 here against 5 on the parent shows that the
    // derived value does not leak into the base defaults.
    EXPECT_EQ(cdo->m_value, 7);
    EXPECT_EQ(base->GetDefaultObject<UTestObject>()->m_value, 5);
    // the default object's subobject is a template too
    ASSERT_NE(cdo->m_component, nullptr);
    EXPECT_TRUE(cdo->m_component->IsTemplate());
    // The dot separates package from object, and the colon separates that object from a subobject
    // inside it.
    EXPECT_STREQ(*cdo->m_component->GetPathName(), "/Script/Tests.Default__TestDerived:Comp");

    // a class found by name from a source file it was only defined in
    EXPECT_EQ(FindClassByName("UTestWithInterface"), UTestWithInterface::StaticClass());
    // The class name is accepted with or without its prefix, and both spellings must give the very
    // same class object.
    EXPECT_EQ(FindClassByName("TestWithInterface"), UTestWithInterface::StaticClass());
    // With a null outer the name has to be a full path; with ANY_PACKAGE the bare object name is
    // enough.
    EXPECT_EQ(FindObject<UClass>(nullptr, "/Script/Tests.TestDerived"), derived);
    EXPECT_EQ(FindObject<UClass>(ANY_PACKAGE, "TestDerived"), derived);
}

TEST(ObjectClassTest, InstancesGetOwnSubobjectsAndDefaults)
{
    UTestDerived* a = NewObject<UTestDerived>();
    UTestDerived* b = NewObject<UTestDerived>();
    ASSERT_NE(a->m_component, nullptr);
    ASSERT_NE(b->m_component, nullptr);
    // If two instances shared one component, a change made through one would show in the other.
    EXPECT_NE(a->m_component, b->m_component);
    EXPECT_EQ(a->m_component->GetOuter(), a);
    // The component's back reference has to name this instance, not the default object or another
    // instance.
    EXPECT_EQ(a->m_component->m_sibling, a);
    EXPECT_TRUE(a->m_component->HasAnyFlags(RF_DefaultSubObject));
    EXPECT_FALSE(a->IsTemplate());
    EXPECT_EQ(a->m_value, 7);
    // The search is by outer and name, so both instances can own a subobject called Comp without a
    // clash.
    EXPECT_EQ(FindObject<UTestComponent>(a, "Comp"), a->m_component);
    // No name was passed to NewObject, so one is generated from the class name, an underscore and
    // a suffix that keeps the two apart.
    EXPECT_NE(a->GetFName(), b->GetFName());
    EXPECT_TRUE(a->GetName().StartsWith("TestDerived_"));
    EXPECT_TRUE(a->IsA<UTestObject>());
    // Going through UObject* hides the static type, so the cast has to decide by the run-time
    // class; a mismatch gives null, as the next check shows.
    EXPECT_EQ(Cast<UTestDerived>(static_cast<UObject*>(a)), a);
    EXPECT_EQ(Cast<UTestDerived>(static_cast<UObject*>(a->m_component)), nullptr);

    UTestObject* named = NewObject<UTestObject>(GetTransientPackage(), FName("Named"));
    EXPECT_STREQ(*named->GetPathName(), "/Engine/Transient.Named");
    EXPECT_STREQ(*named->m_component->GetPathName(), "/Engine/Transient.Named:Comp");
}

TEST(ObjectClassTest, SubclassSwapsParentSubobjectClass)
{
    UTestSwapped* object = NewObject<UTestSwapped>();
    ASSERT_NE(object->m_component, nullptr);
    // The member is the one inherited from UTestObject, but the object placed in it is of the
    // subclass's choice, and its size of 100 goes with that class.
    EXPECT_EQ(object->m_component->GetClass(), UTestComponentBig::StaticClass());
    EXPECT_EQ(object->m_component->m_size, 100);
}

TEST(ObjectClassTest, ScriptClassCopiesDefaultsAndRemapsSubobjects)
{
    // The arguments are the parent class, the package path and the class name. The new class gets
    // a default object of its own, separate from that of UTestObject.
    UClass* script = UClass::CreateScriptClass(UTestObject::StaticClass(), "/Game/Tests/BP_Test", "BP_Test_C");
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->IsNative());
    // A script class has no C++ type of its own, so the native class reported is the parent it was
    // made under.
    EXPECT_EQ(script->GetNativeClass(), UTestObject::StaticClass());
    UTestObject* defaults = script->GetDefaultObject<UTestObject>();
    ASSERT_NE(defaults, nullptr);
    EXPECT_STREQ(*defaults->GetName(), "Default__BP_Test_C");
    // script defaults: a value and a component template override
    defaults->m_value = 99;
    defaults->m_label = "scripted";
    defaults->m_component->m_size = 12;
    // This reference deliberately points into the defaults' own subobject. Copied as it stands, it
    // would make the instance refer to the template's component.
    defaults->m_target = defaults->m_component;

    // The instance is made after the defaults are edited, because the checks below expect it to
    // start from the edited values 99, "scripted" and 12.
    UTestObject* instance = NewObject<UTestObject>(GetTransientPackage(), script);
    EXPECT_EQ(instance->GetClass(), script);
    EXPECT_EQ(instance->m_value, 99);
    EXPECT_STREQ(*instance->m_label, "scripted");
    ASSERT_NE(instance->m_component, nullptr);
    // The size override is carried over by value: the instance has a different component object
    // whose m_size is also 12.
    EXPECT_NE(instance->m_component, defaults->m_component);
    EXPECT_EQ(instance->m_component->m_size, 12);
    // references into the defaults' subobjects point at the instance's own
    EXPECT_EQ(instance->m_target, instance->m_component);
    EXPECT_EQ(instance->m_component->m_sibling, instance);
}

TEST(ObjectInterfaceTest, ImplementsAndCasts)
{
    UTestWithInterface* object = NewObject<UTestWithInterface>();
    UObject* plain = NewObject<UTestObject>();
    EXPECT_TRUE(UTestWithInterface::StaticClass()->ImplementsInterface(UTestInterface::StaticClass()));
    EXPECT_FALSE(UTestObject::StaticClass()->ImplementsInterface(UTestInterface::StaticClass()));
    EXPECT_TRUE(Implements<UTestInterface>(object));
    // The interface class is not among the parents of the object's class, so this cast cannot be
    // answered by the class chain alone.
    ITestInterface* asInterface = Cast<ITestInterface>(static_cast<UObject*>(object));
    ASSERT_NE(asInterface, nullptr);
    EXPECT_EQ(asInterface->GetAnswer(), 42);
    EXPECT_EQ(Cast<ITestInterface>(plain), nullptr);
}

TEST(ObjectScriptEventTest, OverrideAnswersAndBaseAnswersZero)
{
    UTestObject* base = NewObject<UTestObject>();
    UTestDerived* derived = NewObject<UTestDerived>();
    // Without an override the event still answers, with zero, so a caller need not ask first
    // whether it is implemented.
    EXPECT_EQ(base->GetBonus(), 0.0f);
    EXPECT_EQ(derived->GetBonus(), 2.5f);
    // The question goes to the class by event name and needs no instance; it tells a class that
    // overrides the event from one that leaves it open.
    EXPECT_FALSE(UTestObject::StaticClass()->IsFunctionImplementedInScript("GetBonus"));
    EXPECT_TRUE(UTestDerived::StaticClass()->IsFunctionImplementedInScript("GetBonus"));
}

TEST(ObjectFunctionTest, AStaticFunctionIsCalledByNameWithOrWithoutAnObject)
{
    UFunction* twice = UTestObject::StaticClass()->FindFunctionByName("Twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_TRUE(twice->HasAnyFunctionFlags(FUNC_Static));
    // The count includes the out parameter and the return value, not just the input.
    ASSERT_EQ(twice->NumParms(), 3);
    EXPECT_TRUE(twice->GetParam(1)->HasAnyPropertyFlags(CPF_OutParm));
    // A static function has to run both without an object and with one that it does not use. The
    // casts give the braced list a single element type.
    for (UObject* object : {static_cast<UObject*>(nullptr), static_cast<UObject*>(UTestObject::StaticClass()->GetDefaultObject())})
    {
        // The frame is the memory block that holds arguments, out parameters and return value
        // together; the properties know the offsets into it.
        void* frame = twice->CreateFrame();
        *twice->GetParam(0)->ContainerPtrToValuePtr<int32>(frame) = 7;
        twice->Invoke(object, frame);
        // With the input 7 the return value is 2 * 7 = 14 and the out parameter is 3 * 7 = 21.
        // Different results show that the two slots are not mixed up.
        EXPECT_EQ(*twice->GetReturnProperty()->ContainerPtrToValuePtr<int32>(frame), 14);
        EXPECT_EQ(*twice->GetParam(1)->ContainerPtrToValuePtr<int32>(frame), 21);
        twice->DestroyFrame(frame);
    }
}

TEST(ObjectFunctionTest, CallByNameWithArguments)
{
    UTestObject* object = NewObject<UTestObject>();
    UFunction* add = object->FindFunction("AddNumbers");
    ASSERT_NE(add, nullptr);
    // Two numbers and the return value make three.
    EXPECT_EQ(add->NumParms(), 3);
    ASSERT_NE(add->GetReturnProperty(), nullptr);

    void* frame = add->CreateFrame();
    *add->GetParam(0)->ContainerPtrToValuePtr<int32>(frame) = 40;
    *add->GetParam(1)->ContainerPtrToValuePtr<int32>(frame) = 2;
    object->ProcessEvent(add, frame);
    // The result lives in the frame, so it must be read before DestroyFrame. Here it is 40 + 2 =
    // 42.
    EXPECT_EQ(*add->GetReturnProperty()->ContainerPtrToValuePtr<int32>(frame), 42);
    add->DestroyFrame(frame);

    // Keeps the last text written to it, so that the test can look at the error message of a
    // failed call.
    struct FNullOutput : FOutputDevice
    {
        FString last;
        void Serialize(const char* text, ELogVerbosity::Type, const char*) override { last = text; }
    } out;
    // The first word names the function. Its one text parameter takes the whole rest of the line,
    // so the space in "hello there" survives.
    EXPECT_TRUE(object->CallFunctionByNameWithArguments("SetLabel hello there", out));
    EXPECT_STREQ(*object->m_label, "hello there");
    // True here means that the function was found, not that its arguments were good. The failure
    // is reported through the output device, counting arguments from 1, so "notanumber" is
    // argument 2.
    EXPECT_TRUE(object->CallFunctionByNameWithArguments("AddNumbers 1 notanumber", out));
    EXPECT_TRUE(out.last.Contains("Bad argument 2"));
    EXPECT_FALSE(object->CallFunctionByNameWithArguments("NoSuchFunction 1", out));
}

TEST(ObjectFunctionTest, AParameterToAConstObjectTakesAnObjectFromTheCaller)
{
    UTestObject* object = NewObject<UTestObject>();
    UTestObject* other = NewObject<UTestObject>();
    // The value is set on the object passed in, not on the one called, so reading 17 back shows
    // that the argument arrived.
    other->m_value = 17;
    UFunction* valueOf = object->FindFunction("ValueOf");
    ASSERT_NE(valueOf, nullptr);
    ASSERT_EQ(valueOf->NumParms(), 2);
    EXPECT_EQ(valueOf->GetParam(0)->GetKind(), EPropertyKind::Object) << "an object parameter, not an opaque value";
    // A null argument is a valid call too: the function answers -1 for it, which cannot be
    // confused with 17.
    for (UTestObject* passed : {other, static_cast<UTestObject*>(nullptr)})
    {
        void* frame = valueOf->CreateFrame();
        *valueOf->GetParam(0)->ContainerPtrToValuePtr<UTestObject*>(frame) = passed;
        object->ProcessEvent(valueOf, frame);
        EXPECT_EQ(*valueOf->GetReturnProperty()->ContainerPtrToValuePtr<int32>(frame), passed ? 17 : -1);
        valueOf->DestroyFrame(frame);
    }
}

TEST(ObjectFunctionTest, ACallWithoutAFrameRunsWithTheParametersDefaults)
{
    // ProcessEvent(function, nullptr), as callers of parameterless events write it
    UTestObject* object = NewObject<UTestObject>();
    // Starting from a text that is not empty makes the empty result below proof that the call ran.
    object->m_label = "before";
    UFunction* setLabel = object->FindFunction("SetLabel");
    ASSERT_NE(setLabel, nullptr);
    object->ProcessEvent(setLabel, nullptr);
    EXPECT_TRUE(object->m_label.IsEmpty()) << "called with an empty text";
    UFunction* valueOf = object->FindFunction("ValueOf");
    ASSERT_NE(valueOf, nullptr);
    object->ProcessEvent(valueOf, nullptr);  // a null object and a return value nobody reads
}

TEST(ObjectEnumTest, LookupByPathNamesAndValues)
{
    UEnum* color = FindEnumByPath("/Script/Tests.ETestColor");
    ASSERT_NE(color, nullptr);
    // The enum is found by its full path, without the leading /Script/, and by its bare name; each
    // spelling gives the same object.
    EXPECT_EQ(FindEnumByPath("Tests.ETestColor"), color);
    EXPECT_EQ(FindEnumByPath("ETestColor"), color);
    EXPECT_EQ(TEnumRegistration<ETestColor>::Get(), color);
    EXPECT_EQ(FindEnumByPath("Tests.NoSuchEnum"), nullptr);

    EXPECT_EQ(color->NumEnums(), 4);  // with the added MAX
    EXPECT_STREQ(*color->GetNameStringByValue(TC_Blue), "TC_Blue");
    EXPECT_EQ(color->GetValueByName("TC_Green"), TC_Green);
    // Lookup by name ignores case.
    EXPECT_EQ(color->GetValueByName("tc_green"), TC_Green);
    EXPECT_EQ(color->GetValueByName("Nope"), INDEX_NONE);
    EXPECT_STREQ(*color->GetNameStringByIndex(3), "TC_MAX");
    // Index and value are different things: the entry at index 3 has the value 6, so neither may
    // be used in place of the other.
    EXPECT_EQ(color->GetValueByIndex(3), 6);
    // The prefix shared by the enumerator names, without its underscore.
    EXPECT_STREQ(*color->GenerateEnumPrefix(), "TC");

    UEnum* shape = TEnumRegistration<ETestShape>::Get();
    ASSERT_NE(shape, nullptr);
    // Entries of a scoped enum are stored with the enum name in front; the NameString functions
    // give the short form, and lookup by string takes either form.
    EXPECT_STREQ(*shape->GetNameByValue(1).ToString(), "ETestShape::Square");
    EXPECT_STREQ(*shape->GetNameStringByValue(1), "Square");
    EXPECT_EQ(shape->GetValueByNameString("Square"), 1);
    EXPECT_EQ(shape->GetValueByNameString("ETestShape::Circle"), 0);
}

TEST(ObjectPropertyTest, TextRoundTripOfEveryKind)
{
    // The source is filled with values that are easy to lose in text: a negative number, quotes
    // and a comma inside a string, and a string with parentheses inside a struct inside an array.
    UTestObject* source = NewObject<UTestObject>();
    source->m_value = -12;
    source->m_ratio = 0.25f;
    source->m_flag = true;
    source->m_label = "a \"quoted\", text";
    source->m_tag = "Tag_3";
    source->m_color = TC_Blue;
    source->m_shape = ETestShape::Square;
    source->m_scores.Add("alpha", 1);
    source->m_scores.Add("beta", 2);
    source->m_points.Add(FTestPoint{});
    source->m_points[0].x = 3;
    source->m_points[0].label = "p(1)";
    source->m_componentClass = UTestComponentBig::StaticClass();
    source->m_target = source;

    // The destination starts from the class defaults, so a property that import failed to write
    // would differ from the source.
    UTestObject* dest = NewObject<UTestObject>();
    for (FProperty* property : UTestObject::StaticClass()->GetProperties())
    {
        FString text;
        property->ExportTextItem(text, property->ContainerPtrToValuePtr(source));
        // These two are exported but not imported or compared, so for them the loop checks no more
        // than that the export runs.
        if (property->GetFName() == FName("m_component") || property->GetFName() == FName("m_weak")) continue;
        EXPECT_TRUE(property->ImportText(*text, property->ContainerPtrToValuePtr(dest))) << *property->GetName() << " = " << *text;
        EXPECT_TRUE(property->Identical(property->ContainerPtrToValuePtr(source), property->ContainerPtrToValuePtr(dest)))
            << *property->GetName() << " = " << *text;
    }
    // An object reference travels as a reference: the destination points at the source object
    // itself, not at a copy of it.
    EXPECT_EQ(dest->m_target, source);

    FProperty* value = UTestObject::StaticClass()->FindPropertyByName("m_value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKind(), EPropertyKind::Int32);
    EXPECT_TRUE(value->HasAnyPropertyFlags(CPF_SaveGame));
    // bad text leaves the value alone
    EXPECT_FALSE(value->ImportText("twelve", value->ContainerPtrToValuePtr(dest)));
    // The value -12 came from the round trip above and has to survive the failed import; a parser
    // that wrote before checking would have changed it.
    EXPECT_EQ(dest->m_value, -12);
    FProperty* cls = UTestObject::StaticClass()->FindPropertyByName("m_componentClass");
    EXPECT_FALSE(cls->ImportText("/Script/Tests.TestObject", cls->ContainerPtrToValuePtr(dest)));  // not a component class
    // The class given exists but does not fit the property, so the import is refused and the
    // earlier class stays.
    EXPECT_EQ(dest->m_componentClass.Get(), UTestComponentBig::StaticClass());
}

namespace
{
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTestAddEvent, int32, a, int32, b);
// Two int32 arguments and an int32 result match AddNumbers, which the test binds by name.
DECLARE_DELEGATE_RetVal_TwoParams(int32, FTestAdder, int32, int32);
}

TEST(ObjectDelegateTest, ObjectBindingsCallByNameAndLapseAfterCollection)
{
    UTestObject* object = NewObject<UTestObject>();
    FTestAdder adder;
    adder.BindUFunction(object, FName("AddNumbers"));
    ASSERT_TRUE(adder.IsBound());
    EXPECT_EQ(adder.Execute(20, 22), 42);

    FTestAdder wrongName;
    wrongName.BindUFunction(object, FName("SetLabel"));  // another signature: refused, not called
    // Executing the refused binding is still allowed and gives a zero result.
    EXPECT_EQ(wrongName.Execute(1, 2), 0);

    // The binding lapses as soon as the object is marked, before any collection runs.
    object->MarkPendingKill();
    EXPECT_FALSE(adder.IsBound());
    // From here on the object pointer may dangle and must not be used; the delegate can still be
    // asked.
    CollectGarbage();
    // the slot may hold a new object now; the binding stays lapsed
    UTestObject* other = NewObject<UTestObject>();
    (void)other;
    EXPECT_FALSE(adder.IsBound());
}

// IsA answers by the hierarchy as it stands: a class made at run time under a native one, and a class
// moved under another parent after it was asked, answer by their parents of the moment.
TEST(ObjectClassTest, IsAFollowsClassesMadeAndMovedAtRunTime)
{
    UClass* script = UClass::CreateScriptClass(UTestDerived::StaticClass(), "/Game/Tests/IsAScript", "IsAScriptClass");
    UClass* moved = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName("IsAMovedClass"));
    // A class made with NewObject gets its parent through this call, and a second call moves it.
    moved->SetSuperStruct(UTestObject::StaticClass());
    // One question and its answer: is cls the same as, or below, asked?
    struct FCase
    {
        UClass* cls;
        UClass* asked;
        bool bExpected;
    };
    const FCase before[] = {
        {script, script, true},       {script, UTestDerived::StaticClass(), true}, {script, UTestObject::StaticClass(), true},
        {script, UObject::StaticClass(), true}, {script, UTestSwapped::StaticClass(), false}, {UTestDerived::StaticClass(), script, false},
        {moved, UTestObject::StaticClass(), true}, {moved, UTestDerived::StaticClass(), false}, {script, moved, false},
    };
    // These questions come before the move on purpose. Any answer remembered from them would be
    // out of date afterwards and show up in the second table.
    for (const FCase& c : before) EXPECT_EQ(c.cls->IsChildOf(c.asked), c.bExpected) << *c.cls->GetName() << " of " << *c.asked->GetName();
    // Null is no class, so nothing is below it.
    EXPECT_FALSE(script->IsChildOf(nullptr));

    // The new parent is itself below UTestObject, so that answer stays true while the one for
    // UTestSwapped becomes true.
    moved->SetSuperStruct(UTestSwapped::StaticClass());
    const FCase after[] = {
        {moved, UTestSwapped::StaticClass(), true}, {moved, UTestObject::StaticClass(), true}, {moved, UTestDerived::StaticClass(), false},
        {moved, UClass::StaticClass(), false},      {script, UTestDerived::StaticClass(), true},
    };
    for (const FCase& c : after) EXPECT_EQ(c.cls->IsChildOf(c.asked), c.bExpected) << *c.cls->GetName() << " of " << *c.asked->GetName();
    // instances ask their class
    UTestSwapped* swapped = NewObject<UTestSwapped>();
    EXPECT_TRUE(swapped->IsA(UTestObject::StaticClass()));
    // The moved class now sits below UTestSwapped, and an instance of the parent is not an
    // instance of the child.
    EXPECT_FALSE(swapped->IsA(moved));
    EXPECT_FALSE(swapped->IsA(nullptr));
}

// A chain deeper than the game's deepest classes, with a side branch low down.
namespace
{
// Declares a class that adds nothing but its place in the hierarchy; it inherits the parent's
// constructors so that NewObject can build it.
#define DAV_TEST_DEEP_CLASS(TClass, TSuper)  \
    class TClass : public TSuper             \
    {                                        \
        DECLARE_CLASS(TClass, TSuper)        \
                                             \
    public:                                  \
        using Super::Super;                  \
    };
// With UObject at depth 0 and UTestObject at 1, UTestDeepN sits at depth N + 1, which puts
// UTestDeep12 at 13. The side branch leaves at UTestDeep7, so UTestDeepSide8 shares depth 9 with
// UTestDeep8.
DAV_TEST_DEEP_CLASS(UTestDeep1, UTestObject)
DAV_TEST_DEEP_CLASS(UTestDeep2, UTestDeep1)
DAV_TEST_DEEP_CLASS(UTestDeep3, UTestDeep2)
DAV_TEST_DEEP_CLASS(UTestDeep4, UTestDeep3)
DAV_TEST_DEEP_CLASS(UTestDeep5, UTestDeep4)
DAV_TEST_DEEP_CLASS(UTestDeep6, UTestDeep5)
DAV_TEST_DEEP_CLASS(UTestDeep7, UTestDeep6)
DAV_TEST_DEEP_CLASS(UTestDeep8, UTestDeep7)
DAV_TEST_DEEP_CLASS(UTestDeep9, UTestDeep8)
DAV_TEST_DEEP_CLASS(UTestDeep10, UTestDeep9)
DAV_TEST_DEEP_CLASS(UTestDeep11, UTestDeep10)
DAV_TEST_DEEP_CLASS(UTestDeep12, UTestDeep11)
DAV_TEST_DEEP_CLASS(UTestDeepSide8, UTestDeep7)
DAV_TEST_DEEP_CLASS(UTestDeepSide9, UTestDeepSide8)
#undef DAV_TEST_DEEP_CLASS
}  // namespace
// A class added to the chain above needs its own line here too.
IMPLEMENT_CLASS(UTestDeep1, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep2, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep3, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep4, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep5, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep6, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep7, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep8, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep9, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep10, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep11, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeep12, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeepSide8, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestDeepSide9, "/Script/Tests", CLASS_None)

// Every level of a deep chain answers for each of its supers and for none below it or beside it,
// past the few ancestors a chain keeps beside its depth.
TEST(ObjectClassTest, IsAAcrossADeepHierarchy)
{
    // The order matters: each entry is the direct child of the one before it, so an index is also
    // a depth and the expected answers follow from comparing indices.
    const TArray<UClass*> chain = {UObject::StaticClass(),    UTestObject::StaticClass(), UTestDeep1::StaticClass(),
                                   UTestDeep2::StaticClass(), UTestDeep3::StaticClass(),  UTestDeep4::StaticClass(),
                                   UTestDeep5::StaticClass(), UTestDeep6::StaticClass(),  UTestDeep7::StaticClass(),
                                   UTestDeep8::StaticClass(), UTestDeep9::StaticClass(),  UTestDeep10::StaticClass(),
                                   UTestDeep11::StaticClass(), UTestDeep12::StaticClass()};
    // asked from the deepest first, then from the root: the order chains are made in must not matter
    for (int32 i = chain.Num() - 1; i >= 0; --i)
    {
        // A class counts as its own child, hence j <= i. For i = 3, UTestDeep2, the answer is true
        // for entries 0 to 3 and false for 4 to 13.
        for (int32 j = 0; j < chain.Num(); ++j)
            EXPECT_EQ(chain[i]->IsChildOf(chain[j]), j <= i) << *chain[i]->GetName() << " of " << *chain[j]->GetName();
    }
    UClass* side8 = UTestDeepSide8::StaticClass();
    UClass* side9 = UTestDeepSide9::StaticClass();
    for (int32 j = 0; j < chain.Num(); ++j)
    {
        // Index 8 is UTestDeep7, the last class shared with the side branch. UTestDeep8 at index 9
        // lies at the same depth as UTestDeepSide8, so comparing depth alone would give a wrong
        // answer.
        EXPECT_EQ(side9->IsChildOf(chain[j]), j <= 8) << *chain[j]->GetName();
        EXPECT_FALSE(chain[j]->IsChildOf(side8)) << *chain[j]->GetName();
    }
    EXPECT_TRUE(side9->IsChildOf(side8));
    EXPECT_FALSE(side8->IsChildOf(side9));
    // UTestDerived is another branch below UTestObject, so a shared ancestor is not enough.
    EXPECT_FALSE(side9->IsChildOf(UTestDerived::StaticClass()));

    UTestDeep12* deep = NewObject<UTestDeep12>();
    EXPECT_TRUE(deep->IsA<UTestDeep12>());
    EXPECT_TRUE(deep->IsA<UTestDeep8>());
    EXPECT_TRUE(deep->IsA<UTestDeep1>());
    EXPECT_TRUE(deep->IsA<UObject>());
    EXPECT_FALSE(deep->IsA<UTestDeepSide8>());
    EXPECT_FALSE(deep->IsA<UTestSwapped>());
    // A cast to a class in the middle of the chain gives back the same object.
    EXPECT_EQ(Cast<UTestDeep9>(static_cast<UObject*>(deep)), deep);
    EXPECT_EQ(Cast<UTestDeepSide9>(static_cast<UObject*>(deep)), nullptr);
    UObject* side = NewObject<UTestDeepSide9>();
    // The side object still casts to the last shared class but not to UTestDeep8 beside its own
    // branch.
    EXPECT_EQ(Cast<UTestDeep7>(side), side);
    EXPECT_EQ(Cast<UTestDeep8>(side), nullptr);
}

// An interface is not in the class chain: IsA answers by the chain, the interface question by the class.
TEST(ObjectClassTest, IsAKeepsInterfacesApart)
{
    UTestWithInterface* object = NewObject<UTestWithInterface>();
    EXPECT_TRUE(object->IsA<UTestWithInterface>());
    EXPECT_FALSE(object->IsA(UTestInterface::StaticClass()));
    EXPECT_TRUE(object->GetClass()->ImplementsInterface(UTestInterface::StaticClass()));
    EXPECT_NE(Cast<ITestInterface>(static_cast<UObject*>(object)), nullptr);
    // The interface class has a chain of its own under UInterface; implementing the interface does
    // not put the implementing class on that chain.
    EXPECT_TRUE(UTestInterface::StaticClass()->IsChildOf(UInterface::StaticClass()));
    EXPECT_FALSE(UTestWithInterface::StaticClass()->IsChildOf(UInterface::StaticClass()));
}

// Classes made after the others were asked about, under a class whose chain stands, and a middle class
// moved under another parent while a class below it was already asked: the one below follows.
TEST(ObjectClassTest, IsAFollowsClassesMadeLateAndMovedInTheMiddle)
{
    // the native chain is asked first, so its chains are made
    EXPECT_TRUE(UTestDeep12::StaticClass()->IsChildOf(UTestDeep3::StaticClass()));
    // The new class stands at depth 14, below a parent whose answers were already asked for.
    UClass* late = UClass::CreateScriptClass(UTestDeep12::StaticClass(), "/Game/Tests/IsALate", "IsALateClass");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->IsChildOf(UTestDeep12::StaticClass()));
    EXPECT_TRUE(late->IsChildOf(UTestDeep3::StaticClass()));
    EXPECT_TRUE(late->IsChildOf(UObject::StaticClass()));
    EXPECT_FALSE(UTestDeep12::StaticClass()->IsChildOf(late));
    EXPECT_FALSE(late->IsChildOf(UTestDeepSide8::StaticClass()));

    // Three classes in a row, UTestDerived > middle > below > further, so that a move of the first
    // has to reach one class directly under it and one two levels down.
    UClass* middle = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName("IsAMiddleClass"));
    middle->SetSuperStruct(UTestDerived::StaticClass());
    UClass* below = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName("IsABelowClass"));
    below->SetSuperStruct(middle);
    UClass* further = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName("IsAFurtherClass"));
    further->SetSuperStruct(below);
    // Asked before the move, so that anything remembered for the lower classes exists and has to
    // be renewed.
    EXPECT_TRUE(further->IsChildOf(UTestDerived::StaticClass()));
    EXPECT_TRUE(below->IsChildOf(UTestObject::StaticClass()));
    EXPECT_FALSE(further->IsChildOf(UTestSwapped::StaticClass()));

    // Just the middle class is moved. The two below are not touched, yet their answers have to
    // change with it.
    middle->SetSuperStruct(UTestSwapped::StaticClass());
    EXPECT_TRUE(further->IsChildOf(UTestSwapped::StaticClass()));
    EXPECT_TRUE(further->IsChildOf(middle));
    EXPECT_TRUE(further->IsChildOf(below));
    EXPECT_FALSE(further->IsChildOf(UTestDerived::StaticClass()));
    EXPECT_FALSE(below->IsChildOf(UTestDerived::StaticClass()));
    // Both the old and the new parent descend from UTestObject, so this answer stays the same.
    EXPECT_TRUE(below->IsChildOf(UTestObject::StaticClass()));
    // classes beside the moved one keep their answers
    EXPECT_TRUE(late->IsChildOf(UTestDeep12::StaticClass()));
    EXPECT_TRUE(UTestDerived::StaticClass()->IsChildOf(UTestObject::StaticClass()));

    // a move deeper: the one below gains the new parent's supers at once
    middle->SetSuperStruct(UTestDeep10::StaticClass());
    // UTestDeep10 is at depth 11, so the three classes now stand at 12, 13 and 14.
    EXPECT_TRUE(further->IsChildOf(UTestDeep10::StaticClass()));
    EXPECT_TRUE(further->IsChildOf(UTestDeep2::StaticClass()));
    EXPECT_FALSE(further->IsChildOf(UTestSwapped::StaticClass()));
    // UTestDeep11 is a sibling of the middle class at depth 12, not one of its parents.
    EXPECT_FALSE(further->IsChildOf(UTestDeep11::StaticClass()));
    EXPECT_FALSE(UTestDeep10::StaticClass()->IsChildOf(further));
}

// A class the collector takes leaves nothing behind: a later move of the parent it stood under reaches
// no freed chain, and a class made next (it may take the freed memory) answers by its own parents.
TEST(ObjectClassTest, IsAForgetsCollectedClasses)
{
    UClass* kept = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName("IsAKeptClass"));
    // The root set keeps this class alive through the collections below; the test goes on using it
    // after each of them.
    kept->AddToRoot();
    kept->SetSuperStruct(UTestObject::StaticClass());
    for (int32 round = 0; round < 3; ++round)
    {
        // The round number keeps the names apart from one round to the next.
        UClass* gone = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName(*FString::Printf("IsAGoneClass%d", round)));
        gone->SetSuperStruct(kept);
        // Asked while the class is alive, so that whatever is kept about its parents has been made
        // before the class is collected.
        EXPECT_TRUE(gone->IsChildOf(kept));
        EXPECT_TRUE(gone->IsChildOf(UTestObject::StaticClass()));
        gone->MarkPendingKill();
        // The class may be freed here, so its pointer is not used again in this round.
        CollectGarbage();

        // Rounds 0 and 2 go under UTestSwapped and round 1 back under UTestObject. As the class
        // starts under UTestObject, each round is a real change of parent.
        const bool bUnderSwapped = round % 2 == 0;
        kept->SetSuperStruct(bUnderSwapped ? UTestSwapped::StaticClass() : UTestObject::StaticClass());
        // Made right after the collection, when freed memory is most likely to be reused. It gets
        // a different parent than the collected class had, so leftover answers would show.
        UClass* made = NewObject<UClass>(GetTransientPackage(), UClass::StaticClass(), FName(*FString::Printf("IsAMadeClass%d", round)));
        made->SetSuperStruct(UTestDerived::StaticClass());
        EXPECT_TRUE(made->IsChildOf(UTestDerived::StaticClass()));
        EXPECT_FALSE(made->IsChildOf(kept));
        EXPECT_FALSE(kept->IsChildOf(made));
        EXPECT_EQ(kept->IsChildOf(UTestSwapped::StaticClass()), bUnderSwapped);
        // True in each round, because UTestSwapped is itself below UTestObject.
        EXPECT_TRUE(kept->IsChildOf(UTestObject::StaticClass()));
    }
    // Pairs with AddToRoot; without it the class would outlive the test.
    kept->RemoveFromRoot();
}
