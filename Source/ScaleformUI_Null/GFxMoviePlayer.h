// UGFxMoviePlayer: the base of the game's movie players (HUD, menus). This build has no Scaleform
// runtime, so a player never plays: LoadAndStart and Start answer false, and callers that check skip
// their user-interface set-up; input is never consumed; OnFsCommand is never broadcast. The game's
// subclasses override what they need; the virtual operations keep the plug-in's order.
#pragma once

#include "ScaleformUITypes.h"

class USwfMovie;

class UGFxMoviePlayer : public UObject
{
    DECLARE_CLASS(UGFxMoviePlayer, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- virtual operations, in the plug-in's slot order ---------------------------------------
    // False: no movie loads. Swf may be null.
    virtual bool LoadAndStart(USwfMovie* Swf, bool StartPaused) { return false; }
    virtual bool Start(bool StartPaused) { return false; }
    virtual void PostAdvance(float DeltaTime) {}
    virtual void SetPause(bool bPausePlayback) {}
    virtual void SetTimingMode(TEnumAsByte<GFxTimingMode> Mode) {}
    virtual bool SetExternalTexture(const FString& Resource, UObject* Texture) { return false; }
    virtual void SetPriority(uint8 NewPriority) {}
    virtual void UpdateSplitscreenLayout() {}
    virtual void ApplyPriorityEffect(bool bRequestedBlurState, bool bRequestedHiddenState) {}
    virtual void ApplyPriorityBlurEffect(bool bRemoveEffect) {}
    virtual void ApplyPriorityVisibilityEffect(bool bRemoveEffect) {}
    // False: every input reaches the game.
    virtual bool FilterButtonInput(int32 ControllerId, FName ButtonName, uint8 InputEvent) { return false; }
    // script events, for blueprints and subclasses
    virtual void OnStart() {}
    virtual void OnClose() {}
    virtual void OnCleanup() {}
    virtual void OnPostAdvance() {}
    virtual void OnViewportResized() {}
    virtual void OnLocalPlayerChanged() {}
    virtual void ConditionalClearPause() {}
    virtual void OnFocusGained(int32 LocalPlayerIndex) {}
    virtual void OnFocusLost(int32 LocalPlayerIndex) {}
    virtual bool WidgetInitialized(FName WidgetName, FName WidgetPath, UGFxObject* Widget) { return false; }

    // ---- the rest of the movie's calls: no effect ----------------------------------------------
    void Advance(float Time) {}
    void Close(bool Unload) {}
    UGFxObject* CreateObject() { return nullptr; }
    void FlushPlayerInput(bool capturekeysonly) {}
    int32 GetAVMVersion() { return -1; }
    UGFxObject* GetVariable(const FString& path) { return nullptr; }
    // Leaves the outputs as they were.
    void GetVisibleFrameRect(float& x0, float& y0, float& X1, float& Y1) {}
    void SetAlignment(TEnumAsByte<GFxAlign> A) {}
    void SetCaptureKeys(const TArray<FName>& Keys) {}
    void SetFocusIgnoreKeys(const TArray<FName>& Keys) {}
    void SetMovieCanReceiveFocus(bool bCanReceiveFocus) {}
    void SetMovieCanReceiveInput(bool bCanReceiveInput) {}
    void SetPerspective3D(const FMatrix& PerspectiveTransform) {}
    void SetView3D(const FMatrix& ViewTransform) {}
    void SetViewport(int32 Width, int32 Height) {}
    void SetViewScaleMode(TEnumAsByte<GFxScaleMode> SM) {}

    USwfMovie* MovieInfo = nullptr;
    UGFxObject* Root = nullptr;
    FFsCommandSignature OnFsCommand;  // never broadcast
};
