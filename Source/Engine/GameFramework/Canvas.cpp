/*
 * Records 2D drawing as a list of draw records and converts between world and screen positions.
 * The draw calls build a canvas item, the item's Draw adds the canvas origin and hands a finished
 * record to AddDrawRecord, and the order of the list is the order of the calls. Text is measured
 * from one glyph width and line height per font, kept in a table that all canvases share. Project
 * and Deproject need a view from Init or SetView and take the clip size as the screen size.
 */
#include "GameFramework/Canvas.h"

IMPLEMENT_CLASS(UCanvas, "/Script/Engine", CLASS_Transient)
IMPLEMENT_STRUCT(FCanvasIcon, "/Script/Engine")

namespace
{
constexpr float DefaultGlyphWidth = 8.0f;
constexpr float DefaultLineHeight = 16.0f;

struct FFontMetrics
{
    float glyphWidth = DefaultGlyphWidth;
    float lineHeight = DefaultLineHeight;
};

TMap<const UFont*, FFontMetrics>& FontMetrics()
{
    // Built on first use and kept for the whole run, so metrics registered through one canvas
    // count for the others as well.
    static TMap<const UFont*, FFontMetrics> metrics;
    return metrics;
}

FFontMetrics MetricsOf(const UFont* font)
{
    // A font without an entry, a null font included, is measured with the default 8 by 16 cell.
    if (const FFontMetrics* found = FontMetrics().Find(font)) return *found;
    return FFontMetrics();
}

// Glyphs, not bytes: the strings are UTF-8.
int32 CountGlyphs(const char* begin, const char* end)
{
    int32 count = 0;
    for (const char* c = begin; c != end; ++c)
    {
        // UTF-8 continuation bytes have the top bits 10 and are skipped. A two-byte character such
        // as C3 A9 counts once: C3 masks to C0 and is counted, A9 masks to 80 and is not.
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

FLinearColor ToLinear(const FColor& color)
{
    return FLinearColor(color);
}
}

void FCanvasIcon::DeclareReflection(FClassBuilder& c)
{
    c.Property("U", &FCanvasIcon::U, CPF_Edit);
    c.Property("V", &FCanvasIcon::V, CPF_Edit);
    c.Property("UL", &FCanvasIcon::UL, CPF_Edit);
    c.Property("VL", &FCanvasIcon::VL, CPF_Edit);
}

// ---------------------------------------------------------------------------------------------
// canvas items

void FCanvasTextItem::Draw(UCanvas& canvas)
{
    float xl = 0.0f, yl = 0.0f;
    // Measured first, since centring and the recorded size both need the scaled extent.
    canvas.TextSize(Font, Text, xl, yl, Scale.X, Scale.Y);
    FVector2D position(Position.X + canvas.OrgX, Position.Y + canvas.OrgY);
    // Moves the text back by half its width, so Position.X becomes its middle: text 40 wide at x
    // 100 starts at 80.
    if (bCentreX) position.X -= xl * 0.5f;
    if (bCentreY) position.Y -= yl * 0.5f;
    // The shadow is recorded before the text so that it comes earlier in the list and lies
    // underneath. A transparent shadow, or one with no offset, would not show and adds no record.
    if (ShadowColor.A > 0.0f && (ShadowOffset.X != 0.0f || ShadowOffset.Y != 0.0f))
    {
        FCanvasDrawRecord shadow;
        shadow.Kind = ECanvasDrawKind::Text;
        shadow.Position = FVector2D(position.X + ShadowOffset.X, position.Y + ShadowOffset.Y);
        shadow.Size = FVector2D(xl, yl);
        shadow.Color = ShadowColor;
        shadow.BlendMode = BlendMode;
        shadow.Text = Text;
        shadow.Font = Font;
        shadow.Scale = Scale;
        canvas.AddDrawRecord(shadow);
    }
    FCanvasDrawRecord record;
    record.Kind = ECanvasDrawKind::Text;
    record.Position = position;
    record.Size = FVector2D(xl, yl);
    record.Color = Color;
    record.BlendMode = BlendMode;
    record.Text = Text;
    record.Font = Font;
    record.Scale = Scale;
    record.bOutlined = bOutlined;
    record.OutlineColor = OutlineColor;
    canvas.AddDrawRecord(record);
}

void FCanvasTileItem::Draw(UCanvas& canvas)
{
    FCanvasDrawRecord record;
    record.Kind = ECanvasDrawKind::Tile;
    record.Position = FVector2D(Position.X + canvas.OrgX, Position.Y + canvas.OrgY);
    record.Size = Size;
    record.Color = Color;
    record.BlendMode = BlendMode;
    record.Texture = Texture;
    record.UV0 = UV0;
    record.UV1 = UV1;
    // Turning on the screen takes one angle, so just the yaw is passed on.
    record.Rotation = Rotation.Yaw;
    record.PivotPoint = PivotPoint;
    canvas.AddDrawRecord(record);
}

void FCanvasLineItem::Draw(UCanvas& canvas)
{
    FCanvasDrawRecord record;
    record.Kind = ECanvasDrawKind::Line;
    record.Position = FVector2D(Position.X + canvas.OrgX, Position.Y + canvas.OrgY);
    // Both ends move by the origin; shifting one alone would change the line's slope and length.
    record.EndPosition = FVector2D(EndPos.X + canvas.OrgX, EndPos.Y + canvas.OrgY);
    record.Color = Color;
    record.BlendMode = BlendMode;
    record.Thickness = LineThickness;
    canvas.AddDrawRecord(record);
}

void FCanvasBoxItem::Draw(UCanvas& canvas)
{
    FCanvasDrawRecord record;
    record.Kind = ECanvasDrawKind::Box;
    record.Position = FVector2D(Position.X + canvas.OrgX, Position.Y + canvas.OrgY);
    record.Size = Size;
    record.Color = Color;
    record.BlendMode = BlendMode;
    record.Thickness = LineThickness;
    canvas.AddDrawRecord(record);
}

// ---------------------------------------------------------------------------------------------
// frame

UCanvas::UCanvas(const FObjectInitializer& init) : Super(init) {}

void UCanvas::DeclareReflection(FClassBuilder& c)
{
    c.Property("OrgX", &UCanvas::OrgX);
    c.Property("OrgY", &UCanvas::OrgY);
    c.Property("ClipX", &UCanvas::ClipX);
    c.Property("ClipY", &UCanvas::ClipY);
    c.Property("DrawColor", &UCanvas::DrawColor);
    c.Property("bCenterX", &UCanvas::bCenterX);
    c.Property("bCenterY", &UCanvas::bCenterY);
    c.Property("bNoSmooth", &UCanvas::bNoSmooth);
    c.Property("SizeX", &UCanvas::SizeX);
    c.Property("SizeY", &UCanvas::SizeY);
}

void UCanvas::Init(int32 sizeX, int32 sizeY, const FMinimalViewInfo* view)
{
    // A negative size becomes 0, which Project and Deproject then treat as having no screen.
    SizeX = FMath::Max(sizeX, 0);
    SizeY = FMath::Max(sizeY, 0);
    m_hasView = view != nullptr;
    // Without a view a default one replaces the old, so nothing of an earlier view lingers.
    m_view = view ? *view : FMinimalViewInfo();
    Update();
}

void UCanvas::Update()
{
    Reset();
}

void UCanvas::Reset(bool bKeepOrigin)
{
    // Keeping the origin lets a caller restore the clip, colour and flags while drawing on at the
    // same offset.
    if (!bKeepOrigin)
    {
        OrgX = 0.0f;
        OrgY = 0.0f;
    }
    // The clip goes back to the full canvas; the view and the recorded draw list are not touched.
    ClipX = static_cast<float>(SizeX);
    ClipY = static_cast<float>(SizeY);
    DrawColor = FColor::White;
    bCenterX = false;
    bCenterY = false;
    bNoSmooth = false;
}

void UCanvas::SetView(const FMinimalViewInfo& view)
{
    m_view = view;
    m_hasView = true;
}

TArray<FString> UCanvas::GetDrawnTexts() const
{
    TArray<FString> texts;
    for (const FCanvasDrawRecord& record : m_drawList)
    {
        // A shadowed text has two text records and so appears twice in the result.
        if (record.Kind == ECanvasDrawKind::Text) texts.Add(record.Text);
    }
    return texts;
}

void UCanvas::AddDrawRecord(const FCanvasDrawRecord& record)
{
    m_drawList.Add(record);
}

// ---------------------------------------------------------------------------------------------
// drawing

float UCanvas::DrawText(const UFont* font, const FString& text, float x, float y, float xScale, float yScale, const FFontRenderInfo& renderInfo)
{
    // The colour is taken from DrawColor at the time of the call; later changes do not affect text
    // already recorded.
    FCanvasTextItem item(FVector2D(x, y), text, font, ToLinear(DrawColor));
    item.Scale = FVector2D(xScale, yScale);
    item.bCentreX = bCenterX;
    item.bCentreY = bCenterY;
    if (renderInfo.bEnableShadow) item.EnableShadow(FLinearColor::Black);
    item.Draw(*this);
    float xl = 0.0f, yl = 0.0f;
    // Measures again to return the scaled height, by which a caller can move down to the next
    // line.
    TextSize(font, text, xl, yl, xScale, yScale);
    return yl;
}

void UCanvas::K2_DrawText(const UFont* font, const FString& text, FVector2D screenPosition, FLinearColor textColor, float kerning,
                          FLinearColor shadowColor, FVector2D shadowOffset, bool bCentreX, bool bCentreY, bool bOutlined, FLinearColor outlineColor)
{
    if (text.IsEmpty()) return;
    FCanvasTextItem item(screenPosition, text, font, textColor);
    item.bCentreX = bCentreX;
    item.bCentreY = bCentreY;
    item.bOutlined = bOutlined;
    item.OutlineColor = outlineColor;
    // A transparent shadow colour leaves the item's shadow off.
    if (shadowColor.A > 0.0f) item.EnableShadow(shadowColor, shadowOffset);
    item.Draw(*this);
}

void UCanvas::DrawTile(const UTexture* texture, float x, float y, float xl, float yl, float u, float v, float ul, float vl,
                       ESimpleElementBlendMode blendMode, FVector2D textureSize)
{
    // Texel coordinates are divided by the texture size: u 32 and ul 64 on a width of 256 span
    // 0.125 to 0.375. A size of 0 divides by 1, so the coordinates pass through as given.
    const float w = textureSize.X != 0.0f ? textureSize.X : 1.0f;
    const float h = textureSize.Y != 0.0f ? textureSize.Y : 1.0f;
    FCanvasTileItem item(FVector2D(x, y), texture, FVector2D(xl, yl), FVector2D(u / w, v / h), FVector2D((u + ul) / w, (v + vl) / h),
                         ToLinear(DrawColor));
    item.BlendMode = blendMode;
    item.Draw(*this);
}

void UCanvas::DrawIcon(const FCanvasIcon& icon, float x, float y, float scale)
{
    if (!icon.Texture) return;
    // Scale 0 means "as cut": one screen pixel per texel.
    const float s = scale > 0.0f ? scale : 1.0f;
    // A negative UL or VL reads the texture backward and so mirrors the icon; the size on screen
    // is made positive while the texture span keeps its sign.
    DrawTile(icon.Texture, x, y, FMath::Abs(icon.UL) * s, FMath::Abs(icon.VL) * s, icon.U, icon.V, icon.UL, icon.VL);
}

void UCanvas::DrawRect(float x, float y, float width, float height)
{
    DrawTile(nullptr, x, y, width, height, 0.0f, 0.0f, 1.0f, 1.0f, SE_BLEND_Translucent);
}

void UCanvas::K2_DrawLine(FVector2D screenPositionA, FVector2D screenPositionB, float thickness, FLinearColor renderColor)
{
    FCanvasLineItem item(screenPositionA, screenPositionB);
    item.LineThickness = thickness;
    item.SetColor(renderColor);
    item.Draw(*this);
}

void UCanvas::K2_DrawBox(FVector2D screenPosition, FVector2D screenSize, float thickness)
{
    FCanvasBoxItem item(screenPosition, screenSize);
    item.LineThickness = thickness;
    // Boxes take the canvas's DrawColor, whereas K2_DrawLine is given its own colour.
    item.SetColor(ToLinear(DrawColor));
    item.Draw(*this);
}

// ---------------------------------------------------------------------------------------------
// measuring

FVector2D UCanvas::MeasureUnscaled(const UFont* font, const FString& text) const
{
    const FFontMetrics metrics = MetricsOf(font);
    // Empty text has no height at all, not the height of one line.
    if (text.IsEmpty()) return FVector2D(0.0f, 0.0f);
    const char* data = *text;
    const char* end = data + text.Len();
    int32 lines = 1;
    int32 widest = 0;
    const char* lineStart = data;
    // Runs one step past the last character so that the final line, which has no newline, is
    // measured too. With the default metrics "ab\ncde" gives 2 lines and a widest of 3, so 24 by
    // 32. A newline at the end adds an empty line to the height.
    for (const char* c = data; c <= end; ++c)
    {
        // The end test comes first, so the character there is not examined.
        if (c == end || *c == '\n')
        {
            widest = FMath::Max(widest, CountGlyphs(lineStart, c));
            if (c != end) ++lines;
            lineStart = c + 1;
        }
    }
    return FVector2D(static_cast<float>(widest) * metrics.glyphWidth, static_cast<float>(lines) * metrics.lineHeight);
}

void UCanvas::StrLen(const UFont* font, const FString& text, float& outXL, float& outYL) const
{
    const FVector2D size = MeasureUnscaled(font, text);
    outXL = size.X;
    outYL = size.Y;
}

void UCanvas::TextSize(const UFont* font, const FString& text, float& outXL, float& outYL, float scaleX, float scaleY) const
{
    const FVector2D size = MeasureUnscaled(font, text);
    outXL = size.X * scaleX;
    outYL = size.Y * scaleY;
}

void UCanvas::RegisterFontMetrics(const UFont* font, float glyphWidth, float lineHeight)
{
    FFontMetrics metrics;
    // Negative metrics are raised to 0 so that measured sizes cannot turn negative through them.
    metrics.glyphWidth = FMath::Max(glyphWidth, 0.0f);
    metrics.lineHeight = FMath::Max(lineHeight, 0.0f);
    FontMetrics().Add(font, metrics);
}

void UCanvas::ClearFontMetrics()
{
    FontMetrics().Reset();
}

float UCanvas::GetMaxCharHeight(const UFont* font)
{
    return MetricsOf(font).lineHeight;
}

// ---------------------------------------------------------------------------------------------
// projection

FVector UCanvas::Project(const FVector& worldLocation) const
{
    // Guards the division by ClipY below. The zero vector also has depth 0, the same depth as a
    // point behind the view.
    if (!m_hasView || ClipX <= 0.0f || ClipY <= 0.0f) return FVector::ZeroVector;
    const FVector local = m_view.Rotation.UnrotateVector(worldLocation - m_view.Location);  // forward, right, up
    const float aspect = ClipX / ClipY;
    float ndcX = 0.0f, ndcY = 0.0f, depth = 0.0f;
    if (m_view.ProjectionMode == ECameraProjectionMode::Orthographic)
    {
        // Kept above zero because both coordinates are divided by it.
        const float halfWidth = FMath::Max(m_view.OrthoWidth * 0.5f, SMALL_NUMBER);
        ndcX = local.Y / halfWidth;
        // The view width sets the scale for both axes; multiplying by the aspect makes a world
        // unit cover as many pixels vertically as horizontally.
        ndcY = local.Z * aspect / halfWidth;
        depth = local.X > 0.0f ? 1.0f : 0.0f;
    }
    else
    {
        const float halfTan = m_view.GetHalfFOVTangent();
        // A point on the eye's plane has no screen position; keep it finite.
        const float w = FMath::Abs(local.X) > SMALL_NUMBER ? local.X : SMALL_NUMBER;
        // With a half tangent of 1 and a clip of 1920 by 1080, a local point (100, 50, 0) gives
        // ndcX 0.5 and lands at x 1440, y 540. Behind the eye w is negative and the position comes
        // out mirrored, so depth must be checked before it is used.
        ndcX = local.Y / (w * halfTan);
        ndcY = local.Z * aspect / (w * halfTan);
        // Depth is 1 on the near plane and shrinks toward 0 with distance; 0 marks a point at or
        // behind the eye.
        depth = local.X > 0.0f ? NearClippingPlane / local.X : 0.0f;
    }
    // Maps -1..1 to the clip size; Y is flipped because screen Y grows downward while the view's Z
    // points up.
    return FVector(ClipX * 0.5f * (1.0f + ndcX), ClipY * 0.5f * (1.0f - ndcY), depth);
}

FVector2D UCanvas::K2_Project(const FVector& worldLocation) const
{
    const FVector projected = Project(worldLocation);
    return FVector2D(projected.X, projected.Y);
}

void UCanvas::Deproject(const FVector2D& screenPosition, FVector& outWorldOrigin, FVector& outWorldDirection) const
{
    if (!m_hasView || ClipX <= 0.0f || ClipY <= 0.0f)
    {
        // A zero direction tells the caller that there is no ray.
        outWorldOrigin = FVector::ZeroVector;
        outWorldDirection = FVector::ZeroVector;
        return;
    }
    const float aspect = ClipX / ClipY;
    // Undoes the mapping at the end of Project: x 1440 on a clip 1920 wide gives 0.5 again.
    const float ndcX = screenPosition.X / (ClipX * 0.5f) - 1.0f;
    const float ndcY = 1.0f - screenPosition.Y / (ClipY * 0.5f);
    if (m_view.ProjectionMode == ECameraProjectionMode::Orthographic)
    {
        const float halfWidth = m_view.OrthoWidth * 0.5f;
        outWorldDirection = m_view.Rotation.Vector();
        // Orthographic rays are parallel, so the screen position shifts the origin across the
        // view's plane and leaves the direction alone.
        outWorldOrigin = m_view.Location + m_view.Rotation.RotateVector(FVector(0.0f, ndcX * halfWidth, ndcY * halfWidth / aspect));
        return;
    }
    const float halfTan = m_view.GetHalfFOVTangent();
    // A ray one unit deep in view space; scaled by the near plane it starts there.
    const FVector ray = m_view.Rotation.RotateVector(FVector(1.0f, ndcX * halfTan, ndcY * halfTan / aspect));
    // The ray is not yet normalized here: its forward part is still 1, so the scaling puts the
    // origin on the near plane at any screen position. Normalizing first would bend those origins
    // onto a sphere.
    outWorldOrigin = m_view.Location + ray * NearClippingPlane;
    outWorldDirection = ray.GetSafeNormal();
}
