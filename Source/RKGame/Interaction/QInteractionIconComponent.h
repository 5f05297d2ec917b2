// UQInteractionIconComponent: the world-space icon of an interactable. Its dynamic material shows the
// icon type, a lock level and a fade. The client HUD learns of icons through the four process-wide
// events below, drives each icon's fade state and calls UpdateIconMaterial once per frame; the fade
// advances per call, so it follows the HUD's frame rate. On a dedicated server the icon never draws.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/Enum.h"
#include "Engine/SceneComponent.h"

class UMaterialInstanceDynamic;
class UQInteractionIconComponent;

enum class EQInteractionIconType : uint8
{
    Hand = 0,
    Hand_give = 1,
    Loot = 2,
    Lock1 = 3,
    Lock2 = 4,
    Lock3 = 5,
    Empty = 6,
    Salvage = 7,
    DoorOpen = 8,
    DoorBreak = 9,
    Vendor = 10,
    Talk = 11,
    Swap = 12,
    Metal = 13,
    Chemical = 14,
    Empty2 = 15,
    Ladder = 16,
    Medikit = 17,
    Drive = 18,
    Seat = 19,
    Flammable = 20,
    Electronics = 21,
    Medicine = 22,
    FastTravel = 23,
    Empty3 = 24,
    Storage = 25,
    Block = 26,
    PickupNot = 27,
    EQInteractionIconType_MAX = 28,
};
DECLARE_ENUM(EQInteractionIconType)

enum EQInteractionIconState : uint8
{
    QIIS_Off = 0,
    QIIS_FadingIn = 1,
    QIIS_Visible = 2,
    QIIS_FadingOut = 3,
    QIIS_FadedOut = 4,
};
DECLARE_ENUM(EQInteractionIconState)

DECLARE_MULTICAST_DELEGATE_OneParam(FQOnInteractionIconEvent, UQInteractionIconComponent*);

class UQInteractionIconComponent : public USceneComponent
{
    DECLARE_CLASS(UQInteractionIconComponent, USceneComponent)

public:
    // The fade ends within this distance of its goal.
    static constexpr float FadeEndThreshold = 0.1f;

    explicit UQInteractionIconComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- process-wide events (the HUD listens) ---------------------------------------------
    static FQOnInteractionIconEvent OnIconRegistered;
    static FQOnInteractionIconEvent OnIconUnregistered;
    static FQOnInteractionIconEvent OnIconActivated;
    static FQOnInteractionIconEvent OnIconDeactivated;

    // ---- script functions ------------------------------------------------------------------
    // Lock1, Lock2 and Lock3 store Lock1 with lock level 1, 2 and 3; any other type is stored as it
    // is with lock level 0.
    void SetIconType(EQInteractionIconType type);
    // Unchanged: nothing. Hiding fades the icon out and hides it with its children; showing fades it
    // in and shows them, unless the HUD's visibility check decides (m_checkPlayerVisibility), in which
    // case only the flag is stored.
    void SetIsSpriteHidden(bool isHidden);
    bool GetIsSpriteHidden() const { return m_isSpriteHidden; }

    // ---- the HUD's side --------------------------------------------------------------------
    void SetIconState(EQInteractionIconState state) { m_iconState = state; }
    EQInteractionIconState GetIconState() const { return m_iconState; }
    float GetIconOpacity() const { return m_iconOpacity; }
    uint8 GetLockpickLevel() const { return m_lockpickLevel; }
    EQInteractionIconType GetIconType() const { return m_iconType; }
    // Advances the fade one step and writes the material's parameters; false once faded out (nothing
    // to draw), true otherwise.
    bool UpdateIconMaterial();

    // ---- engine hooks ----------------------------------------------------------------------
    void InitializeComponent() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void BeginDestroy() override;

    // ---- settings (read by the HUD's placement and visibility code) ------------------------
    bool m_checkPlayerVisibility = false;  // starts hidden; only such icons make an actor visible to the player sensor
    bool m_customIndicatorPos = false;
    bool m_canMovePositionDynamically = false;
    bool m_includeParentForVisibilityCheck = true;
    bool m_ignoreLineTrace = false;
    UMaterialInstanceDynamic* m_iconDynamic = nullptr;  // made by whoever draws the icon, never by the component
    EQInteractionIconType m_iconType = EQInteractionIconType::Hand;

protected:
    void OnRegister() override;
    void OnUnregister() override;

private:
    uint8 m_lockpickLevel = 0;  // 0..3; 0 = no lock
    bool m_isSpriteHidden = false;
    EQInteractionIconState m_iconState = QIIS_Off;
    float m_iconOpacity = 0.0f;   // 0..1
    float m_iconFadeRate = 0.3f;  // the fraction of the remaining distance covered per update
};
