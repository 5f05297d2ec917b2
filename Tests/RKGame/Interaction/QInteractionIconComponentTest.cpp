// The interaction icon: the lock mapping of its type, the per-update fade, the material parameters it
// writes, hiding and showing its sprite, the four process-wide events and its start hidden on a
// player's machine when the HUD's check decides.
#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "TestUtilities/ScopedListener.h"

#include <gtest/gtest.h>

// An actor whose root is an icon with a box below it.
class AQTestIconActor : public AActor
{
    DECLARE_CLASS(AQTestIconActor, AActor)

public:
    explicit AQTestIconActor(const FObjectInitializer& init) : Super(init)
    {
        // The base constructor makes the icon, so the constructor body of a derived actor can
        // already set flags on it.
        m_icon = CreateDefaultSubobject<UQInteractionIconComponent>("Icon");
        RootComponent = m_icon;
        m_child = CreateDefaultSubobject<UBoxComponent>("Child");
        // The box hangs below the icon so that a visibility change passed down to the icon's
        // children can be observed on it.
        m_child->SetupAttachment(m_icon);
    }
    UQInteractionIconComponent* m_icon = nullptr;
    UBoxComponent* m_child = nullptr;
};
IMPLEMENT_CLASS(AQTestIconActor, "/Script/RKGameTests", CLASS_None)

// ... whose icon waits for the HUD's line-of-sight check.
class AQTestCheckedIconActor : public AQTestIconActor
{
    DECLARE_CLASS(AQTestCheckedIconActor, AQTestIconActor)

public:
    // The body runs after Super(init) has created m_icon, so the pointer is valid here, and the
    // flag is set before the spawned actor comes into play, where the start-hidden decision is
    // looked at.
    explicit AQTestCheckedIconActor(const FObjectInitializer& init) : Super(init) { m_icon->m_checkPlayerVisibility = true; }
};
IMPLEMENT_CLASS(AQTestCheckedIconActor, "/Script/RKGameTests", CLASS_None)

namespace
{
// Builds an icon with no owning actor, world or registration, so nothing updates it but the
// caller: a test steps the fade by calling UpdateIconMaterial itself. With outMaterial given, the
// icon also gets a dynamic material without a parent; without it, this function leaves the icon's
// material as construction left it.
UQInteractionIconComponent* MakeBareIcon(UMaterialInstanceDynamic** outMaterial = nullptr)
{
    UQInteractionIconComponent* icon = NewObject<UQInteractionIconComponent>();
    if (outMaterial)
    {
        *outMaterial = UMaterialInstanceDynamic::Create(nullptr, nullptr);
        // Icon and caller share the same object, so a parameter the icon writes can be read back
        // through the caller's pointer.
        icon->m_iconDynamic = *outMaterial;
    }
    return icon;
}
}

// SetIconType folds the three lock types into Lock1 and keeps the difference as a lockpick level:
// Lock2 is read back as Lock1 with level 2. The other types tried here are stored as given, with
// level 0.
TEST(QInteractionIconComponentTest, LockTypesStoreLock1WithTheirLevel)
{
    struct FCase
    {
        EQInteractionIconType set;
        EQInteractionIconType stored;
        uint8 level;
    };
    const FCase cases[] = {
        {EQInteractionIconType::Lock1, EQInteractionIconType::Lock1, 1}, {EQInteractionIconType::Lock2, EQInteractionIconType::Lock1, 2},
        {EQInteractionIconType::Lock3, EQInteractionIconType::Lock1, 3}, {EQInteractionIconType::DoorOpen, EQInteractionIconType::DoorOpen, 0},
        {EQInteractionIconType::Empty, EQInteractionIconType::Empty, 0}, {EQInteractionIconType::PickupNot, EQInteractionIconType::PickupNot, 0},
    };
    for (const FCase& c : cases)
    {
        UQInteractionIconComponent* icon = MakeBareIcon();
        icon->SetIconType(EQInteractionIconType::Lock3);  // a lock before: the new type replaces its level
        // Starting from level 3 makes a stale level visible: if DoorOpen only replaced the type,
        // GetLockpickLevel would still return 3 instead of 0.
        icon->SetIconType(c.set);
        // The streamed number is the enum value that was set, which identifies the failing case
        // because the loop has no trace of its own.
        EXPECT_EQ(icon->GetIconType(), c.stored) << static_cast<int32>(c.set);
        EXPECT_EQ(icon->GetLockpickLevel(), c.level) << static_cast<int32>(c.set);
    }
}

// Each fading update covers 30% of the distance left to the target, and the fade snaps to its end
// value once it is close enough. Fading in from 0 gives 0.3, then 0.3 + 0.7 * 0.3 = 0.51, and so
// on. Changing the step or the snap limit changes both the listed values and the count of seven
// updates.
TEST(QInteractionIconComponentTest, FadingInReachesVisibleOnTheSeventhUpdateAndFadingOutEndsFadedOut)
{
    UMaterialInstanceDynamic* material = nullptr;
    UQInteractionIconComponent* icon = MakeBareIcon(&material);
    EXPECT_EQ(icon->GetIconState(), QIIS_Off);
    // In the off state the update still returns true although the opacity stays 0; only the
    // faded-out state further down returns false.
    EXPECT_TRUE(icon->UpdateIconMaterial());
    EXPECT_EQ(icon->GetIconOpacity(), 0.0f);

    icon->SetIconState(QIIS_FadingIn);
    const float fadingIn[] = {0.3f, 0.51f, 0.657f, 0.7599f, 0.83193f, 0.882351f};
    for (float expected : fadingIn)
    {
        EXPECT_TRUE(icon->UpdateIconMaterial());
        EXPECT_NEAR(icon->GetIconOpacity(), expected, 1e-4f);
        EXPECT_EQ(icon->GetIconState(), QIIS_FadingIn);
        // The material has to receive the new opacity in the same update that computes it, not one
        // update later.
        EXPECT_NEAR(material->K2_GetScalarParameterValue(FName("Opacity_Icon")), expected, 1e-4f);
    }
    // The seventh step would give 0.882351 + 0.3 * 0.117649 = about 0.918. That is close enough to
    // finish, so the state becomes visible and the opacity is exactly 1 instead of 0.918.
    EXPECT_TRUE(icon->UpdateIconMaterial());
    EXPECT_EQ(icon->GetIconState(), QIIS_Visible);
    EXPECT_EQ(icon->GetIconOpacity(), 1.0f);
    EXPECT_TRUE(icon->UpdateIconMaterial());
    EXPECT_EQ(icon->GetIconOpacity(), 1.0f) << "visible holds";

    icon->SetIconState(QIIS_FadingOut);
    int32 updates = 0;
    // The cap of 100 turns a fade that does not end into a failed count instead of an endless
    // loop.
    while (icon->GetIconState() == QIIS_FadingOut && updates < 100)
    {
        EXPECT_TRUE(icon->UpdateIconMaterial());
        ++updates;
    }
    // The sixth update leaves 0.117649, still above 0.1; the seventh gives 0.082, which ends the
    // fade and is replaced by exactly 0.
    EXPECT_EQ(updates, 7) << "1, 0.7, 0.49, ... until below 0.1";
    EXPECT_EQ(icon->GetIconState(), QIIS_FadedOut);
    EXPECT_EQ(icon->GetIconOpacity(), 0.0f);
    // A value the icon would not write by itself is planted here: its own opacity is 0, so any
    // write during the next update would replace the 0.5.
    material->SetScalarParameterValue(FName("Opacity_Icon"), 0.5f);
    EXPECT_FALSE(icon->UpdateIconMaterial()) << "nothing left to draw";
    EXPECT_EQ(material->K2_GetScalarParameterValue(FName("Opacity_Icon")), 0.5f) << "the material is left alone";

    UQInteractionIconComponent* bare = MakeBareIcon();
    bare->SetIconState(QIIS_FadingIn);
    EXPECT_TRUE(bare->UpdateIconMaterial()) << "without a material the fade still runs";
    EXPECT_NEAR(bare->GetIconOpacity(), 0.3f, 1e-5f);
}

// Runs the fade to its end for several types and reads back the parameters the material got. Lock2
// and Lock3 share type number 3, since both are stored as Lock1, and differ in LockpickLevel only.
// An empty icon reaches the visible state like the others, but the opacity written for it is 0.
TEST(QInteractionIconComponentTest, TheMaterialShowsTypeLockAndOpacityAndAnEmptyIconNever)
{
    struct FCase
    {
        EQInteractionIconType type;
        float background;
        float lockLevel;  // -1: not written
        float typeNumber;
        float opacity;
    };
    const FCase cases[] = {
        {EQInteractionIconType::Lock3, 1.0f, 3.0f, 3.0f, 1.0f},
        {EQInteractionIconType::Lock2, 1.0f, 2.0f, 3.0f, 1.0f},
        {EQInteractionIconType::Loot, 0.0f, -1.0f, 2.0f, 1.0f},
        {EQInteractionIconType::Empty, 0.0f, -1.0f, 6.0f, 0.0f},
        {EQInteractionIconType::Drive, 0.0f, -1.0f, 18.0f, 1.0f},
    };
    for (const FCase& c : cases)
    {
        UMaterialInstanceDynamic* material = nullptr;
        UQInteractionIconComponent* icon = MakeBareIcon(&material);
        // The overlay starts at 1 so that the expected 0 proves a write. LockpickLevel starts at
        // -1, which is not a level in the table, so finding it unchanged proves that a type other
        // than a lock leaves the parameter alone.
        material->SetScalarParameterValue(FName("iconOverlay_On"), 1.0f);
        material->SetScalarParameterValue(FName("LockpickLevel"), -1.0f);
        icon->SetIconType(c.type);
        icon->SetIconState(QIIS_FadingIn);
        // Seven updates are what a full fade from 0 takes, so the icon has just become visible
        // when the loop ends.
        for (int32 i = 0; i < 7; ++i) icon->UpdateIconMaterial();
        ASSERT_EQ(icon->GetIconState(), QIIS_Visible);
        // One more update in the visible state, so that the values read below are those of a
        // settled icon and not of the update that ended the fade.
        ASSERT_TRUE(icon->UpdateIconMaterial());
        const int32 type = static_cast<int32>(c.type);
        EXPECT_EQ(material->K2_GetScalarParameterValue(FName("iconBG_On")), c.background) << type;
        EXPECT_EQ(material->K2_GetScalarParameterValue(FName("LockpickLevel")), c.lockLevel) << type;
        EXPECT_EQ(material->K2_GetScalarParameterValue(FName("iconOverlay_On")), 0.0f) << type;
        EXPECT_EQ(material->K2_GetScalarParameterValue(FName("iconType")), c.typeNumber) << type;
        EXPECT_EQ(material->K2_GetScalarParameterValue(FName("Opacity_Icon")), c.opacity) << type;
    }
}

// Hiding switches the component's visibility off at once and starts the fade out; showing does the
// reverse. With m_checkPlayerVisibility set, showing only clears the hidden flag and leaves
// visibility and fade state as they are.
TEST(QInteractionIconComponentTest, HidingTheSpriteFadesOutAndShowingItWaitsForTheHUDsCheckWhenAsked)
{
    UQInteractionIconComponent* icon = MakeBareIcon();
    // A new icon's sprite is not hidden, so this call asks for what already holds and must not
    // start a fade.
    icon->SetIsSpriteHidden(false);
    EXPECT_EQ(icon->GetIconState(), QIIS_Off) << "unchanged: nothing";
    icon->SetIsSpriteHidden(true);
    EXPECT_TRUE(icon->GetIsSpriteHidden());
    EXPECT_EQ(icon->GetIconState(), QIIS_FadingOut);
    EXPECT_FALSE(icon->IsVisible());
    icon->SetIsSpriteHidden(false);
    EXPECT_EQ(icon->GetIconState(), QIIS_FadingIn);
    EXPECT_TRUE(icon->IsVisible());

    UQInteractionIconComponent* checked = MakeBareIcon();
    checked->m_checkPlayerVisibility = true;
    checked->SetIsSpriteHidden(true);
    // Visibility and state are set by hand to those of an icon whose fade out has ended. If
    // showing the sprite touched either of them, the expectations below would see it.
    checked->SetVisibility(false);
    checked->SetIconState(QIIS_FadedOut);
    checked->SetIsSpriteHidden(false);
    EXPECT_FALSE(checked->GetIsSpriteHidden());
    EXPECT_FALSE(checked->IsVisible()) << "the HUD's check shows it";
    EXPECT_EQ(checked->GetIconState(), QIIS_FadedOut);
}

// ---------------------------------------------------------------------------------------------
// in play

class QInteractionIconComponentWorldTest : public FGameFrameworkNetTest
{
protected:
    // The world passed in decides which machine the actor lives on, which lets a test spawn the
    // same class directly on the server or on a client. bNoFail keeps the spawn from being given
    // up, so the callers use the result without a null check.
    template <typename T>
    T* SpawnIn(UWorld* world)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return world->SpawnActor<T>(T::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }
};

// Follows one icon through spawning, deactivation, activation and destruction by counting the
// events. The events are process-wide, so the listeners have to sort out which icon a call is
// about.
TEST_F(QInteractionIconComponentWorldTest, TheFourEventsFollowTheIconsLifeAndActivationKeepsTheLock)
{
    StartServer(0);
    // The map and the pointer are declared before the listeners that capture them by reference.
    // Locals are destroyed in reverse order, so both outlive the listeners.
    TMap<FString, int32> heard;
    UQInteractionIconComponent* watched = nullptr;
    // Makes one counting callback per event name. The name is captured by value, as it is a
    // parameter of the outer lambda and gone when the callback runs; heard and watched are
    // captured by reference, so setting watched later changes what the callbacks count.
    const auto count = [&](const char* what)
    {
        return [&heard, &watched, what](UQInteractionIconComponent* icon)
        {
            // While watched is null any icon counts. This is needed because registration and
            // activation happen inside SpawnActor, before the test has the icon's pointer.
            if (icon == watched || !watched) heard.FindOrAdd(what) += 1;
        };
    };
    // the icon unregisters again in the world's teardown, after this scope
    TScopedListener registered(UQInteractionIconComponent::OnIconRegistered, count("registered"));
    TScopedListener activated(UQInteractionIconComponent::OnIconActivated, count("activated"));
    TScopedListener deactivated(UQInteractionIconComponent::OnIconDeactivated, count("deactivated"));
    TScopedListener unregistered(UQInteractionIconComponent::OnIconUnregistered, count("unregistered"));

    AQTestIconActor* actor = SpawnIn<AQTestIconActor>(ServerWorld());
    // From here on only this icon's events are counted.
    watched = actor->m_icon;
    EXPECT_EQ(heard.FindRef("registered"), 1);
    EXPECT_EQ(heard.FindRef("activated"), 1) << "an icon activates as it comes into play";
    EXPECT_TRUE(actor->m_icon->IsActive());

    actor->m_icon->SetIconType(EQInteractionIconType::Lock3);
    actor->m_icon->Deactivate();
    EXPECT_EQ(heard.FindRef("deactivated"), 1);
    actor->m_icon->Activate();
    EXPECT_EQ(heard.FindRef("activated"), 2);
    EXPECT_EQ(actor->m_icon->GetIconType(), EQInteractionIconType::Lock1);
    // The stored type is Lock1, so running it through SetIconType again on activation would reset
    // the level to 1. The level of 3 shows that activation treats an icon that is already mapped
    // differently.
    EXPECT_EQ(actor->m_icon->GetLockpickLevel(), 3) << "activating again keeps a level-3 lock";

    // Writing the field skips the mapping in SetIconType, so the next activation has to do it:
    // Lock2 becomes Lock1 with level 2, replacing the 3 from before.
    actor->m_icon->m_iconType = EQInteractionIconType::Lock2;  // as content may store it
    actor->m_icon->Deactivate();
    actor->m_icon->Activate();
    EXPECT_EQ(actor->m_icon->GetIconType(), EQInteractionIconType::Lock1);
    EXPECT_EQ(actor->m_icon->GetLockpickLevel(), 2);

    EXPECT_EQ(heard.FindRef("unregistered"), 0);
    actor->Destroy();
    // Only a lower bound is checked, so an icon that unregisters more than once while its actor is
    // destroyed also passes.
    EXPECT_GE(heard.FindRef("unregistered"), 1);
}

// The same class is spawned separately in the server's and the client's world, so each copy takes
// its start visibility from the machine it is on and not from replication.
TEST_F(QInteractionIconComponentWorldTest, AnIconWaitingForTheHUDsCheckStartsHiddenOnlyOnAPlayersMachine)
{
    StartServer(1);
    AQTestCheckedIconActor* onServer = SpawnIn<AQTestCheckedIconActor>(ServerWorld());
    EXPECT_TRUE(onServer->m_icon->IsVisible()) << "the dedicated server never draws it and leaves it be";
    AQTestCheckedIconActor* onClient = SpawnIn<AQTestCheckedIconActor>(ClientWorld(0));
    EXPECT_FALSE(onClient->m_icon->IsVisible());
    EXPECT_FALSE(onClient->m_child->IsVisible()) << "with its children";
    // The counter-check: on the same client an icon without the flag stays visible, so it is the
    // flag that hides the other one.
    AQTestIconActor* unchecked = SpawnIn<AQTestIconActor>(ClientWorld(0));
    EXPECT_TRUE(unchecked->m_icon->IsVisible());
}
