/*
 * Adds and removes the pawn as a navigation blocker in the AI world; without an AI world both
 * calls do nothing.
 */
#include "AI/World/QAIWorld.h"
#include "Pawn/QPawn.h"

void AQPawn::RegisterNavBlockingActor(QE_AIPathFindFlag flagToBlock, float blockRadius)
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RegisterNavBlockingActor(this, flagToBlock, blockRadius);
}

void AQPawn::UnRegisterNavBlockingPolysActor()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->UnregisterNavBlockingActor(this);
}
