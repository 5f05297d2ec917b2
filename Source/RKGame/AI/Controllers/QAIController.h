// AQAIController: the AI controller. So far its character data, the row the co-op game mode reads a
// kill's experience from; perception and behaviour come with the AI agents.
#pragma once

#include "GameFramework/AIController.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"

class AQAIController : public AAIController
{
    DECLARE_CLASS(AQAIController, AAIController)

public:
    using Super::Super;

    // The controlled character's row; null until one is set.
    const FQS_CharacterDataTableRow* GetCharacterData() const { return m_hasCharacterData ? &m_characterData : nullptr; }
    void SetCharacterData(const FQS_CharacterDataTableRow& row)
    {
        m_characterData = row;
        m_hasCharacterData = true;
    }

private:
    FQS_CharacterDataTableRow m_characterData;
    bool m_hasCharacterData = false;
};
