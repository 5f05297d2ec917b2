// Small reflected classes the object-model tests share.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum ETestColor : uint8
{
    TC_Red,
    TC_Green,
    // The gap makes value and position differ: TC_Blue is the third entry but has the value 5, so
    // code that mixes up the two gives a wrong answer.
    TC_Blue = 5,
};
DECLARE_ENUM(ETestColor)

enum class ETestShape : uint8
{
    Circle,
    Square,
};
DECLARE_ENUM(ETestShape)

struct FTestPoint
{
    DECLARE_STRUCT(FTestPoint)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 x = 0;
    int32 y = 0;
    FString label;
};

class UTestComponent : public UObject
{
    DECLARE_CLASS(UTestComponent, UObject)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_size = 1;
    // Typed as plain UObject so that it can point back at the UTestObject that created the
    // component.
    UObject* m_sibling = nullptr;
};

class UTestComponentBig : public UTestComponent
{
    DECLARE_CLASS(UTestComponentBig, UTestComponent)
public:
    // The base has already set m_size to 1 when this body runs, so the size tells which class was
    // created.
    UTestComponentBig() { m_size = 100; }
};

class UTestObject : public UObject
{
    DECLARE_CLASS(UTestObject, UObject)
public:
    explicit UTestObject(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void AddReferencedObjects(FReferenceCollector& collector) override;
    void BeginDestroy() override;

    // callable by name
    int32 AddNumbers(int32 a, int32 b) { return a + b; }
    void SetLabel(const FString& text) { m_label = text; }
    // reads another object only: scripts still pass it an object
    int32 ValueOf(const UTestObject* other) const { return other ? other->m_value : -1; }
    // a static function, called without an object
    static int32 Twice(int32 value, int32& outThrice)
    {
        // Gives results both ways: Twice(4, t) returns 8 and leaves 12 in t.
        outThrice = 3 * value;
        return 2 * value;
    }

    // a script event: subclasses may implement it; without one it answers zero
    float GetBonus() { return GetBonus_Implementation(); }
    // GetBonus calls this virtually, so a UTestDerived reached through a UTestObject pointer still
    // answers 2.5.
    virtual float GetBonus_Implementation() { return 0.0f; }

    int32 m_value = 5;
    float m_ratio = 0.5f;
    bool m_flag = false;
    FString m_label;
    FName m_tag;
    ETestColor m_color = TC_Red;
    ETestShape m_shape = ETestShape::Circle;
    UTestComponent* m_component = nullptr;
    UObject* m_target = nullptr;
    TArray<UObject*> m_list;
    TMap<FName, int32> m_scores;
    TArray<FTestPoint> m_points;
    TSubclassOf<UTestComponent> m_componentClass;
    // Does not keep its target alive, unlike m_target and m_list, and reads as null once the
    // target is gone.
    TWeakObjectPtr<UObject> m_weak;
    UObject* m_unreflected = nullptr;  // reported by AddReferencedObjects only
    int32 m_configValue = 1;

    static int32 s_destroyed;
};

class UTestDerived : public UTestObject
{
    DECLARE_CLASS(UTestDerived, UTestObject)
public:
    explicit UTestDerived(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    float GetBonus_Implementation() override { return 2.5f; }
};

// swaps the parent's "Comp" subobject for a bigger one
class UTestSwapped : public UTestObject
{
    DECLARE_CLASS(UTestSwapped, UTestObject)
public:
    explicit UTestSwapped(const FObjectInitializer& init);
};

// The reflected half of the interface, with no methods of its own. The functions to implement are
// in ITestInterface, which its macro ties to this class.
class UTestInterface : public UInterface
{
    DECLARE_CLASS(UTestInterface, UInterface)
};

class ITestInterface
{
    DECLARE_INTERFACE_CLASS(ITestInterface, UTestInterface)
public:
    virtual int32 GetAnswer() const = 0;
};

// UObject comes first and is the reflected parent; the interface is a second base at its own place
// in the object. A UObject pointer therefore needs a proper cast to ITestInterface, not a
// reinterpretation of the same address.
class UTestWithInterface : public UObject, public ITestInterface
{
    DECLARE_CLASS(UTestWithInterface, UObject)
public:
    int32 GetAnswer() const override { return 42; }
};
