// The content check of the behaviour factories' character rows: a factory reads tuning values from the
// agent's character row (FQS_CharacterDataTableRow), and for some of them 0 does not mean "a little" but
// switches a part of the tree off (a melee agent that faces nothing, a shooter whose every burst misses,
// planned misses that aim at the head). Each factory lists those fields here; the check names every row
// that leaves one of them at 0 for a behaviour that reads it.
//
// The AI world runs it once as it begins play on the server, over the spawning table of its world
// settings (QAICheckSpawningContent), and logs each finding as a warning on LogQAISpawn:
//   "Content check: spawning row QET_Walker, character row Horde_Walker: m_meleeAttackAngle is 0 for
//    "Simple Melee": <what it disables>"
#pragma once

#include "AI/Behavior/System/QAIBehaviorFactory.h"
#include "Core/CoreMinimal.h"

struct FQS_CharacterDataTableRow;
class UDataTable;
class UQAIGenericBehavior;

// A field whose 0 disables what m_disables says.
struct FQAIRowFieldNeed
{
    const char* m_field = "";
    float FQS_CharacterDataTableRow::* m_member = nullptr;
    const char* m_disables = "";
};

// The behaviour's name and the fields its factory needs non-zero; an empty list for a factory that
// reads no such field (or one this check does not know).
TArray<FQAIRowFieldNeed> QAIBehaviorRowNeeds(QAIBehaviorFactory factory, const char*& outBehaviorName);

// One text per need of the behaviours that the row leaves at 0:
//   "character row <R>: <field> is 0 for "<behaviour>": <what it disables>"
// Behaviours without a factory are skipped; a field two behaviours need is named once per behaviour.
TArray<FString> QAICheckCharacterRow(FName rowName, const FQS_CharacterDataTableRow& row, const TArray<FQS_AIKismetBehavior>& behaviors);

// The behaviours of a generic behaviour set, in its field order; unset ones are left out.
TArray<FQS_AIKismetBehavior> QAIGenericBehaviors(const UQAIGenericBehavior& generic);

// The check over a spawning table (rows FQS_SpawningDataTableRow) against a character table (the game
// singleton's, in play): for every spawning row, its spawn info class (loaded now when it is not) and that class's
// generic behaviour (made on its default object when it has none yet, as the AI world's spawn steps
// do), then the row's character row. One text per finding, each led by "spawning row <S>, "; a
// spawning row whose spawn info or character row is missing is a finding too.
TArray<FString> QAICheckSpawningContent(const UDataTable* spawningTable, const UDataTable* characterTable);
