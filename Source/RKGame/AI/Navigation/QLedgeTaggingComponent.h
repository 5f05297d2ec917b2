// UQLedgeTaggingComponent: marks a ledge a pawn can climb onto. A box that answers only the ledge trace
// channel (QLedgeTrace), so climb detection's search finds it and nothing else collides with it. Its X
// axis is the direction the ledge faces (the way a climbing pawn looks); a two-sided ledge may be
// climbed from either side.
#pragma once

#include "Components/BoxComponent.h"

class UQLedgeTaggingComponent : public UBoxComponent
{
    DECLARE_CLASS(UQLedgeTaggingComponent, UBoxComponent)

public:
    explicit UQLedgeTaggingComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Whether players may use the ledge: not ignored by players and not set to ignore interaction.
    virtual bool IsUsableByPlayer() const { return !m_isIgnoredByPlayer && !m_ignoreInteraction; }

    static constexpr ECollisionChannel LedgeTraceChannel = ECC_GameTraceChannel6;

    bool m_isBidirectional = false;
    bool m_isIgnoredByPlayer = false;
    bool m_ignoreInteraction = false;
};
