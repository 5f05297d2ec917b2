/*
 * Registers the test types under "/Script/Tests" and lists their fields and functions for
 * reflection. UTestObject's constructor asks for its component by the name "Comp". UTestSwapped
 * changes the initializer before that constructor runs, so the same request there gives the bigger
 * class. The destroy counter is shared by UTestObject and its subclasses, and nothing here sets it
 * back, so a reader should compare it with an earlier value.
 */
#include "TestClasses.h"

IMPLEMENT_ENUM(ETestColor, "/Script/Tests", TC_Red, TC_Green, TC_Blue)
IMPLEMENT_ENUM(ETestShape, "/Script/Tests", Circle, Square)
IMPLEMENT_STRUCT(FTestPoint, "/Script/Tests")
IMPLEMENT_CLASS(UTestComponent, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestComponentBig, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestObject, "/Script/Tests", CLASS_Config)
IMPLEMENT_CLASS(UTestDerived, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestSwapped, "/Script/Tests", CLASS_None)
IMPLEMENT_INTERFACE(UTestInterface, ITestInterface, "/Script/Tests")
IMPLEMENT_CLASS(UTestWithInterface, "/Script/Tests", CLASS_None)

int32 UTestObject::s_destroyed = 0;

void FTestPoint::DeclareReflection(FClassBuilder& c)
{
    c.Property("x", &FTestPoint::x);
    c.Property("y", &FTestPoint::y);
    c.Property("label", &FTestPoint::label);
}

void UTestComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_size", &UTestComponent::m_size);
    c.Property("m_sibling", &UTestComponent::m_sibling);
}

UTestObject::UTestObject(const FObjectInitializer& init) : Super(init)
{
    m_component = CreateDefaultSubobject<UTestComponent>("Comp");
    // Owner and component now point at each other through two reflected fields, which gives the
    // collector a reference cycle to deal with.
    if (m_component) m_component->m_sibling = this;
}

void UTestObject::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_value", &UTestObject::m_value, CPF_Edit | CPF_SaveGame);
    c.Property("m_ratio", &UTestObject::m_ratio);
    c.Property("m_flag", &UTestObject::m_flag);
    c.Property("m_label", &UTestObject::m_label);
    c.Property("m_tag", &UTestObject::m_tag);
    c.Property("m_color", &UTestObject::m_color);
    c.Property("m_shape", &UTestObject::m_shape);
    c.Property("m_component", &UTestObject::m_component);
    c.Property("m_target", &UTestObject::m_target);
    c.Property("m_list", &UTestObject::m_list);
    c.Property("m_scores", &UTestObject::m_scores);
    c.Property("m_points", &UTestObject::m_points);
    c.Property("m_componentClass", &UTestObject::m_componentClass);
    c.Property("m_weak", &UTestObject::m_weak);
    c.Property("m_configValue", &UTestObject::m_configValue, CPF_Config);
    c.Function("AddNumbers", &UTestObject::AddNumbers, FUNC_Exec);
    c.Function("ValueOf", &UTestObject::ValueOf, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("Twice", &UTestObject::Twice, FUNC_BlueprintCallable);
    c.Function("SetLabel", &UTestObject::SetLabel, FUNC_Exec);
    // UTestDerived names this same event in ImplementsScriptEvent, so the two strings must stay
    // equal.
    c.ScriptEvent("GetBonus");
    c.Config("Game");
}

void UTestObject::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // m_unreflected has no Property entry above, so this call is what keeps its target reachable.
    // Without it, an object held only there could be collected.
    collector.AddReferencedObject(m_unreflected, this);
}

void UTestObject::BeginDestroy()
{
    ++s_destroyed;
    Super::BeginDestroy();
}

UTestDerived::UTestDerived(const FObjectInitializer& init) : Super(init)
{
    // Runs after the parent's field initializers and constructor, so 7 replaces the inherited 5.
    m_value = 7;
}

void UTestDerived::DeclareReflection(FClassBuilder& c)
{
    c.ImplementsScriptEvent("GetBonus");
}

// The argument is evaluated before the parent constructor's body, so the class is swapped by the
// time "Comp" is created. The name must match the one used there; m_component->m_size is then 100,
// not 1.
UTestSwapped::UTestSwapped(const FObjectInitializer& init) : Super(init.SetDefaultSubobjectClass<UTestComponentBig>("Comp")) {}
