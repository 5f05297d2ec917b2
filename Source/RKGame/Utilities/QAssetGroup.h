// UQAssetGroup: the game's asset group type. It adds nothing; the game's asset group assets are of
// this class, so that game code can tell them from the engine's.
#pragma once

#include "Engine/QAssetGroupBase.h"

class UQAssetGroup : public UQAssetGroupBase
{
    DECLARE_CLASS(UQAssetGroup, UQAssetGroupBase)

public:
    using Super::Super;
};
