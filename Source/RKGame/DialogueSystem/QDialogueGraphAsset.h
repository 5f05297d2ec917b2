// The content form the dialogue and the dialogue-sequence assets share: an asset object (of the
// file's "class" when it is one of the asset's kind) and its node objects, made in file order, each
// with its properties, then the connections by node name. Bad nodes and connections are logged and
// skipped; a bad file never stops the load.
#pragma once

#include "Content/AssetLoader.h"
#include "CoreUObject/CoreUObject.h"
#include "DialogueSystem/QDialogueLog.h"
#include "Utilities/QNodeGraphContent.h"

namespace QDialogueGraphAsset
{
// The asset's class: the file's "class" when it names a class of baseClass's kind, else baseClass.
UClass* ResolveAssetClass(const FAssetLoadContext& context, UClass* baseClass);

}  // namespace QDialogueGraphAsset
