// The game's behaviour factories: each builds one named behaviour tree with the builders and sets its
// nodes from the agent's character row (through the controller) and from the creation data. Built as
// a root when parent is null (the interaction factories always build a root of their own), else as a
// behaviour node under parent. Each returns the behaviour node it built, null when it could not; the
// script library's creators register them (UQKismetFunctionLibrary).
#pragma once

#include "AI/Behavior/System/QAIBehaviorFactory.h"

struct FQS_CharacterDataTableRow;

QAIBehaviorNode* QAIBHV_AvoidThreat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_CircleCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_FloaterCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_HumanCover(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_HumanInvestigate(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_HumanMelee(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_InteractionMelee(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_InteractionSpecialAction(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_InteractionTraverse(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_Reset(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
// Returns the top of the tree it was built into when that is a root (itself when built as one), else null.
QAIBehaviorNode* QAIBHV_SimpleCorpseSpawning(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_SimpleIdleInteraction(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_SimpleInvestigate(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_SimpleMelee(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_SimpleRoaming(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_SimpleShoot(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_SimpleWait(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_StomperCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_SuiciderCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_ThugCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
QAIBehaviorNode* QAIBHV_ZombieStuck(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);

// The character row the factories read: the component's controller's; without one a default row, so
// a scripted behaviour on an agent without character data builds with default settings (warned).
const FQS_CharacterDataTableRow& QAIBehaviorRow(const UQAIBehaviorComponent* component, const char* behaviorName);
// Cosine of an angle in degrees.
float QAIBehaviorCos(float degrees);
