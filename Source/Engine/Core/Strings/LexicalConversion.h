// LexToString, LexFromString and LexTryParseString: the one place where plain values become text and
// back, so config, console variables, command lines and logs all write numbers the same way.
// Everything here is locale-independent. Floats are written as the shortest text that reads back
// to the same value ("0.1", "1.0"); integers in decimal; bools as "true"/"false".
//   LexFromString: forgiving, as the engine's: the leading number of the text, 0 when none
//                  ("12abc" -> 12); unsigned values clamp at 0 and their maximum.
//   LexTryParseString: strict: the whole text (white space around it aside) must be one value that
//                  fits the type; on failure returns false and leaves `out` alone.
#pragma once

#include "Core/Strings/UnrealString.h"

FString LexToString(int32 value);
FString LexToString(int64 value);
FString LexToString(uint32 value);
FString LexToString(uint64 value);
FString LexToString(float value);
FString LexToString(double value);
FString LexToString(bool value);
inline FString LexToString(const FString& value) { return value; }
inline FString LexToString(const char* value) { return FString(value); }

void LexFromString(int32& out, const char* text);
void LexFromString(int64& out, const char* text);
void LexFromString(uint32& out, const char* text);
void LexFromString(uint64& out, const char* text);
void LexFromString(float& out, const char* text);
void LexFromString(double& out, const char* text);
void LexFromString(bool& out, const char* text);  // FCString::ToBool
inline void LexFromString(FString& out, const char* text) { out = FString(text); }

bool LexTryParseString(int32& out, const char* text);
bool LexTryParseString(int64& out, const char* text);
bool LexTryParseString(uint32& out, const char* text);
bool LexTryParseString(uint64& out, const char* text);
bool LexTryParseString(float& out, const char* text);
bool LexTryParseString(double& out, const char* text);
// "true"/"false", "yes"/"no", "on"/"off" (any case) or an integer
bool LexTryParseString(bool& out, const char* text);

template <typename T>
void LexFromString(T& out, const FString& text) { LexFromString(out, *text); }
template <typename T>
bool LexTryParseString(T& out, const FString& text) { return LexTryParseString(out, *text); }
