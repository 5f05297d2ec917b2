// UQSaveGame: the base of the game's profiles. Its serialized form is a header (magic 0xDEAD151E and
// a version) before the save-game properties, so that a stored or received profile of a foreign or
// newer format is refused instead of misread. It converts to and from the profile blob.
#pragma once

#include "Engine/SaveGame.h"

#include <functional>

struct FQGenericBlob;

class UQSaveGame : public USaveGame
{
    DECLARE_CLASS(UQSaveGame, USaveGame)

public:
    using Super::Super;

    static constexpr uint32 HeaderMagic = 0xDEAD151Eu;
    // Called with the outcome and the save game, at most once.
    using FOnSerializedFromBlob = std::function<void(bool bSuccess, UQSaveGame* saveGame)>;

    // Header, then the save-game properties (object references as paths). Sets the success flag.
    void Serialize(FArchive& ar) override;

    // Writes the save game into the blob's payload (compressed when asked). Always true.
    bool SerializeToBlob(FQGenericBlob& blob, bool bCompress);
    // Reads the save game from the blob's payload (decompressing it first) and reports through the
    // completion. A payload that does not decompress to its stated size, or whose header is refused,
    // fails and leaves the properties as they were. Referenced objects are loaded at once. Names are
    // only looked up: one the server does not know reads as None.
    void SerializeFromBlob(const FQGenericBlob& blob, FOnSerializedFromBlob completion);

    // The last serialization's outcome.
    bool WasSuccessful() const { return m_success; }
    const FString& GetSlotName() const { return m_slotName; }

    // Versions this class writes and still reads; subclasses with a stored form override both.
    virtual int32 GetLowestCompatibleVersion() const { return 1; }
    virtual int32 GetCurrentVersion() const { return 1; }

protected:
    FString m_slotName;   // the slot this object was last loaded from, for log lines
    bool m_success = false;
};
