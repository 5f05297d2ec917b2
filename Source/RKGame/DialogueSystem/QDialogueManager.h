// UQDialogueManager: runs dialogue sequences for the players. It lives on the game state; so far it
// holds the default text that dialogue shows when a line has none, which the server may share with
// every client through the game state's multicast.
#pragma once

#include "Engine/ActorComponent.h"

class UQDialogueManager : public UActorComponent
{
    DECLARE_CLASS(UQDialogueManager, UActorComponent)

public:
    using Super::Super;

    // Sets the text here; with bReplicate on the server, every client gets it through the game state.
    void SetDefaultText(const FString& text, bool bReplicate);
    const FString& GetDefaultText() const { return m_defaultText; }

private:
    FString m_defaultText;
};
