// The refusal shared by the traits that only the server's AI runs (cover, AI throw, AI turn): a
// client's start, runtime record or finish of one is logged against the sending player and ignored.
#pragma once

#include "Pawn/QPawn.h"
#include "Trait/QTrait.h"

namespace QTraitAIOnly
{
inline const char* const StartCall = "ServerOnActivatedTrait";
inline const char* const RuntimeDataCall = "ServerReplicateTraitRuntimeData";
inline const char* const FinishCall = "ServerFinishTrait";

// what: "start", "runtime data" or "finish"; always false.
inline bool Refuse(const UQTrait& trait, const char* call, const char* what)
{
    const AQPawn* pawn = trait.GetTraitPawn();
    return trait.RefuseClientRecord(call, FString::Printf("%s for %s sent by a client; only the server's AI runs it", what,
                                                          pawn ? *pawn->GetName() : TEXT("None")));
}
}  // namespace QTraitAIOnly
