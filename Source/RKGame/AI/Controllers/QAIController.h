// AQAIController: the AI controller. A stand-in so far: the server statistics count the ones that
// control an AI pawn; perception and behaviour come with the AI agents.
#pragma once

#include "GameFramework/AIController.h"

class AQAIController : public AAIController
{
    DECLARE_CLASS(AQAIController, AAIController)

public:
    using Super::Super;
};
