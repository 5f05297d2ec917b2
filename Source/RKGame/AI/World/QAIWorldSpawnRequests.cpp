// The AI world's queue of spawn requests.
#include "AI/World/QAIWorld.h"

void AQAIWorld::AddSpawnRequest(const FQS_AISpawnData& request)
{
    m_spawnRequests.Add(request);
}

FQS_AISpawnData* AQAIWorld::FindSpawnRequest(int32 requestId)
{
    for (FQS_AISpawnData& request : m_spawnRequests)
    {
        if (request.m_requestId == requestId)
        {
            return &request;
        }
    }
    return nullptr;
}

void AQAIWorld::TickSpawnRequests() {}
