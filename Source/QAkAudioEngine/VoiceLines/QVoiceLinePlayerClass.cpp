/*
 * Stands in for four voice lines and hands each selection to the one for the speaking player's
 * class. SelectLineToPlay walks from the component's owner to a player pawn, turns its class index
 * into a line and asks that line in turn, so the four may be choosers themselves. The index order
 * 0 to 3 must stay the same in PlayerClassIndexFromName, GetLineForClass and the pawn's answer.
 */
#include "VoiceLines/QVoiceLinePlayerClass.h"

#include "Engine/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

IMPLEMENT_CLASS(UQVoiceLinePlayerClass, "/Script/QAkAudioEngine", CLASS_None)

namespace
{
// Owner chains are short; this only stops a chain that loops.
constexpr int32 MaxOwnerChain = 32;
}

UQVoiceLinePlayerClass::UQVoiceLinePlayerClass(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLinePlayerClass::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_voiceLineBerserker", &UQVoiceLinePlayerClass::m_voiceLineBerserker, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_voiceLineSpeeder", &UQVoiceLinePlayerClass::m_voiceLineSpeeder, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_voiceLineVuroRiz", &UQVoiceLinePlayerClass::m_voiceLineVuroRiz, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_voiceLineSupport", &UQVoiceLinePlayerClass::m_voiceLineSupport, CPF_Edit | CPF_BlueprintVisible);
}

int32 UQVoiceLinePlayerClass::PlayerClassIndexFromName(FName className)
{
    static const FName names[NumPlayerClasses] = {FName("Berserker"), FName("Speeder"), FName("VuroRiz"), FName("Support")};
    for (int32 i = 0; i < NumPlayerClasses; ++i)
    {
        if (className == names[i]) return i;
    }
    return UnknownPlayerClass;
}

const IQVoiceLinePlayerPawn* UQVoiceLinePlayerClass::FindPlayerPawn(const AActor* actor)
{
    for (int32 step = 0; actor && step < MaxOwnerChain; ++step)
    {
        if (const IQVoiceLinePlayerPawn* pawn = dynamic_cast<const IQVoiceLinePlayerPawn*>(actor)) return pawn;
        const AController* controller = Cast<AController>(const_cast<AActor*>(actor));
        // A player state is resolved through its owning controller. If its owner is not a
        // controller, the walk goes on to that owner.
        if (const APlayerState* playerState = Cast<APlayerState>(const_cast<AActor*>(actor)))
            controller = Cast<AController>(playerState->GetOwner());
        // A controller ends the search even without a pawn: the cast of null gives null, and the
        // controller's own owner is not tried.
        if (controller) return dynamic_cast<const IQVoiceLinePlayerPawn*>(controller->GetPawn());
        actor = actor->GetOwner();
    }
    return nullptr;
}

UQVoiceLine* UQVoiceLinePlayerClass::GetLineForClass(int32 classIndex) const
{
    switch (classIndex)
    {
    case 0: return m_voiceLineBerserker;
    case 1: return m_voiceLineSpeeder;
    case 2: return m_voiceLineVuroRiz;
    case 3: return m_voiceLineSupport;
    default: return nullptr;
    }
}

UQVoiceLine* UQVoiceLinePlayerClass::SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines)
{
    if (!component || !component->GetOwner()) return nullptr;
    // The list is shared by the whole nested selection, so a line reached again through its own
    // children gives null instead of recursing forever.
    if (consideredLines.Contains(this)) return nullptr;  // a line inside itself
    consideredLines.Add(this);
    const IQVoiceLinePlayerPawn* pawn = FindPlayerPawn(component->GetOwner());
    if (!pawn) return nullptr;
    UQVoiceLine* line = GetLineForClass(pawn->GetVoiceLinePlayerClass());
    return line ? line->SelectLineToPlay(component, consideredLines) : nullptr;
}

UQVoiceLineCategory* UQVoiceLinePlayerClass::GetLineCategory() const
{
    for (int32 i = 0; i < NumPlayerClasses; ++i)
    {
        const UQVoiceLine* line = GetLineForClass(i);
        // Only the first set line is asked. If that is this very object, asking it would never
        // return, so the answer is null.
        if (line) return line == this ? nullptr : line->GetLineCategory();
    }
    return nullptr;
}
