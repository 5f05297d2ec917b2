/*
 * Draws a dodge side at random on the machine that starts the trait and carries it in the start
 * record's first byte, so a machine applying that record takes the same side instead of drawing
 * its own.
 */
#include "Trait/QTrait_AIDodge.h"

#include "Pawn/QPawn.h"
#include "Trait/QQTERandom.h"

IMPLEMENT_CLASS(UQTrait_AIDodge, "/Script/RKGame", CLASS_None)

UQTrait_AIDodge::UQTrait_AIDodge(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_AIDodge");
    // the server dodges: the client records it refuses outright
    m_serverOnlyRecords = QSOR_Start;
}

void UQTrait_AIDodge::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dodgeType", &UQTrait_AIDodge::m_dodgeType, CPF_BlueprintReadOnly | CPF_Transient);
}

EQAIDodgeType UQTrait_AIDodge::DrawDodgeType()
{
    // The comparison is strict: a draw of 0.75 goes left, while exactly 0.5 goes right.
    return FQQTERandom::Uniform(0.0f, 1.0f) > 0.5f ? QEAIDT_Left : QEAIDT_Right;
}

bool UQTrait_AIDodge::TryStartDodge()
{
    FQS_TraitExecutionData data;
    data.m_byteParam1 = static_cast<uint8>(DrawDodgeType());
    return ActivateTrait(data);
}

void UQTrait_AIDodge::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    m_dodgeType = static_cast<EQAIDodgeType>(data.m_byteParam1);
}

