// UQAnimGraphInstanceNpc: the animation instance of the non-combat characters players talk to. It
// holds the dialogue state the animation blueprint reads (mode, animation variation, the character it
// plays and the partner it talks to) and tells the blueprint when any of it changes. The dialogue
// system drives it on the server. Montages go through the owner's animation helper, and a plain
// sequence can be wrapped into a montage at run time.
#pragma once

#include "Animation/AnimInstance.h"
#include "Components/QAnimationHelperComponent.h"
#include "CoreTypes/QDialogueTypes.h"

class AActor;
class UAnimMontage;
class UAnimSequenceBase;
class USkeleton;

class UQAnimGraphInstanceNpc : public UAnimInstance
{
    DECLARE_CLASS(UQAnimGraphInstanceNpc, UAnimInstance)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- dialogue state ------------------------------------------------------------------------
    EQDialogueMode GetDialogueMode() const { return m_dialogueMode; }
    // Leaving dialogue mode also resets a variation to 0 (an event of its own).
    void SetDialogueMode(EQDialogueMode mode);
    int32 GetDialogueAnimVariation() const { return m_dialogueAnimVariation; }
    // Kept within 0..255.
    void SetDialogueAnimVariation(int32 variation);
    // The character set, else (once play has begun) the owner's answer, asked at most once.
    EQNpcCharacter GetDialogueCharacter();
    void SetDialogueCharacter(EQNpcCharacter character);
    // None when the partner is gone.
    AActor* GetDialoguePartner() const { return m_dialoguePartner.Get(); }
    void SetDialoguePartner(AActor* partner);

    // ---- montages: through the owner's UQAnimationHelperComponent (logged when it has none) -----
    void PlayCustomMontage(UAnimMontage* animMontage, float playRate);
    void PlayCustomMontageWithBlendOut(UAnimMontage* animMontage, float playRate, const FQMontageEventCallback& callback);
    void StopAllMontagesIgnoreDelegates();

    // A new transient montage that plays the whole sequence once on slotName; none (warned) for no
    // sequence, a montage, or a sequence of another skeleton than the owning mesh's.
    UAnimMontage* GenerateMontageFromSequence(UAnimSequenceBase* inSequence, float blendInTime, float blendOutTime, FName slotName);

    // Script event, after every change of mode, variation, character or partner.
    virtual void OnDialogueSettingsChanged() {}

private:
    UQAnimationHelperComponent* FindAnimationHelper() const;
    USkeleton* GetOwnerSkeleton() const;
    void SetDialogueAnimVariationInternal(uint8 variation);

    TWeakObjectPtr<AActor> m_dialoguePartner;
    EQNpcCharacter m_dialogueCharacter = EQNpcCharacter::None;
    bool m_isDialogueCharacterResolved = false;
    EQDialogueMode m_dialogueMode = QDM_Idle;
    uint8 m_dialogueAnimVariation = 0;
};
