/*
 * Holds one icon's type, lock level and fade state, and turns them into material parameters each
 * time UpdateIconMaterial is called. The setters change stored state and scene visibility only, so
 * the material shows a new type or fade on the next update. Registering, activating and their
 * reverse are announced through static delegates shared by the whole process, with the icon as the
 * argument. Activation settles the type and lock level before announcing, so a listener can read
 * both at once.
 */
#include "Interaction/QInteractionIconComponent.h"

#include "Core/Misc/App.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Net/NetTestHooks.h"

IMPLEMENT_ENUM(EQInteractionIconType, "/Script/RKGame", Hand, Hand_give, Loot, Lock1, Lock2, Lock3, Empty, Salvage, DoorOpen, DoorBreak, Vendor, Talk,
               Swap, Metal, Chemical, Empty2, Ladder, Medikit, Drive, Seat, Flammable, Electronics, Medicine, FastTravel, Empty3, Storage, Block,
               PickupNot, EQInteractionIconType_MAX)
IMPLEMENT_ENUM(EQInteractionIconState, "/Script/RKGame", QIIS_Off, QIIS_FadingIn, QIIS_Visible, QIIS_FadingOut, QIIS_FadedOut)
IMPLEMENT_CLASS(UQInteractionIconComponent, "/Script/RKGame", CLASS_None)

FQOnInteractionIconEvent UQInteractionIconComponent::OnIconRegistered;
FQOnInteractionIconEvent UQInteractionIconComponent::OnIconUnregistered;
FQOnInteractionIconEvent UQInteractionIconComponent::OnIconActivated;
FQOnInteractionIconEvent UQInteractionIconComponent::OnIconDeactivated;

namespace
{
const FName NAME_IconBackgroundOn("iconBG_On");
const FName NAME_IconLockpickLevel("LockpickLevel");
const FName NAME_IconOverlayOn("iconOverlay_On");
const FName NAME_IconType("iconType");
const FName NAME_IconOpacity("Opacity_Icon");

// Listeners of one test must not hear the icons of the next.
void ClearInteractionIconEvents()
{
    UQInteractionIconComponent::OnIconRegistered.Clear();
    UQInteractionIconComponent::OnIconUnregistered.Clear();
    UQInteractionIconComponent::OnIconActivated.Clear();
    UQInteractionIconComponent::OnIconDeactivated.Clear();
}
// The comma operator registers the hook during static initialization and then yields true, which
// gives the constant a value to hold.
const bool GInteractionIconResetHook = (UE::Net::AddResetForTestsHook(&ClearInteractionIconEvents), true);

bool IsLockIconType(EQInteractionIconType type)
{
    // SetIconType subtracts enum values after this test, so the three lock types must stay
    // consecutive and in rising order.
    return type == EQInteractionIconType::Lock1 || type == EQInteractionIconType::Lock2 || type == EQInteractionIconType::Lock3;
}
}

UQInteractionIconComponent::UQInteractionIconComponent(const FObjectInitializer& init) : Super(init)
{
    // Without this flag the engine does not call InitializeComponent, and icons with
    // m_checkPlayerVisibility would not start hidden.
    bWantsInitializeComponent = true;
    // an icon announces itself to the HUD (OnIconActivated) as it comes into play
    bAutoActivate = true;
}

void UQInteractionIconComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_checkPlayerVisibility", &UQInteractionIconComponent::m_checkPlayerVisibility, CPF_Edit);
    c.Property("m_customIndicatorPos", &UQInteractionIconComponent::m_customIndicatorPos, CPF_Edit);
    c.Property("m_canMovePositionDynamically", &UQInteractionIconComponent::m_canMovePositionDynamically, CPF_Edit);
    c.Property("m_includeParentForVisibilityCheck", &UQInteractionIconComponent::m_includeParentForVisibilityCheck, CPF_Edit);
    c.Property("m_ignoreLineTrace", &UQInteractionIconComponent::m_ignoreLineTrace, CPF_Edit);
    c.Property("m_iconDynamic", &UQInteractionIconComponent::m_iconDynamic, CPF_Transient);
    // Content can store only the type. The lock level is not a property, so a stored Lock3 has
    // level 0 until Activate maps it.
    c.Property("m_iconType", &UQInteractionIconComponent::m_iconType, CPF_Edit);
    c.Function("SetIconType", &UQInteractionIconComponent::SetIconType);
    c.Function("SetIsSpriteHidden", &UQInteractionIconComponent::SetIsSpriteHidden);
    c.Function("GetIsSpriteHidden", &UQInteractionIconComponent::GetIsSpriteHidden);
}

void UQInteractionIconComponent::SetIconType(EQInteractionIconType type)
{
    if (IsLockIconType(type))
    {
        // Counts from Lock1: Lock2 is 4, so 4 - 3 + 1 gives level 2, and Lock3 gives 3.
        m_lockpickLevel = static_cast<uint8>(static_cast<uint8>(type) - static_cast<uint8>(EQInteractionIconType::Lock1) + 1);
        m_iconType = EQInteractionIconType::Lock1;
        return;
    }
    m_iconType = type;
    // Level 0 makes the next material update switch the lock background off again.
    m_lockpickLevel = 0;
}

void UQInteractionIconComponent::SetIsSpriteHidden(bool isHidden)
{
    // A repeated call must not restart the fade: hiding an icon that is already faded out would
    // put it back to fading out.
    if (m_isSpriteHidden == isHidden) return;
    m_isSpriteHidden = isHidden;
    if (isHidden)
    {
        m_iconState = QIIS_FadingOut;
        SetVisibility(false, true);
    }
    else if (!m_checkPlayerVisibility)
    {
        // The opacity is not reset here, so an icon shown again halfway through fading out
        // brightens from where it is.
        m_iconState = QIIS_FadingIn;
        SetVisibility(true, true);
    }
}

bool UQInteractionIconComponent::UpdateIconMaterial()
{
    switch (m_iconState)
    {
    case QIIS_Off:
        m_iconOpacity = 0.0f;
        break;
    case QIIS_FadingIn:
        // Each call covers a fixed share of what is left, so the steps shrink. From 0 at rate 0.3
        // the opacity goes 0.3, 0.51, 0.657 and so on; the seventh call reaches about 0.918, which
        // is within 0.1 of the goal, and snaps to 1.
        m_iconOpacity += (1.0f - m_iconOpacity) * m_iconFadeRate;
        if (1.0f - m_iconOpacity < FadeEndThreshold)
        {
            m_iconState = QIIS_Visible;
            m_iconOpacity = 1.0f;
        }
        break;
    // The opacity is left alone, but the parameters below are still written, so a type changed
    // while the icon is visible reaches the material.
    case QIIS_Visible:
        break;
    case QIIS_FadingOut:
        m_iconOpacity -= m_iconOpacity * m_iconFadeRate;
        if (m_iconOpacity < FadeEndThreshold)
        {
            // This call still goes on to write opacity 0 and returns true. The next one returns
            // false without touching the material.
            m_iconState = QIIS_FadedOut;
            m_iconOpacity = 0.0f;
        }
        break;
    case QIIS_FadedOut:
    default:
        return false;
    }

    // The fade has already advanced by now, so an icon without a material keeps its timing and
    // still counts as drawable.
    if (!m_iconDynamic) return true;
    if (m_lockpickLevel > 0)
    {
        m_iconDynamic->SetScalarParameterValue(NAME_IconBackgroundOn, 1.0f);
        m_iconDynamic->SetScalarParameterValue(NAME_IconLockpickLevel, static_cast<float>(m_lockpickLevel));
    }
    else
    {
        m_iconDynamic->SetScalarParameterValue(NAME_IconBackgroundOn, 0.0f);
    }
    m_iconDynamic->SetScalarParameterValue(NAME_IconOverlayOn, 0.0f);
    // The enum's number goes to the material unchanged, so renumbering the types would change
    // which icon is drawn. Locks arrive as Lock1, told apart by their level.
    m_iconDynamic->SetScalarParameterValue(NAME_IconType, static_cast<float>(static_cast<uint8>(m_iconType)));
    // Empty is forced transparent while its fade state runs on as usual, so switching to another
    // type shows the current opacity at once.
    m_iconDynamic->SetScalarParameterValue(NAME_IconOpacity, m_iconType == EQInteractionIconType::Empty ? 0.0f : m_iconOpacity);
    return true;
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void UQInteractionIconComponent::InitializeComponent()
{
    Super::InitializeComponent();
    // the HUD's line-of-sight check shows it; a dedicated server never does
    const bool dedicatedServer = IsRunningDedicatedServer() || GetNetMode() == NM_DedicatedServer;
    if (m_checkPlayerVisibility && !dedicatedServer) SetVisibility(false, true);
}

void UQInteractionIconComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    // content may have stored Lock2 or Lock3 directly; a Lock1 that already has its level keeps it
    // (mapping it again would turn a level-3 lock into a level-1 one)
    if (m_iconType != EQInteractionIconType::Lock1 || m_lockpickLevel == 0) SetIconType(m_iconType);
    OnIconActivated.Broadcast(this);
}

void UQInteractionIconComponent::Deactivate()
{
    Super::Deactivate();
    OnIconDeactivated.Broadcast(this);
}

void UQInteractionIconComponent::OnRegister()
{
    Super::OnRegister();
    OnIconRegistered.Broadcast(this);
}

void UQInteractionIconComponent::OnUnregister()
{
    Super::OnUnregister();
    OnIconUnregistered.Broadcast(this);
}

void UQInteractionIconComponent::BeginDestroy()
{
    Super::BeginDestroy();
    // Listeners can hear this event for an icon they already dropped in OnUnregister, so removing
    // an icon must tolerate a repeat. Templates are left out because they are patterns for other
    // objects, not icons in play.
    if (!IsTemplate()) OnIconUnregistered.Broadcast(this);
}
