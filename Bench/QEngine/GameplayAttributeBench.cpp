// Attribute queries as the damage formula makes them: one attribute with 10 modifiers of 3 conditions
// each, evaluated in a context of the size a pawn and its weapon fill.
#include "CoreUObject/UObjectGlobals.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextCondition.h"
#include "GameplayContext/QGameplayContextInformation.h"

#include <benchmark/benchmark.h>

namespace
{
// Fills 13 entries: five for each of the two roles, and three without a role. The weapon entries
// also carry the MainHand name.
QGameplayContextInformation MakeContext()
{
    QGameplayContextInformation context;
    for (const char* role : {"Attacker", "Target"})
    {
        context.AddNumberValue(80.0f, FName("Health"), FName(role));
        // 40 satisfies the HealthPercentage&Attacker<=50 condition of the modifiers in
        // BM_AttributeQuery.
        context.AddNumberValue(40.0f, FName("HealthPercentage"), FName(role));
        context.AddBitFieldValue(0x1 | 0x1000 | 0x20, FName("PawnConditions"), FName(role));
        context.AddNameValue(FName("Axe"), FName("WeaponID"), FName(role), nullptr, FName("MainHand"));
        context.AddBitFieldValue(130, FName("WeaponConditions"), FName(role), nullptr, FName("MainHand"));
    }
    context.AddNumberValue(300.0f, FName("Distance"));
    context.AddBitFieldValue(8, FName("HitZones"));
    context.AddNameValue(FName("Zombie"), FName("EnemyType"));
    return context;
}

// matches: whether the modifiers' conditions hold (all do) or fail on their last condition
void BM_AttributeQuery(benchmark::State& state)
{
    const bool matches = state.range(0) != 0;
    UQGameplayAttributeComponent* component = NewObject<UQGameplayAttributeComponent>();
    // Only a local pointer refers to the component, so it is rooted against garbage collection
    // until RemoveFromRoot at the end.
    component->AddToRoot();
    component->AddAttribute(FName("PawnDamageBonus"), 0.0f);
    component->AddAttribute(FName("PawnDamageResistance"), 0.0f);
    // Cycled by i % 3, which gives four, three and three modifiers of these kinds. The text goes
    // in as a %s argument, so Printf does not collapse the double percent sign and the modifier
    // receives both characters.
    static const char* Kinds[] = {"+5", "+10%", "+5%%"};
    for (int32 i = 0; i < 10; ++i)
    {
        // The context's EnemyType is Zombie, so swapping in Human makes only the third condition
        // fail.
        const FString text = FString::Printf("AM(PawnDamageBonus %s | CC(HealthPercentage&Attacker<=50) CC(PawnConditions&Attacker&IsZombie) CC(%s))",
                                             Kinds[i % 3], matches ? "EnemyType==Zombie" : "EnemyType==Human");
        component->AddAttributeModifier(text, FName("Bench"));
        component->AddAttributeModifier("AM(PawnDamageResistance +1)", FName("Bench"));  // another attribute's, skipped
    }
    const QGameplayContextInformation context = MakeContext();
    const FName attribute("PawnDamageBonus");  // callers hold their names resolved
    for (auto _ : state)
    {
        // Starts from 100 on each pass; otherwise every query would build on the previous result.
        float value = 100.0f;
        component->AdjustValueByAttributeQuery(attribute, &context, value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    component->RemoveFromRoot();
}
BENCHMARK(BM_AttributeQuery)->Arg(1)->Arg(0);

// Times turning a construction string into a modifier. No context is involved, so its conditions
// are parsed but not evaluated.
void BM_ModifierConstruction(benchmark::State& state)
{
    const FString text("AM(Damage -10% | CC(EnemyType==Human) CC(HealthPercentage<=50) CC(PawnConditions&Attacker&IsZombie))");
    for (auto _ : state)
    {
        // A new object per pass, so nothing from the previous parse is left in it; its
        // construction and destruction are part of the measured time.
        QGameplayAttributeModifier modifier;
        benchmark::DoNotOptimize(QGameplayAttributeModifier::GenerateFromConstructionString(modifier, text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModifierConstruction);
}
