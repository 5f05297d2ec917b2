/*
 * Holds the dialogue state of an NPC's animation (mode, variation, character, partner), hands
 * montage requests to a helper component on the owning actor, and builds a montage at run time
 * from a plain sequence. Each state setter ignores an unchanged value and otherwise stores the new
 * one before raising OnDialogueSettingsChanged, so a handler reads the new state. The character
 * may also be filled in late, by its getter. The montage calls keep nothing here: each looks the
 * helper up again and logs an error without one.
 */
#include "Animation/QAnimGraphInstanceNpc.h"

#include "Animation/AnimMontage.h"
#include "Animation/AnimSequenceBase.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Actor.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "Inventory/QInterface_NpcCharacter.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAnimGraphInstanceNpc, "/Script/RKGame", CLASS_None)

namespace
{
// The largest value the uint8 variation can hold.
constexpr int32 MaxDialogueAnimVariation = 255;
}

// Blueprints bind by these strings, so renaming one breaks its callers. Setting the character or
// the partner, and playing with a blend-out callback, are not registered here and stay native
// calls.
void UQAnimGraphInstanceNpc::DeclareReflection(FClassBuilder& c)
{
    using T = UQAnimGraphInstanceNpc;
    c.Function("GetDialogueMode", &T::GetDialogueMode, FUNC_BlueprintCallable);
    c.Function("SetDialogueMode", &T::SetDialogueMode, FUNC_BlueprintCallable);
    c.Function("GetDialogueAnimVariation", &T::GetDialogueAnimVariation, FUNC_BlueprintCallable);
    c.Function("SetDialogueAnimVariation", &T::SetDialogueAnimVariation, FUNC_BlueprintCallable);
    c.Function("GetDialoguePartner", &T::GetDialoguePartner, FUNC_BlueprintCallable);
    c.Function("PlayCustomMontage", &T::PlayCustomMontage, FUNC_BlueprintCallable);
    c.Function("StopAllMontagesIgnoreDelegates", &T::StopAllMontagesIgnoreDelegates, FUNC_BlueprintCallable);
    c.Function("GenerateMontageFromSequence", &T::GenerateMontageFromSequence, FUNC_BlueprintCallable);
    c.ScriptEvent("OnDialogueSettingsChanged");
}

// ---------------------------------------------------------------------------------------------
// dialogue state
// ---------------------------------------------------------------------------------------------
void UQAnimGraphInstanceNpc::SetDialogueMode(EQDialogueMode mode)
{
    // Leaving dialogue clears the variation first, with an event of its own while the mode still
    // reads QDM_Dialogue. Leaving with variation 3 therefore raises two events, one for variation
    // 0 and one for the new mode; leaving with variation 0 raises only the second.
    if (m_dialogueMode == QDM_Dialogue && mode != QDM_Dialogue && m_dialogueAnimVariation != 0)
    {
        m_dialogueAnimVariation = 0;
        OnDialogueSettingsChanged();
    }
    if (mode == m_dialogueMode) return;
    m_dialogueMode = mode;
    OnDialogueSettingsChanged();
}

void UQAnimGraphInstanceNpc::SetDialogueAnimVariation(int32 variation)
{
    // The clamp must come before the cast: 300 becomes 255 and -5 becomes 0, where the cast alone
    // would wrap them to 44 and 251.
    SetDialogueAnimVariationInternal(static_cast<uint8>(FMath::Clamp(variation, 0, MaxDialogueAnimVariation)));
}

void UQAnimGraphInstanceNpc::SetDialogueAnimVariationInternal(uint8 variation)
{
    if (variation == m_dialogueAnimVariation) return;
    m_dialogueAnimVariation = variation;
    OnDialogueSettingsChanged();
}

// Not a plain getter: the first call after play has begun asks the owner and may raise the event.
// Earlier calls return the stored value and leave the flag unset, so a later call tries again.
EQNpcCharacter UQAnimGraphInstanceNpc::GetDialogueCharacter()
{
    if (m_isDialogueCharacterResolved) return m_dialogueCharacter;
    const UWorld* world = GetWorld();
    AActor* owner = GetOwningActor();
    if (!world || !world->HasBegunPlay() || !owner) return m_dialogueCharacter;
    const IQInterface_NpcCharacter* npc = Cast<IQInterface_NpcCharacter>(owner);
    const EQNpcCharacter character = npc ? npc->GetCharacter() : EQNpcCharacter::None;
    // Set before the event, so a handler calling this getter gets the stored answer without
    // another look-up. An owner without the interface is settled as None too.
    m_isDialogueCharacterResolved = true;
    if (character != m_dialogueCharacter)
    {
        m_dialogueCharacter = character;
        OnDialogueSettingsChanged();
    }
    return m_dialogueCharacter;
}

void UQAnimGraphInstanceNpc::SetDialogueCharacter(EQNpcCharacter character)
{
    if (character == m_dialogueCharacter) return;
    m_dialogueCharacter = character;
    // Stops GetDialogueCharacter from later replacing this choice with the owner's own character.
    m_isDialogueCharacterResolved = true;
    OnDialogueSettingsChanged();
}

// Null clears the partner, and raises the event only if there was one.
void UQAnimGraphInstanceNpc::SetDialoguePartner(AActor* partner)
{
    if (partner == m_dialoguePartner.Get()) return;
    m_dialoguePartner = partner;
    OnDialogueSettingsChanged();
}

// ---------------------------------------------------------------------------------------------
// montages
// ---------------------------------------------------------------------------------------------
UQAnimationHelperComponent* UQAnimGraphInstanceNpc::FindAnimationHelper() const
{
    const AActor* owner = GetOwningActor();
    return owner ? owner->FindComponentByClass<UQAnimationHelperComponent>() : nullptr;
}

void UQAnimGraphInstanceNpc::PlayCustomMontage(UAnimMontage* animMontage, float playRate)
{
    UQAnimationHelperComponent* helper = FindAnimationHelper();
    if (!helper)
    {
        // A missing owner is one reason for having no helper, so the message must cope with a null
        // owner as well as a null montage.
        const AActor* owner = GetOwningActor();
        UE_LOG(LogQMontage, Error,
               "UQAnimGraphInstanceNpc::PlayCustomMontage: Could not play animation montage %s because the owning actor %s did not have a valid animation helper component. Aborting. ",
               animMontage ? *animMontage->GetName() : TEXT("None"), owner ? *owner->GetName() : TEXT("None"));
        return;
    }
    helper->PlayCustomMontage(animMontage, playRate);
}

// Without a helper the callback is not called; the log line is the only sign that nothing will
// play.
void UQAnimGraphInstanceNpc::PlayCustomMontageWithBlendOut(UAnimMontage* animMontage, float playRate, const FQMontageEventCallback& callback)
{
    UQAnimationHelperComponent* helper = FindAnimationHelper();
    if (!helper)
    {
        const AActor* owner = GetOwningActor();
        UE_LOG(LogQMontage, Error,
               "UQAnimGraphInstanceNpc::PlayCustomMontageWithBlendOut: Could not play animation montage %s because the owning actor %s did not have a valid animation helper component. Aborting. ",
               animMontage ? *animMontage->GetName() : TEXT("None"), owner ? *owner->GetName() : TEXT("None"));
        return;
    }
    helper->PlayCustomMontageWithBlendOut(animMontage, playRate, callback);
}

void UQAnimGraphInstanceNpc::StopAllMontagesIgnoreDelegates()
{
    UQAnimationHelperComponent* helper = FindAnimationHelper();
    if (!helper)
    {
        const AActor* owner = GetOwningActor();
        UE_LOG(LogQMontage, Error,
               "UQAnimGraphInstanceNpc::StopAllMontagesIgnoreDelegates: Could not stop all animation montages because the owning actor %s did not have a valid animation helper component. Aborting. ",
               owner ? *owner->GetName() : TEXT("None"));
        return;
    }
    helper->StopAllMontagesIgnoreDelegates();
}

USkeleton* UQAnimGraphInstanceNpc::GetOwnerSkeleton() const
{
    const USkeletalMeshComponent* mesh = GetOwningComponent();
    const USkeletalMesh* skeletalMesh = mesh ? mesh->GetSkeletalMesh() : nullptr;
    return skeletalMesh ? skeletalMesh->GetSkeleton() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// UQAnimGraphInstanceNpc::GenerateMontageFromSequence
// ---------------------------------------------------------------------------------------------
UAnimMontage* UQAnimGraphInstanceNpc::GenerateMontageFromSequence(UAnimSequenceBase* inSequence, float blendInTime, float blendOutTime, FName slotName)
{
    // A montage is itself a UAnimSequenceBase, so the parameter type alone would let one in.
    if (!inSequence || inSequence->IsA<UAnimMontage>())
    {
        UE_LOG(LogAnimation, Warning, "UAnimInstance::GenerateMontageFromSequence: Invalid Asset. If Montage, use Montage_Play");
        return nullptr;
    }
    USkeleton* skeleton = inSequence->GetSkeleton();
    // Compares the skeleton assets themselves, so a different asset with the same bones is
    // refused. The null check comes first because GetOwnerSkeleton can also return null, and two
    // nulls would pass as a match.
    if (!skeleton || skeleton != GetOwnerSkeleton())
    {
        UE_LOG(LogAnimation, Warning, "UAnimInstance::GenerateMontageFromSequence: The Skeleton %s isn't compatible",
               skeleton ? *skeleton->GetName() : TEXT("None"));
        return nullptr;
    }
    const float length = inSequence->GetPlayLength();
    // Every call creates a new object that is not saved. Nothing here keeps a reference to it, so
    // the caller must do so to protect it from garbage collection.
    UAnimMontage* montage = NewObject<UAnimMontage>(GetTransientPackage(), UAnimMontage::StaticClass(), NAME_None, RF_Transient);
    montage->SetSkeleton(skeleton);
    montage->SequenceLength = length;
    montage->AddAnimCompositeSection(FName("Default"), 0.0f);
    montage->BlendIn.SetBlendTime(blendInTime);
    montage->BlendOut.SetBlendTime(blendOutTime);
    // One segment plays the whole sequence once at normal speed: for a 2.5 second sequence it runs
    // from 0 to 2.5, matching the montage length set above. Changing the rate or loop count means
    // changing SequenceLength as well.
    FAnimSegment segment;
    segment.AnimReference = inSequence;
    segment.StartPos = 0.0f;
    segment.AnimStartTime = 0.0f;
    segment.AnimEndTime = length;
    segment.AnimPlayRate = 1.0f;
    segment.LoopingCount = 1;
    // The segment is copied into the track, so it must be complete by now. The pose shows only
    // where the animation graph has a slot node of this name.
    montage->AddSlot(slotName).AnimTrack.AnimSegments.Add(segment);
    return montage;
}
