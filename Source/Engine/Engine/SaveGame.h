// USaveGame: the base of objects the game stores between sessions. Subclasses declare what they hold
// as reflected properties; FSaveGameSystem writes all of them (not only those flagged SaveGame, as the
// engine's slot functions do) and reads them back by name, so a save from an older build of the class
// still loads. A subclass with a format of its own overrides Serialize.
#pragma once

#include "CoreUObject/CoreUObject.h"

class USaveGame : public UObject
{
    DECLARE_CLASS(USaveGame, UObject)

public:
    using UObject::UObject;
};
