/*
 * Publishes the movie player's properties, functions and events to the reflection system, so that
 * blueprints can bind to them by name although no movie plays. The functions themselves are inline
 * stubs in the header, which do nothing or return a fixed "nothing happened" answer. A script that
 * calls them therefore runs on, and has to take its path from the returned value.
 */
#include "GFxMoviePlayer.h"

#include "GFxObject.h"
#include "SwfMovie.h"

IMPLEMENT_CLASS(UGFxMoviePlayer, "/Script/ScaleformUI_Null", CLASS_None)

void UGFxMoviePlayer::DeclareReflection(FClassBuilder& c)
{
    // The movie asset is an editable setting, while Root belongs to a running movie: it is
    // transient, so it is not saved, and it starts out null.
    c.Property("MovieInfo", &UGFxMoviePlayer::MovieInfo, CPF_Edit);
    c.Property("Root", &UGFxMoviePlayer::Root, CPF_Transient);
    // Names are given as strings, so renaming a method in C++ does not rename it for scripts; the
    // string is what they look up. Where a method is virtual, a call through its member pointer
    // still reaches a subclass's override.
    c.Function("Advance", &UGFxMoviePlayer::Advance, FUNC_BlueprintCallable);
    c.Function("ApplyPriorityBlurEffect", &UGFxMoviePlayer::ApplyPriorityBlurEffect, FUNC_BlueprintCallable);
    c.Function("ApplyPriorityEffect", &UGFxMoviePlayer::ApplyPriorityEffect, FUNC_BlueprintCallable);
    c.Function("ApplyPriorityVisibilityEffect", &UGFxMoviePlayer::ApplyPriorityVisibilityEffect, FUNC_BlueprintCallable);
    c.Function("Close", &UGFxMoviePlayer::Close, FUNC_BlueprintCallable);
    c.Function("ConditionalClearPause", &UGFxMoviePlayer::ConditionalClearPause, FUNC_BlueprintCallable);
    // Returns null, as GetVariable does, so a caller has to test the result before using it.
    c.Function("CreateObject", &UGFxMoviePlayer::CreateObject, FUNC_BlueprintCallable);
    c.Function("FilterButtonInput", &UGFxMoviePlayer::FilterButtonInput, FUNC_BlueprintCallable);
    c.Function("FlushPlayerInput", &UGFxMoviePlayer::FlushPlayerInput, FUNC_BlueprintCallable);
    c.Function("GetAVMVersion", &UGFxMoviePlayer::GetAVMVersion, FUNC_BlueprintCallable);
    c.Function("GetVariable", &UGFxMoviePlayer::GetVariable, FUNC_BlueprintCallable);
    // Writes none of its four outputs, so a caller should give them values before the call.
    c.Function("GetVisibleFrameRect", &UGFxMoviePlayer::GetVisibleFrameRect, FUNC_BlueprintCallable);
    c.Function("LoadAndStart", &UGFxMoviePlayer::LoadAndStart, FUNC_BlueprintCallable);
    c.Function("OnFocusGained", &UGFxMoviePlayer::OnFocusGained, FUNC_BlueprintCallable);
    c.Function("OnFocusLost", &UGFxMoviePlayer::OnFocusLost, FUNC_BlueprintCallable);
    c.Function("PostAdvance", &UGFxMoviePlayer::PostAdvance, FUNC_BlueprintCallable);
    c.Function("SetAlignment", &UGFxMoviePlayer::SetAlignment, FUNC_BlueprintCallable);
    c.Function("SetCaptureKeys", &UGFxMoviePlayer::SetCaptureKeys, FUNC_BlueprintCallable);
    c.Function("SetFocusIgnoreKeys", &UGFxMoviePlayer::SetFocusIgnoreKeys, FUNC_BlueprintCallable);
    c.Function("SetExternalTexture", &UGFxMoviePlayer::SetExternalTexture, FUNC_BlueprintCallable);
    c.Function("SetMovieCanReceiveFocus", &UGFxMoviePlayer::SetMovieCanReceiveFocus, FUNC_BlueprintCallable);
    c.Function("SetMovieCanReceiveInput", &UGFxMoviePlayer::SetMovieCanReceiveInput, FUNC_BlueprintCallable);
    c.Function("SetPause", &UGFxMoviePlayer::SetPause, FUNC_BlueprintCallable);
    c.Function("SetPerspective3D", &UGFxMoviePlayer::SetPerspective3D, FUNC_BlueprintCallable);
    c.Function("SetPriority", &UGFxMoviePlayer::SetPriority, FUNC_BlueprintCallable);
    c.Function("SetTimingMode", &UGFxMoviePlayer::SetTimingMode, FUNC_BlueprintCallable);
    c.Function("SetView3D", &UGFxMoviePlayer::SetView3D, FUNC_BlueprintCallable);
    c.Function("SetViewport", &UGFxMoviePlayer::SetViewport, FUNC_BlueprintCallable);
    c.Function("SetViewScaleMode", &UGFxMoviePlayer::SetViewScaleMode, FUNC_BlueprintCallable);
    c.Function("Start", &UGFxMoviePlayer::Start, FUNC_BlueprintCallable);
    c.Function("UpdateSplitscreenLayout", &UGFxMoviePlayer::UpdateSplitscreenLayout, FUNC_BlueprintCallable);
    // Registered as events, which blueprints implement, rather than as functions they call. The
    // C++ defaults are empty.
    c.ScriptEvent("OnStart");
    c.ScriptEvent("OnClose");
    c.ScriptEvent("OnCleanup");
}
