/*
 * Turns AM(...) text into a modifier, tells whether the modifier applies in a context, and writes
 * it back as text. GenerateFromConstructionString splits the text at the first '|': ParseBody
 * reads name, sign and number before it, ParseConditions cuts what follows into CC(...) pieces for
 * QGameplayContextCondition. Both helpers return null on success or the reason for refusal, which
 * Refuse logs before it empties the caller's modifier.
 */
#include "GameplayAttributes/QGameplayAttributeModifier.h"

#include "Core/Math/UnrealMathUtility.h"

#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayConstructionText.h"

using namespace QGameplayConstructionText;

namespace
{
// Returns false so that a caller can log, reset and leave in one return statement.
bool Refuse(QGameplayAttributeModifier& outModifier, const FString& text, const char* reason)
{
    UE_LOG(LogQGameplayAttribute, Error, "QGameplayAttributeModifier::GenerateFromConstructionString: %s in '%s'", reason, *text);
    outModifier = QGameplayAttributeModifier();
    return false;
}

// "Name Sign Number [%|%%]" into the modifier; the reason when refused.
const char* ParseBody(const FString& body, QGameplayAttributeModifier& modifier)
{
    // For "Damage -10%" the name scan stops at the space, the sign is '-', the magnitude 10 and
    // one percent sign is counted, which gives PrimaryPercentage with the value -10.
    int32 i = 0;
    while (i < body.Len() && IsIdentifierChar(body[i])) ++i;
    const FString name = body.Left(i);
    if (!IsIdentifier(name))
    {
        return "no attribute name";
    }
    i = SkipWhiteSpace(body, i);
    if (i >= body.Len())
    {
        return "no modifier value";
    }
    const char sign = body[i++];
    if (sign != '+' && sign != '-' && sign != '*')
    {
        return "no '+', '-' or '*' before the modifier value";
    }
    i = SkipWhiteSpace(body, i);
    const int32 numberStart = i;
    while (i < body.Len() && ((body[i] >= '0' && body[i] <= '9') || body[i] == '.')) ++i;
    // The scan above takes digits and points only, so a second sign as in "+-5" leaves an empty
    // range for ParseDecimal.
    float magnitude = 0.0f;
    if (!ParseDecimal(body.Mid(numberStart, i - numberStart), magnitude))
    {
        return "invalid modifier value";
    }
    i = SkipWhiteSpace(body, i);
    int32 percentSigns = 0;
    while (i < body.Len() && body[i] == '%')
    {
        ++percentSigns;
        ++i;
    }
    if (SkipWhiteSpace(body, i) != body.Len())
    {
        return "unexpected text after the modifier value";
    }
    // A factor has no pool, so "*2%" is refused, and so are three or more percent signs. This
    // check also keeps the index into TypeByPercentSigns within 0 to 2.
    if (percentSigns > 2 || (sign == '*' && percentSigns > 0))
    {
        return "invalid percent sign";
    }
    modifier.m_attributeName = FName(name);
    modifier.m_value = sign == '-' ? -magnitude : magnitude;
    if (sign == '*')
    {
        modifier.m_type = EQGameplayAttributeModifierType::Scale;
    }
    else
    {
        static constexpr EQGameplayAttributeModifierType TypeByPercentSigns[] = {
            EQGameplayAttributeModifierType::Absolute, EQGameplayAttributeModifierType::PrimaryPercentage,
            EQGameplayAttributeModifierType::SecondaryPercentage};
        modifier.m_type = TypeByPercentSigns[percentSigns];
    }
    return nullptr;
}

// "CC(...) CC(...)" up to the end or the closing parenthesis of AM( ); the reason when refused.
const char* ParseConditions(const FString& text, int32 start, bool hasOpenParenthesis, TArray<QGameplayContextCondition>& outConditions)
{
    int32 i = SkipWhiteSpace(text, start);
    while (i < text.Len())
    {
        if (text[i] == ')')
        {
            // A ')' found between conditions can only close AM( itself, so it must have been
            // opened and nothing but white space may follow.
            if (!hasOpenParenthesis || SkipWhiteSpace(text, i + 1) != text.Len())
            {
                return "unbalanced parentheses";
            }
            break;
        }
        // The keyword is required here, although a condition parsed on its own may omit it: it
        // marks where each condition begins.
        const int32 afterKeyword = SkipKeywordBeforeParenthesis(text, i, "cc");
        if (afterKeyword == INDEX_NONE)
        {
            return "a condition does not start with CC(";
        }
        const int32 open = SkipWhiteSpace(text, afterKeyword);
        // Stops at either parenthesis, so a condition left open before the next one, as in
        // "CC(A==B CC(C==D)", is refused instead of swallowing its neighbour.
        int32 close = open + 1;
        while (close < text.Len() && text[close] != ')' && text[close] != '(') ++close;
        if (close < text.Len() && text[close] == '(')
        {
            return "unbalanced parentheses";
        }
        QGameplayContextCondition condition;
        // An unclosed last condition leaves close at the text's length; the Min then keeps the
        // range inside the text, and the condition parser accepts the missing parenthesis.
        if (!QGameplayContextCondition::GenerateFromConstructionString(condition, text.Mid(open, FMath::Min(close + 1, text.Len()) - open)))
        {
            return "invalid condition";
        }
        outConditions.Add(condition);
        i = SkipWhiteSpace(text, close + 1);
    }
    return outConditions.Num() > 0 ? nullptr : "no condition after '|'";
}
}

bool QGameplayAttributeModifier::GenerateFromConstructionString(QGameplayAttributeModifier& outModifier, const FString& text)
{
    // Built in a local, so outModifier receives either a complete modifier or, through Refuse, an
    // empty one.
    QGameplayAttributeModifier modifier;
    int32 start = SkipWhiteSpace(text, 0);
    const int32 afterKeyword = SkipKeywordBeforeParenthesis(text, start, "am");
    if (afterKeyword != INDEX_NONE)
    {
        start = SkipWhiteSpace(text, afterKeyword);
    }
    const bool hasOpenParenthesis = start < text.Len() && text[start] == '(';
    if (hasOpenParenthesis)
    {
        ++start;
    }

    const int32 bar = text.Find("|", ESearchCase::CaseSensitive, ESearchDir::FromStart, start);
    int32 bodyEnd = bar == INDEX_NONE ? text.Len() : bar;
    if (bar == INDEX_NONE)
    {
        while (bodyEnd > start && IsWhiteSpace(text[bodyEnd - 1])) --bodyEnd;
        // Only one closing parenthesis is dropped, and only if AM's was opened. Any other stays in
        // the body and is refused below, as in "Damage +10)".
        if (bodyEnd > start && text[bodyEnd - 1] == ')' && hasOpenParenthesis)
        {
            --bodyEnd;
        }
    }
    const FString body = TrimmedRange(text, start, bodyEnd);
    // With conditions present this also catches a parenthesis closed too early, as in "AM(Damage
    // +10) | CC(...)".
    if (body.Contains("(") || body.Contains(")") || body.Contains("|"))
    {
        return Refuse(outModifier, text, "unbalanced parentheses");
    }
    if (const char* reason = ParseBody(body, modifier))
    {
        return Refuse(outModifier, text, reason);
    }
    if (bar != INDEX_NONE)
    {
        if (const char* reason = ParseConditions(text, bar + 1, hasOpenParenthesis, modifier.m_conditions))
        {
            return Refuse(outModifier, text, reason);
        }
    }
    // The text is kept as given, not normalized, because clients parse this same string again.
    modifier.m_constructionString = text;
    outModifier = std::move(modifier);
    return true;
}

bool QGameplayAttributeModifier::AppliesInContext(const QGameplayContextInformation* context) const
{
    return m_isActive && IsValid() && QGameplayContextConditionContainer::AreConditionsSatisfied(m_conditions, context);
}

const char* QGameplayAttributeModifier::GetTypeName(EQGameplayAttributeModifierType type)
{
    switch (type)
    {
    case EQGameplayAttributeModifierType::Absolute: return "Absolute";
    case EQGameplayAttributeModifierType::PrimaryPercentage: return "PrimaryPercentage";
    case EQGameplayAttributeModifierType::SecondaryPercentage: return "SecondaryPercentage";
    case EQGameplayAttributeModifierType::Scale: return "Scale";
    case EQGameplayAttributeModifierType::None: break;
    }
    return "None";
}

// An invalid modifier gives an empty string.
FString QGameplayAttributeModifier::ToString() const
{
    FString text;
    switch (m_type)
    {
    case EQGameplayAttributeModifierType::Scale:
        text = FString::Printf("%s *%s", *m_attributeName.ToString(), *FString::SanitizeFloat(m_value));
        break;
    case EQGameplayAttributeModifierType::None:
        return text;
    default:
    {
        // Indexed by the enum's value, so its order must follow EQGameplayAttributeModifierType:
        // None, Absolute, PrimaryPercentage, SecondaryPercentage. Scale, the fifth value, is
        // handled above and never reaches the array.
        static constexpr const char* Suffix[] = {"", "", "%", "%%"};
        // The sign is written apart from the absolute value because the grammar wants an explicit
        // '+' or '-' before the number.
        text = FString::Printf("%s %s%s%s", *m_attributeName.ToString(), m_value < 0.0f ? "-" : "+",
                               *FString::SanitizeFloat(FMath::Abs(m_value)), Suffix[static_cast<int32>(m_type)]);
        break;
    }
    }
    if (m_conditions.Num() > 0)
    {
        text += " |";
        for (const QGameplayContextCondition& condition : m_conditions)
        {
            text += " CC(" + condition.ToString() + ")";
        }
    }
    return text;
}
